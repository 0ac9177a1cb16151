/*
 * Builds the attendance home on MainScreenFrame: a Staff title button, a refresh button and five
 * tabs. Three of the tabs get factories that build a list for the account context. Both the
 * refresh button and the staff page's destruction call resetTabs, so the tabs are built again.
 */
#include "AttendanceHomePage.h"

#include "Navigator.h"
#include "devices/AttendanceLocationList.h"
#include "devices/DeviceListScreen.h"
#include "shifts/ShiftsList.h"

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
    addTab(QStringLiteral("Records"));
    addTab(QStringLiteral("Weekly Report"));
    // "Records" and "Weekly Report" are added without a factory; the last three build a fresh list
    // from the captured context.
    addTab(QStringLiteral("Devices"), [context] { return new DeviceListScreen(context); });
    addTab(QStringLiteral("Locations"), [context] { return new AttendanceLocationList(context); });
    addTab(QStringLiteral("Shifts"), [context] { return new ShiftsList(context); });
}

void AttendanceHomePage::openStaff()
{
    Navigator *nav = Navigator::of(this);
    // Without a navigator, a Staff press opens nothing.
    if (!nav)
        return;
    // The staff pages' frame, until they are built.
    auto *staff = new MainScreenFrame(m_context, QStringLiteral("Attendance Staff"), Page::Pushed);
    // resetTabs is tied to the staff frame's destruction, so leaving the staff pages rebuilds the
    // tabs.
    connect(staff, &QObject::destroyed, this, &AttendanceHomePage::resetTabs);
    nav->push(staff);
}
