// Purchase orders.

#include "Decimal.h"
#include "OrderTotals.h"
#include "PaymentRepeat.h"
#include "PurchaseReceiving.h"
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

namespace {
// The order's status when it belongs to the caller's account.
std::optional<QString> orderStatus(ScriptContext &ctx, qint64 accNum, const QString &idText)
{
    const auto id = ScriptContext::parseId(idText);
    if (!id)
        return std::nullopt;
    const QVariant status = Sql::scalar(
        ctx.db(), QStringLiteral("SELECT status FROM purchase_orders WHERE idpo_SID = ? AND accNum = ?"), {*id, accNum});
    if (!status.isValid())
        return std::nullopt;
    return status.toString();
}

QString today()
{
    return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
}

// What is still to pay on the order, from totals worked out afresh.
Decimal amountDue(ScriptContext &ctx, qint64 idpo)
{
    OrderTotals::recomputePurchases(ctx.db(), idpo);
    QSqlQuery q = Sql::exec(ctx.db(), QStringLiteral("SELECT totalBal, totalRec FROM purchase_orders WHERE idpo_SID = ?"),
                            {idpo});
    q.next();
    return Decimal::parse(q.value(0).toString()).value_or(Decimal())
           - Decimal::parse(q.value(1).toString()).value_or(Decimal());
}
} // namespace

// One order as the details show it: the header in `pData` (totals worked out
// afresh) and its lines in `accData`, each with the brand's `name`, the
// product's `variety`, the taxes per bottle, their amounts `t1`..`t3` and the
// line's `grandtotal`.
STANDIN_SCRIPT_IDS("purchases/getPurchaseItems.php", "idpo_SID={purchase_orders.idpo_SID}")
STANDIN_SCRIPT("purchases/getPurchaseItems.php", getPurchaseItems)
{
    ScriptReply refused;
    const auto caller = ctx.signedIn(&refused);
    if (!caller)
        return refused;
    if (!orderStatus(ctx, caller->accNum, ctx.field(QStringLiteral("idpo_SID"))))
        return ScriptReply::refusal(QStringLiteral("No such purchase order in this account"));
    const qint64 idpo = ctx.field(QStringLiteral("idpo_SID")).toLongLong();
    OrderTotals::recomputePurchases(ctx.db(), idpo);
    QSqlQuery head = Sql::exec(ctx.db(), QStringLiteral("SELECT ") + headerColumns + QStringLiteral("WHERE o.idpo_SID = ?"),
                               {idpo});
    QSqlQuery lines = Sql::exec(
        ctx.db(),
        QStringLiteral("SELECT l.id, l.idpo_SID, l.varietyNum_SID, COALESCE(i.name, '') AS name, "
                       "COALESCE(p.variety, l.product) AS variety, l.product, l.orderQty, l.caseqty, l.price, "
                       "l.priceCase, l.tax1, l.tax2, l.tax3, l.t1, l.t2, l.t3, l.grandtotal, l.receivedQty "
                       "FROM purchase_lines l LEFT JOIN products p ON p.varietyNum_SID = l.varietyNum_SID "
                       "LEFT JOIN items i ON i.ItemNum_SID = p.itemNum_SID WHERE l.idpo_SID = ? ORDER BY l.id"),
        {idpo});
    return ScriptReply::success({{QStringLiteral("pData"), RecordRows::array(head)},
                                 {QStringLiteral("accData"), RecordRows::array(lines)}});
}

// The one move the client makes: an open order goes to the warehouse ("2").
STANDIN_SCRIPT_IDS("purchases/updatePoStatus.php", "idpo_SID={purchase_orders.idpo_SID}")
STANDIN_SCRIPT("purchases/updatePoStatus.php", updatePoStatus)
{
    ScriptReply refused;
    const auto caller = ctx.signedIn(&refused);
    if (!caller)
        return refused;
    const auto current = orderStatus(ctx, caller->accNum, ctx.field(QStringLiteral("idpo_SID")));
    if (!current)
        return ScriptReply::refusal(QStringLiteral("No such purchase order in this account"));
    if (ctx.field(QStringLiteral("status")) != QLatin1String("2"))
        return ScriptReply::refusal(QStringLiteral("The client can only send an order to the warehouse (status 2)"));
    if (*current != QLatin1String("1"))
        return ScriptReply::refusal(QStringLiteral("The order is in status ") + *current);
    Sql::exec(ctx.db(), QStringLiteral("UPDATE purchase_orders SET status = '2', sdate = ? WHERE idpo_SID = ?"),
              {today(), ctx.field(QStringLiteral("idpo_SID")).toLongLong()});
    return ScriptReply::success();
}

