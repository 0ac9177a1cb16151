/*
 * Builds the Routes screen from two tab factories that each make a fresh page with the account
 * context kept in m_context, while the title's Refresh button hands over to
 * MainScreenFrame::resetTabs.
 */
#include "RoutesHomePage.h"

#include "AddNewRoute.h"
#include "widgets/GlyphIcon.h"
#include "ListRoutes.h"

#include <QPushButton>
#include <QTabBar>

RoutesHomePage::RoutesHomePage(const AccountContext &context, QWidget *parent)
    : MainScreenFrame(context, QStringLiteral("Routes"), parent), m_context(context)
{
    setObjectName(QStringLiteral("RoutesHomePage"));
    m_refresh = addTitleButton(QStringLiteral("Refresh"), 0xF021);
    m_refresh->setObjectName(QStringLiteral("refreshButton"));
    connect(m_refresh, &QPushButton::clicked, this, &MainScreenFrame::resetTabs);
    addTab(QStringLiteral("List Routes"), [this] { return new ListRoutes(m_context); });
    addTab(QStringLiteral("New Route"), [this] { return new AddNewRoute(m_context); });
    const QColor grey(0x42, 0x42, 0x42);
    // Icons are set by tab index, so they must follow the order in which the two tabs were added
    // above.
    tabBar()->setTabIcon(0, GlyphIcon::icon(0xF4D7, grey));
    tabBar()->setTabIcon(1, GlyphIcon::icon(0xF067, grey));
}
