/*
 * Fills one demo account's attendance tables through RowInserter, whose insert returns the new
 * row's id. Shifts and locations are inserted before the devices, which refer to their ids. Staff
 * are inserted before their records, which find each member's id by position in `demoStaff`. The
 * large roster builds each staff row from `staffRow` and then overwrites its name, code and wage.
 * Records get jobStatus "3" for a finished shift and "2" for the one still open.
 */
#include "AttendanceDemoData.h"

#include "RowInserter.h"

#include <QDate>
#include <QTime>

namespace {
// Ids go into the inserters' value lists as decimal text, e.g. 42 becomes "42".
QString num(qint64 v)
{
    return QString::number(v);
}
} // namespace

void AttendanceDemoData::addShiftsLocationsDevices(const QSqlDatabase &db, qint64 acc)
{
    RowInserter shifts(db, QStringLiteral("attendance_shifts"),
                       {QStringLiteral("accNum"), QStringLiteral("ShiftName"), QStringLiteral("status")});
    // Only the ids the devices refer to are kept. Status "0" is active and "1" disabled, as the
    // staff scripts read it, so Night and Harvest Season are the disabled shifts.
    const qint64 morning = shifts.insert({acc, QStringLiteral("Morning"), QStringLiteral("0")});
    const qint64 evening = shifts.insert({acc, QStringLiteral("Evening"), QStringLiteral("0")});
    shifts.insert({acc, QStringLiteral("Weekend Day"), QStringLiteral("0")});
    const qint64 night = shifts.insert({acc, QStringLiteral("Night"), QStringLiteral("1")});
    shifts.insert({acc, QStringLiteral("Harvest Season"), QStringLiteral("1")});

    RowInserter locations(db, QStringLiteral("attendance_locations"),
                          {QStringLiteral("accNum"), QStringLiteral("placeName"), QStringLiteral("latitude"),
                           QStringLiteral("longitude"), QStringLiteral("accuracy"), QStringLiteral("status")});
    // Coordinates and accuracy are stored as text. Old Depot is the one disabled location.
    const qint64 warehouse = locations.insert({acc, QStringLiteral("Main Warehouse"), QStringLiteral("45.523064"),
                                               QStringLiteral("-122.676483"), QStringLiteral("150"), QStringLiteral("0")});
    const qint64 shop = locations.insert({acc, QStringLiteral("Shop Floor"), QStringLiteral("45.519200"),
                                          QStringLiteral("-122.680100"), QStringLiteral("60"), QStringLiteral("0")});
    const qint64 depot = locations.insert({acc, QStringLiteral("Old Depot"), QStringLiteral("45.501100"),
                                           QStringLiteral("-122.661900"), QStringLiteral("200"), QStringLiteral("1")});

    RowInserter devices(db, QStringLiteral("attendance_devices"),
                        {QStringLiteral("accNum"), QStringLiteral("deviceNum"), QStringLiteral("deviceName"),
                         QStringLiteral("deviceEmail"), QStringLiteral("timeZone"), QStringLiteral("status"),
                         QStringLiteral("def_shiftID"), QStringLiteral("locationID"), QStringLiteral("locationReq")});
    // Device names are single words: the client's form takes letters only.
    // Numbers differ between accounts, so one account's number is never another's device.
    const QString zone = QStringLiteral("America/Los_Angeles");
    // The account number is scaled by 100, so account 7 gets devices "701" to "705". The numbers
    // stay distinct across accounts while n stays below 100.
    const auto number = [acc](int n) { return QString::number(acc * 100 + n); };
    // Tablet and Gatehouse are the disabled devices. Gatehouse points at the disabled Night shift
    // and the disabled Old Depot. Only Counter and Tablet have locationReq "0".
    devices.insert({acc, number(1), QStringLiteral("Turnstile"), QStringLiteral("door@dovrelant.test"),
                    zone, QStringLiteral("0"), num(morning), num(warehouse), QStringLiteral("1")});
    devices.insert({acc, number(2), QStringLiteral("Dock"), QStringLiteral("bay@dovrelant.test"),
                    zone, QStringLiteral("0"), num(evening), num(warehouse), QStringLiteral("1")});
    devices.insert({acc, number(3), QStringLiteral("Counter"), QStringLiteral("shop@dovrelant.test"),
                    zone, QStringLiteral("0"), num(morning), num(shop), QStringLiteral("0")});
    devices.insert({acc, number(4), QStringLiteral("Tablet"), QStringLiteral("office@dovrelant.test"),
                    zone, QStringLiteral("1"), num(morning), num(warehouse), QStringLiteral("0")});
    devices.insert({acc, number(5), QStringLiteral("Gatehouse"), QStringLiteral("depot@dovrelant.test"),
                    zone, QStringLiteral("1"), num(night), num(depot), QStringLiteral("1")});
}

