// Purchase orders.

#include "RecordRows.h"
#include "ScriptRegistry.h"
#include "Sql.h"

// The account's purchase orders in the status `type` names ("1" open,
// "2" pending receiving, "3" pending payment, "4" completed), newest first.
STANDIN_SCRIPT("purchases/getPurchases.php", getPurchases)
{
    ScriptReply refused;
    const auto caller = ctx.signedIn(&refused);
    if (!caller)
        return refused;
    const QString type = ctx.field(QStringLiteral("type"));
    if (type != QLatin1String("1") && type != QLatin1String("2") && type != QLatin1String("3")
        && type != QLatin1String("4"))
        return ScriptReply::refusal(QStringLiteral("type must be a purchase-order status from 1 to 4"));
    const QByteArray rows = RecordRows::jsonArray(
        ctx.db(),
        QStringLiteral("SELECT o.idpo_SID, o.poNum, o.vendorID, COALESCE(v.producer, '') AS producer, "
                       "o.porep, COALESCE(v.phone1, '') AS phone1, o.odate, o.sdate, o.ddate, "
                       "o.status, o.totalBal, o.totalRec, o.currency, o.accNum "
                       "FROM purchase_orders o LEFT JOIN vendors v ON v.vendorID_SID = o.vendorID "
                       "WHERE o.accNum = ? AND o.status = ? ORDER BY o.idpo_SID DESC"),
        {caller->accNum, type});
    ScriptReply reply = ScriptReply::success();
    reply.insertJsonText(QStringLiteral("accData"), rows);
    return reply;
}
