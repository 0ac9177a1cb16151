#include "PurchaseDemoData.h"

#include "Sql.h"

void PurchaseDemoData::add(const QSqlDatabase &db, bool large)
{
    // A vendor's brands all fall in one category; their products go to
    // several, so the picker's category chips narrow something.
    Sql::exec(db, QStringLiteral(
                      "WITH cats AS (SELECT accNum, categoryNum_SID AS id, "
                      "ROW_NUMBER() OVER (PARTITION BY accNum ORDER BY categoryNum_SID) - 1 AS n, "
                      "COUNT(*) OVER (PARTITION BY accNum) AS total FROM categories WHERE status = '1') "
                      "UPDATE products SET categoryNum_SID = (SELECT c.id FROM cats c WHERE c.accNum = products.accNum "
                      "AND c.n = (products.itemNum_SID * 3 + products.varietyNum_SID % 4) % c.total) "
                      "WHERE EXISTS (SELECT 1 FROM cats c WHERE c.accNum = products.accNum)"));
    // The demo's lines carry no taxes: their total is price times bottles.
    Sql::exec(db, QStringLiteral("UPDATE purchase_lines SET grandtotal = total WHERE grandtotal = ''"));
    if (!large)
        return;
    // One active vendor of the main account supplies a quarter of its brands.
    const QVariant vendor = Sql::scalar(
        db, QStringLiteral("SELECT MIN(vendorID_SID) FROM vendors WHERE accNum = 1001 AND status = '0'"));
    if (vendor.isValid() && !vendor.isNull())
        Sql::exec(db, QStringLiteral("UPDATE items SET vendorID_SID = ? WHERE accNum = 1001 AND ItemNum_SID % 4 = 0"),
                  {vendor});
}
