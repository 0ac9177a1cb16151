/*
 * A CartZone run by the invoice cart's rules for one invoice; any update just rereads its lines.
 */
#include "ItemsInAddZone.h"

#include "InvoiceCartRules.h"

ItemsInAddZone::ItemsInAddZone(const QString &invID_SID, const AccountContext &context, QWidget *parent)
    : CartZone(InvoiceCartRules::cart(), invID_SID, context, parent)
{
}

void ItemsInAddZone::_updateUi(const QString &)
{
    reload();
}
