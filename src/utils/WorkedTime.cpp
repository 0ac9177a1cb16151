#include "WorkedTime.h"

#include <QDateTime>

namespace {
constexpr qint64 perSecond = 1000000;

struct Parsed
{
    QDate day;
    QTime time;
    qint64 micros = 0; // the fraction of the second
};

bool digitsAt(QStringView t, qsizetype at, int count, int *value)
{
    int v = 0;
    for (qsizetype i = at; i < at + count; ++i) {
        const char16_t c = t[i].unicode();
        if (c < u'0' || c > u'9')
            return false;
        v = v * 10 + (c - u'0');
    }
    *value = v;
    return true;
}

// "yyyy-MM-dd HH:mm:ss" (or a "T" between), a fraction of one to six digits
// allowed, a final line feed too; ASCII digits only.
std::optional<Parsed> parse(QStringView t)
{
    if (t.endsWith(u'\n'))
        t.chop(1);
    if (t.size() < 19 || t.size() == 20 || t.size() > 26 || t[4] != u'-' || t[7] != u'-'
        || (t[10] != u' ' && t[10] != u'T') || t[13] != u':' || t[16] != u':')
        return std::nullopt;
    int year, month, day, hour, minute, second;
    if (!digitsAt(t, 0, 4, &year) || !digitsAt(t, 5, 2, &month) || !digitsAt(t, 8, 2, &day)
        || !digitsAt(t, 11, 2, &hour) || !digitsAt(t, 14, 2, &minute) || !digitsAt(t, 17, 2, &second))
        return std::nullopt;
    Parsed p{QDate(year, month, day), QTime(hour, minute, second), 0};
    if (t.size() > 19) {
        int fraction = 0;
        const int count = int(t.size() - 20);
        if (t[19] != u'.' || !digitsAt(t, 20, count, &fraction))
            return std::nullopt;
        for (int i = count; i < 6; ++i)
            fraction *= 10;
        p.micros = fraction;
    }
    if (!p.day.isValid() || !p.time.isValid())
        return std::nullopt;
    return p;
}

QDateTime wallClock(const QDate &day, const QTime &time, const QTimeZone *zone)
{
    return zone ? QDateTime(day, time, *zone) : QDateTime(day, time, Qt::LocalTime);
}

std::optional<WorkedTime::Micros> exact(const Parsed &p, const QTimeZone *zone)
{
    const QDateTime when = wallClock(p.day, p.time, zone);
    // A time in the hour skipped at a change to summer time does not exist:
    // Qt moves it, so it would no longer say what the text says.
    if (!when.isValid() || when.date() != p.day || when.time() != p.time)
        return std::nullopt;
    return when.toSecsSinceEpoch() * perSecond + p.micros;
}

std::optional<WorkedTime::Micros> read(const QString &text, const QTimeZone *zone)
{
    const auto p = parse(text);
    return p ? exact(*p, zone) : std::nullopt;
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
    // An optional minus and 1 to 12 ASCII digits (a final line feed allowed).
    QStringView t(text);
    if (t.endsWith(u'\n'))
        t.chop(1);
    if (t.startsWith(u'-'))
        t = t.mid(1);
    if (t.isEmpty() || t.size() > 12)
        return std::nullopt;
    int unused;
    for (qsizetype i = 0; i < t.size(); ++i)
        if (!digitsAt(t, i, 1, &unused))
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

WorkedTime::StampReader::StampReader() : m_rules(QTimeZone::systemTimeZone()) {}

WorkedTime::StampReader::StampReader(const QTimeZone &zone) : m_zone(zone), m_rules(zone) {}

std::optional<int> WorkedTime::StampReader::offsetOn(const QDate &day)
{
    const auto known = m_offsets.constFind(day.toJulianDay());
    if (known != m_offsets.cend())
        return *known;
    const QTimeZone *zone = m_zone ? &*m_zone : nullptr;
    const QTime firstSecond(0, 0), lastSecond(23, 59, 59);
    const QDateTime first = wallClock(day, firstSecond, zone), last = wallClock(day, lastSecond, zone);
    std::optional<int> offset;
    if (first.isValid() && last.isValid() && first.date() == day && first.time() == firstSecond
        && last.date() == day && last.time() == lastSecond && first.offsetFromUtc() == last.offsetFromUtc()) {
        offset = first.offsetFromUtc();
        // Two changes in one day would leave both ends alike.
        if (m_rules.isValid() && m_rules.hasTransitions()) {
            const QDateTime next = m_rules.nextTransition(first).atUtc;
            if (next.isValid() && next <= last)
                offset.reset();
        }
    }
    m_offsets.insert(day.toJulianDay(), offset);
    return offset;
}

std::optional<WorkedTime::Micros> WorkedTime::StampReader::read(const QString &text)
{
    const auto p = parse(text);
    if (!p)
        return std::nullopt;
    const auto offset = offsetOn(p->day);
    if (!offset)
        return exact(*p, m_zone ? &*m_zone : nullptr);
    constexpr qint64 unixEpochJulianDay = 2440588;
    const qint64 wall = (p->day.toJulianDay() - unixEpochJulianDay) * 86400 + p->time.msecsSinceStartOfDay() / 1000;
    return (wall - *offset) * perSecond + p->micros;
}

std::optional<WorkedTime::Micros> WorkedTime::StampReader::worked(const QString &start, const QString &end,
                                                                const QString &breaksLen)
{
    const auto from = read(start);
    const auto to = read(end);
    const auto breaks = readSeconds(breaksLen);
    if (!from || !to || !breaks)
        return std::nullopt;
    return *to - *from - *breaks * perSecond;
}
