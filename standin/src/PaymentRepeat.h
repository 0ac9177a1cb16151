#pragma once

#include "ScriptReply.h"

#include <QSqlDatabase>
#include <QString>

#include <optional>

// A payment sent again after its answer was lost keeps the transaction
// number it had. Sent again as it was (same order, amount and kind), it is
// the same payment: answered as taken and counted once. Under that number
// with another amount or kind it is not the same payment, and is refused.
namespace PaymentRepeat {
struct Payments
{
    const char *table;       // the server's own names, never outside input
    const char *orderColumn;
};
inline constexpr Payments invoices{"invoice_payments", "invID_SID"};
inline constexpr Payments purchases{"purchase_payments", "idpo_SID"};

// The answer to a payment whose number the order already holds; nothing when
// the number is new. `amount` is written as it would be stored.
std::optional<ScriptReply> answer(const QSqlDatabase &db, const Payments &payments, qint64 order,
                                  const QString &transNum, const QString &type, const QString &amount);
}
