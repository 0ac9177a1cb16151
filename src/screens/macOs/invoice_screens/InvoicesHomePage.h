#pragma once

#include "functions/CustomerLists.h"
#include "widgets/CustomerSelectorDialog.h"
#include "widgets/MainScreenFrame.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>

// The invoices home: seven status tabs and "Add Invoice", which creates an
// invoice for the customer tapped in its selector.
class InvoicesHomePage : public MainScreenFrame
{
    Q_OBJECT
public:
    explicit InvoicesHomePage(const AccountContext &context, QWidget *parent = nullptr);
    const AccountContext &context() const { return m_context; }

    void getInvoices();
    void showCustomerSelector();
    CustomerSelectorDialog *selector() const { return m_selector; }
    const QJsonArray &shownCustomers() const { return m_shown; }

    // [true, id, number], [false, "", ""], or [false] after an exception.
    using Created = std::function<void(const QVariantList &)>;
    void addNewInvoice(const QString &accNum, const QString &userNum, const QString &userName, const QString &token,
                       const QString &custId, Created done);

signals:
    void customersLoaded();

private:
    void setCustomers(CustomerLists::Lists lists);

    AccountContext m_context;
    QJsonArray m_all, m_shown;
    quint64 m_customersLoad = 0;
    QPointer<CustomerSelectorDialog> m_selector;
};
