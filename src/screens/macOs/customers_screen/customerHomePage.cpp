#include "customerHomePage.h"

#include <QPushButton>
#include <QToolButton>

customerHomePage::customerHomePage(const AccountContext &context, QWidget *parent)
    : MainScreenFrame(context, QStringLiteral("Customers"), parent), m_context(context)
{
    addTitleButton(QStringLiteral("Add Customer"), 0xF0C0);
    addTab(QStringLiteral("List Customers"));
    addTab(QStringLiteral("Disabled Customers"));
}