namespace {
// One demo member, held as C strings. `wage` is text, so a value that is not a number can be
// stored. `status` is "0" or "1".
struct DemoStaff
{
    const char *first, *last, *wage, *code, *img;
    const char *status;
};

// Wages chosen so the week's pay is easy to work out by hand (see the README).
const DemoStaff demoStaff[] = {
    {"Joan", "Baker", "18.50", "4821", "staff_1.png", "0"},
    {"Anna", "Cole", "21.75", "3170", "staff_2.png", "0"},
    {"Ben", "Ortiz", "19.00", "5902", "staff_3.png", "0"},
    {"Maria", "Lopez", "24.25", "6214", "staff_4.png", "0"},
    {"Liam", "Novak", "twenty", "7345", "", "0"}, // a wage the report cannot read
    {"Sara", "Quinn", "17.80", "8456", "", "0"},
    {"Omar", "Reyes", "22.40", "9567", "", "0"},
    {"Tess", "Walsh", "20.00", "1678", "", "1"},
};

// One kind of shift worked on some days of the demo week (0 = Monday 6 January 2025).
struct WeekShift
{
    // An index into `demoStaff`, and so into `staffNums` in addStaffAndRecords.
    int staff;
    QList<int> days;
    const char *start, *end; // an end before the start ends on the next day
    // Break length in seconds. For row 0, 09:00 to 17:00 is 8 h, less 1800 s, which gives the 7.5
    // h noted.
    int breaks;
    bool photos;
};

// The overnight row runs 22:00 to 06:15, which is 8.25 h, less 900 s, giving 8 h. Liam's row has
// the plain 7.5 h day but his wage "twenty". Tess works a single 4 h shift on Monday with no
// break.
const WeekShift weekShifts[] = {
    {0, {0, 1, 2, 3, 4}, "09:00:00", "17:00:00", 1800, true},  // 7.5 h a day
    {1, {0, 1, 2, 3, 4}, "07:30:00", "16:00:00", 2700, false}, // 7.75 h
    {2, {0, 1, 2, 3}, "22:00:00", "06:15:00", 900, true},      // overnight, 8 h
    {3, {1, 2, 3, 4, 5}, "10:00:00", "18:30:00", 1800, false}, // 8 h
    {4, {0, 1, 2, 3, 4}, "09:00:00", "17:00:00", 1800, false},
    {5, {5, 6}, "11:00:00", "19:00:00", 3600, false},          // 7 h
    {6, {0, 2, 4}, "06:00:00", "14:20:00", 1200, false},       // 8 h
    {7, {0}, "09:00:00", "13:00:00", 0, false},
};

// Builds the values in `staffColumns` order; `n` varies the personal fields. For n = 0 the dob is
// "1978-1-3", unpadded, and the mobile is "5552000200". For n = 1 they are "1979-2-5" and
// "5552000201". The email is the lowercased first name at staff.test, and maxShiftLen is always
// "10".
QVariantList staffRow(qint64 acc, const DemoStaff &s, int n)
{
    const QString first = QLatin1String(s.first), last = QLatin1String(s.last);
    return {acc, first + u' ' + last, first, last, QStringLiteral("%1-%2-%3").arg(1978 + n).arg(1 + n).arg(3 + 2 * n),
            QStringLiteral("555%1").arg(2000200 + n), first.toLower() + QStringLiteral("@staff.test"),
            QLatin1String(s.code), QLatin1String(s.wage), QStringLiteral("10"), QLatin1String(s.img),
            QLatin1String(s.status)};
}

// The order must match `staffRow`. addLargeRoster overwrites positions 1, 7 and 8 (Name, staffCode
// and perHourWage) by index.
const QStringList staffColumns = {QStringLiteral("accNum"), QStringLiteral("Name"), QStringLiteral("fname"),
                                  QStringLiteral("lname"), QStringLiteral("dob"), QStringLiteral("mobile"),
                                  QStringLiteral("email"), QStringLiteral("staffCode"), QStringLiteral("perHourWage"),
                                  QStringLiteral("maxShiftLen"), QStringLiteral("Img"), QStringLiteral("status")};
const QStringList recordColumns = {QStringLiteral("accNum"), QStringLiteral("staffNum"), QStringLiteral("startTime"),
                                   QStringLiteral("endTime"), QStringLiteral("breaksLen"), QStringLiteral("jobStatus")};
} // namespace

