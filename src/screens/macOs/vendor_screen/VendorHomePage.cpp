/*
 * Builds the vendors home inside the main frame: an add button, a refresh button and two tabs of
 * vendor lists, each built by a factory lambda. The add form is pushed with its destruction tied
 * to a tab reset.
 */
#include "VendorHomePage.h"

#include "ListVendors.h"
#include "Navigator.h"
#include "addNewVendor.h"

#include <QPushButton>
#include <QToolButton>

VendorHomePage::VendorHomePage(const AccountContext &context, QWidget *parent)
    : MainScreenFrame(context, QStringLiteral("Vendors"), parent), m_context(context)
{
    QPushButton *add = addTitleButton(QStringLiteral("Add Vendor"), 0xF067);
    add->setObjectName(QStringLiteral("addVendorButton"));
    connect(add, &QPushButton::clicked, this, &VendorHomePage::openAddVendor);
    connect(addRefreshButton(), &QToolButton::clicked, this, &MainScreenFrame::resetTabs);
    // The two tabs differ only in the text handed to the list: "0" for the active tab, "1" for the
    // disabled one.
    addTab(QStringLiteral("Active Vendors"), [this] { return new ListVendors(m_context, QStringLiteral("0")); });
    addTab(QStringLiteral("Disabled Vendors"), [this] { return new ListVendors(m_context, QStringLiteral("1")); });
}

void VendorHomePage::openAddVendor()
{
    Navigator *nav = Navigator::of(this);
    if (!nav)
        return;
    auto *form = new addNewVendor(m_context);
    connect(form, &QObject::destroyed, this, &MainScreenFrame::resetTabs);
    nav->push(form);
}
