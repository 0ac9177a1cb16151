#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace vessa {
class BoxValue;
}

// One line of the local invoice cart: 23 texts in a fixed order, the order
// they are stored in and uploaded in (the server reads them positionally in
// places, so the order is part of the format).
class InvoiceCartLine
{
public:
    using Fields = QList<QPair<QString, QString>>;

    static const QStringList &fieldOrder();

    InvoiceCartLine() = default;
    // Keeps `fields` as given; keys outside the 23 are carried along after them.
    explicit InvoiceCartLine(Fields fields);

    QString value(const QString &key) const; // "null" when absent
    bool has(const QString &key) const;
    const Fields &fields() const { return m_fields; }

    QString invoiceId() const { return value(QStringLiteral("invID_SID")); }
    QString varietyId() const { return value(QStringLiteral("varietyNum_SID")); }
    QString tempItemNumber() const { return value(QStringLiteral("tempItemNumber")); }

    struct Input
    {
        QString invID_SID, varietyNum_SID, qty, priceCase, price, tax1, tax2, tax3;
    };
    // A line for `product` (a picker product). `earlier`, when given, lends
    // the product's texts of the line it replaces. Returns an empty line when
    // a number handed in does not read as a finite number.
    static InvoiceCartLine build(const Input &in, const QJsonObject &product, const InvoiceCartLine *earlier,
                                 const QString &tempItemNumber, const QString &stamp);

    bool isValid() const { return !m_fields.isEmpty(); }

    // A map of texts in the line's order, as the cart box stores it.
    vessa::BoxValue toBox() const;
    // One JSON object, keys in the line's order.
    QByteArray toJson() const;
    static QByteArray arrayToJson(const QList<InvoiceCartLine> &lines);

private:
    Fields m_fields;
};
