#include "AttendanceChecks.h"

#include <QRegularExpression>

#include <cmath>

namespace {
QRegularExpression whole(const QString &pattern)
{
    return QRegularExpression(QRegularExpression::anchoredPattern(pattern));
}
} // namespace

bool AttendanceChecks::matches(const QString &pattern, const QString &text)
{
    return whole(pattern).match(text).hasMatch();
}

ValidatedField::Validator AttendanceChecks::matching(const QString &emptyMessage, const QString &pattern,
                                                     const QString &message)
{
    return [emptyMessage, message, re = whole(pattern)](const QString &text) {
        if (text.isEmpty())
            return emptyMessage;
        return re.match(text).hasMatch() ? QString() : message;
    };
}

ValidatedField::Validator AttendanceChecks::number(const QString &emptyMessage)
{
    return [emptyMessage](const QString &text) {
        if (text.isEmpty())
            return emptyMessage;
        return decimal(text) ? QString() : QStringLiteral("Please enter a valid number");
    };
}

std::optional<double> AttendanceChecks::decimal(const QString &text)
{
    static const QRegularExpression re = whole(QStringLiteral(R"(\s*[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?\s*)"));
    if (!re.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    // An exponent too large still reads as a number (infinite), as it is typed.
    return ok || std::isinf(value) ? std::optional<double>(value) : std::nullopt;
}
