// The invoice cart's upload: lines are taken by their temporary number, so a
// repeated upload (after a lost reply) never doubles a line.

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

bool invoiceIsOpen(const ScriptContext &ctx, qint64 invID, qint64 accNum)
{
    return Sql::scalar(ctx.db(),
                       QStringLiteral("SELECT 1 FROM invoices WHERE invID_SID = ? AND accNum = ? AND invSystemStatus = '1'"),
                       {invID, accNum})
        .isValid();
}
} // namespace

STANDIN_SCRIPT_IDS("syncAPI/syncInvoiceItems.php",
                   R"(InvItemsdata=[{"invID_SID":"{invoices.invID_SID}","varietyNum_SID":"{products.varietyNum_SID}",)"
                   R"("tempItemNumber":"900001","qty":"1","caseqty":"12","price":"1.00"}])")
STANDIN_SCRIPT("syncAPI/syncInvoiceItems.php", syncInvoiceItems)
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
        const auto inv = ScriptContext::parseId(textOf(line, "invID_SID"));
        const auto variety = ScriptContext::parseId(textOf(line, "varietyNum_SID"));
        if (temp.isEmpty() || !inv || !variety || !invoiceIsOpen(ctx, *inv, caller->accNum))
            continue;
        if (Sql::scalar(ctx.db(), QStringLiteral("SELECT 1 FROM invoice_lines WHERE invID_SID = ? AND itemTempNum = ?"),
                        {*inv, temp})
                .isValid()) {
            taken.append(temp);
            continue;
        }
        if (!Sql::scalar(ctx.db(), QStringLiteral("SELECT 1 FROM products WHERE varietyNum_SID = ? AND accNum = ?"),
                         {*variety, caller->accNum})
                 .isValid())
            continue;
        Sql::exec(ctx.db(),
                  QStringLiteral("INSERT INTO invoice_lines (invItem_SID, invID_SID, accNum, varietyNum_SID, itemTempNum, "
                                 "product, orderQty, caseqty, price, priceCase, tax1, tax2, tax3, gtotal, grandtotal) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                  {temp, *inv, caller->accNum, *variety, temp, textOf(line, "product"), textOf(line, "qty"),
                   textOf(line, "caseqty"), textOf(line, "price"), textOf(line, "priceCase"), textOf(line, "tax1"),
                   textOf(line, "tax2"), textOf(line, "tax3"), textOf(line, "gtotal"), textOf(line, "grandTotal")});
        taken.append(temp);
        if (!touched.contains(*inv))
            touched.append(*inv);
    }
    for (qint64 inv : touched)
        OrderTotals::recomputeInvoices(ctx.db(), inv);
    return {200, QJsonObject{{QStringLiteral("status"), QStringLiteral("pass")}, {QStringLiteral("ItemsSync"), taken}}};
}
