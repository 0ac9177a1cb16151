#include "ViewPurchaseDetails.h"

#include "Navigator.h"

#include <QLabel>
#include <QPushButton>

ViewPurchaseDetails::ViewPurchaseDetails(const AccountContext &context, const QString &idpo_SID, const QString &vendorID, QWidget *parent)
    : MainScreenFrame(context, QStringLiteral("Purchase Details"), Page::Pushed, parent), m_context(context), m_idpo_SID(idpo_SID), m_vendorID(vendorID)
{
    auto *label = new QLabel(QStringLiteral("Purchase Details: ") + QStringLiteral("purchase order ") + idpo_SID + QStringLiteral(", ") + QStringLiteral("vendor ") + vendorID, this);
    label->setObjectName(QStringLiteral("placeholderArguments"));
    label->setAlignment(Qt::AlignCenter);
    setBody(label);
}
