#include "dashboardHome.h"

#include <QLabel>
#include <QVBoxLayout>

dashboardHome::dashboardHome(const AccountContext &context, QWidget *parent) : QWidget(parent), m_context(context)
{
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(QStringLiteral("Dashboard of %1 (account %2), level %3, signed in as %4 (%5)")
                                 .arg(context.accName, context.accNum, context.accountLevel, context.userName, context.userNum),
                             this);
    label->setObjectName(QStringLiteral("dashboardPlaceholder"));
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
}
