#include "AddPurchaseItemsActivity.h"

#include "Navigator.h"

#include <QLabel>
#include <QPushButton>

AddPurchaseItemsActivity::AddPurchaseItemsActivity(const AccountContext &context, const QString &idpo_SID, const QString &vendorID, QWidget *parent)
    : MainScreenFrame(context, QStringLiteral("Add Purchase Items"), Page::Pushed, parent), m_context(context), m_idpo_SID(idpo_SID), m_vendorID(vendorID)
{
    auto *label = new QLabel(QStringLiteral("Add Purchase Items: ") + QStringLiteral("purchase order ") + idpo_SID + QStringLiteral(", ") + QStringLiteral("vendor ") + vendorID, this);
    label->setObjectName(QStringLiteral("placeholderArguments"));
    label->setAlignment(Qt::AlignCenter);
    setBody(label);
}
