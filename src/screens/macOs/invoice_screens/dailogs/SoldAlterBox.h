#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QWidget>
#include <functional>

// The pricing dialog "Add Product to Invoice": quantity in cases and
// bottles, prices, the retail taxes, and "Add" that writes the cart line.
class SoldAlterBox
{
public:
    using Refresh = std::function<void(const QString &)>;
    // Opens over the screen that holds `place`; does not wait for it.
    static void openPricingGen(const QString &invID_SID, const QJsonObject &product, QWidget *place, Refresh refresh,
                               const QList<QJsonObject> &customers);
};
