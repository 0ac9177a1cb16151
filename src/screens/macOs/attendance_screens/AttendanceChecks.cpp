/*
 * Anchors every pattern with anchoredPattern, so it must match the whole text. Builds
 * ValidatedField validators that return an empty string for a good text and a message otherwise.
 * decimal() passes the parsing to NumberText::typed.
 */
#include "AttendanceChecks.h"

#include "NumberText.h"

#include <QRegularExpression>

namespace {
QRegularExpression whole(const QString &pattern)
{
    return QRegularExpression(QRegularExpression::anchoredPattern(pattern));
}
} // namespace

bool AttendanceChecks::matches(const QString &pattern, const QString &text)
{
    // Compiles the pattern again on every call.
    return whole(pattern).match(text).hasMatch();
}

ValidatedField::Validator AttendanceChecks::matching(const QString &emptyMessage, const QString &pattern,
                                                     const QString &message)
{
    // The regular expression is compiled once, when the validator is made, not at each check. An
    // empty text returns emptyMessage before the pattern is ever tried.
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
    return NumberText::typed(text);
}
