/*
 * Builds the card texts of one invoice cart line from its stored price, qty and caseqty texts.
 */
#include "ItemsInAddListView.h"

#include "MoneyText.h"
#include "NumberText.h"

#include <cmath>

QString ItemsInAddListView::priceLine(const CartFields &line)
{
    const auto price = NumberText::parseFinite(line.value(QStringLiteral("price")));
    const auto qty = NumberText::parseFinite(line.value(QStringLiteral("qty")));
    const QString priceText = price ? NumberText::shortest(*price) : line.value(QStringLiteral("price"));
    // Example: qty 2.5 and price 10 give 3 × 10, shown as 30 with two decimals; an unreadable
    // price or qty shows ? instead.
    const QString total = price && qty ? MoneyText::twoDecimals(std::round(*qty) * *price) : QStringLiteral("?");
    return priceText + QStringLiteral(" X ") + line.value(QStringLiteral("qty")) + QStringLiteral(" = ") + total;
}

QString ItemsInAddListView::quantityText(const CartFields &line)
{
    return casesAndBottles(line.value(QStringLiteral("qty")), line.value(QStringLiteral("caseqty")))
        .value_or(line.value(QStringLiteral("qty")));
}

std::optional<QString> ItemsInAddListView::casesAndBottles(const QString &qty, const QString &caseqty)
{
    const auto q = NumberText::parseFinite(qty);
    bool ok = false;
    const int perCase = caseqty.toInt(&ok);
    // A quantity above 9e15 in size also gives nullopt, as does a case size of 0 or less.
    if (!q || !ok || perCase <= 0 || std::abs(*q) > 9e15)
        return std::nullopt;
    const qint64 bottles = qint64(std::round(*q)); // halves away from zero
    // Example: qty 25 with caseqty 12 gives 2/1; rest is lifted by perCase when negative, since %
    // keeps the dividend's sign.
    qint64 cases = bottles / perCase;
    qint64 rest = bottles % perCase;
    if (rest < 0)
        rest += perCase;
    return QString::number(cases) + QLatin1Char('/') + QString::number(rest);
}
