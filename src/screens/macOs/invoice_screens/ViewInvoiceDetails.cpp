#include "ViewInvoiceDetails.h"

#include "Navigator.h"

#include <QLabel>
#include <QPushButton>

ViewInvoiceDetails::ViewInvoiceDetails(const AccountContext &context, const QString &invID_SID, QWidget *parent)
    : MainScreenFrame(context, QStringLiteral("Invoice Details"), parent), m_context(context), m_invID_SID(invID_SID)
{
    connect(addTitleButton(QStringLiteral("Back")), &QPushButton::clicked, this, [this] {
        if (Navigator *nav = Navigator::of(this))
            nav->pop();
    });
    auto *label = new QLabel(QStringLiteral("Invoice Details: ") + QStringLiteral("invoice ") + invID_SID, this);
    label->setObjectName(QStringLiteral("placeholderArguments"));
    label->setAlignment(Qt::AlignCenter);
    setBody(label);
}
