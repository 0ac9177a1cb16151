#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace vessa {
class BoxValue;
}

// The texts of one local cart line, kept in the order they are stored in and
// uploaded in: the server reads cart lines positionally in places, so the
// order is part of the format. Both carts (invoices and purchase orders)
// store their lines this way.
class CartFields
{
public:
    using Fields = QList<QPair<QString, QString>>;

    CartFields() = default;
    explicit CartFields(Fields fields) : m_fields(std::move(fields)) {}
    // A stored line; empty for a value that is not a map.
    static CartFields fromBox(const vessa::BoxValue &value);

    QString value(const QString &key) const; // "null" when absent
    bool has(const QString &key) const;
    const Fields &fields() const { return m_fields; }
    bool isValid() const { return !m_fields.isEmpty(); }

    // A map of texts in the line's order, as a cart box stores it.
    vessa::BoxValue toBox() const;
    // One JSON object, keys in the line's order.
    QByteArray toJson() const;
    static QByteArray arrayToJson(const QList<CartFields> &lines);

private:
    Fields m_fields;
};
