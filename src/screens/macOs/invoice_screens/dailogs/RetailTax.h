#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

// The per-bottle taxes of one product for one invoice's customer. Only
// "Retailer" customers pay them; the rate rows come from "TaxRegionsData".
class RetailTax
{
public:
    enum class Column { None, Tax1, Tax2, Tax3 };

    struct Result
    {
        bool ok = false;
        QString error;       // why the taxes could not be worked out
        bool retailer = false;
        double city = 0, county = 0, state = 0;
        QString cityText, countyText, stateText; // what the cart line receives
        QString note;
    };

    // `rows` is null when the main box holds no "TaxRegionsData"; it is
    // read only for a retailer.
    static Result compute(const QJsonObject &product, const QList<QJsonObject> &customers,
                          const std::optional<QJsonArray> &rows);

    static Column columnFor(double alcohol);
    // The first row of `rows` for that region, product type and bottle size.
    static std::optional<QJsonObject> matchRow(const QJsonArray &rows, const QString &regionId, const QString &ltype,
                                               const QString &bottleSize);
};
