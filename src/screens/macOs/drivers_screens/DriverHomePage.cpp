/*
 * Sets up the drivers section: a "Refresh" title button wired to resetTabs and three tabs whose
 * builders create the two driver lists and the add form from one copy of the account context.
 */
#include "DriverHomePage.h"

#include "AddNewDriver.h"
#include "ListAllDrivers.h"
#include "widgets/GlyphIcon.h"

#include <QTabBar>
#include <QPushButton>

DriverHomePage::DriverHomePage(const AccountContext &context, QWidget *parent)
    : MainScreenFrame(context, QStringLiteral("Drivers"), parent), m_context(context)
{
    auto *refresh = addTitleButton(QStringLiteral("Refresh"), 0xF021); // arrows-rotate
    refresh->setObjectName(QStringLiteral("refreshButton"));
    connect(refresh, &QPushButton::clicked, this, &MainScreenFrame::resetTabs);
    // Copied once so each tab builder captures its own context by value, not the constructor's
    // reference.
    const AccountContext ctx = context;
    // The status strings go to the server as they are: "0" lists active drivers, "1" disabled
    // ones.
    addTab(QStringLiteral("Active Drivers"), [ctx] { return new ListAllDrivers(ctx, QStringLiteral("0")); });
    addTab(QStringLiteral("Disabled Drivers"), [ctx] { return new ListAllDrivers(ctx, QStringLiteral("1")); });
    addTab(QStringLiteral("New Driver"), [ctx] { return new AddNewDriver(ctx.accNum, ctx.userNum, ctx.token); });
    // Icon indices follow the addTab order above: active, disabled, new.
    tabBar()->setTabIcon(0, GlyphIcon::icon(0xF0D1, QColor(0x2e, 0x7d, 0x32)));
    tabBar()->setTabIcon(1, GlyphIcon::icon(0xF05E, QColor(0xc6, 0x28, 0x28)));
    tabBar()->setTabIcon(2, GlyphIcon::icon(0xF067, QColor(0x21, 0x21, 0x21)));
}
