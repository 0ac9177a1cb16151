// Purchase orders.

#include "RecordRows.h"
#include "ScriptRegistry.h"
#include "Sql.h"

#include <QDateTime>

namespace {
// One order's header as the lists and the picker read it; the vendor's name
// and phone come from the vendor.
const QString headerColumns = QStringLiteral(
    "o.idpo_SID, o.poNum, o.vendorID, COALESCE(v.producer, '') AS producer, o.porep, "
    "COALESCE(v.phone1, '') AS phone1, o.odate, o.sdate, o.ddate, o.status, o.totalBal, o.totalRec, o.currency, "
    "o.accNum FROM purchase_orders o LEFT JOIN vendors v ON v.vendorID_SID = o.vendorID ");
} // namespace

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
        QStringLiteral("SELECT ") + headerColumns + QStringLiteral("WHERE o.accNum = ? AND o.status = ? ORDER BY o.idpo_SID DESC"),
        {caller->accNum, type});
    ScriptReply reply = ScriptReply::success();
    reply.insertJsonText(QStringLiteral("accData"), rows);
    return reply;
}

// A new open order to a vendor of the account (disabled vendors included),
// with the order number as typed; its id comes back as `newPoID`.
STANDIN_SCRIPT_IDS("purchases/createNewPo.php", "vendorID={vendors.vendorID_SID}")
STANDIN_SCRIPT("purchases/createNewPo.php", createNewPo)
{
    ScriptReply refused;
    const auto caller = ctx.signedIn(&refused);
    if (!caller)
        return refused;
    const auto vendor = ScriptContext::parseId(ctx.field(QStringLiteral("vendorID")));
    if (!vendor
        || !Sql::scalar(ctx.db(), QStringLiteral("SELECT 1 FROM vendors WHERE vendorID_SID = ? AND accNum = ?"),
                        {*vendor, caller->accNum})
                .isValid())
        return ScriptReply::refusal(QStringLiteral("No such vendor in this account"));
    const QString poNum = ctx.field(QStringLiteral("poNum"));
    if (poNum.trimmed().isEmpty())
        return ScriptReply::refusal(QStringLiteral("The PO number is empty"));
    const QString currency = ctx.field(QStringLiteral("currency"));
    const QString invType = ctx.field(QStringLiteral("invType"));
    QSqlQuery q = Sql::exec(
        ctx.db(),
        QStringLiteral("INSERT INTO purchase_orders (accNum, poNum, vendorID, currency, invType, porep, userNum, odate, "
                       "status, totalBal, totalRec) VALUES (?, ?, ?, ?, ?, ?, ?, ?, '1', '0.00', '0.00')"),
        {caller->accNum, poNum, *vendor, currency.isEmpty() ? QStringLiteral("USD") : currency,
         invType.isEmpty() ? QStringLiteral("I") : invType, ctx.field(QStringLiteral("porep")), caller->userNum,
         QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))});
    return ScriptReply::success({{QStringLiteral("newPoID"), q.lastInsertId().toString()}});
}

// One order's header in `accData`; empty for an order of another account.
STANDIN_SCRIPT_IDS("purchases/getPurchaseStatus.php", "idpo_SID={purchase_orders.idpo_SID}")
STANDIN_SCRIPT("purchases/getPurchaseStatus.php", getPurchaseStatus)
{
    ScriptReply refused;
    const auto caller = ctx.signedIn(&refused);
    if (!caller)
        return refused;
    const auto order = ScriptContext::parseId(ctx.field(QStringLiteral("idpo_SID")));
    if (!order)
        return ScriptReply::refusal(QStringLiteral("No such purchase order"));
    QSqlQuery q = Sql::exec(ctx.db(),
                            QStringLiteral("SELECT ") + headerColumns
                                + QStringLiteral("WHERE o.accNum = ? AND o.idpo_SID = ?"),
                            {caller->accNum, *order});
    return ScriptReply::success({{QStringLiteral("accData"), RecordRows::array(q)}});
}
