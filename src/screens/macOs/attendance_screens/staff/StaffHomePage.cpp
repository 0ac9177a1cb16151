/*
 * Builds the staff hub with three tabs, each built by its factory: active staff (status "0"),
 * disabled staff ("1") and the add form. Each tab has a coloured glyph icon, and a refresh button
 * is wired to resetTabs.
 */
#include "StaffHomePage.h"

#include "AddNewAttendanceStaff.h"
#include "AttendanceStaffListActivity.h"
#include "widgets/GlyphIcon.h"

#include <QTabBar>
#include <QToolButton>

StaffHomePage::StaffHomePage(const AccountContext &ctx, QWidget *parent)
    : MainScreenFrame(ctx, QStringLiteral("Attendance Staff"), Page::Pushed, parent)
{
    m_refresh = addRefreshButton();
    connect(m_refresh, &QToolButton::clicked, this, &StaffHomePage::resetTabs);
    addTab(QStringLiteral("Staff List"), [ctx] { return new AttendanceStaffListActivity(ctx, QStringLiteral("0")); });
    addTab(QStringLiteral("Disabled Staff"), [ctx] { return new AttendanceStaffListActivity(ctx, QStringLiteral("1")); });
    addTab(QStringLiteral("Add New Staff"), [ctx] { return new AddNewAttendanceStaff(ctx); });
    // The icons are set by index, so they depend on the three addTab calls above keeping this
    // order.
    tabBar()->setTabIcon(0, GlyphIcon::icon(0xF0C0, QColor(0x2e, 0x7d, 0x32)));
    tabBar()->setTabIcon(1, GlyphIcon::icon(0xF235, QColor(0xc6, 0x28, 0x28)));
    tabBar()->setTabIcon(2, GlyphIcon::icon(0xF234, QColor(0x42, 0x42, 0x42)));
}
