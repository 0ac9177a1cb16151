// The reference data an account's screens keep locally: the full download
// and the products alone.

#include "RecordRows.h"
#include "ScriptRegistry.h"
#include "Sql.h"

namespace {

// Runs `sql` with the account number bound to its one placeholder and returns the rows as JSON
// array text, so every query handed to it must have exactly one `?`.
QByteArray rows(const ScriptContext &ctx, const QString &sql, qint64 accNum)
{
    return RecordRows::jsonArray(ctx.db(), sql, {accNum});
}

// Products carry their brand's name as `name`.
QByteArray products(const ScriptContext &ctx, qint64 accNum)
{
    // The LEFT JOIN keeps a product whose item row is missing, and such a product's `name` then
    // comes out null.
    return rows(ctx,
                QStringLiteral("SELECT p.*, i.name AS name FROM products p "
                               "LEFT JOIN items i ON i.ItemNum_SID = p.itemNum_SID "
                               "WHERE p.accNum = ? ORDER BY p.varietyNum_SID"),
                accNum);
}

// Returns the single value the query yields, turned to text by RecordRows::text; the totals below
// are built with it.
QString figure(const ScriptContext &ctx, const QString &sql, qint64 accNum)
{
    return RecordRows::text(Sql::scalar(ctx.db(), sql, {accNum}));
}

} // namespace

STANDIN_SCRIPT("downloadAllData.php", downloadAllData)
{
    ScriptReply refused;
    // When there is no signed-in caller, `refused` already holds the reply to send, and it is
    // returned as it stands.
    const auto caller = ctx.signedIn(&refused);
    if (!caller)
        return refused;
    const qint64 acc = caller->accNum;
    ScriptReply reply = ScriptReply::success();
    // Each list goes into the reply as ready JSON text under `key`, and every query is bound to
    // the caller's account.
    const auto list = [&](const char *key, const char *sql) {
        reply.insertJsonText(QLatin1String(key), rows(ctx, QLatin1String(sql), acc));
    };
    // COALESCE gives an item without a vendor an empty producer instead of null.
    list("itemsData", "SELECT i.*, COALESCE(v.producer, '') AS producer FROM items i "
                      "LEFT JOIN vendors v ON v.vendorID_SID = i.vendorID_SID "
                      "WHERE i.accNum = ? ORDER BY i.ItemNum_SID");
    reply.insertJsonText(QStringLiteral("varatiesData"), products(ctx, acc));
    // The cast sorts `sequence` as a number, so "10" comes after "2"; equal sequences fall back to
    // the category id.
    list("catList", "SELECT * FROM categories WHERE accNum = ? ORDER BY CAST(sequence AS INTEGER), categoryNum_SID");
    list("customersData", "SELECT * FROM customers WHERE accNum = ? ORDER BY custId_SID");
    // The stored record keeps the licence number as `licNum`; the vendor
    // details read it as `licNumber`, so it goes out under both keys.
    list("vendorsData", "SELECT *, licNum AS licNumber FROM vendors WHERE accNum = ? ORDER BY vendorID_SID");
    // Within each region type, `regionName <> 'NONE'` is 0 for the NONE row and 1 for the rest, so
    // NONE comes first and the others follow by name.
    list("taxRegions", "SELECT taxID, regionName, regionType FROM tax_regions WHERE accNum = ? "
                       "ORDER BY regionType, regionName <> 'NONE', regionName");
    list("taxRegionsData", "SELECT taxID, ttype, size, tax1, tax2, tax3 FROM tax_rates WHERE accNum = ? "
                           "ORDER BY rateID");
    // Sales are the invoices from confirmation on; what is due is their total
    // less what was received.
    const QString sold = QStringLiteral("FROM invoices WHERE accNum = ? AND invSystemStatus <> '1'");
    // SUM over no rows is null, so COALESCE turns it into 0 and printf gives "0.00"; balances of
    // 12.5 and 3 give "15.50".
    reply.insert(QStringLiteral("salesCount"),
                 figure(ctx, QStringLiteral("SELECT printf('%.2f', COALESCE(SUM(CAST(totalBal AS REAL)), 0)) ") + sold, acc));
    reply.insert(QStringLiteral("RecPayCount"),
                 figure(ctx, QStringLiteral("SELECT printf('%.2f', COALESCE(SUM(CAST(totalRec AS REAL)), 0)) ") + sold, acc));
    // The difference is taken per invoice and then summed: a balance of 100 with 40 received gives
    // "60.00".
    reply.insert(QStringLiteral("PendingPayCount"),
                 figure(ctx,
                        QStringLiteral("SELECT printf('%.2f', COALESCE(SUM(CAST(totalBal AS REAL) - CAST(totalRec AS REAL)), 0)) ")
                            + sold,
                        acc));
    // Unlike the sums, both counts take every invoice or purchase order of the account, whatever
    // its status.
    reply.insert(QStringLiteral("invoicesCount"),
                 figure(ctx, QStringLiteral("SELECT COUNT(*) FROM invoices WHERE accNum = ?"), acc));
    reply.insert(QStringLiteral("purchasesCount"),
                 figure(ctx, QStringLiteral("SELECT COUNT(*) FROM purchase_orders WHERE accNum = ?"), acc));
    return reply;
}

STANDIN_SCRIPT("customSync/syncvaraties.php", syncVarieties)
{
    ScriptReply refused;
    const auto caller = ctx.signedIn(&refused);
    if (!caller)
        return refused;
    ScriptReply reply = ScriptReply::success();
    // The same product list and key as in the full download.
    reply.insertJsonText(QStringLiteral("varatiesData"), products(ctx, caller->accNum));
    return reply;
}
