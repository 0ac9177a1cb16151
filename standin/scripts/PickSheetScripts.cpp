// Pick sheets: the invoices still to be picked and the lines of one of them.

#include "RecordRows.h"
#include "ScriptRegistry.h"
#include "Sql.h"

// The account's invoices that have not left the warehouse yet (open,
// confirmed, in the warehouse, ready for driver), oldest first, with the
// customer, the customer's route and the business's own name.
STANDIN_SCRIPT("invoices/printPicksheet.php", printPicksheet)
{
    ScriptReply refused;
    const auto caller = ctx.signedIn(&refused);
    if (!caller)
        return refused;
    QSqlQuery q = Sql::exec(
        ctx.db(),
        QStringLiteral("SELECT i.invID_SID, i.accNum, i.invoiceNum, i.invSystemStatus, i.odate, "
                       "COALESCE(c.name, '') AS custname, COALESCE(c.addr, '') AS addr, "
                       "COALESCE(c.addr2, '') AS addr2, r.RouteName, r.RouteCity, r.RouteState, "
                       "COALESCE(a.Name, '') AS ClientName "
                       "FROM invoices i LEFT JOIN customers c ON c.custId_SID = i.custId_SID "
                       "LEFT JOIN accounts a ON a.accNum = i.accNum "
                       "LEFT JOIN routes r ON r.routeID = (SELECT MIN(rc.routeID) FROM route_customers rc "
                       "WHERE rc.custId_SID = i.custId_SID) "
                       "WHERE i.accNum = ? AND i.invSystemStatus IN ('1','2','6','7') "
                       "ORDER BY i.invID_SID"),
        {caller->accNum});
    // A customer without a route gets no route keys at all, as the client
    // prints its own texts for a missing route.
    QJsonArray rows = RecordRows::array(q);
    for (auto it = rows.begin(); it != rows.end(); ++it) {
        QJsonObject row = it->toObject();
        for (const char *key : {"RouteName", "RouteCity", "RouteState"})
            if (row.value(QLatin1String(key)).toString().isEmpty())
                row.remove(QLatin1String(key));
        *it = row;
    }
    return ScriptReply::success({{QStringLiteral("invoices"), rows}});
}

// One invoice's lines with the product's warehouse facts. The caller must
// belong to the account named in the request, and the invoice to that account.
STANDIN_SCRIPT_IDS("invoices/printPicksheetInvItems.php", "invID_SID={invoices.invID_SID}")
STANDIN_SCRIPT("invoices/printPicksheetInvItems.php", printPicksheetInvItems)
{
    ScriptReply refused;
    const auto caller = ctx.signedIn(&refused);
    if (!caller)
        return refused;
    const auto invId = ScriptContext::parseId(ctx.field(QStringLiteral("invID_SID")));
    if (!invId
        || !Sql::scalar(ctx.db(), QStringLiteral("SELECT 1 FROM invoices WHERE invID_SID = ? AND accNum = ?"),
                        {*invId, caller->accNum})
                .isValid())
        return ScriptReply::refusal(QStringLiteral("No such invoice in this account"));
    QSqlQuery q = Sql::exec(
        ctx.db(),
        QStringLiteral("SELECT l.id, l.invItem_SID, l.invID_SID, l.accNum, l.varietyNum_SID, l.product, "
                       "l.orderQty, l.caseqty, l.pickUp, l.readyQty, "
                       "COALESCE(p.warehouseLocation, '') AS warehouseLocation, COALESCE(p.vintage, '') AS vintage, "
                       "COALESCE(p.barcodecase, '') AS barcodecase, COALESCE(p.barcodebottle, '') AS barcodebottle, "
                       "COALESCE(p.ItemNumberAssigned, '') AS ItemNumberAssigned "
                       "FROM invoice_lines l LEFT JOIN products p ON p.varietyNum_SID = l.varietyNum_SID "
                       "WHERE l.invID_SID = ? AND l.accNum = ? ORDER BY l.id"),
        {*invId, caller->accNum});
    return ScriptReply::success({{QStringLiteral("Items"), RecordRows::array(q)}});
}
