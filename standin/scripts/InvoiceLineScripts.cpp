// Changes to one invoice line and the invoice's driver, each checked against
// the session and the caller's account.

#include "OrderTotals.h"
#include "ScriptRegistry.h"
#include "Sql.h"

#include <QSqlQuery>

namespace {

// What lineOf hands back: the line's row id, its invoice's id and that invoice's invSystemStatus,
// which the scripts below test before any change.
struct LineOwner
{
    qint64 lineId = 0;
    qint64 invId = 0;
    // Kept as text, because the scripts compare it with "1", "2" and "6".
    QString status;
};

// The line and its invoice's status when both belong to the account.
std::optional<LineOwner> lineOf(ScriptContext &ctx, qint64 accNum, const QString &column, const QString &value)
{
    // An unreadable id ends the lookup before any query, so the caller gets the same empty result
    // as for a line of another account.
    const auto id = ScriptContext::parseId(value);
    if (!id)
        return std::nullopt;
    // `column` is one of our own two names, never the caller's text.
    QSqlQuery q = Sql::exec(ctx.db(),
                            QStringLiteral("SELECT l.id, l.invID_SID, i.invSystemStatus FROM invoice_lines l "
                                           "JOIN invoices i ON i.invID_SID = l.invID_SID "
                                           "WHERE l.%1 = ? AND l.accNum = ? AND i.accNum = ?")
                                .arg(column),
                            {QString::number(*id), accNum, accNum});
    // The line and its invoice must each carry the caller's accNum, so a line that points into
    // another account's invoice is not found either.
    if (!q.next())
        return std::nullopt;
    return LineOwner{q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toString()};
}

// Only statuses "1" and "2" (open or confirmed) let a line change. Any other status, including an
// empty one, refuses.
bool stillEditable(const QString &status)
{
    return status == QLatin1String("1") || status == QLatin1String("2");
}

// updateInvoiceQtyAuto answers with success/error keys rather than ScriptReply's usual shape, so
// every one of its refusals is built here.
QJsonObject qtyError(const QString &text)
{
    return {{QStringLiteral("success"), false}, {QStringLiteral("error"), text}};
}

} // namespace

// A new quantity in bottles for a line of an open or confirmed invoice; the
// line's amounts and the invoice's total follow.
STANDIN_SCRIPT_IDS("invoices/updateInvoiceQtyAuto.php", "id={invoice_lines.id}", "invID_SID={invoices.invID_SID}")
STANDIN_SCRIPT("invoices/updateInvoiceQtyAuto.php", updateInvoiceQtyAuto)
{
    ScriptReply refused;
    const auto caller = ctx.signedIn(&refused);
    // Only the sign-in refusal's message is carried over into the error shape; the rest of that
    // reply is dropped.
    if (!caller)
        return {200, qtyError(refused.json.value(QStringLiteral("message")).toString())};
    const auto line = lineOf(ctx, caller->accNum, QStringLiteral("id"), ctx.field(QStringLiteral("id")));
    if (!line || QString::number(line->invId) != ctx.field(QStringLiteral("invID_SID")))
        return {200, qtyError(QStringLiteral("No such line on this invoice"))};
    if (!stillEditable(line->status))
        return {200, qtyError(QStringLiteral("The invoice is already in the warehouse"))};
    const auto qty = ScriptContext::parseId(ctx.field(QStringLiteral("newQty")));
    // Zero, negative quantities, anything above 1000000 and a value parseId cannot read are all
    // refused.
    if (!qty || *qty <= 0 || *qty > 1000000)
        return {200, qtyError(QStringLiteral("The quantity must be a whole number of bottles above 0"))};
    // Both line amounts are worked out in SQL from the stored price and taxes. For example, qty 6
    // with price 10.50 and taxes 1, 0.5 and 0 gives gtotal "63.00" and grandtotal 6 × 12.00 =
    // "72.00".
    Sql::exec(ctx.db(),
              QStringLiteral("UPDATE invoice_lines SET orderQty = ?, "
                             "gtotal = printf('%.2f', ? * CAST(price AS REAL)), "
                             "grandtotal = printf('%.2f', ? * (CAST(price AS REAL) + CAST(tax1 AS REAL) "
                             "+ CAST(tax2 AS REAL) + CAST(tax3 AS REAL))) WHERE id = ?"),
              {QString::number(*qty), *qty, *qty, line->lineId});
    // The invoice's stored totals depend on every line, so they are recomputed after the line
    // changes.
    OrderTotals::recomputeInvoices(ctx.db(), line->invId);
    return {200, QJsonObject{{QStringLiteral("success"), true}}};
}

