#pragma once

#include "InvoiceCartLine.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <functional>
#include <optional>

// What the cart actions decide, apart from the box they apply it to: the
// box adapter lists its entries in key order, asks, and carries out.
namespace InvoiceCartRules {
using Key = qint64;
struct Entry
{
    Key key;
    InvoiceCartLine line;
};

enum class Outcome { Added, Replaced, StockRefused, StockUnknown, InvalidInput };

struct WritePlan
{
    Outcome outcome = Outcome::InvalidInput;
    std::optional<InvoiceCartLine> add;
    QList<Entry> puts;
};

// `nextNumber` gives a fresh temporary line number per call.
WritePlan planWrite(const QList<Entry> &entries, const InvoiceCartLine::Input &in, const QJsonObject &product,
                    const std::function<QString()> &nextNumber, const QString &stamp);

QList<Entry> linesOf(const QList<Entry> &entries, const QString &invoiceId);
QList<Key> keysOfProduct(const QList<Entry> &entries, const QString &invoiceId, const QString &varietyId);
// Keys of the lines that the server named in `ItemsSync`. Elements are
// compared as the texts they came as: a JSON number names no line.
QList<Key> keysTaken(const QList<Entry> &entries, const QJsonArray &itemsSync);

// The whole bottles of a line's quantity split as cases/bottles; nullopt when
// the quantity is no number or the case size no whole number above 0.
std::optional<QString> casesAndBottles(const QString &qty, const QString &caseqty);
}
