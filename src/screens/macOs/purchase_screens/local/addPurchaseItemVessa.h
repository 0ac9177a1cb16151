#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <functional>

// Writes one line of a purchase order into the local cart. Lines are never
// merged: the same product added twice gives two lines.
class addPurchaseItemVessa
{
public:
    // `done(true)` once the line is in the box's file; false when the box
    // could not be opened or written, or the bottles or the bottle price is
    // no decimal number. The write itself goes on even when `context` goes;
    // `done` runs only while it lives.
    void addItem(const QString &idpo_SID, const QString &varietyNum_SID, const QJsonObject &product,
                 const QString &bottles, const QString &priceCase, const QString &price, const QString &tax1,
                 const QString &tax2, const QString &tax3, const QObject *context, std::function<void(bool)> done);
};