// Closes an order waiting for receiving or payment once nothing is due.
STANDIN_SCRIPT_IDS("purchases/closePo.php", "idpo_SID={purchase_orders.idpo_SID}")
STANDIN_SCRIPT("purchases/closePo.php", closePo)
{
    ScriptReply refused;
    const auto caller = ctx.signedIn(&refused);
    if (!caller)
        return refused;
    const auto current = orderStatus(ctx, caller->accNum, ctx.field(QStringLiteral("idpo_SID")));
    if (!current)
        return ScriptReply::refusal(QStringLiteral("No such purchase order in this account"));
    if (*current != QLatin1String("2") && *current != QLatin1String("3"))
        return ScriptReply::refusal(QStringLiteral("The order is in status ") + *current);
    const qint64 idpo = ctx.field(QStringLiteral("idpo_SID")).toLongLong();
    if (amountDue(ctx, idpo) > Decimal())
        return ScriptReply::refusal(QStringLiteral("Balance is due"));
    Sql::exec(ctx.db(), QStringLiteral("UPDATE purchase_orders SET status = '4' WHERE idpo_SID = ?"), {idpo});
    return ScriptReply::success();
}

// The order's payments in the order they were recorded.
STANDIN_SCRIPT_IDS("purchases/getPoPayments.php", "idpo_SID={purchase_orders.idpo_SID}")
STANDIN_SCRIPT("purchases/getPoPayments.php", getPoPayments)
{
    ScriptReply refused;
    const auto caller = ctx.signedIn(&refused);
    if (!caller)
        return refused;
    if (!orderStatus(ctx, caller->accNum, ctx.field(QStringLiteral("idpo_SID"))))
        return ScriptReply::refusal(QStringLiteral("No such purchase order in this account"));
    QSqlQuery q = Sql::exec(ctx.db(),
                            QStringLiteral("SELECT TransNum, type, date, amount FROM purchase_payments "
                                           "WHERE idpo_SID = ? ORDER BY paymentID"),
                            {ctx.field(QStringLiteral("idpo_SID")).toLongLong()});
    return ScriptReply::success({{QStringLiteral("accData"), RecordRows::array(q)}});
}

// Records a payment of kind "1" to "5" on an order waiting for receiving or
// payment. A transaction number the order already holds is that payment sent
// again (PaymentRepeat) and is never counted twice.
STANDIN_SCRIPT_IDS("purchases/addPoPayment.php", "idpo_SID={purchase_orders.idpo_SID}")
STANDIN_SCRIPT("purchases/addPoPayment.php", addPoPayment)
{
    ScriptReply refused;
    const auto caller = ctx.signedIn(&refused);
    if (!caller)
        return refused;
    const auto current = orderStatus(ctx, caller->accNum, ctx.field(QStringLiteral("idpo_SID")));
    if (!current)
        return ScriptReply::refusal(QStringLiteral("No such purchase order in this account"));
    if (*current != QLatin1String("2") && *current != QLatin1String("3"))
        return ScriptReply::refusal(QStringLiteral("Payments are taken once the order is sent to the warehouse"));
    const auto amount = Decimal::parse(ctx.field(QStringLiteral("amount")));
    if (!amount || amount->rounded(2) <= Decimal())
        return ScriptReply::refusal(QStringLiteral("The amount must be a number above 0"));
    const QString type = ctx.field(QStringLiteral("type"));
    if (type.size() != 1 || type < QLatin1String("1") || type > QLatin1String("5"))
        return ScriptReply::refusal(QStringLiteral("Unknown payment kind"));
    const QString transNum = ctx.field(QStringLiteral("TransNum"));
    if (!ScriptContext::parseId(transNum))
        return ScriptReply::refusal(QStringLiteral("TransNum must be a number"));
    const QString date = ctx.field(QStringLiteral("date"));
    if (!QDate::fromString(date, QStringLiteral("yyyy-MM-dd")).isValid())
        return ScriptReply::refusal(QStringLiteral("The date must read yyyy-MM-dd"));
    const qint64 idpo = ctx.field(QStringLiteral("idpo_SID")).toLongLong();
    const QString money = amount->money();
    if (auto repeated = PaymentRepeat::answer(ctx.db(), PaymentRepeat::purchases, idpo, transNum, type, money))
        return *repeated;
    Sql::exec(ctx.db(),
              QStringLiteral("INSERT INTO purchase_payments (idpo_SID, accNum, TransNum, type, date, amount) "
                             "VALUES (?, ?, ?, ?, ?, ?)"),
              {idpo, caller->accNum, transNum, type, date, money});
    OrderTotals::recomputePurchases(ctx.db(), idpo);
    return ScriptReply::success();
}

// Receiving, which another app does: an order waiting for receiving ("2")
// has every bottle received and waits for payment ("3"). Called by the tests
// and the gallery; the demo's own control is the command line's
// --receive-purchase.
STANDIN_SCRIPT_IDS("standin/receivePurchase.php", "idpo_SID={purchase_orders.idpo_SID}")
STANDIN_SCRIPT("standin/receivePurchase.php", receivePurchase)
{
    ScriptReply refused;
    const auto caller = ctx.signedIn(&refused);
    if (!caller)
        return refused;
    const auto current = orderStatus(ctx, caller->accNum, ctx.field(QStringLiteral("idpo_SID")));
    if (!current)
        return ScriptReply::refusal(QStringLiteral("No such purchase order in this account"));
    if (*current != QLatin1String("2"))
        return ScriptReply::refusal(QStringLiteral("Only an order waiting for receiving is received"));
    PurchaseReceiving::receive(ctx.db(), ctx.field(QStringLiteral("idpo_SID")).toLongLong());
    return ScriptReply::success({{QStringLiteral("newStatus"), QStringLiteral("3")}});
}
