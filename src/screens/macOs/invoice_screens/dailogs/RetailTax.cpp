/*
 * Works out the city, county and state per-bottle taxes of one product for an invoice's customer.
 * compute checks the customer type first: non-retailers get zero taxes without any rate data,
 * while retailers need a numeric alcohol value and the rate rows. For each of the customer's three
 * regions, matchRow picks a rate row and columnFor picks which of its three tax columns applies.
 */
#include "RetailTax.h"

#include "JsonText.h"
#include "NumberText.h"

namespace {
const QString retailerType = QStringLiteral("Retailer");

QString columnKey(RetailTax::Column c)
{
    switch (c) {
    case RetailTax::Column::Tax1: return QStringLiteral("tax1");
    case RetailTax::Column::Tax2: return QStringLiteral("tax2");
    case RetailTax::Column::Tax3: return QStringLiteral("tax3");
    case RetailTax::Column::None: break;
    }
    return {};
}
} // namespace

RetailTax::Column RetailTax::columnFor(double alcohol)
{
    // The ranges are: below 0 none, 0 to under 14 tax1, 14 to under 21 tax2, and 21 and above
    // tax3. So 13.9 gives Tax1, 20.5 gives Tax2 and 21 gives Tax3.
    if (alcohol < 0)
        return Column::None;
    if (alcohol < 14)
        return Column::Tax1;
    // 20.x belongs with 14-20, not in a gap that would leave it untaxed.
    if (alcohol < 21)
        return Column::Tax2;
    return Column::Tax3;
}

std::optional<QJsonObject> RetailTax::matchRow(const QJsonArray &rows, const QString &regionId, const QString &ltype,
                                               const QString &bottleSize)
{
    const QString typeLower = ltype.toLower();
    for (const auto &v : rows) {
        const QJsonObject row = v.toObject();
        // The region id must match exactly, the type is matched case-insensitively as a part of
        // ttype, and the bottle size as a case-sensitive part of size; an empty type or size
        // matches any row.
        if (JsonText::of(row, QStringLiteral("taxID")) != regionId)
            continue;
        if (!JsonText::of(row, QStringLiteral("ttype")).toLower().contains(typeLower))
            continue;
        if (!JsonText::of(row, QStringLiteral("size")).contains(bottleSize))
            continue;
        return row;
    }
    return std::nullopt;
}

RetailTax::Result RetailTax::compute(const QJsonObject &product, const QList<QJsonObject> &customers,
                                     const std::optional<QJsonArray> &rows)
{
    Result r;
    if (customers.isEmpty()) {
        r.error = QStringLiteral("The invoice's customer could not be read. Reload the screen and try again.");
        return r;
    }
    const QJsonObject &customer = customers.first();
    // The error checks run in order, and the first failure returns with ok false; a non-retailer
    // is accepted before alcohol and rows are looked at.
    if (!JsonText::isText(customer, QStringLiteral("custType"))) {
        r.error = QStringLiteral("The customer has no customer type, so its taxes cannot be worked out.");
        return r;
    }
    const QString type = customer.value(QStringLiteral("custType")).toString();
    if (type != retailerType) {
        r.ok = true;
        r.cityText = r.countyText = r.stateText = QStringLiteral("0");
        r.note = QStringLiteral("Tax is not applicable for this customer. because this customer is not a retailer. "
                                "customer type is ") + type;
        return r;
    }
    r.retailer = true;
    const auto alcohol = NumberText::parseFinite(JsonText::of(product, QStringLiteral("alcohol")));
    if (!alcohol) {
        r.error = QStringLiteral("The product's alcohol content is not a number, so its taxes cannot be worked out.");
        return r;
    }
    if (!rows) {
        r.error = QStringLiteral("The tax rates are not on this computer yet. Open the dashboard to download them.");
        return r;
    }
    const QString ltype = JsonText::of(product, QStringLiteral("ltype"));
    const QString size = JsonText::of(product, QStringLiteral("Bottlesize"));
    const Column column = columnFor(*alcohol);
    auto regionTax = [&](const QString &idKey, double &out) {
        const auto row = matchRow(*rows, JsonText::of(customer, idKey), ltype, size);
        // A region with no matching row, or an alcohol value below 0, is taxed 0 and still counts
        // as success; only a matched row whose rate is not a number fails.
        if (!row || column == Column::None) {
            out = 0;
            return true;
        }
        const auto tax = NumberText::parseFinite(JsonText::of(*row, columnKey(column)));
        if (!tax)
            return false;
        out = *tax;
        return true;
    };
    // Evaluation stops at the first failing region, so a bad city rate leaves county and state
    // unread.
    if (!regionTax(QStringLiteral("taxCityID"), r.city) || !regionTax(QStringLiteral("taxCountyID"), r.county)
        || !regionTax(QStringLiteral("taxStateID"), r.state)) {
        r.error = QStringLiteral("A tax rate of the customer's regions is not a number, so the taxes cannot be worked out.");
        return r;
    }
    r.ok = true;
    r.cityText = NumberText::shortest(r.city);
    r.countyText = NumberText::shortest(r.county);
    r.stateText = NumberText::shortest(r.state);
    r.note = QStringLiteral("Tax is applicable for this customer. because this customer is a retailer.");
    return r;
}
