#include "AttendanceHomePage.h"

#include <QPushButton>
#include <QToolButton>

AttendanceHomePage::AttendanceHomePage(const AccountContext &context, QWidget *parent)
    : MainScreenFrame(context, QStringLiteral("Attendance"), parent), m_context(context)
{
    addTitleButton(QStringLiteral("Staff"), 0xF4FD);
    addTab(QStringLiteral("Records"));
    addTab(QStringLiteral("Weekly Report"));
    addTab(QStringLiteral("Devices"));
    addTab(QStringLiteral("Locations"));
    addTab(QStringLiteral("Shifts"));
}
