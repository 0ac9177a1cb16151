#pragma once

#include "functions/CartFields.h"

#include <QJsonObject>
#include <QStringList>

// One line of the local invoice cart: 23 texts in a fixed order, the order
// they are stored in and uploaded in.
class InvoiceCartLine : public CartFields
{
public:
    static const QStringList &fieldOrder();

    InvoiceCartLine() = default;
    // Keeps `fields` as given; keys outside the 23 are carried along after them.
    explicit InvoiceCartLine(Fields fields) : CartFields(std::move(fields)) {}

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
};
