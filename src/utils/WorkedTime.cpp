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

constexpr qint64 unixEpochJulianDay = 2440588;
// No zone is more than 14 hours from UTC; a change further away than this
// touches no wall-clock time of the day in question.
constexpr qint64 reach = 15 * 3600;

// Seconds since 1970 of a wall-clock time as if it were UTC.
qint64 wallSeconds(const QDate &day, const QTime &time)
{
    return (day.toJulianDay() - unixEpochJulianDay) * 86400 + time.msecsSinceStartOfDay() / 1000;
}

QDateTime utc(qint64 seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
}

// The machine's zone as its rules, or an invalid zone when they cannot be had.
QTimeZone machineZone()
{
    return QTimeZone::systemTimeZone();
}

// The one reading of a wall-clock time in a zone, on every screen: a time
// the clocks show twice is its first occurrence; a time they skip (at a
// change to summer time) is moved forward by the length of the skip, as the
// clocks were. Without the zone's rules, the toolkit's local time.
qint64 utcOf(qint64 wall, const QTimeZone &zone, const QDate &day, const QTime &time)
{
    if (!zone.isValid())
        return QDateTime(day, time, Qt::LocalTime).toSecsSinceEpoch();
    const QTimeZone::OffsetDataList changes = zone.transitions(utc(wall - reach), utc(wall + reach));
    QList<int> offsets{zone.offsetFromUtc(utc(wall - reach))};
    for (const QTimeZone::OffsetData &c : changes)
        offsets << c.offsetFromUtc;
    std::optional<qint64> first;
    for (int offset : std::as_const(offsets)) {
        const qint64 at = wall - offset;
        if (zone.offsetFromUtc(utc(at)) == offset && (!first || at < *first))
            first = at;
    }
    if (first)
        return *first;
    // In a skip: the offset of before the change reads as the time the skip's
    // length later.
    for (const QTimeZone::OffsetData &c : changes) {
        const qint64 change = c.atUtc.toSecsSinceEpoch();
        const int before = zone.offsetFromUtc(utc(change - 1));
        if (change + before <= wall && wall < change + c.offsetFromUtc)
            return wall - before;
    }
    return wall - offsets.first();
}

std::optional<WorkedTime::Micros> resolved(const Parsed &p, const QTimeZone &zone)
{
    return utcOf(wallSeconds(p.day, p.time), zone, p.day, p.time) * perSecond + p.micros;
}

std::optional<WorkedTime::Micros> read(const QString &text, const QTimeZone &zone)
{
    const auto p = parse(text);
    return p ? resolved(*p, zone) : std::nullopt;
}
} // namespace

std::optional<WorkedTime::Micros> WorkedTime::readStamp(const QString &text)
{
    return read(text, machineZone());
}

std::optional<WorkedTime::Micros> WorkedTime::readStamp(const QString &text, const QTimeZone &zone)
{
    return read(text, zone);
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
                                         const QTimeZone &zone)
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
    return worked(start, end, breaksLen, machineZone());
}

std::optional<WorkedTime::Micros> WorkedTime::of(const QString &start, const QString &end, const QString &breaksLen,
                                                 const QTimeZone &zone)
{
    return worked(start, end, breaksLen, zone);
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

WorkedTime::StampReader::StampReader() : m_zone(machineZone()) {}

WorkedTime::StampReader::StampReader(const QTimeZone &zone) : m_zone(zone) {}

std::optional<int> WorkedTime::StampReader::offsetOn(const QDate &day)
{
    const auto known = m_offsets.constFind(day.toJulianDay());
    if (known != m_offsets.cend())
        return *known;
    std::optional<int> offset;
    const qint64 start = wallSeconds(day, QTime(0, 0));
    if (m_zone.isValid() && m_zone.transitions(utc(start - reach), utc(start + 86400 + reach)).isEmpty())
        offset = m_zone.offsetFromUtc(utc(start));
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
        return resolved(*p, m_zone);
    return (wallSeconds(p->day, p->time) - *offset) * perSecond + p->micros;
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
