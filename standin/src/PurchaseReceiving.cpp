/*
 * Marks purchase orders received: receive() sets every line's received quantity to its ordered
 * quantity, then moves the order to status "3" with today's date; receiveNumbered() first finds
 * the order by its number.
 */
#include "PurchaseReceiving.h"

#include "Sql.h"

#include <QDate>

void PurchaseReceiving::receive(const QSqlDatabase &db, qint64 idpo)
{
    Sql::exec(db, QStringLiteral("UPDATE purchase_lines SET receivedQty = orderQty WHERE idpo_SID = ?"), {idpo});
    Sql::exec(db, QStringLiteral("UPDATE purchase_orders SET status = '3', ddate = ? WHERE idpo_SID = ?"),
              {QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")), idpo});
}

std::optional<qint64> PurchaseReceiving::receiveNumbered(const QSqlDatabase &db, const QString &poNum)
{
    // MAX picks the newest waiting order when several share the number; with no match it yields
    // NULL, which is turned into nothing.
    const QVariant id = Sql::scalar(
        db, QStringLiteral("SELECT MAX(idpo_SID) FROM purchase_orders WHERE poNum = ? AND status = '2'"), {poNum});
    if (!id.isValid() || id.isNull())
        return std::nullopt;
    receive(db, id.toLongLong());
    return id.toLongLong();
}
