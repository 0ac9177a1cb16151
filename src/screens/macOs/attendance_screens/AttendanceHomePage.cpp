#include "AttendanceHomePage.h"

#include "Navigator.h"
#include "devices/AttendanceLocationList.h"
#include "devices/DeviceListScreen.h"
#include "records/AttendanceRecordsList.h"
#include "report/WeeklyReport.h"
#include "shifts/ShiftsList.h"
#include "staff/StaffHomePage.h"

#include <QPushButton>
#include <QToolButton>

AttendanceHomePage::AttendanceHomePage(const AccountContext &context, QWidget *parent)
    : MainScreenFrame(context, QStringLiteral("Attendance"), parent), m_context(context)
{
    m_staff = addTitleButton(QStringLiteral("Staff"), 0xF0C0);
    m_staff->setObjectName(QStringLiteral("staffButton"));
    m_refresh = addRefreshButton();
    connect(m_staff, &QPushButton::clicked, this, &AttendanceHomePage::openStaff);
    connect(m_refresh, &QToolButton::clicked, this, &AttendanceHomePage::resetTabs);
    addTab(QStringLiteral("Records"), [context] { return new AttendanceRecordsList(context); });
    addTab(QStringLiteral("Weekly Report"), [context] { return new WeeklyReport(context); });
    addTab(QStringLiteral("Devices"), [context] { return new DeviceListScreen(context); });
    addTab(QStringLiteral("Locations"), [context] { return new AttendanceLocationList(context); });
    addTab(QStringLiteral("Shifts"), [context] { return new ShiftsList(context); });
}

void AttendanceHomePage::openStaff()
{
    Navigator *nav = Navigator::of(this);
    if (!nav)
        return;
    auto *staff = new StaffHomePage(m_context);
    connect(staff, &QObject::destroyed, this, &AttendanceHomePage::resetTabs);
    nav->push(staff);
}
