// One invoice's details and the status moves of its life: confirm, the
// warehouse, ready for a driver, transit and delivery, close.

#include "OrderTotals.h"
#include "RecordRows.h"
#include "ScriptRegistry.h"
#include "Sql.h"

#include <QDate>
#include <QJsonArray>

namespace {

// The invoice's status when it belongs to the caller's account.
std::optional<QString> invoiceStatus(ScriptContext &ctx, qint64 accNum, const QString &invIdText)
{
    // There is no value both when the id does not parse and when no invoice of this account has
    // it, so callers refuse both alike. The status comes back as text.
    const auto invId = ScriptContext::parseId(invIdText);
    if (!invId)
        return std::nullopt;
    const QVariant status = Sql::scalar(
        ctx.db(), QStringLiteral("SELECT invSystemStatus FROM invoices WHERE invID_SID = ? AND accNum = ?"),
        {*invId, accNum});
    // The code reads an invalid value from Sql::scalar as "no matching row".
    if (!status.isValid())
        return std::nullopt;
    return status.toString();
}

bool everyLinePicked(ScriptContext &ctx, qint64 invId)
{
    // True when no line has a pickUp other than '1'. An invoice with no lines counts as fully
    // picked.
    return !Sql::scalar(ctx.db(),
                        QStringLiteral("SELECT 1 FROM invoice_lines WHERE invID_SID = ? AND pickUp <> '1' LIMIT 1"),
                        {invId})
                .isValid();
}

qint64 lineCount(ScriptContext &ctx, qint64 invId)
{
    // Used to refuse confirming an empty invoice.
    return Sql::scalar(ctx.db(), QStringLiteral("SELECT COUNT(*) FROM invoice_lines WHERE invID_SID = ?"), {invId})
        .toLongLong();
}

QString today()
{
    // Today's local date as yyyy-MM-dd, written to sdate and ddate.
    return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
}

// The header as the details read it. Route fields are left out when the
// customer has no route, so the pick sheet prints its "NOT ASSIGNED" texts.
QJsonObject header(ScriptContext &ctx, qint64 invId)
{
    // The route is the customer's lowest routeID among its route_customers rows. The LEFT JOINs
    // keep the invoice row when the customer or the route is missing: customer fields become empty
    // strings through COALESCE, while route fields stay NULL.
    QSqlQuery q = Sql::exec(
        ctx.db(),
        QStringLiteral("SELECT i.invID_SID, i.invoiceNum, i.invSystemStatus, i.custId_SID, "
                       "COALESCE(c.name, '') AS custName, COALESCE(c.contactNumber, '') AS contactNumber, "
                       "COALESCE(c.custImg, '') AS custImg, i.salerep, i.odate, i.sdate, i.ddate, i.InvoiceDate, "
                       "i.totalBal, i.totalRec, i.driver_ID, i.accNum, "
                       "COALESCE(c.addr, '') AS addr, COALESCE(c.addr2, '') AS addr2, "
                       "r.RouteName, r.RouteCity, r.RouteState "
                       "FROM invoices i LEFT JOIN customers c ON c.custId_SID = i.custId_SID "
                       "LEFT JOIN routes r ON r.routeID = (SELECT MIN(rc.routeID) FROM route_customers rc "
                       "WHERE rc.custId_SID = i.custId_SID) WHERE i.invID_SID = ?"),
        {invId});
    QJsonObject row;
    // An invoice row that cannot be read gives an empty object.
    if (!q.next())
        return row;
    const QSqlRecord rec = q.record();
    // NULL columns are skipped, not sent as empty. This is how the route fields disappear, and any
    // other NULL column, such as an unset date, is left out too.
    for (int i = 0; i < rec.count(); ++i)
        if (!rec.value(i).isNull())
            row.insert(rec.fieldName(i), RecordRows::text(rec.value(i)));
    return row;
}

} // namespace

