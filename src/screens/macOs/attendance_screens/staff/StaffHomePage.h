#pragma once

#include "widgets/MainScreenFrame.h"

class QToolButton;

// The staff hub, pushed by the attendance hub: the active staff, the
// disabled staff and the add form in tabs, each built anew when shown. The
// refresh builds the tabs again with the first selected.
class StaffHomePage : public MainScreenFrame
{
    Q_OBJECT
public:
    explicit StaffHomePage(const AccountContext &ctx, QWidget *parent = nullptr);

    QToolButton *refreshButton() const { return m_refresh; }

private:
    QToolButton *m_refresh;
};
