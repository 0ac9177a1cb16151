#pragma once

#include "widgets/MainScreenFrame.h"

// "Add New Vendor". Shows only its frame until the vendor form is built.
class addNewVendor : public MainScreenFrame
{
    Q_OBJECT
public:
    explicit addNewVendor(const AccountContext &context, QWidget *parent = nullptr);
    const AccountContext &context() const { return m_context; }

private:
    AccountContext m_context;
};
