#pragma once

#include "PurchaseCartLine.h"
#include "functions/CartBox.h"

#include <QJsonArray>
#include <QList>

// What the purchase cart's actions decide, apart from the box they apply it
// to: one box holds the lines of every order, each found by its `idpo_SID`
// compared as text.
namespace PurchaseCartRules {
using Entry = CartBox::Entry;

// The box "myLocalPurchaseItems".
CartBox box();

QList<Entry> linesOf(const QList<Entry> &entries, const QString &idpo_SID);
QList<qint64> keysOfProduct(const QList<Entry> &entries, const QString &idpo_SID, const QString &varietyNum_SID);

// The keys of the uploaded lines that the server named in `ItemsSync`, as
// long as each key still holds that line (same order, same temporary
// number). Elements are compared as the texts they came as: a JSON number
// names no line. A line of another order, or one added while the upload was
// on its way, is never among them, even when it carries a named number.
QList<qint64> keysTaken(const QList<Entry> &uploaded, const QList<Entry> &now, const QJsonArray &itemsSync);
}
