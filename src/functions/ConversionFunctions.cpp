/*
 * Splits a bottle count into whole cases and leftover bottles. The count may be fractional and is
 * truncated toward zero. Bottles per case must be an integer text of at most 18 digits and not
 * zero.
 */
#include "ConversionFunctions.h"

#include "NumberText.h"
#include "QtyConversionError.h"

#include <QRegularExpression>
#include <cmath>

namespace {
qint64 wholeBottles(const QString &text)
{
    const auto value = NumberText::parseFinite(text.trimmed());
    // Beyond 2^63 the whole part has no 64-bit integer form.
    if (!value || std::fabs(*value) >= 9.2e18)
        throw QtyConversionError(QStringLiteral("bottles is not a number: \"%1\"").arg(text));
    return static_cast<qint64>(std::trunc(*value));
}

qint64 bottlesPerCase(const QString &text)
{
    // At most 18 digits keeps toLongLong inside qint64.
    static const QRegularExpression whole(QStringLiteral("^[-+]?[0-9]{1,18}$"));
    if (!whole.match(text).hasMatch())
        throw QtyConversionError(QStringLiteral("bottles per case is not a whole number: \"%1\"").arg(text));
    const qint64 perCase = text.toLongLong();
    if (perCase == 0)
        throw QtyConversionError(QStringLiteral("bottles per case is 0"));
    return perCase;
}
} // namespace

QString ConversionFunctions::QtyViewFromBottles(const QString &bottles, const QString &perCase)
{
    const qint64 count = wholeBottles(bottles);
    const qint64 per = bottlesPerCase(perCase);
    // Example: "27" bottles at "12" per case gives 2 cases and 3 left, shown as "2/3"; "27.9"
    // truncates to 27 first.
    const qint64 cases = count / per;
    qint64 rest = count % per;
    if (rest < 0)
        rest += per < 0 ? -per : per;
    return QString::number(cases) + QLatin1Char('/') + QString::number(rest);
}
