/*
 * The checks run in order and only test whether a character appears anywhere: "ab.c" fails on @,
 * "a@b" fails on the dot, and "a.b@c" passes.
 */
#include "EmailRule.h"

QString EmailRule::messageFor(const QString &email)
{
    if (email.isEmpty())
        return QStringLiteral("Please enter a valid email address");
    if (!email.contains(QLatin1Char('@')))
        return QStringLiteral("Email is invalid, must contain @");
    if (!email.contains(QLatin1Char('.')))
        return QStringLiteral("Email is invalid, must contain .");
    return {};
}
