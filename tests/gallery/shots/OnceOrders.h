#pragma once

#include <QHash>
#include <QString>

// The gallery takes each shot at two sizes against one server: an order made
// for a shot is made once and found again at the second size, so the order
// lists don't show it twice.
template<typename Make>
QString orderOnce(const QString &poNum, Make make)
{
    static QHash<QString, QString> made;
    auto it = made.constFind(poNum);
    if (it != made.cend())
        return it.value();
    const QString order = make();
    if (!order.isEmpty())
        made.insert(poNum, order);
    return order;
}
