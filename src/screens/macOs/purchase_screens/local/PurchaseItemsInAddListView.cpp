/*
 * Makes the two texts of a purchase cart card from a line's stored price, qty and caseqty, falling
 * back to the stored text whenever a value does not parse.
 */
#include "PurchaseItemsInAddListView.h"

#include "Decimal.h"
#include "functions/ConversionFunctions.h"
#include "functions/QtyConversionError.h"

QString PurchaseItemsInAddListView::priceLine(const CartFields &line)
{
    const QString storedPrice = line.value(QStringLiteral("price"));
    const QString qty = line.value(QStringLiteral("qty"));
    const auto price = Decimal::parse(storedPrice);
    const auto bottles = Decimal::parse(qty);
    // An unreadable price is shown as stored instead of in its shortest form.
    const QString priceText = price ? price->text() : storedPrice;
    // Price 10 and qty "24.4" give 24 × 10 = "240.00"; if either text does not parse, the total is
    // "?".
    const QString total = price && bottles ? (bottles->rounded(0) * *price).money() : QStringLiteral("?");
    return priceText + QStringLiteral(" X ") + qty + QStringLiteral(" = ") + total;
}

QString PurchaseItemsInAddListView::quantityText(const CartFields &line)
{
    const QString qty = line.value(QStringLiteral("qty"));
    const auto bottles = Decimal::parse(qty);
    bool ok = false;
    const qint64 perCase = line.value(QStringLiteral("caseqty")).toLongLong(&ok);
    // Case views need a readable quantity and a whole case size above zero; otherwise the stored
    // qty is shown.
    if (!bottles || !ok || perCase <= 0)
        return qty;
    try {
        return ConversionFunctions::QtyViewFromBottles(bottles->rounded(0).text(), line.value(QStringLiteral("caseqty")));
    } catch (const QtyConversionError &) {
        return qty; // beyond any whole number of bottles
    }
}
