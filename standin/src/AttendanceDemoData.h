#pragma once

#include <QSqlDatabase>

// The demo account's attendance set-up: shifts, locations and the clock-in
// devices tied to them, each kind with active and disabled ones.
namespace AttendanceDemoData {
void addShiftsLocationsDevices(const QSqlDatabase &db, qint64 accNum);
}
