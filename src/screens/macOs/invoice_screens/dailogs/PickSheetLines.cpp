/*
 * Turns an invoice's JSON lines and their matching product records into pick-sheet rows and a
 * printable sheet. Each line is matched to its product by varietyNum_SID. rowsFor builds one Row
 * per line, in line order, and sheetFor reuses those rows and relies on that order to pair each
 * row with its line again. textOr turns absent, null or empty fields into a fallback, so missing
 * data prints as blank or as a placeholder text.
 */
#include "screens/macOs/invoice_screens/dailogs/PickSheetLines.h"

#include "JsonText.h"
#include "screens/macOs/invoice_screens/InvoiceCollaborators.h"

namespace {
// An absent or null field shows as empty text.
QString textOr(const QJsonObject &o, const QString &key, const QString &fallback = QString())
{
    // Empty text counts as absent too: a header whose RouteName is "" still gets "ROUTE NOT
    // ASSIGNED".
    const QJsonValue v = o.value(key);
    if (v.isUndefined() || v.isNull())
        return fallback;
    const QString t = JsonText::of(v);
    return t.isEmpty() ? fallback : t;
}
} // namespace

QJsonObject PickSheetLines::productOf(const QJsonArray &varieties, const QString &varietyNum)
{
    // A linear search where the first product with that varietyNum_SID wins; no match gives an
    // empty object, which callers test with isEmpty().
    for (const QJsonValue &v : varieties)
        if (JsonText::of(v.toObject(), QStringLiteral("varietyNum_SID")) == varietyNum)
            return v.toObject();
    return {};
}

QStringList PickSheetLines::productIds(const QJsonArray &lines)
{
    QStringList ids;
    for (const QJsonValue &l : lines)
        ids.append(JsonText::of(l.toObject(), QStringLiteral("varietyNum_SID")));
    return ids;
}

bool PickSheetLines::readyFlag(const QJsonArray &lines)
{
    // Every line must carry pickUp "1", and the first other value ends the search with false; an
    // empty array gives true.
    for (const QJsonValue &l : lines)
        if (JsonText::of(l.toObject(), QStringLiteral("pickUp")) != QLatin1String("1"))
            return false;
    return true;
}

QList<PickSheetLines::Row> PickSheetLines::rowsFor(const QJsonArray &lines, const QJsonArray &varieties)
{
    QList<Row> rows;
    for (const QJsonValue &v : lines) {
        const QJsonObject line = v.toObject();
        const QJsonObject product = productOf(varieties, JsonText::of(line, QStringLiteral("varietyNum_SID")));
        Row r;
        // A product the main box lacks still gets its row, named as the line
        // names it, so the order can be picked.
        r.item = product.isEmpty() ? textOr(line, QStringLiteral("product"))
                                   : textOr(product, QStringLiteral("name")) + QLatin1Char(' ')
                                         + textOr(product, QStringLiteral("variety"));
        r.qty = JsonText::of(line, QStringLiteral("orderQty"));
        // With no product these reads see an empty object, so location and both barcodes stay
        // empty.
        r.location = textOr(product, QStringLiteral("warehouseLocation"));
        r.barcodecase = textOr(product, QStringLiteral("barcodecase"));
        r.barcodebottle = textOr(product, QStringLiteral("barcodebottle"));
        r.caseqty = product.isEmpty() ? textOr(line, QStringLiteral("caseqty")) : textOr(product, QStringLiteral("caseqty"));
        r.itemID = JsonText::of(line, QStringLiteral("id"));
        // Any pickUp text but "0" marks the row picked.
        r.pickUp = JsonText::of(line, QStringLiteral("pickUp")) != QLatin1String("0");
        rows << r;
    }
    return rows;
}

InvoiceData PickSheetLines::sheetFor(const QJsonArray &lines, const QJsonArray &varieties,
                                             const QJsonObject &h, const QString &accName, const QString &printTime)
{
    InvoiceData s;
    s.routeName = textOr(h, QStringLiteral("RouteName"), QStringLiteral("ROUTE NOT ASSIGNED"));
    s.routeCity = textOr(h, QStringLiteral("RouteCity"), QStringLiteral("CITY NOT ASSIGNED"));
    s.routeState = textOr(h, QStringLiteral("RouteState"), QStringLiteral("STATE NOT ASSIGNED"));
    s.invoiceNumber = textOr(h, QStringLiteral("invoiceNum"));
    s.orderDate = textOr(h, QStringLiteral("odate"));
    s.customerName = textOr(h, QStringLiteral("custName"));
    s.addressLine1 = textOr(h, QStringLiteral("addr"));
    s.addressLine2 = textOr(h, QStringLiteral("addr2"));
    s.clientName = accName;
    s.printTime = printTime;
    for (const Row &r : rowsFor(lines, varieties)) {
        // rowsFor yields one row per line in order, so the count of items already added is the
        // index of this row's line: the third row reads lines.at(2).
        const QJsonObject line = lines.at(int(s.lines.size())).toObject();
        const QJsonObject product = productOf(varieties, JsonText::of(line, QStringLiteral("varietyNum_SID")));
        InvoiceItem l;
        l.location = r.location;
        l.vintage = textOr(product, QStringLiteral("vintage"));
        l.quantity = InvoiceCollaborators::qtyText(r.qty, r.caseqty);
        // The case and bottle barcodes share one cell, one per text line.
        l.barcodes = r.barcodecase + QLatin1Char('\n') + r.barcodebottle;
        l.itemNumber = textOr(product, QStringLiteral("ItemNumberAssigned"));
        l.product = r.item;
        s.lines << l;
    }
    return s;
}
