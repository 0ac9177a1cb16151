/*
 * Hands the removal of one order's product to the purchase cart rules and drops the flag they
 * report, so `done` takes no arguments.
 */
#include "IncrementPurchaseItemVessa.h"

#include "PurchaseCartRules.h"

void IncrementPurchaseItemVessa::DeleteFullItem(const QString &idpo_SID, const QString &varietyNum_SID,
                                                const QObject *context, std::function<void()> done)
{
    PurchaseCartRules::cart().deleteProduct(idpo_SID, varietyNum_SID, context, [done](bool) {
        if (done)
            done();
    });
}
