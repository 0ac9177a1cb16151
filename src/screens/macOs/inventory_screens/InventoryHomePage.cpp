#include "InventoryHomePage.h"

#include <QPushButton>
#include <QToolButton>

InventoryHomePage::InventoryHomePage(const AccountContext &context, QWidget *parent)
    : MainScreenFrame(context, QStringLiteral("Inventory"), parent), m_context(context)
{
    addTitleButton(QStringLiteral("Add Brand"), 0xF187);
    connect(addRefreshButton(), &QToolButton::clicked, this, &MainScreenFrame::resetTabs);
    setBody(new QWidget(this));
}
