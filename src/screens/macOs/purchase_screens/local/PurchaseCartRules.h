#pragma once

#include "Decimal.h"
#include "PurchaseCartLine.h"
#include "widgets/cart/CartRules.h"

#include <QJsonArray>
#include <QList>
#include <optional>

// The purchase cart's own rules: its box "myLocalPurchaseItems", which holds
// the lines of every order, each found by its `idpo_SID` compared as text;
// its upload; its card texts; and its quantity rule. Lines are never merged.
namespace PurchaseCartRules {
using Entry = CartBox::Entry;

const CartRules &cart();
// The box "myLocalPurchaseItems".
CartBox box();

QList<Entry> linesOf(const QList<Entry> &entries, const QString &idpo_SID);
QList<qint64> keysOfProduct(const QList<Entry> &entries, const QString &idpo_SID, const QString &varietyNum_SID);

// The bottles a line is written with: with a case or more, the bottles per
// case times the cases plus the bottles (fractions of a case count then);
// under one case the bottles alone. Nothing when that is under one bottle,
// whichever way it was worked out.
std::optional<Decimal> bottlesToAdd(const Decimal &cases, const Decimal &bottles, const Decimal &perCase);
}
