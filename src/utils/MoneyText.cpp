/*
 * Formats a double as money through Decimal's rounding; where fromDouble gives nothing, shows NaN
 * or a signed infinity word.
 */
#include "MoneyText.h"

#include "Decimal.h"

#include <cmath>

QString MoneyText::twoDecimals(double value)
{
    if (const auto exact = Decimal::fromDouble(value))
        return exact->money();
    return std::isnan(value) ? QStringLiteral("NaN") : (value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity"));
}