// The invoice's header, its lines and the account's active drivers.
// `response` 200 when the invoice has lines, 404 when it has none.
STANDIN_SCRIPT_IDS("invoices/getInvoiceItems.php", "invID_SID={invoices.invID_SID}")
STANDIN_SCRIPT("invoices/getInvoiceItems.php", getInvoiceItems)
{
    ScriptReply refused;
    const auto caller = ctx.signedIn(&refused);
    if (!caller)
        return refused;
    if (!invoiceStatus(ctx, caller->accNum, ctx.field(QStringLiteral("invID_SID"))))
        return ScriptReply::refusal(QStringLiteral("No such invoice in this account"));
    // The id is read again from the field, now that invoiceStatus has shown it parses and belongs
    // to the account.
    const qint64 invId = ctx.field(QStringLiteral("invID_SID")).toLongLong();
    OrderTotals::recomputeInvoices(ctx.db(), invId); // lines may have come in by the test control
    QSqlQuery lines = Sql::exec(
        ctx.db(),
        QStringLiteral("SELECT id, invItem_SID, invID_SID, accNum, varietyNum_SID, itemTempNum, product, orderQty, "
                       "caseqty, price, priceCase, tax1, tax2, tax3, gtotal, grandtotal, pickUp, readyQty, PickUpQty, "
                       "deliveredQty, refusedQty, damagedQty, damageNote, returnQty, returnNote "
                       "FROM invoice_lines WHERE invID_SID = ? ORDER BY id"),
        {invId});
    // Lines are sent in insertion order (by id), after the totals have been recomputed.
    const QJsonArray accData = RecordRows::array(lines);
    const QJsonArray invData{header(ctx, invId)};
    // With no lines, the reply is still a success but carries only response 404 and the header,
    // with no accData or drivers keys.
    if (accData.isEmpty())
        return ScriptReply::success({{QStringLiteral("response"), 404}, {QStringLiteral("invData"), invData}});
    // Only drivers in status '0' of the account are offered.
    QSqlQuery drivers = Sql::exec(
        ctx.db(),
        QStringLiteral("SELECT driver_ID, driverName, driverImg, driverCarNo, driverPhone, driverEmail, driverStatus "
                       "FROM drivers WHERE accNum = ? AND driverStatus = '0' ORDER BY driver_ID"),
        {caller->accNum});
    return ScriptReply::success({{QStringLiteral("response"), 200},
                                 {QStringLiteral("invData"), invData},
                                 {QStringLiteral("accData"), accData},
                                 {QStringLiteral("drivers"), RecordRows::array(drivers)}});
}

// The moves the client makes: "2" confirms an open invoice with lines, "6"
// sends a confirmed one to the warehouse, "7" marks a fully picked one ready;
// on "7" the customer's route driver is assigned when none is.
STANDIN_SCRIPT_IDS("invoices/updateInvoiceStatus.php", "invID_SID={invoices.invID_SID}")
STANDIN_SCRIPT("invoices/updateInvoiceStatus.php", updateInvoiceStatus)
{
    ScriptReply refused;
    const auto caller = ctx.signedIn(&refused);
    if (!caller)
        return refused;
    const auto current = invoiceStatus(ctx, caller->accNum, ctx.field(QStringLiteral("invID_SID")));
    if (!current)
        return ScriptReply::refusal(QStringLiteral("No such invoice in this account"));
    const qint64 invId = ctx.field(QStringLiteral("invID_SID")).toLongLong();
    const QString next = ctx.field(QStringLiteral("status"));
    // Each allowed target status maps to the only status it may come from: 2 from 1, 6 from 2, 7
    // from 6. For example, status=6 on an invoice in status 1 is refused with "The invoice is in
    // status 1". Any other target, such as 3, 8 or 9, is refused.
    const QString from = next == QLatin1String("2") ? QStringLiteral("1")
                         : next == QLatin1String("6") ? QStringLiteral("2")
                         : next == QLatin1String("7") ? QStringLiteral("6")
                                                      : QString();
    if (from.isEmpty())
        return ScriptReply::refusal(QStringLiteral("The client cannot set status ") + next);
    if (*current != from)
        return ScriptReply::refusal(QStringLiteral("The invoice is in status ") + *current);
    // Confirming needs at least one line; readying needs every line picked.
    if (next == QLatin1String("2") && lineCount(ctx, invId) == 0)
        return ScriptReply::refusal(QStringLiteral("An invoice without lines cannot be confirmed"));
    if (next == QLatin1String("7") && !everyLinePicked(ctx, invId))
        return ScriptReply::refusal(QStringLiteral("Not every line is picked"));
    // The status is written before the side effects that follow.
    Sql::exec(ctx.db(), QStringLiteral("UPDATE invoices SET invSystemStatus = ? WHERE invID_SID = ?"), {next, invId});
    // Entering status 6 stamps sdate with today.
    if (next == QLatin1String("6"))
        Sql::exec(ctx.db(), QStringLiteral("UPDATE invoices SET sdate = ? WHERE invID_SID = ?"), {today(), invId});
    // On status 7, an invoice with driver_ID 0 gets the lowest driver_ID among status-'0' drivers
    // linked to any route of its customer. If there is none, it stays 0. An invoice that already
    // has a driver keeps it.
    if (next == QLatin1String("7"))
        Sql::exec(ctx.db(),
                  QStringLiteral("UPDATE invoices SET driver_ID = COALESCE((SELECT MIN(d.driver_ID) FROM drivers d "
                                 "JOIN route_drivers rd ON rd.driver_ID = d.driver_ID "
                                 "JOIN route_customers rc ON rc.routeID = rd.routeID "
                                 "WHERE rc.custId_SID = invoices.custId_SID AND d.driverStatus = '0'), 0) "
                                 "WHERE invID_SID = ? AND driver_ID = 0"),
                  {invId});
    return ScriptReply::success();
}

