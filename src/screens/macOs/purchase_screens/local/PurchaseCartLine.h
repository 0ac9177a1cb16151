#pragma once

#include "Decimal.h"
#include "functions/CartFields.h"

#include <QJsonObject>
#include <QStringList>

// One line of the local purchase cart: 17 texts in a fixed order, the order
// they are stored in and uploaded in.
class PurchaseCartLine : public CartFields
{
public:
    static const QStringList &fieldOrder();

    PurchaseCartLine() = default;
    explicit PurchaseCartLine(Fields fields) : CartFields(std::move(fields)) {}

    QString orderId() const { return value(QStringLiteral("idpo_SID")); }
    QString varietyId() const { return value(QStringLiteral("varietyNum_SID")); }
    QString tempItemNumber() const { return value(QStringLiteral("tempItemNumber")); }

    struct Input
    {
        QString idpo_SID, varietyNum_SID, bottles, priceCase, price, tax1, tax2, tax3;
    };
    // A line for `product` (a picker product). `grandtotal` is the bottle
    // price times the bottles, worked out exactly from the two texts; the
    // case price takes no part in it. An empty line when the bottles or the
    // bottle price does not read as a decimal number.
    static PurchaseCartLine build(const Input &in, const QJsonObject &product, const QString &tempItemNumber,
                                  const QString &stamp);
};
