// Sales invoices as the invoice screens list and open them, and the picker's
// product list with the stock that can still be sold.

#include "RecordRows.h"
#include "ScriptRegistry.h"
#include "Sql.h"

namespace {
const QString headerColumns = QStringLiteral(
    "i.invID_SID, i.invoiceNum, i.invSystemStatus, i.custId_SID, i.salerep, i.odate, i.sdate, i.ddate, "
    "i.InvoiceDate, i.totalBal, i.totalRec, i.driver_ID, i.invType, i.accNum, "
    "COALESCE(c.contactNumber, '') AS contactNumber, COALESCE(c.custImg, '') AS custImg, "
    "COALESCE(c.addr, '') AS addr, COALESCE(c.addr2, '') AS addr2");
}

// The account's invoices of one status (`type`), newest first; the customer's
// name is `custname` here.
STANDIN_SCRIPT("invoices/getInvoices.php", getInvoices)
{
    ScriptReply refused;
    const auto caller = ctx.signedIn(&refused);
    if (!caller)
        return refused;
    QSqlQuery q = Sql::exec(ctx.db(),
                            QStringLiteral("SELECT ") + headerColumns
                                + QStringLiteral(", COALESCE(c.name, '') AS custname FROM invoices i "
                                                 "LEFT JOIN customers c ON c.custId_SID = i.custId_SID "
                                                 "WHERE i.accNum = ? AND i.invSystemStatus = ? ORDER BY i.invID_SID DESC"),
                            {caller->accNum, ctx.field(QStringLiteral("type"))});
    return ScriptReply::success({{QStringLiteral("accData"), RecordRows::array(q)}});
}

// One invoice's header; the customer's name is `custName` here.
STANDIN_SCRIPT_IDS("invoices/getInvoiceStatus.php", "invID_SID={invoices.invID_SID}")
STANDIN_SCRIPT("invoices/getInvoiceStatus.php", getInvoiceStatus)
{
    ScriptReply refused;
    const auto caller = ctx.signedIn(&refused);
    if (!caller)
        return refused;
    const auto inv = ScriptContext::parseId(ctx.field(QStringLiteral("invID_SID")));
    if (!inv)
        return ScriptReply::refusal(QStringLiteral("No such invoice"));
    QSqlQuery q = Sql::exec(ctx.db(),
                            QStringLiteral("SELECT ") + headerColumns
                                + QStringLiteral(", COALESCE(c.name, '') AS custName FROM invoices i "
                                                 "LEFT JOIN customers c ON c.custId_SID = i.custId_SID "
                                                 "WHERE i.accNum = ? AND i.invID_SID = ?"),
                            {caller->accNum, *inv});
    return ScriptReply::success({{QStringLiteral("accData"), RecordRows::array(q)}});
}

// The pickers' product list: every product with its brand's name, fast code
// and picture, and `actualStock` from the product_stock view.
STANDIN_SCRIPT("customSync/syncvaratiesAll.php", syncVarietiesAll)
{
    ScriptReply refused;
    const auto caller = ctx.signedIn(&refused);
    if (!caller)
        return refused;
    const QByteArray rows = RecordRows::jsonArray(
        ctx.db(),
        QStringLiteral("SELECT p.*, COALESCE(i.name, '') AS name, COALESCE(i.fastcode, '') AS fastcode, "
                       "COALESCE(i.img, '') AS img, COALESCE(i.vendorID_SID, 0) AS vendorID_SID, "
                       "printf('%g', COALESCE(s.actualStock, 0)) AS actualStock "
                       "FROM products p LEFT JOIN items i ON i.ItemNum_SID = p.itemNum_SID "
                       "LEFT JOIN product_stock s ON s.varietyNum_SID = p.varietyNum_SID "
                       "WHERE p.accNum = ? ORDER BY p.varietyNum_SID"),
        {caller->accNum});
    ScriptReply reply = ScriptReply::success();
    reply.insertJsonText(QStringLiteral("varatiesData"), rows);
    return reply;
}
