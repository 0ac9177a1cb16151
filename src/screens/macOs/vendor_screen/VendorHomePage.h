#pragma once

#include "widgets/MainScreenFrame.h"

// The vendors home: the account's vendors in two tabs, active and disabled,
// and the way to add one. Closing the add form, however it closes, builds
// the tabs anew so the new vendor shows.
class VendorHomePage : public MainScreenFrame
{
    Q_OBJECT
public:
    explicit VendorHomePage(const AccountContext &context, QWidget *parent = nullptr);
    const AccountContext &context() const { return m_context; }

    void openAddVendor();

private:
    AccountContext m_context;
};
