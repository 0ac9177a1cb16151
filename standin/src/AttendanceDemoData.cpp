#include "AttendanceDemoData.h"

#include "RowInserter.h"

namespace {
QString num(qint64 v)
{
    return QString::number(v);
}
} // namespace

void AttendanceDemoData::addShiftsLocationsDevices(const QSqlDatabase &db, qint64 acc)
{
    RowInserter shifts(db, QStringLiteral("attendance_shifts"),
                       {QStringLiteral("accNum"), QStringLiteral("ShiftName"), QStringLiteral("status")});
    const qint64 morning = shifts.insert({acc, QStringLiteral("Morning"), QStringLiteral("0")});
    const qint64 evening = shifts.insert({acc, QStringLiteral("Evening"), QStringLiteral("0")});
    shifts.insert({acc, QStringLiteral("Weekend Day"), QStringLiteral("0")});
    const qint64 night = shifts.insert({acc, QStringLiteral("Night"), QStringLiteral("1")});
    shifts.insert({acc, QStringLiteral("Harvest Season"), QStringLiteral("1")});

    RowInserter locations(db, QStringLiteral("attendance_locations"),
                          {QStringLiteral("accNum"), QStringLiteral("placeName"), QStringLiteral("latitude"),
                           QStringLiteral("longitude"), QStringLiteral("accuracy"), QStringLiteral("status")});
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
    const auto number = [acc](int n) { return QString::number(acc * 100 + n); };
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
