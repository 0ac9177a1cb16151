#include "AddInvoiceItems.h"

#include "Navigator.h"

#include <QLabel>
#include <QPushButton>

AddInvoiceItems::AddInvoiceItems(const AccountContext &context, const QString &invID_SID, QWidget *parent)
    : MainScreenFrame(context, QStringLiteral("Add Products"), parent), m_context(context), m_invID_SID(invID_SID)
{
    connect(addTitleButton(QStringLiteral("Back")), &QPushButton::clicked, this, [this] {
        if (Navigator *nav = Navigator::of(this))
            nav->pop();
    });
    auto *label = new QLabel(QStringLiteral("Add Products: ") + QStringLiteral("invoice ") + invID_SID, this);
    label->setObjectName(QStringLiteral("placeholderArguments"));
    label->setAlignment(Qt::AlignCenter);
    setBody(label);
}
