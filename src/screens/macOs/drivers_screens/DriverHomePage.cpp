#include "DriverHomePage.h"

#include <QPushButton>
#include <QToolButton>

DriverHomePage::DriverHomePage(const AccountContext &context, QWidget *parent)
    : MainScreenFrame(context, QStringLiteral("Drivers"), parent), m_context(context)
{
    auto *refresh = addTitleButton(QStringLiteral("Refresh"));
    connect(refresh, &QPushButton::clicked, this, &MainScreenFrame::resetTabs);
    addTab(QStringLiteral("Active Drivers"));
    addTab(QStringLiteral("Disabled Drivers"));
    addTab(QStringLiteral("New Driver"));
}
