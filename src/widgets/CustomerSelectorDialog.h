#pragma once

#include "OverlayDialog.h"

#include <QJsonArray>
#include <QJsonObject>
#include <functional>

class CustomerListModel;
class ProgressIndicator;
class QLineEdit;
class QListView;
class QPushButton;

// "Select Customer": the page's shown customers, its search over them, and a
// tap that starts an invoice. While a creation runs the dialog is busy: taps
// are ignored, so one tap makes one invoice, and a tap outside does not close
// it (the reply decides what opens next). "Add Customer" asks the page to
// push the add-customer form over the dialog, which stays open beneath it.
class CustomerSelectorDialog : public OverlayDialog
{
    Q_OBJECT
public:
    // The customers the search leaves for a text.
    using Search = std::function<QJsonArray(const QString &text)>;
    // Starts the invoice; the dialog is busy until the page ends it.
    using Create = std::function<void(const QJsonObject &customer, CustomerSelectorDialog *dialog)>;
    CustomerSelectorDialog(const QJsonArray &shown, Search search, Create create, QWidget *parent = nullptr);

    QLineEdit *searchField() const { return m_search; }
    QListView *list() const { return m_list; }
    QPushButton *addCustomerButton() const { return m_add; }
    bool isBusy() const { return m_busy; }
    // Shows these customers in place of those shown (the page's lists came
    // after the dialog opened).
    void showCustomers(const QJsonArray &customers);
    void setBusy(bool busy);

    // The customers whose name holds the text, in any case.
    static QJsonArray search(const QJsonArray &all, const QString &text);

signals:
    void addCustomer();

private:
    void pick(const QModelIndex &index);

    Search m_searchFn;
    Create m_create;
    CustomerListModel *m_model;
    QLineEdit *m_search;
    ProgressIndicator *m_progress;
    QListView *m_list;
    QPushButton *m_add;
    bool m_busy = false;
};
