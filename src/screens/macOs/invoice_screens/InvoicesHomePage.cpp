#include "InvoicesHomePage.h"

#include <QPushButton>
#include <QToolButton>

InvoicesHomePage::InvoicesHomePage(const AccountContext &context, QWidget *parent)
    : MainScreenFrame(context, QStringLiteral("Invoices"), parent), m_context(context)
{
    addTitleButton(QStringLiteral("Add Invoice"), 0xF571);
    connect(addRefreshButton(), &QToolButton::clicked, this, &MainScreenFrame::resetTabs);
    addTab(QStringLiteral("Open Invoices"));
    addTab(QStringLiteral("Confirmed Invoices"));
    addTab(QStringLiteral("In The Warehouse"));
    addTab(QStringLiteral("Ready For Driver"));
    addTab(QStringLiteral("In Transit"));
    addTab(QStringLiteral("Delivered / Unpaid"));
    addTab(QStringLiteral("Completed"));
}
