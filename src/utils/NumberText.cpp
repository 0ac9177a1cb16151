/*
 * Turns doubles into their shortest fixed decimal text, and reads texts back into doubles while
 * turning away anything that is not a plain number.
 */
#include "NumberText.h"

#include <QRegularExpression>

#include <charconv>
#include <cmath>

QString NumberText::shortest(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    char buf[400];
    // Fixed format with no precision gives the shortest digits that read back to the same double,
    // with no exponent; for the largest doubles this runs past 300 characters.
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    QString text = QString::fromLatin1(buf, int(res.ptr - buf));
    if (!text.contains(QLatin1Char('.')))
        text += QStringLiteral(".0");
    return text;
}

std::optional<double> NumberText::parseFinite(const QString &text)
{
    bool ok = false;
    const double d = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    return d;
}

std::optional<double> NumberText::typed(const QString &text)
{
    static const QRegularExpression rule(QStringLiteral(R"(\A\s*[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?\s*\z)"));
    if (!rule.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok || std::isinf(value) ? std::optional<double>(value) : std::nullopt;
}
