#pragma once

#include "TaxRegionLists.h"
#include "widgets/MainScreenFrame.h"
#include "widgets/SubmitGate.h"

#include <memory>

class CustomerForm;
class QPushButton;
class ScreenLoader;

// "Add Customer": a pushed form that creates a customer on the server,
// then waits for the reference download so the main box holds the new
// customer, and closes. One press of "Add New Customer" posts once: a press
// while a submission (request and download) runs does nothing.
class AddNewCustomer : public MainScreenFrame
{
    Q_OBJECT
public:
    explicit AddNewCustomer(const AccountContext &context, QWidget *parent = nullptr);

    // The fields of "customers/addNewCust.php" after the session's four, in order.
    static const QStringList &requestKeys();

    void submit();
    CustomerForm *form() const { return m_form; }
    QPushButton *submitButton() const { return m_submit; }
    ScreenLoader *loader() const { return m_loader; }
    bool busy() const { return m_gate && m_gate->busy(); }
    const AccountContext &context() const { return m_context; }

private:
    void getReqData(std::function<void()> done);
    QWidget *viewQuelm();
    void stateChanged(const QString &state);

    AccountContext m_context;
    TaxRegionLists m_regions;
    ScreenLoader *m_loader;
    CustomerForm *m_form = nullptr;
    QPushButton *m_submit = nullptr;
    std::unique_ptr<SubmitGate> m_gate;
};
