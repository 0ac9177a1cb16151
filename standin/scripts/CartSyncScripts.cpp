// The invoice cart's upload: lines are taken by their temporary number, so a
// repeated upload (after a lost reply) never doubles a line.

#include "CartUpload.h"
#include "OrderTotals.h"
#include "ScriptRegistry.h"
#include "Sql.h"

STANDIN_SCRIPT_IDS("syncAPI/syncInvoiceItems.php",
                   R"(InvItemsdata=[{"invID_SID":"{invoices.invID_SID}","varietyNum_SID":"{products.varietyNum_SID}",)"
                   R"("tempItemNumber":"900001","qty":"1","caseqty":"12","price":"1.00"}])")
STANDIN_SCRIPT("syncAPI/syncInvoiceItems.php", syncInvoiceItems)
{
    ScriptReply refused;
    const auto caller = ctx.signedIn(&refused);
    if (!caller)
        return refused;
    const qint64 acc = caller->accNum;
    // Given the field naming the invoice, a check that it is an open invoice of this account, a
    // check for a line already holding that temporary number, an inserter, and a totals step.
    return CartUpload::take(
        ctx, acc,
        {QStringLiteral("invID_SID"),
         QStringLiteral("SELECT 1 FROM invoices WHERE invID_SID = ? AND accNum = ? AND invSystemStatus = '1'"),
         QStringLiteral("SELECT 1 FROM invoice_lines WHERE invID_SID = ? AND itemTempNum = ?"),
         [&](const CartUpload::Line &l) {
             // Reads one text field of the uploaded line's JSON.
             auto t = [&](const char *key) { return CartUpload::textOf(l.json, key); };
             // The temporary number is stored both as the line id and as itemTempNum. Fifteen
             // columns take fifteen values in the same order.
             Sql::exec(ctx.db(),
                       QStringLiteral("INSERT INTO invoice_lines (invItem_SID, invID_SID, accNum, varietyNum_SID, "
                                      "itemTempNum, product, orderQty, caseqty, price, priceCase, tax1, tax2, tax3, "
                                      "gtotal, grandtotal) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                       {l.temp, l.order, acc, l.variety, l.temp, t("product"), t("qty"), t("caseqty"), t("price"),
                        t("priceCase"), t("tax1"), t("tax2"), t("tax3"), t("gtotal"), t("grandTotal")});
             return true;
         },
         [&](qint64 inv) { OrderTotals::recomputeInvoices(ctx.db(), inv); }});
}
