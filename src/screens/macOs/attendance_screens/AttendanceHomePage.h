#pragma once

#include "widgets/MainScreenFrame.h"

class QPushButton;
class QToolButton;

// The staff-attendance home: records, weekly report, devices, locations and
// shifts in tabs, each built anew and read afresh when its tab is shown. The
// refresh, and coming back from the staff pages, build the tabs again with
// "Records" selected.
class AttendanceHomePage : public MainScreenFrame
{
    Q_OBJECT
public:
    explicit AttendanceHomePage(const AccountContext &context, QWidget *parent = nullptr);
    const AccountContext &context() const { return m_context; }

    QPushButton *staffButton() const { return m_staff; }
    QToolButton *refreshButton() const { return m_refresh; }
    void openStaff();

private:
    AccountContext m_context;
    QPushButton *m_staff;
    QToolButton *m_refresh;
};
