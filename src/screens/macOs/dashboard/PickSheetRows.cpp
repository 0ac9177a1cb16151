/*
 * Turns server JSON rows into pick-sheet records. textOf reads any field as text, with absent or
 * null read as empty. itemOf builds one line item and tries to split its bottle count into cases
 * and bottles. sheetOf wraps an invoice's header fields around lines that are already built.
 */
#include "PickSheetRows.h"

#include "JsonText.h"
#include "printing/PickQuantity.h"

QString PickSheetRows::textOf(const QJsonObject &row, const QString &key)
{
    const QJsonValue v = row.value(key);
    // Missing keys and JSON null both come back as an empty string, so callers cannot tell them
    // apart from an empty text value.
    if (v.isUndefined() || v.isNull())
        return {};
    return JsonText::of(v);
}

InvoiceItem2 PickSheetRows::itemOf(const QJsonObject &line, QString *error)
{
    InvoiceItem2 item;
    item.location = textOf(line, QStringLiteral("warehouseLocation"));
    item.vintage = textOf(line, QStringLiteral("vintage"));
    // The case and bottle barcodes share one field, joined by a newline. A missing one leaves its
    // side empty; with only a bottle barcode, the text starts with the newline.
    item.barcodes = textOf(line, QStringLiteral("barcodecase")) + QLatin1Char('\n') +
                    textOf(line, QStringLiteral("barcodebottle"));
    item.itemNumber = textOf(line, QStringLiteral("ItemNumberAssigned"));
    item.product = textOf(line, QStringLiteral("product"));

    const QString bottles = textOf(line, QStringLiteral("orderQty"));
    const QString perCase = textOf(line, QStringLiteral("caseqty"));
    std::optional<QString> split;
    // The split is tried only when JsonText::isText accepts orderQty; otherwise split stays empty
    // and the fallback below applies.
    if (JsonText::isText(line, QStringLiteral("orderQty")))
        split = PickQuantity::casesAndBottles(bottles, perCase);
    if (split) {
        item.quantity = *split;
    } else {
        // The fallback keeps the raw count, so "7" becomes "7 bottles". The reason goes to error
        // only when the caller passed a pointer.
        item.quantity = bottles + QStringLiteral(" bottles");
        if (error)
            *error = QStringLiteral("cannot split orderQty \"%1\" by caseqty \"%2\"").arg(bottles, perCase);
    }
    return item;
}

InvoiceData2 PickSheetRows::sheetOf(const QJsonObject &invoice, const QList<InvoiceItem2> &lines,
                                    const QString &printTime)
{
    auto orElse = [&](const char *key, const char *fallback) {
        const QString t = textOf(invoice, QLatin1String(key));
        // Route fields are never blank on the sheet: a value that is absent, null or empty shows
        // the fixed placeholder instead.
        return t.isEmpty() ? QString::fromLatin1(fallback) : t;
    };
    InvoiceData2 sheet;
    sheet.routeName = orElse("RouteName", "ROUTE NOT ASSIGNED");
    sheet.routeCity = orElse("RouteCity", "CITY NOT ASSIGNED");
    sheet.routeState = orElse("RouteState", "STATE NOT ASSIGNED");
    sheet.invoiceNumber = textOf(invoice, QStringLiteral("invoiceNum"));
    sheet.orderDate = textOf(invoice, QStringLiteral("odate"));
    sheet.customerName = textOf(invoice, QStringLiteral("custname"));
    sheet.addressLine1 = textOf(invoice, QStringLiteral("addr"));
    sheet.addressLine2 = textOf(invoice, QStringLiteral("addr2"));
    sheet.clientName = textOf(invoice, QStringLiteral("ClientName"));
    sheet.printTime = printTime;
    sheet.lines = lines;
    return sheet;
}
