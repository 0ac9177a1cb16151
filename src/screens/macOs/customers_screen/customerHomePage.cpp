/*
 * Builds the customers home screen on a MainScreenFrame: an "Add Customer" title button, a refresh
 * button and two tabs whose pages come from factory lambdas. Refreshing goes through resetTabs.
 * addCustomer pushes the add form on the Navigator. It also sets a flag that a one-time
 * currentChanged connection reads, so coming back to this screen after the form triggers exactly
 * one refresh.
 */
#include "customerHomePage.h"

#include "AddNewCustomer.h"
#include "widgets/GlyphIcon.h"
#include "ListCustomers.h"
#include "ListDisabledCustomers.h"
#include "Navigator.h"

#include <QPushButton>
#include <QTabBar>
#include <QToolButton>

customerHomePage::customerHomePage(const AccountContext &context, QWidget *parent)
    : MainScreenFrame(context, QStringLiteral("Customers"), parent), m_context(context)
{
    setObjectName(QStringLiteral("customerHomePage"));
    m_add = addTitleButton(QStringLiteral("Add Customer"), 0xF067);
    m_add->setObjectName(QStringLiteral("addCustomer"));
    m_refresh = addRefreshButton();
    connect(m_add, &QPushButton::clicked, this, &customerHomePage::addCustomer);
    connect(m_refresh, &QToolButton::clicked, this, &customerHomePage::refresh);
    addTab(QStringLiteral("List Customers"), [this] { return new ListCustomers(m_context); });
    addTab(QStringLiteral("Disabled Customers"), [this] { return new ListDisabledCustomers(m_context); });
    const QColor grey(0x42, 0x42, 0x42);
    // Icons are set by tab index, so 0 and 1 must follow the order of the addTab calls above.
    tabBar()->setTabIcon(0, GlyphIcon::icon(0xF0C0, grey));
    tabBar()->setTabIcon(1, GlyphIcon::icon(0xF05E, grey));
}

void customerHomePage::refresh()
{
    resetTabs();
}

void customerHomePage::addCustomer()
{
    Navigator *nav = Navigator::of(this);
    if (!nav)
        return;
    // The connection is made on the first press only; without this guard each press would add
    // another handler.
    if (!m_watching) {
        m_watching = true;
        // The home refreshes when the form closes, whether it added a customer or not.
        connect(nav, &Navigator::currentChanged, this, [this](QWidget *screen) {
            // The flag is cleared before refreshing, so later returns to this screen that did not
            // come from the form leave the tabs as they are.
            if (screen == this && m_refreshOnReturn) {
                m_refreshOnReturn = false;
                refresh();
            }
        });
    }
    // Set before the push, so the flag is already armed when the Navigator reports the screen
    // change.
    m_refreshOnReturn = true;
    nav->push(new AddNewCustomer(m_context));
}
