#pragma once

#include "InvoiceCartLine.h"
#include "widgets/cart/CartRules.h"

#include <QJsonObject>
#include <QList>
#include <functional>
#include <optional>

// The invoice cart's own rules: its box "myLocalInvoiceItems", its upload,
// its card texts, and what writing a line decides (one line per invoice and
// product, replaced by a new quantity; a counted product's stock checked).
namespace InvoiceCartRules {
using Key = qint64;
using Entry = CartBox::Entry;

const CartRules &cart();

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
}
