/*
 * Decides the answer to a payment whose transaction number the order already holds, by looking up
 * that number in the order's payment table and comparing the stored kind and amount as text.
 */
#include "PaymentRepeat.h"

#include "Sql.h"

std::optional<ScriptReply> PaymentRepeat::answer(const QSqlDatabase &db, const Payments &payments, qint64 order,
                                                 const QString &transNum, const QString &type, const QString &amount)
{
    QSqlQuery q = Sql::exec(db,
                            QStringLiteral("SELECT type, amount FROM %1 WHERE %2 = ? AND TransNum = ?")
                                .arg(QLatin1String(payments.table), QLatin1String(payments.orderColumn)),
                            {order, transNum});
    // No earlier payment under this number, so the caller records it as new.
    if (!q.next())
        return std::nullopt;
    // Kind and amount must both match exactly as text: "10.00" matches a stored "10.00", but "10"
    // counts as another amount.
    if (q.value(0).toString() == type && q.value(1).toString() == amount)
        return ScriptReply::success({{QStringLiteral("repeated"), true}});
    return ScriptReply::refusal(
        QStringLiteral("This transaction number is already recorded for another amount or kind of payment"));
}