// Closes a delivered (or in-transit) invoice once nothing is due.
STANDIN_SCRIPT_IDS("invoices/closeinvoice.php", "invID_SID={invoices.invID_SID}")
STANDIN_SCRIPT("invoices/closeinvoice.php", closeInvoice)
{
    ScriptReply refused;
    const auto caller = ctx.signedIn(&refused);
    if (!caller)
        return refused;
    const auto current = invoiceStatus(ctx, caller->accNum, ctx.field(QStringLiteral("invID_SID")));
    if (!current)
        return ScriptReply::refusal(QStringLiteral("No such invoice in this account"));
    const qint64 invId = ctx.field(QStringLiteral("invID_SID")).toLongLong();
    // Only invoices in status 8 or 9 may be closed.
    if (*current != QLatin1String("8") && *current != QLatin1String("9"))
        return ScriptReply::refusal(QStringLiteral("The invoice is in status ") + *current);
    // Totals are recomputed first, so the balance reflects the current lines.
    OrderTotals::recomputeInvoices(ctx.db(), invId);
    // Both totals are cast to REAL before subtracting.
    const double due = Sql::scalar(ctx.db(),
                                   QStringLiteral("SELECT CAST(totalBal AS REAL) - CAST(totalRec AS REAL) FROM invoices "
                                                  "WHERE invID_SID = ?"),
                                   {invId})
                           .toDouble();
    // Half a cent of tolerance absorbs rounding. For example, totalBal 100.00 and totalRec 99.999
    // leave 0.001 due, and the invoice closes.
    if (due > 0.005)
        return ScriptReply::refusal(QStringLiteral("Balance is due"));
    // Status '3' is the closed status set here.
    Sql::exec(ctx.db(), QStringLiteral("UPDATE invoices SET invSystemStatus = '3' WHERE invID_SID = ?"), {invId});
    return ScriptReply::success();
}

// The driver's side, which the client never makes: "7" with a driver and
// every line picked goes to "8" (the driver took every bottle), "8" goes to
// "9" (every line delivered). Called by the demo and the tests.
STANDIN_SCRIPT_IDS("standin/advanceDelivery.php", "invID_SID={invoices.invID_SID}")
STANDIN_SCRIPT("standin/advanceDelivery.php", advanceDelivery)
{
    ScriptReply refused;
    const auto caller = ctx.signedIn(&refused);
    if (!caller)
        return refused;
    const auto current = invoiceStatus(ctx, caller->accNum, ctx.field(QStringLiteral("invID_SID")));
    if (!current)
        return ScriptReply::refusal(QStringLiteral("No such invoice in this account"));
    const qint64 invId = ctx.field(QStringLiteral("invID_SID")).toLongLong();
    // From 7, the move needs a non-zero driver_ID and every line picked. Then every line's
    // PickUpQty is set to its orderQty before the status becomes 8.
    if (*current == QLatin1String("7")) {
        const bool hasDriver = Sql::scalar(ctx.db(), QStringLiteral("SELECT driver_ID FROM invoices WHERE invID_SID = ?"),
                                           {invId})
                                   .toLongLong()
                               != 0;
        if (!hasDriver || !everyLinePicked(ctx, invId))
            return ScriptReply::refusal(QStringLiteral("The order needs a driver and every line picked"));
        Sql::exec(ctx.db(), QStringLiteral("UPDATE invoice_lines SET PickUpQty = orderQty WHERE invID_SID = ?"), {invId});
        Sql::exec(ctx.db(), QStringLiteral("UPDATE invoices SET invSystemStatus = '8' WHERE invID_SID = ?"), {invId});
        return ScriptReply::success({{QStringLiteral("invSystemStatus"), QStringLiteral("8")}});
    }
    // From 8, every line gets pickUp '3' and deliveredQty equal to orderQty, and the invoice gets
    // status 9 with today as ddate.
    if (*current == QLatin1String("8")) {
        Sql::exec(ctx.db(),
                  QStringLiteral("UPDATE invoice_lines SET pickUp = '3', deliveredQty = orderQty WHERE invID_SID = ?"),
                  {invId});
        Sql::exec(ctx.db(), QStringLiteral("UPDATE invoices SET invSystemStatus = '9', ddate = ? WHERE invID_SID = ?"),
                  {today(), invId});
        return ScriptReply::success({{QStringLiteral("invSystemStatus"), QStringLiteral("9")}});
    }
    // Any other status, including the closed '3', is refused without changes.
    return ScriptReply::refusal(QStringLiteral("Only an invoice ready for its driver or in transit moves on"));
}
