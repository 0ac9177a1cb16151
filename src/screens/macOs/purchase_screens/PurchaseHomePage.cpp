#include "PurchaseHomePage.h"

#include <QPushButton>
#include <QToolButton>

PurchaseHomePage::PurchaseHomePage(const AccountContext &context, QWidget *parent)
    : MainScreenFrame(context, QStringLiteral("Purchase Orders"), parent), m_context(context)
{
    addTitleButton(QStringLiteral("New Purchase Order"), 0xF07A);
    addTab(QStringLiteral("Open Purchases"));
    addTab(QStringLiteral("Pending Receiving"));
    addTab(QStringLiteral("Pending Payment"));
    addTab(QStringLiteral("Completed Orders"));
}
