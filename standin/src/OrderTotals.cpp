/*
 * Recomputes the stored totals of order headers from their line and payment tables. Invoices and
 * purchase orders share one routine that takes the table and column names. recompute sums line
 * totals and payment amounts per order id with Decimal, lists the header ids, and writes both sums
 * back to each header. With an id, all three queries are limited to that order; without one, every
 * header is updated.
 */
#include "OrderTotals.h"

#include "Decimal.h"
#include "Sql.h"

#include <QHash>

namespace {
// The server's own table and column names, never outside input.
struct Order
{
    const char *headers, *id, *lines, *lineTotal, *payments;
};

// Sums the second column per id of the first, as exact decimals: a text that
// is no number adds nothing.
QHash<qint64, Decimal> sums(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    QHash<qint64, Decimal> out;
    QSqlQuery q = Sql::exec(db, sql, values);
    while (q.next())
        out[q.value(0).toLongLong()] += Decimal::parse(q.value(1).toString()).value_or(Decimal());
    return out;
}

void recompute(const QSqlDatabase &db, const Order &o, std::optional<qint64> id)
{
    // The same WHERE clause and bound id go onto all three queries, so the sums and the header
    // list cover the same orders.
    const QString where = id ? QStringLiteral(" WHERE %1 = ?").arg(QLatin1String(o.id)) : QString();
    const QVariantList values = id ? QVariantList{*id} : QVariantList{};
    const auto select = [&](const char *column, const char *table) {
        return QStringLiteral("SELECT %1, %2 FROM %3").arg(QLatin1String(o.id), QLatin1String(column), QLatin1String(table))
               + where;
    };
    // An order with no lines or payments is absent from these hashes, so value() gives it a
    // default-constructed Decimal.
    const QHash<qint64, Decimal> due = sums(db, select(o.lineTotal, o.lines), values);
    const QHash<qint64, Decimal> paid = sums(db, select("amount", o.payments), values);
    QList<qint64> orders;
    QSqlQuery q = Sql::exec(db, QStringLiteral("SELECT %1 FROM %2").arg(QLatin1String(o.id), QLatin1String(o.headers)) + where,
                            values);
    while (q.next())
        orders << q.value(0).toLongLong();
    const QString update = QStringLiteral("UPDATE %1 SET totalBal = ?, totalRec = ? WHERE %2 = ?")
                               .arg(QLatin1String(o.headers), QLatin1String(o.id));
    for (qint64 order : std::as_const(orders))
        Sql::exec(db, update, {due.value(order).money(), paid.value(order).money(), order});
}
} // namespace

void OrderTotals::recomputeInvoices(const QSqlDatabase &db, std::optional<qint64> invID)
{
    recompute(db, {"invoices", "invID_SID", "invoice_lines", "grandtotal", "invoice_payments"}, invID);
}

void OrderTotals::recomputePurchases(const QSqlDatabase &db, std::optional<qint64> idpo)
{
    recompute(db, {"purchase_orders", "idpo_SID", "purchase_lines", "total", "purchase_payments"}, idpo);
}
