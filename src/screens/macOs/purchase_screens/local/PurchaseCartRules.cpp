/*
 * Holds the purchase cart's single CartRules, built on first use and shared by every caller, and
 * passes box access and line lookups through to it. bottlesToAdd turns a cases-and-bottles entry
 * into one bottle count.
 */
#include "PurchaseCartRules.h"

#include "PurchaseItemsInAddListView.h"

namespace PurchaseCartRules {

const CartRules &cart()
{
    // Uploads of this cart are not logged, and quantities are changed with step buttons; the card
    // texts come from PurchaseItemsInAddListView.
    static const CartRules rules{
        .box = QStringLiteral("myLocalPurchaseItems"),
        .orderField = QStringLiteral("idpo_SID"),
        .uploadScript = QStringLiteral("syncAPI/syncPurchaseItems.php"),
        .logsUpload = false,
        .takenText = QStringLiteral("Items Confirmed"),
        .quantityPixelSize = 16,
        .stepButtons = true,
        .priceLine = PurchaseItemsInAddListView::priceLine,
        .quantityText = PurchaseItemsInAddListView::quantityText,
        .objectName = QStringLiteral("purchaseCart"),
    };
    return rules;
}

CartBox box()
{
    return cart().cartBox();
}

QList<Entry> linesOf(const QList<Entry> &entries, const QString &idpo_SID)
{
    return cart().linesOf(entries, idpo_SID);
}

QList<qint64> keysOfProduct(const QList<Entry> &entries, const QString &idpo_SID, const QString &varietyNum_SID)
{
    return cart().keysOfProduct(entries, idpo_SID, varietyNum_SID);
}

std::optional<Decimal> bottlesToAdd(const Decimal &cases, const Decimal &bottles, const Decimal &perCase)
{
    const Decimal one = Decimal::fromInt(1);
    // With 2 cases, 3 bottles and 12 per case this gives 27; with 0.5 cases and 4 bottles it gives
    // 4, since under one case only the bottles count; with 0 and 0 it gives nothing.
    const Decimal total = cases >= one ? perCase * cases + bottles : bottles;
    if (total < one)
        return std::nullopt;
    return total;
}

} // namespace PurchaseCartRules
