#pragma once

#include "widgets/MainScreenFrame.h"

class QPushButton;
class QToolButton;

// The staff-attendance home. Its pages are filled in by the section's own screens; until then a
// tab shows nothing.
class AttendanceHomePage : public MainScreenFrame
{
    Q_OBJECT
public:
    explicit AttendanceHomePage(const AccountContext &context, QWidget *parent = nullptr);
    const AccountContext &context() const { return m_context; }

private:
    AccountContext m_context;
};
