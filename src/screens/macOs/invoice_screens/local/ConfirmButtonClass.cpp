/*
 * Thin entry points over CartUpload for the invoice cart of InvoiceCartRules.
 */
#include "ConfirmButtonClass.h"

#include "AccountContext.h"
#include "InvoiceCartRules.h"

bool ConfirmButtonClass::isUploading(const QString &invID_SID)
{
    return CartUpload::isUploading(InvoiceCartRules::cart(), invID_SID);
}

// Removes, in one write, the cart entries that CartUpload::keysTaken picks out for the synced
// items, passing the same entry list twice, and returns how many keys were passed for removal.
int ConfirmButtonClass::DeleteSyncedData(const QJsonArray &itemsSync)
{
    const CartRules &cart = InvoiceCartRules::cart();
    const CartBox box = cart.cartBox();
    const auto entries = box.entries();
    const auto keys = CartUpload::keysTaken(cart, entries, entries, itemsSync);
    box.write({.removes = keys}, {});
    return int(keys.size());
}

void ConfirmButtonClass::confirmButtonPress(const QString &accNum, const QString &userNum, const QString &token,
                                            const QString &invID_SID, const QObject *context, Done done)
{
    AccountContext account;
    account.accNum = accNum;
    account.userNum = userNum;
    account.token = token;
    CartUpload::confirm(InvoiceCartRules::cart(), account, invID_SID, context, std::move(done));
}
