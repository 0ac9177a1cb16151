// The purchase cart's upload: lines are taken by their temporary number, so a
// repeated upload (after a lost reply) never doubles a line.

#include "Decimal.h"
#include "OrderTotals.h"
#include "ScriptRegistry.h"
#include "Sql.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
QString textOf(const QJsonObject &line, const char *key)
{
    const QJsonValue v = line.value(QLatin1String(key));
    return v.isString() ? v.toString() : QString();
}

bool orderIsOpen(const ScriptContext &ctx, qint64 idpo, qint64 accNum)
{
    return Sql::scalar(ctx.db(),
                       QStringLiteral("SELECT 1 FROM purchase_orders WHERE idpo_SID = ? AND accNum = ? AND status = '1'"),
                       {idpo, accNum})
        .isValid();
}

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
    const auto qty = Decimal::parse(textOf(line, "orderQty"));
    const auto price = Decimal::parse(textOf(line, "price"));
    const auto tax1 = taxOf(textOf(line, "tax1")), tax2 = taxOf(textOf(line, "tax2")), tax3 = taxOf(textOf(line, "tax3"));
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
    const QJsonDocument doc = QJsonDocument::fromJson(ctx.field(QStringLiteral("InvItemsdata")).toUtf8());
    if (!doc.isArray())
        return {200, QJsonObject{{QStringLiteral("status"), QStringLiteral("fail")},
                                 {QStringLiteral("message"), QStringLiteral("InvItemsdata is not a JSON array")}}};
    QJsonArray taken;
    QList<qint64> touched;
    for (const auto &v : doc.array()) {
        const QJsonObject line = v.toObject();
        const QString temp = textOf(line, "tempItemNumber");
        const auto idpo = ScriptContext::parseId(textOf(line, "idpo_SID"));
        const auto variety = ScriptContext::parseId(textOf(line, "varietyNum_SID"));
        if (temp.isEmpty() || !idpo || !variety || !orderIsOpen(ctx, *idpo, caller->accNum))
            continue;
        if (Sql::scalar(ctx.db(), QStringLiteral("SELECT 1 FROM purchase_lines WHERE idpo_SID = ? AND itemTempNum = ?"),
                        {*idpo, temp})
                .isValid()) {
            taken.append(temp);
            continue;
        }
        const auto amounts = amountsOf(line);
        if (!amounts
            || !Sql::scalar(ctx.db(), QStringLiteral("SELECT 1 FROM products WHERE varietyNum_SID = ? AND accNum = ?"),
                            {*variety, caller->accNum})
                    .isValid())
            continue;
        Sql::exec(ctx.db(),
                  QStringLiteral("INSERT INTO purchase_lines (idpo_SID, accNum, varietyNum_SID, itemTempNum, product, "
                                 "orderQty, caseqty, price, priceCase, tax1, tax2, tax3, t1, t2, t3, grandtotal, total) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                  {*idpo, caller->accNum, *variety, temp, textOf(line, "product"), textOf(line, "orderQty"),
                   textOf(line, "caseqty"), textOf(line, "price"), textOf(line, "priceCase"), textOf(line, "tax1"),
                   textOf(line, "tax2"), textOf(line, "tax3"), amounts->t1, amounts->t2, amounts->t3,
                   amounts->grandtotal, amounts->grandtotal});
        taken.append(temp);
        if (!touched.contains(*idpo))
            touched.append(*idpo);
    }
    for (qint64 idpo : touched)
        OrderTotals::recomputePurchases(ctx.db(), idpo);
    return {200, QJsonObject{{QStringLiteral("status"), QStringLiteral("pass")}, {QStringLiteral("ItemsSync"), taken}}};
}
