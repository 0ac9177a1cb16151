#pragma once

#include <QHash>
#include <QString>
#include <QTimeZone>
#include <optional>

// Worked time of a shift and the duration text of the attendance screens.
// Times are the server's stamps ("yyyy-MM-dd HH:mm:ss", a fraction of up to
// six digits allowed) read as wall-clock time in a zone, the machine's own
// unless one is given: a shift across a daylight-saving change lasts the
// hours that really passed. Every screen reads a time by one rule: a time
// the clocks show twice is its first occurrence, and a time they skip is
// moved forward by the length of the skip. A text that is no such stamp
// cannot be read.
namespace WorkedTime {
using Micros = qint64;

// Microseconds since 1970, or nothing.
std::optional<Micros> readStamp(const QString &text);
std::optional<Micros> readStamp(const QString &text, const QTimeZone &zone);
// Whole seconds as integer text ("1800"), or nothing.
std::optional<qint64> readSeconds(const QString &text);

// end - start - breaks: negative when the end lies before the start or the
// breaks outlast the shift. Nothing when any of the three cannot be read.
std::optional<Micros> of(const QString &start, const QString &end, const QString &breaksLen);
std::optional<Micros> of(const QString &start, const QString &end, const QString &breaksLen, const QTimeZone &zone);

// Whole hours (no upper bound), minutes and seconds, each at least two
// digits, joined by ":"; a fraction of a second is dropped; a negative
// duration gets a "-" in front ("-00:30:00").
QString text(Micros duration);
// What shows in place of a time or a duration that cannot be read.
inline const QString unreadable = QStringLiteral("--:--:--");

// Whole seconds of a duration, the fraction dropped (towards zero).
inline qint64 wholeSeconds(Micros duration) { return duration / 1000000; }

// The stamps of many shifts read as readStamp and of() read them, with the
// zone's offset from UTC looked up once per calendar day instead of once per
// stamp. A day near a change of the clocks is read stamp by stamp.
class StampReader
{
public:
    StampReader(); // the machine's zone
    explicit StampReader(const QTimeZone &zone);

    std::optional<Micros> read(const QString &text);
    std::optional<Micros> worked(const QString &start, const QString &end, const QString &breaksLen);

private:
    std::optional<int> offsetOn(const QDate &day);

    QTimeZone m_zone; // invalid: the machine's zone without its rules
    QHash<qint64, std::optional<int>> m_offsets; // by Julian day; none: the clocks change near that day
};
}
