#pragma once

#include <QSqlDatabase>

#include <optional>

// Keeps the money of invoice and purchase-order headers in step with their
// lines and payments: `totalBal` is the sum of the lines, `totalRec` the sum of
// the payments, both summed as exact decimals and written with two decimals.
// Call it after changing either.
class OrderTotals
{
public:
    static void recomputeInvoices(const QSqlDatabase &db, std::optional<qint64> invID = std::nullopt);
    static void recomputePurchases(const QSqlDatabase &db, std::optional<qint64> idpo = std::nullopt);
};
