#pragma once

#include "WorkedTime.h"

#include <QJsonObject>
#include <QString>

// One worked shift as the server lists it under `roster`, read for the
// records list and the weekly report. Every value is a text; one that cannot
// be read is shown as "--:--:--" and left out of the sums, never guessed.
namespace RosterRecord {
// end - start - breaks, or nothing when a time or the breaks cannot be read.
std::optional<WorkedTime::Micros> worked(const QJsonObject &record);
// "yyyy-MM-dd" of the start, and "HH:mm:ss" of a time key; "--:--:--" when unreadable.
QString startDay(const QJsonObject &record);
QString clockTime(const QJsonObject &record, const QString &key);
QString breaksText(const QJsonObject &record);

enum class Status { InProgress, Completed, Unknown };
// `jobStatus` as a whole number: 2 in progress, 3 completed, anything else unknown.
Status status(const QJsonObject &record);
QString statusText(Status status);

// What names a record in the debug log: its job number, never a person's code.
QString describe(const QJsonObject &record);
}
