#include "VendorHomePage.h"

#include <QPushButton>
#include <QToolButton>

VendorHomePage::VendorHomePage(const AccountContext &context, QWidget *parent)
    : MainScreenFrame(context, QStringLiteral("Vendors"), parent), m_context(context)
{
    addTitleButton(QStringLiteral("Add Vendor"), 0xF067);
    addTab(QStringLiteral("Active Vendors"));
    addTab(QStringLiteral("Disabled Vendors"));
}
