/*
 * Reads one roster shift's text fields into what the records list shows: its day, clock times,
 * break length, status and worked time. Any of these that cannot be read comes back as
 * WorkedTime::unreadable or as an empty optional.
 */
#include "RosterRecord.h"

#include "JsonText.h"

namespace {
QString field(const QJsonObject &r, const char *key)
{
    return JsonText::of(r, QLatin1String(key));
}
} // namespace

std::optional<WorkedTime::Micros> RosterRecord::worked(const QJsonObject &record)
{
    return WorkedTime::of(field(record, "startTime"), field(record, "endTime"), field(record, "breaksLen"));
}

QString RosterRecord::startDay(const QJsonObject &record)
{
    const QString start = field(record, "startTime");
    // A stamp that reads is "yyyy-MM-dd HH:mm:ss", so its first ten characters are the day; an
    // unreadable start gives the placeholder, never a partial slice.
    return WorkedTime::readStamp(start) ? start.left(10) : WorkedTime::unreadable;
}

QString RosterRecord::clockTime(const QJsonObject &record, const QString &key)
{
    const QString stamp = JsonText::of(record, key);
    // Eight characters from index 11 are the time after the date and its space.
    return WorkedTime::readStamp(stamp) ? stamp.mid(11, 8) : WorkedTime::unreadable;
}

QString RosterRecord::breaksText(const QJsonObject &record)
{
    const auto seconds = WorkedTime::readSeconds(field(record, "breaksLen"));
    // Breaks are whole seconds, and multiplying by 1000000 makes microseconds: "1800" becomes
    // 1800000000.
    return seconds ? WorkedTime::text(*seconds * 1000000) : WorkedTime::unreadable;
}

RosterRecord::Status RosterRecord::status(const QJsonObject &record)
{
    bool ok = false;
    // Only "2" and "3" get a named status; "abc" fails toInt, and "4" reads but matches neither.
    const int n = field(record, "jobStatus").toInt(&ok);
    if (ok && n == 2)
        return Status::InProgress;
    if (ok && n == 3)
        return Status::Completed;
    return Status::Unknown;
}

QString RosterRecord::statusText(Status status)
{
    switch (status) {
    case Status::InProgress: return QStringLiteral("In Progress");
    case Status::Completed: return QStringLiteral("Completed");
    case Status::Unknown: break;
    }
    return QStringLiteral("Unknown");
}

QString RosterRecord::describe(const QJsonObject &record)
{
    return QStringLiteral("shift %1 (start \"%2\", end \"%3\", breaks \"%4\")")
        .arg(field(record, "jobNumber"), field(record, "startTime"), field(record, "endTime"), field(record, "breaksLen"));
}
