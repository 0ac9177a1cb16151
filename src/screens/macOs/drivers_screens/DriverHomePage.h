#pragma once

#include "widgets/MainScreenFrame.h"

// The drivers section: "Active Drivers", "Disabled Drivers" and the add form
// "New Driver", each built anew when its tab is shown. "Refresh" builds the
// tabs again with the first one shown, so the lists load again.
class DriverHomePage : public MainScreenFrame
{
    Q_OBJECT
public:
    explicit DriverHomePage(const AccountContext &context, QWidget *parent = nullptr);
    const AccountContext &context() const { return m_context; }

private:
    AccountContext m_context;
};
