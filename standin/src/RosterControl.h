#pragma once

#include "FormFields.h"

#include <QJsonObject>
#include <QSqlDatabase>

// The clock-in devices' side of attendance, which the client never posts:
// POST /__control/roster adds one worked shift and its photos, for the demo
// and the tests. The times are stored as sent (a test may want one that
// cannot be read); only the staff member must belong to the account.
namespace RosterControl {
// Fields: accNum, staffNum, startTime, endTime ("" while in progress),
// breaksLen (seconds; empty or absent: "0"), jobStatus (default "3" with an end, "2"
// without), and the photos: inPhoto / outPhoto as Base64 pictures, or
// photos "demo" for a drawn pair. Answers status and the new jobNumber.
QJsonObject addRecord(QSqlDatabase db, const QString &pictureRoot, const FormFields &fields);
}
