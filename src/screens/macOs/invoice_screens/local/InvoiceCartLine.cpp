/*
 * Builds one invoice cart line from entered texts and a picker product, working out its tax and
 * total fields. build parses the six numbers first. It then takes the product texts from the line
 * being replaced, when there is one, and appends the 23 fields in the order fieldOrder lists.
 */
#include "InvoiceCartLine.h"

#include "JsonText.h"
#include "NumberText.h"

const QStringList &InvoiceCartLine::fieldOrder()
{
    // Built once on first call and shared; build appends its fields in this same order, so the two
    // must change together.
    static const QStringList order = {
        "tempItemNumber", "accNum", "invID_SID", "varietyNum_SID", "product", "vintage", "ltype", "Bottlesize",
        "caseqty",        "priceCase", "price",  "tax1",           "tax2",    "tax3",    "t1",    "t2",
        "t3",             "grandTotal", "gtotal", "img",           "qty",     "createdAt", "updated_at"};
    return order;
}

InvoiceCartLine InvoiceCartLine::build(const Input &in, const QJsonObject &product, const InvoiceCartLine *earlier,
                                       const QString &tempItemNumber, const QString &stamp)
{
    const auto qty = NumberText::parseFinite(in.qty);
    const auto priceCase = NumberText::parseFinite(in.priceCase);
    const auto price = NumberText::parseFinite(in.price);
    const auto tax1 = NumberText::parseFinite(in.tax1);
    const auto tax2 = NumberText::parseFinite(in.tax2);
    const auto tax3 = NumberText::parseFinite(in.tax3);
    // Any unparsable number gives an empty line before a single field is appended.
    if (!qty || !priceCase || !price || !tax1 || !tax2 || !tax3)
        return {};

    // The replaced line's text wins whenever there is one, even an empty text; the product's text
    // is used only for a new line.
    auto fromProduct = [&](const QString &lineKey, const QString &productText) {
        return earlier ? earlier->value(lineKey) : productText;
    };
    auto p = [&](const char *key) { return JsonText::of(product, QString::fromLatin1(key)); };

    // Example: qty 3, price 10, tax1 0.5, and tax2 and tax3 0 give t1 1.5, gtotal 30 and
    // grandTotal 31.5.
    const double t1 = *tax1 * *qty;
    const double t2 = *tax2 * *qty;
    const double t3 = *tax3 * *qty;
    const double gtotal = *qty * *price;
    const double grand = gtotal + t1 + t2 + t3;
    using NumberText::shortest;

    Fields f;
    f.reserve(23);
    f.append({"tempItemNumber", tempItemNumber});
    f.append({"accNum", fromProduct("accNum", p("accNum"))});
    f.append({"invID_SID", in.invID_SID});
    f.append({"varietyNum_SID", in.varietyNum_SID});
    f.append({"product", fromProduct("product", p("name") + QLatin1Char(' ') + p("variety"))});
    f.append({"vintage", fromProduct("vintage", p("vintage"))});
    f.append({"ltype", fromProduct("ltype", p("ltype"))});
    f.append({"Bottlesize", fromProduct("Bottlesize", p("Bottlesize"))});
    f.append({"caseqty", fromProduct("caseqty", p("caseqty"))});
    // Prices are stored as the shortest text of the parsed number, while the tax rates and qty
    // below keep the text as it was handed in.
    f.append({"priceCase", shortest(*priceCase)});
    f.append({"price", shortest(*price)});
    f.append({"tax1", in.tax1});
    f.append({"tax2", in.tax2});
    f.append({"tax3", in.tax3});
    f.append({"t1", shortest(t1)});
    f.append({"t2", shortest(t2)});
    f.append({"t3", shortest(t3)});
    f.append({"grandTotal", shortest(grand)});
    f.append({"gtotal", shortest(gtotal)});
    f.append({"img", fromProduct("img", p("img"))});
    f.append({"qty", in.qty});
    f.append({"createdAt", stamp});
    f.append({"updated_at", stamp});
    return InvoiceCartLine(std::move(f));
}
