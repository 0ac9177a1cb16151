/*
 * Builds one purchase cart line from the form's texts and a picker product's JSON, as named texts
 * appended in the order fieldOrder lists. The line is built only when the bottles and the bottle
 * price both parse as decimals, and grandtotal is the one value it works out.
 */
#include "PurchaseCartLine.h"

#include "JsonText.h"

const QStringList &PurchaseCartLine::fieldOrder()
{
    // Keep these names, and their order, in step with the appends in build.
    static const QStringList order = {"tempItemNumber", "accNum", "idpo_SID", "varietyNum_SID", "orderQty", "priceCase",
                                      "price",          "product", "tax1",    "tax2",           "tax3",     "img",
                                      "qty",            "caseqty", "grandtotal", "createdAt",   "updated_at"};
    return order;
}

PurchaseCartLine PurchaseCartLine::build(const Input &in, const QJsonObject &product, const QString &tempItemNumber,
                                         const QString &stamp)
{
    const auto bottles = Decimal::parse(in.bottles);
    const auto price = Decimal::parse(in.price);
    if (!bottles || !price)
        return {};
    // Reads one key of the picker product as text.
    auto p = [&](const char *key) { return JsonText::of(product, QString::fromLatin1(key)); };
    Fields f;
    f.reserve(17);
    f.append({"tempItemNumber", tempItemNumber});
    f.append({"accNum", p("accNum")});
    f.append({"idpo_SID", in.idpo_SID});
    f.append({"varietyNum_SID", in.varietyNum_SID});
    // The bottles go in twice, as orderQty and as qty.
    f.append({"orderQty", in.bottles});
    f.append({"priceCase", in.priceCase});
    f.append({"price", in.price});
    f.append({"product", p("name") + QLatin1Char(' ') + p("variety")});
    f.append({"tax1", in.tax1});
    f.append({"tax2", in.tax2});
    f.append({"tax3", in.tax3});
    f.append({"img", p("img")});
    f.append({"qty", in.bottles});
    f.append({"caseqty", p("caseqty")});
    // Price "2.5" and bottles "12" give 2.5 × 12 = 30, multiplied as Decimal values, so no
    // floating-point rounding enters.
    f.append({"grandtotal", (*price * *bottles).text()});
    f.append({"createdAt", stamp});
    f.append({"updated_at", stamp});
    return PurchaseCartLine(std::move(f));
}
