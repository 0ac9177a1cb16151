// The purchase cart's upload: lines are taken by their temporary number, so a
// repeated upload (after a lost reply) never doubles a line.

#include "CartUpload.h"
#include "Decimal.h"
#include "OrderTotals.h"
#include "ScriptRegistry.h"
#include "Sql.h"

namespace {
// A tax left empty is no tax.
std::optional<Decimal> taxOf(const QString &text)
{
    return text.trimmed().isEmpty() ? std::optional<Decimal>(Decimal()) : Decimal::parse(text);
}

struct Amounts
{
    QString t1, t2, t3, grandtotal;
};

// The server's figures of a line: each tax is per bottle; the line's total is
// price times bottles plus the three taxes, in cents.
std::optional<Amounts> amountsOf(const QJsonObject &line)
{
    auto t = [&](const char *key) { return CartUpload::textOf(line, key); };
    const auto qty = Decimal::parse(t("orderQty"));
    const auto price = Decimal::parse(t("price"));
    const auto tax1 = taxOf(t("tax1")), tax2 = taxOf(t("tax2")), tax3 = taxOf(t("tax3"));
    if (!qty || !price || !tax1 || !tax2 || !tax3 || *qty <= Decimal() || price->isNegative())
        return std::nullopt;
    const Decimal t1 = *tax1 * *qty, t2 = *tax2 * *qty, t3 = *tax3 * *qty;
    return Amounts{t1.money(), t2.money(), t3.money(), (*price * *qty + t1 + t2 + t3).money()};
}
} // namespace

STANDIN_SCRIPT_IDS("syncAPI/syncPurchaseItems.php",
                   R"(InvItemsdata=[{"idpo_SID":"{purchase_orders.idpo_SID}","varietyNum_SID":"{products.varietyNum_SID}",)"
                   R"("tempItemNumber":"900001","orderQty":"1.0","price":"1.0","tax1":"0","tax2":"0","tax3":"0"}])")
STANDIN_SCRIPT("syncAPI/syncPurchaseItems.php", syncPurchaseItems)
{
    ScriptReply refused;
    const auto caller = ctx.signedIn(&refused);
    if (!caller)
        return refused;
    const qint64 acc = caller->accNum;
    return CartUpload::take(
        ctx, acc,
        {QStringLiteral("idpo_SID"),
         QStringLiteral("SELECT 1 FROM purchase_orders WHERE idpo_SID = ? AND accNum = ? AND status = '1'"),
         QStringLiteral("SELECT 1 FROM purchase_lines WHERE idpo_SID = ? AND itemTempNum = ?"),
         [&](const CartUpload::Line &l) {
             const auto amounts = amountsOf(l.json);
             if (!amounts)
                 return false;
             auto t = [&](const char *key) { return CartUpload::textOf(l.json, key); };
             Sql::exec(ctx.db(),
                       QStringLiteral("INSERT INTO purchase_lines (idpo_SID, accNum, varietyNum_SID, itemTempNum, "
                                      "product, orderQty, caseqty, price, priceCase, tax1, tax2, tax3, t1, t2, t3, "
                                      "grandtotal, total) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                       {l.order, acc, l.variety, l.temp, t("product"), t("orderQty"), t("caseqty"), t("price"),
                        t("priceCase"), t("tax1"), t("tax2"), t("tax3"), amounts->t1, amounts->t2, amounts->t3,
                        amounts->grandtotal, amounts->grandtotal});
             return true;
         },
         [&](qint64 idpo) { OrderTotals::recomputePurchases(ctx.db(), idpo); }});
}
