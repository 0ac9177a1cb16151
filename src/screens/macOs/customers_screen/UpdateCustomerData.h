#pragma once

#include "TaxRegionLists.h"
#include "widgets/FormRules.h"
#include "widgets/MainScreenFrame.h"

class CustomerForm;
class QPushButton;
class ScreenLoader;

// "Update Customer Data": a pushed form filled from one customer's record
// that sends the changed customer to the server, waits for the reference
// download and closes. A key the record lacks, or holds as null, starts
// empty and goes back empty, never as the word "null". A press while a
// submission runs sends nothing more.
class UpdateCustomerData : public MainScreenFrame
{
    Q_OBJECT
public:
    UpdateCustomerData(const AccountContext &context, const QString &custId, const QString &recordJson,
                       QWidget *parent = nullptr);

    // The fields of "customers/updateCustomer.php" after custId_SID and the
    // session's four, in order.
    static const QStringList &requestKeys();

    void submit();
    CustomerForm *form() const { return m_form; }
    QPushButton *submitButton() const { return m_submit; }
    ScreenLoader *loader() const { return m_loader; }
    bool sending() const { return m_sending; }
    QString custId() const { return m_custId; }

private:
    void getCustomersData(std::function<void()> done);
    QWidget *viewQuelm();

    AccountContext m_context;
    QString m_custId;
    QString m_recordJson;
    TaxRegionLists m_regions;
    FormRules::Values m_values;
    ScreenLoader *m_loader;
    CustomerForm *m_form = nullptr;
    QPushButton *m_submit = nullptr;
    bool m_sending = false;
};
