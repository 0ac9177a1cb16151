#pragma once

#include <QSqlDatabase>

// The demo account's attendance set-up: shifts, locations and the clock-in
// devices tied to them, each kind with active and disabled ones.
namespace AttendanceDemoData {
void addShiftsLocationsDevices(const QSqlDatabase &db, qint64 accNum);
// Staff (one disabled, one whose wage is no number) and their worked shifts:
// the week of 6 to 12 January 2025 worked in full, an overnight shift, one
// across the end of summer time (3 November 2024, 02:00 in the US), and one
// still in progress on 15 January 2025. Some shifts carry clock photos.
void addStaffAndRecords(const QSqlDatabase &db, qint64 accNum);
// The large data set's report: more active staff (200 at its usual size),
// each with a shift on every day from 16 December 2024 to 15 January 2025.
void addLargeRoster(const QSqlDatabase &db, qint64 accNum, int staffCount = 200);
}