void AttendanceDemoData::addStaffAndRecords(const QSqlDatabase &db, qint64 acc)
{
    // Records and photos need ids from earlier inserts, so staff must be inserted first.
    RowInserter staff(db, QStringLiteral("attendance_staff"), staffColumns);
    RowInserter records(db, QStringLiteral("attendance_records"), recordColumns);
    RowInserter photos(db, QStringLiteral("attendance_photos"),
                       {QStringLiteral("jobNumber"), QStringLiteral("accNum"), QStringLiteral("img"), QStringLiteral("kind")});
    QList<qint64> staffNums;
    int n = 0;
    // `staffNums` keeps the order of `demoStaff`, so `w.staff` picks the matching id.
    for (const DemoStaff &s : demoStaff)
        staffNums << staff.insert(staffRow(acc, s, n++));

    // Day d is Monday plus d days, so days 5 and 6 are the Saturday and Sunday.
    const QDate monday(2025, 1, 6);
    for (const WeekShift &w : weekShifts) {
        for (int d : w.days) {
            const QDate day = monday.addDays(d);
            const QTime start = QTime::fromString(QLatin1String(w.start), QStringLiteral("HH:mm:ss"));
            const QTime end = QTime::fromString(QLatin1String(w.end), QStringLiteral("HH:mm:ss"));
            // An end earlier than the start moves to the next date. For example, 22:00 to 06:15 on
            // day 0 ends at "2025-01-07 06:15:00". Equal times stay on the same date.
            const QDate endDay = end < start ? day.addDays(1) : day;
            // The timestamps are the date text joined with the row's time text, giving "yyyy-MM-dd
            // HH:mm:ss".
            const qint64 job = records.insert({acc, staffNums[w.staff],
                                               day.toString(QStringLiteral("yyyy-MM-dd ")) + QLatin1String(w.start),
                                               endDay.toString(QStringLiteral("yyyy-MM-dd ")) + QLatin1String(w.end),
                                               num(w.breaks), QStringLiteral("3")});
            // Photos refer to the record's id as jobNumber, one clock-in and one clock-out picture
            // per shift.
            if (w.photos) {
                photos.insert({job, acc, QStringLiteral("clock_in.png"), QStringLiteral("in")});
                photos.insert({job, acc, QStringLiteral("clock_out.png"), QStringLiteral("out")});
            }
        }
    }
    // Summer time ended at 02:00 that night in the US: 9 hours passed there.
    records.insert({acc, staffNums[6], QStringLiteral("2024-11-02 22:00:00"), QStringLiteral("2024-11-03 06:00:00"),
                    QStringLiteral("0"), QStringLiteral("3")});
    // Clocked in, not yet out.
    const qint64 open = records.insert({acc, staffNums[3], QStringLiteral("2025-01-15 08:00:00"), QString(),
                                        QStringLiteral("0"), QStringLiteral("2")});
    // The open record has an empty endTime and gets only the clock-in photo.
    photos.insert({open, acc, QStringLiteral("clock_in.png"), QStringLiteral("in")});
}

void AttendanceDemoData::addLargeRoster(const QSqlDatabase &db, qint64 acc, int staffCount)
{
    RowInserter staff(db, QStringLiteral("attendance_staff"), staffColumns);
    RowInserter records(db, QStringLiteral("attendance_records"), recordColumns);
    // 31 days starting 16 December 2024 run to 15 January 2025, inclusive.
    const QDate first(2024, 12, 16);
    for (int s = 0; s < staffCount; ++s) {
        // Codes run from 2000 upward, so 200 staff get 2000 to 2199.
        const QString code = num(2000 + s);
        // The whole part cycles through 16 to 27 and the cents through 00, 25, 50 and 75. For s =
        // 5 that gives 21 and 25, "21.25". For s = 13 it gives 17 and 25, "17.25".
        const QString wage = QStringLiteral("%1.%2").arg(16 + s % 12).arg(s % 4 * 25, 2, 10, QLatin1Char('0'));
        const DemoStaff row{"Crew", "Member", "", "", "", "0"};
        // `s % 20` varies the dob and mobile. Every member of this roster gets the same crew
        // email.
        QVariantList values = staffRow(acc, row, s % 20);
        values[1] = QStringLiteral("Crew Member %1").arg(s + 1);
        values[7] = code;
        values[8] = wage;
        const qint64 staffNum = staff.insert(values);
        for (int d = 0; d < 31; ++d) {
            const QString day = first.addDays(d).toString(QStringLiteral("yyyy-MM-dd "));
            // Starts fall between 06 and 10 h and end 8 h later, at minute (s*7+d)%60, so every
            // shift ends the same day. For s = 1 and d = 2: 09:00 to 17:09 with a break of
            // 900*(2%3) = 1800 s.
            const int startHour = 6 + (s + d) % 5;
            records.insert({acc, staffNum, day + QStringLiteral("%1:00:00").arg(startHour, 2, 10, QLatin1Char('0')),
                            day + QStringLiteral("%1:%2:00").arg(startHour + 8).arg((s * 7 + d) % 60, 2, 10, QLatin1Char('0')),
                            num(900 * (d % 3)), QStringLiteral("3")});
        }
    }
}
