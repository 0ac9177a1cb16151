/*
 * Forwards each call to CartUpload with the shared purchase cart from PurchaseCartRules, so the
 * upload state and cart contents are the same ones every caller of PurchaseCartRules::cart sees.
 */
#include "ConfirmPurchaseItemsClass.h"

#include "AccountContext.h"

bool ConfirmPurchaseItemsClass::isUploading(const QString &idpo_SID)
{
    return CartUpload::isUploading(PurchaseCartRules::cart(), idpo_SID);
}

void ConfirmPurchaseItemsClass::afterUpload(const QString &idpo_SID, const QObject *context, std::function<void()> then)
{
    CartUpload::afterUpload(PurchaseCartRules::cart(), idpo_SID, context, std::move(then));
}

int ConfirmPurchaseItemsClass::DeleteSyncedData(const QList<PurchaseCartRules::Entry> &uploaded,
                                                const QJsonArray &itemsSync)
{
    const CartRules &cart = PurchaseCartRules::cart();
    const CartBox box = cart.cartBox();
    // keysTaken is given the uploaded lines, the box's current entries and itemsSync; the keys it
    // returns are removed in a single write, and their number is returned.
    const auto keys = CartUpload::keysTaken(cart, uploaded, box.entries(), itemsSync);
    box.write({.removes = keys}, {});
    return int(keys.size());
}

void ConfirmPurchaseItemsClass::confirmButtonPress(const QString &accNum, const QString &userNum,
                                                   const QString &token, const QString &idpo_SID,
                                                   const QObject *context, Done done)
{
    // Only the three credentials are filled in; the other AccountContext members keep their
    // defaults.
    AccountContext account;
    account.accNum = accNum;
    account.userNum = userNum;
    account.token = token;
    CartUpload::confirm(PurchaseCartRules::cart(), account, idpo_SID, context, std::move(done));
}
