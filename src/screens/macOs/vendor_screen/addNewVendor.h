#pragma once

#include "widgets/MainScreenFrame.h"

class VendorForm;

// "Add New Vendor": the vendor form with the rail. It closes itself once the
// server took the vendor and the reference data have it.
class addNewVendor : public MainScreenFrame
{
    Q_OBJECT
public:
    explicit addNewVendor(const AccountContext &context, QWidget *parent = nullptr);
    const AccountContext &context() const { return m_context; }
    VendorForm *form() const { return m_form; }

private:
    AccountContext m_context;
    VendorForm *m_form;
};
