#pragma once

#include "PurchaseDetailsState.h"
#include "widgets/MainScreenFrame.h"

class QPushButton;
class QTableWidget;
class ScreenLoader;

// "Purchase Details": one purchase order as the server holds it, its lines
// with their taxes and totals, the order's balance and what has been paid,
// and the actions its status and the user's level allow: sending an open
// order to the warehouse, adding items to it, payments and closing.
class ViewPurchaseDetails : public MainScreenFrame
{
    Q_OBJECT
public:
    ViewPurchaseDetails(const AccountContext &context, const QString &idpo_SID, const QString &vendorID,
                        QWidget *parent = nullptr);
    const AccountContext &context() const { return m_context; }
    QString idpo_SID() const { return m_idpo_SID; }
    QString vendorID() const { return m_vendorID; }

    const PurchaseDetailsState &state() const { return m_state; }
    ScreenLoader *loader() const { return m_loader; }
    QPushButton *addItemsButton() const { return m_addItems; }
    QTableWidget *linesTable() const;

    // A new pending load; an older one still under way is dropped when it answers.
    void reload();

signals:
    // "Add Items" was pressed; the opener answers it (PurchasePages).
    void addItemsWanted();

private:
    void getInvoiceData(std::function<void()> done);
    QWidget *viewVaraties();
    QWidget *actionArea();
    QWidget *tiles();
    void sendToWarehouse();
    void closeOrder();
    void openPayments();

    AccountContext m_context;
    QString m_idpo_SID;
    QString m_vendorID;
    PurchaseDetailsState m_state;
    quint64 m_loadSerial = 0;
    bool m_openingPayments = false;
    ScreenLoader *m_loader;
    QPushButton *m_addItems;
};
