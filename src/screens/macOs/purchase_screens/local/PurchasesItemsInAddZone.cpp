/*
 * Binds the shared cart zone to the purchase cart rules for one order and keeps the vendor id
 * beside it; _updateUi only reloads the lines.
 */
#include "PurchasesItemsInAddZone.h"

#include "PurchaseCartRules.h"

PurchasesItemsInAddZone::PurchasesItemsInAddZone(const QString &idpo_SID, const QString &vendorID,
                                                 const AccountContext &context, QWidget *parent)
    : CartZone(PurchaseCartRules::cart(), idpo_SID, context, parent), m_vendorID(vendorID)
{
}

void PurchasesItemsInAddZone::_updateUi(const QString &)
{
    reload();
}
