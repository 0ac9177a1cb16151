#pragma once

#include "InvoiceCartRules.h"

#include <QJsonObject>
#include <QObject>
#include <functional>

// Writes or replaces the cart line of one invoice and product.
class addItemVessa
{
public:
    using Done = std::function<void(InvoiceCartRules::Outcome)>;
    // `done` runs once the line is in the box's file (InvalidInput when the
    // box could not be opened or written), while `context` lives; the write
    // goes on whatever becomes of `context`.
    void addItem(const QString &invID_SID, const QString &varietyNum_SID, const QJsonObject &product, const QString &qty,
                 const QString &priceCase, const QString &price, const QString &tax1, const QString &tax2,
                 const QString &tax3, const QObject *context, Done done);
};
