#include "categoryHomePage.h"

#include <QPushButton>
#include <QToolButton>

categoryHomePage::categoryHomePage(const AccountContext &context, QWidget *parent)
    : MainScreenFrame(context, QStringLiteral("Category"), parent), m_context(context)
{
    auto *refresh = addTitleButton(QStringLiteral("Refresh"));
    connect(refresh, &QPushButton::clicked, this, &MainScreenFrame::resetTabs);
    addTab(QStringLiteral("List categories"));
    addTab(QStringLiteral("Add New Category"));
}
