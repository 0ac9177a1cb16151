#include "RoutesHomePage.h"

#include <QPushButton>
#include <QToolButton>

RoutesHomePage::RoutesHomePage(const AccountContext &context, QWidget *parent)
    : MainScreenFrame(context, QStringLiteral("Routes"), parent), m_context(context)
{
    auto *refresh = addTitleButton(QStringLiteral("Refresh"));
    connect(refresh, &QPushButton::clicked, this, &MainScreenFrame::resetTabs);
    addTab(QStringLiteral("List Routes"));
    addTab(QStringLiteral("New Route"));
}
