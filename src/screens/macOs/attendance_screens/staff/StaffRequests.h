#pragma once

#include "HttpClient.h"
#include "StaffFields.h"

#include <QJsonObject>
#include <QUrl>

// What the staff forms send and where a staff photo lives.
namespace StaffRequests {
// fname, lname, Name, staffCode, dob, mobile, email, staffType "1",
// gender "M", perHourWage, maxShiftLen: the order the server reads.
FormFields formFields(const StaffFields::Values &v);
// The photo named by `Img` in the host's staff folder, joined as the server
// builds it (two slashes after the folder's name).
QUrl photoUrl(const QJsonObject &staff);
// A record's value for a form field: its text, a number's text, else empty.
QString valueOf(const QJsonObject &staff, const QString &key);
}
