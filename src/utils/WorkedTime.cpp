#include "WorkedTime.h"

#include <QDateTime>
#include <QRegularExpression>

namespace {
constexpr qint64 perSecond = 1000000;

std::optional<WorkedTime::Micros> read(const QString &text, const QTimeZone *zone)
{
    static const QRegularExpression stamp(
        QStringLiteral(R"(^(\d{4})-(\d{2})-(\d{2})[ T](\d{2}):(\d{2}):(\d{2})(?:\.(\d{1,6}))?$)"));
    const QRegularExpressionMatch m = stamp.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const QDate day(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    if (!day.isValid() || !time.isValid())
        return std::nullopt;
    const QDateTime when = zone ? QDateTime(day, time, *zone) : QDateTime(day, time, Qt::LocalTime);
    // A time in the hour skipped at a change to summer time does not exist:
    // Qt moves it, so it would no longer say what the text says.
    if (!when.isValid() || when.date() != day || when.time() != time)
        return std::nullopt;
    QString fraction = m.captured(7);
    fraction = fraction.leftJustified(6, QLatin1Char('0'));
    return when.toSecsSinceEpoch() * perSecond + fraction.toLongLong();
}
} // namespace

std::optional<WorkedTime::Micros> WorkedTime::readStamp(const QString &text)
{
    return read(text, nullptr);
}

std::optional<WorkedTime::Micros> WorkedTime::readStamp(const QString &text, const QTimeZone &zone)
{
    return read(text, &zone);
}

std::optional<qint64> WorkedTime::readSeconds(const QString &text)
{
    static const QRegularExpression whole(QStringLiteral(R"(^-?\d{1,12}$)"));
    if (!whole.match(text).hasMatch())
        return std::nullopt;
    return text.toLongLong();
}

namespace {
std::optional<WorkedTime::Micros> worked(const QString &start, const QString &end, const QString &breaksLen,
                                         const QTimeZone *zone)
{
    const auto from = read(start, zone);
    const auto to = read(end, zone);
    const auto breaks = WorkedTime::readSeconds(breaksLen);
    if (!from || !to || !breaks)
        return std::nullopt;
    return *to - *from - *breaks * perSecond;
}
} // namespace

std::optional<WorkedTime::Micros> WorkedTime::of(const QString &start, const QString &end, const QString &breaksLen)
{
    return worked(start, end, breaksLen, nullptr);
}

std::optional<WorkedTime::Micros> WorkedTime::of(const QString &start, const QString &end, const QString &breaksLen,
                                                 const QTimeZone &zone)
{
    return worked(start, end, breaksLen, &zone);
}

QString WorkedTime::text(Micros duration)
{
    qint64 seconds = wholeSeconds(duration);
    const bool negative = seconds < 0;
    if (negative)
        seconds = -seconds;
    const auto two = [](qint64 v) { return QString::number(v).rightJustified(2, QLatin1Char('0')); };
    QString out = two(seconds / 3600) + u':' + two(seconds / 60 % 60) + u':' + two(seconds % 60);
    return negative ? u'-' + out : out;
}
