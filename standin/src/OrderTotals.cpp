#include "OrderTotals.h"

#include "Sql.h"

void OrderTotals::recomputeInvoices(const QSqlDatabase &db, std::optional<qint64> invID)
{
    const QString sql = QStringLiteral(
        "UPDATE invoices SET "
        "totalBal = printf('%.2f', COALESCE((SELECT SUM(CAST(l.grandtotal AS REAL)) FROM invoice_lines l "
        "WHERE l.invID_SID = invoices.invID_SID), 0)), "
        "totalRec = printf('%.2f', COALESCE((SELECT SUM(CAST(p.amount AS REAL)) FROM invoice_payments p "
        "WHERE p.invID_SID = invoices.invID_SID), 0))");
    if (invID)
        Sql::exec(db, sql + QStringLiteral(" WHERE invID_SID = ?"), {*invID});
    else
        Sql::exec(db, sql);
}

void OrderTotals::recomputePurchases(const QSqlDatabase &db, std::optional<qint64> idpo)
{
    const QString sql = QStringLiteral(
        "UPDATE purchase_orders SET "
        "totalBal = printf('%.2f', COALESCE((SELECT SUM(CAST(l.total AS REAL)) FROM purchase_lines l "
        "WHERE l.idpo_SID = purchase_orders.idpo_SID), 0)), "
        "totalRec = printf('%.2f', COALESCE((SELECT SUM(CAST(p.amount AS REAL)) FROM purchase_payments p "
        "WHERE p.idpo_SID = purchase_orders.idpo_SID), 0))");
    if (idpo)
        Sql::exec(db, sql + QStringLiteral(" WHERE idpo_SID = ?"), {*idpo});
    else
        Sql::exec(db, sql);
}
