/*
 * Declares the account home screen, a MainScreenFrame that keeps a copy of its AccountContext and
 * exposes it, its state object and its ScreenLoader through accessors. The private builders each
 * return a new QWidget for one part of the view, most sized from a given window size, and bands()
 * takes an upper and a lower widget. Rows are opened through openOrder() and openPurchase(), each
 * given a QJsonObject.
 */
#pragma once

#include "AccountContext.h"
#include "widgets/MainScreenFrame.h"

// Declared only by name, so the class can hold and return pointers to these types without
// including their headers.
class _dashboardHomeState;
class OrderGridView;
class ScreenLoader;
class CustomerSelectorDialog;

// The home of a chosen account: its figures, open orders and, for the
// warehouse, purchase orders. Loads when first shown and on refresh.
class dashboardHome : public MainScreenFrame
{
    Q_OBJECT
public:
    explicit dashboardHome(const AccountContext &context, QWidget *parent = nullptr);
    const AccountContext &context() const { return m_context; }
    _dashboardHomeState *state() const { return m_state; }
    ScreenLoader *loadArea() const { return m_downloadDataInstance; }

    void refresh();
    CustomerSelectorDialog *showCustomerSelector();
    void _generatePickSheets();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *buildView();
    QWidget *newDashWithOrders(QSize window);
    QWidget *WhDashBoard(QSize window);
    QWidget *showCompanyInfo(QSize window);
    QWidget *StartNewOrder();
    QWidget *tableView(QSize window);
    QWidget *tableViewWareHouse(QSize window);
    // The elaborated "class OrderGridModel" in the parameter also declares that class by name at
    // namespace scope.
    QWidget *grid(const QString &heading, class OrderGridModel *model, int columns);
    QWidget *bands(QWidget *upper, QWidget *lower);
    QString layoutKey() const;
    void prepareCards();
    void openOrder(const QJsonObject &row);
    void openPurchase(const QJsonObject &row);

    AccountContext m_context;
    _dashboardHomeState *m_state;
    ScreenLoader *m_downloadDataInstance;
    QString m_builtFor;
};
