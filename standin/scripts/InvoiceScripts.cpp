// Sales invoices.

#include "RecordRows.h"
#include "ScriptRegistry.h"
#include "Sql.h"

#include <QDateTime>

// Every invoice that is not completed ("3"), newest first, with the customer's
// name as `custname` and the customer's route.
STANDIN_SCRIPT("invoices/getOpenOrders.php", getOpenOrders)
{
    ScriptReply refused;
    const auto caller = ctx.signedIn(&refused);
    if (!caller)
        return refused;
    // Status "3" (completed) and any value outside the listed ones are left out. The LEFT JOINs
    // with COALESCE keep invoices whose customer or route is missing, filled with empty texts. A
    // customer on several routes shows the route with the lowest routeID.
    const QByteArray rows = RecordRows::jsonArray(
        ctx.db(),
        QStringLiteral("SELECT i.invID_SID, i.invoiceNum, i.invSystemStatus, i.custId_SID, "
                       "COALESCE(c.name, '') AS custname, COALESCE(c.contactNumber, '') AS contactNumber, "
                       "COALESCE(c.custImg, '') AS custImg, i.salerep, i.odate, i.sdate, i.ddate, i.InvoiceDate, "
                       "i.totalBal, i.totalRec, i.driver_ID, i.invType, i.accNum, "
                       "COALESCE(c.addr, '') AS addr, COALESCE(c.addr2, '') AS addr2, "
                       "COALESCE(r.RouteName, '') AS RouteName, COALESCE(r.RouteCity, '') AS RouteCity, "
                       "COALESCE(r.RouteState, '') AS RouteState "
                       "FROM invoices i LEFT JOIN customers c ON c.custId_SID = i.custId_SID "
                       "LEFT JOIN routes r ON r.routeID = (SELECT MIN(rc.routeID) FROM route_customers rc "
                       "WHERE rc.custId_SID = i.custId_SID) "
                       "WHERE i.accNum = ? AND i.invSystemStatus IN ('1','2','6','7','8','9') "
                       "ORDER BY i.invID_SID DESC"),
        {caller->accNum});
    // jsonArray gives JSON text rather than a QJsonArray, so the rows go into the reply with
    // insertJsonText.
    ScriptReply reply = ScriptReply::success();
    reply.insertJsonText(QStringLiteral("accData"), rows);
    return reply;
}

// A new open invoice for a customer of the account; its number is the next
// one of the account.
STANDIN_SCRIPT_IDS("invoices/createInvoice.php", "custId_SID={customers.custId_SID}")
STANDIN_SCRIPT("invoices/createInvoice.php", createInvoice)
{
    ScriptReply refused;
    const auto caller = ctx.signedIn(&refused);
    if (!caller)
        return refused;
    const auto custId = ScriptContext::parseId(ctx.field(QStringLiteral("custId_SID")));
    // An unreadable id and another account's customer both get the same refusal, before any number
    // is taken.
    if (!custId
        || !Sql::scalar(ctx.db(), QStringLiteral("SELECT 1 FROM customers WHERE custId_SID = ? AND accNum = ?"),
                        {*custId, caller->accNum})
                .isValid())
        return ScriptReply::refusal(QStringLiteral("No such customer in this account"));
    // When invType is absent it defaults to "I"; when it is present but empty it stays empty.
    const QString invType = ctx.fields().contains(QStringLiteral("invType")) ? ctx.field(QStringLiteral("invType"))
                                                                              : QStringLiteral("I");
    // Invoice numbers count per account: the highest invoiceNum read as an integer plus one, so an
    // account's first invoice is 100001. For example, existing "100007" and "100012" give 100013.
    const qint64 number =
        Sql::scalar(ctx.db(),
                    QStringLiteral("SELECT COALESCE(MAX(CAST(invoiceNum AS INTEGER)), 100000) + 1 FROM invoices "
                                   "WHERE accNum = ?"),
                    {caller->accNum})
            .toLongLong();
    // A single clock reading gives both odate (date only) and InvoiceDate (date and time), so the
    // two always agree even around midnight.
    const QDateTime now = QDateTime::currentDateTime();
    // A new invoice starts open ("1") with zero totals and no driver (0); the client later uses
    // the returned id to add lines.
    QSqlQuery q = Sql::exec(
        ctx.db(),
        QStringLiteral("INSERT INTO invoices (accNum, invoiceNum, invType, invSystemStatus, custId_SID, salerep, "
                       "userNum, odate, InvoiceDate, totalBal, totalRec, driver_ID) "
                       "VALUES (?, ?, ?, '1', ?, ?, ?, ?, ?, '0.00', '0.00', 0)"),
        {caller->accNum, QString::number(number), invType, *custId, ctx.field(QStringLiteral("salerep")),
         caller->userNum, now.toString(QStringLiteral("yyyy-MM-dd")),
         now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))});
    // newInvID is the row id SQLite just assigned, and newInvNum is the number worked out above.
    return ScriptReply::success({{QStringLiteral("newInvID"), q.lastInsertId().toString()},
                                 {QStringLiteral("newInvNum"), QString::number(number)}});
}
