#include "PurchaseCartRules.h"

#include <QSet>

namespace PurchaseCartRules {

CartBox box()
{
    return CartBox(QStringLiteral("myLocalPurchaseItems"));
}

QList<Entry> linesOf(const QList<Entry> &entries, const QString &idpo_SID)
{
    QList<Entry> out;
    for (const auto &e : entries)
        if (e.line.value(QStringLiteral("idpo_SID")) == idpo_SID)
            out.append(e);
    return out;
}

QList<qint64> keysOfProduct(const QList<Entry> &entries, const QString &idpo_SID, const QString &varietyNum_SID)
{
    QList<qint64> out;
    for (const auto &e : linesOf(entries, idpo_SID))
        if (e.line.value(QStringLiteral("varietyNum_SID")) == varietyNum_SID)
            out.append(e.key);
    return out;
}

QList<qint64> keysTaken(const QList<Entry> &uploaded, const QList<Entry> &now, const QJsonArray &itemsSync)
{
    QSet<QString> named;
    for (const auto &v : itemsSync)
        if (v.isString())
            named.insert(v.toString());
    QHash<qint64, const CartFields *> present;
    for (const auto &e : now)
        present.insert(e.key, &e.line);
    QList<qint64> out;
    const QString order = QStringLiteral("idpo_SID"), temp = QStringLiteral("tempItemNumber");
    for (const auto &e : uploaded) {
        if (!named.contains(e.line.value(temp)))
            continue;
        const CartFields *still = present.value(e.key);
        if (still && still->value(temp) == e.line.value(temp) && still->value(order) == e.line.value(order))
            out.append(e.key);
    }
    return out;
}

} // namespace PurchaseCartRules
