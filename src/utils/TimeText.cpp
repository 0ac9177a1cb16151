/*
 * Writes dates and times through one fixed US English locale, so a pattern gives the same text on
 * any machine, and makes millisecond transaction numbers.
 */
#include "TimeText.h"

#include <QLocale>

namespace {
const QLocale &usLocale()
{
    // Built on first use, then shared by every call.
    static const QLocale locale(QLocale::English, QLocale::UnitedStates);
    return locale;
}
} // namespace

QString TimeText::format(const QDateTime &when, const QString &pattern)
{
    return usLocale().toString(when, pattern);
}

QString TimeText::stamp(const QDateTime &when)
{
    return format(when, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString TimeText::date(const QDate &day)
{
    return usLocale().toString(day, QStringLiteral("yyyy-MM-dd"));
}

QString TimeText::printTime(const QDateTime &when)
{
    return format(when, QStringLiteral("yyyy-MM-dd HH:mm"));
}

QString TimeText::nowStamp()
{
    return stamp(QDateTime::currentDateTime());
}

QString TransactionNumber::now()
{
    // Two calls in one millisecond give the same number here; next() avoids that.
    return QString::number(QDateTime::currentMSecsSinceEpoch());
}

QString TransactionNumber::next()
{
    static qint64 last = 0;
    qint64 ms = QDateTime::currentMSecsSinceEpoch();
    // A clock that has not moved on, or went back, gives one past the last number.
    if (ms <= last)
        ms = last + 1;
    last = ms;
    return QString::number(ms);
}
