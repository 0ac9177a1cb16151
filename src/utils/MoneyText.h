#pragma once

#include <QString>

// Money the client computes or formats shows with two decimals. One rounding
// rule everywhere: halves away from zero, applied to the number as it reads
// in decimal (0.125 -> "0.13", 1.005 -> "1.01", -2.5 -> "-2.50"). The rule
// itself is Decimal::money(); amounts worked out from decimal texts use
// Decimal directly.
namespace MoneyText {
QString twoDecimals(double value);
}