// Removes a line of an open or confirmed invoice.
STANDIN_SCRIPT_IDS("syncAPI/deleteItem.php", "invItem_SID={invoice_lines.invItem_SID}")
STANDIN_SCRIPT("syncAPI/deleteItem.php", deleteItem)
{
    ScriptReply refused;
    const auto caller = ctx.signedIn(&refused);
    // The sign-in refusal gets result=false added, so the client reads the same key as in the
    // refusals below.
    if (!caller) {
        refused.json.insert(QStringLiteral("result"), false);
        return refused;
    }
    // Here the line is found by invItem_SID rather than by its row id, with the same account
    // checks as lineOf always applies.
    const auto line = lineOf(ctx, caller->accNum, QStringLiteral("invItem_SID"), ctx.field(QStringLiteral("invItem_SID")));
    auto no = [](const QString &why) {
        return ScriptReply{200, QJsonObject{{QStringLiteral("result"), false}, {QStringLiteral("message"), why}}};
    };
    if (!line)
        return no(QStringLiteral("No such line in this account"));
    if (!stillEditable(line->status))
        return no(QStringLiteral("The invoice is already in the warehouse"));
    Sql::exec(ctx.db(), QStringLiteral("DELETE FROM invoice_lines WHERE id = ?"), {line->lineId});
    // The invoice's totals are recomputed once the line is gone, just as after a quantity change.
    OrderTotals::recomputeInvoices(ctx.db(), line->invId);
    return {200, QJsonObject{{QStringLiteral("result"), true}}};
}

// Gives an invoice that is ready for a driver (or already on its way) an
// active driver of the account.
STANDIN_SCRIPT_IDS("invoices/assignDriver.php", "invID_SID={invoices.invID_SID}", "driver_ID={drivers.driver_ID}")
STANDIN_SCRIPT("invoices/assignDriver.php", assignDriver)
{
    auto no = [](const QString &why) {
        return ScriptReply{200, QJsonObject{{QStringLiteral("DriverStatus"), false}, {QStringLiteral("message"), why}}};
    };
    ScriptReply refused;
    const auto caller = ctx.signedIn(&refused);
    // The sign-in refusal's message is reused in this script's DriverStatus shape.
    if (!caller)
        return no(refused.json.value(QStringLiteral("message")).toString());
    const auto invId = ScriptContext::parseId(ctx.field(QStringLiteral("invID_SID")));
    const auto driverId = ScriptContext::parseId(ctx.field(QStringLiteral("driver_ID")));
    if (!invId || !driverId)
        return no(QStringLiteral("No such invoice or driver"));
    const QVariant status = Sql::scalar(
        ctx.db(), QStringLiteral("SELECT invSystemStatus FROM invoices WHERE invID_SID = ? AND accNum = ?"),
        {*invId, caller->accNum});
    if (!status.isValid())
        return no(QStringLiteral("No such invoice in this account"));
    // Only statuses "7" (ready for driver) and "8" (on its way) take a driver, so a driver can
    // still be changed after the invoice has left.
    if (status.toString() != QLatin1String("7") && status.toString() != QLatin1String("8"))
        return no(QStringLiteral("The invoice is not ready for a driver"));
    // The driver must be in the caller's account and have driverStatus '0' (active); a driver of
    // another account gets the same refusal.
    if (!Sql::scalar(ctx.db(),
                     QStringLiteral("SELECT 1 FROM drivers WHERE driver_ID = ? AND accNum = ? AND driverStatus = '0'"),
                     {*driverId, caller->accNum})
             .isValid())
        return no(QStringLiteral("No such active driver in this account"));
    // The earlier checks tie both ids to the caller's account, so the update can key on the
    // invoice id alone.
    Sql::exec(ctx.db(), QStringLiteral("UPDATE invoices SET driver_ID = ? WHERE invID_SID = ?"), {*driverId, *invId});
    return {200, QJsonObject{{QStringLiteral("DriverStatus"), true}}};
}

// Marks one line of an invoice in the warehouse picked ("1", with the ready
// quantity) or not yet picked ("0").
STANDIN_SCRIPT_IDS("invoices/markItemReady.php", "itemID={invoice_lines.id}")
STANDIN_SCRIPT("invoices/markItemReady.php", markItemReady)
{
    ScriptReply refused;
    const auto caller = ctx.signedIn(&refused);
    if (!caller)
        return refused;
    const auto line = lineOf(ctx, caller->accNum, QStringLiteral("id"), ctx.field(QStringLiteral("itemID")));
    if (!line)
        return ScriptReply::refusal(QStringLiteral("No such line in this account"));
    // Picking happens only in status "6"; lines of open, confirmed or later invoices are refused.
    if (line->status != QLatin1String("6"))
        return ScriptReply::refusal(QStringLiteral("The invoice is not in the warehouse"));
    const QString pickUp = ctx.field(QStringLiteral("pickUp"));
    if (pickUp != QLatin1String("1") && pickUp != QLatin1String("0"))
        return ScriptReply::refusal(QStringLiteral("pickUp must be 1 or 0"));
    // readyQty is stored only when a line is marked picked with a readable number. Unpicking, or
    // an unreadable readyQty, stores "0", e.g. pickUp=1 with readyQty=abc stores 0.
    const auto ready = ScriptContext::parseId(ctx.field(QStringLiteral("readyQty")));
    Sql::exec(ctx.db(), QStringLiteral("UPDATE invoice_lines SET pickUp = ?, readyQty = ? WHERE id = ?"),
              {pickUp, pickUp == QLatin1String("1") && ready ? QString::number(*ready) : QStringLiteral("0"),
               line->lineId});
    return ScriptReply::success();
}
