/*
 * Splits a bottle count into whole cases and leftover bottles, dropping any fraction and refusing
 * counts too large to turn into an integer exactly.
 */
#include "printing/PickQuantity.h"

#include "NumberText.h"

#include <cmath>
#include <cstdlib>

std::optional<QString> PickQuantity::casesAndBottles(const QString &bottles, const QString &perCase)
{
    const auto count = NumberText::parseFinite(bottles.trimmed());
    if (!count)
        return std::nullopt;
    bool ok = false;
    const qlonglong size = perCase.toLongLong(&ok);
    if (!ok || size == 0 || perCase.trimmed() != perCase)
        return std::nullopt;
    const double whole = std::trunc(*count);
    // Doubles hold every integer only up to about 9.007e15, so this bound keeps the conversion to
    // qlonglong exact.
    if (std::abs(whole) > 9.0e15)
        return std::nullopt;
    const auto n = static_cast<qlonglong>(whole);
    const qlonglong cases = n / size;
    qlonglong rest = n % size;
    if (rest < 0)
        rest += std::llabs(size);
    return QString::number(cases) + QLatin1Char('/') + QString::number(rest);
}
