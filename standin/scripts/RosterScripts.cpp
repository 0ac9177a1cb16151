// Staff attendance set-up: shifts, attendance locations and clock-in devices.
// Every script checks the session and the caller's membership of `accNum` and
// touches only rows of that account. Refusals carry a readable `result`,
// which the client shows as it stands.

#include "NumberText.h"
#include "RecordRows.h"
#include "RosterReplies.h"
#include "ScriptRegistry.h"
#include "Sql.h"

#include <QRegularExpression>

#include <cmath>

namespace {

using RosterReplies::accepted;
using RosterReplies::refused;

std::optional<Caller> rosterCaller(const ScriptContext &ctx, ScriptReply *refusal)
{
    // A plain pass-through, so every script here reaches the caller check in the same way.
    return RosterReplies::caller(ctx, refusal);
}

ScriptReply listOf(const ScriptContext &ctx, const Caller &caller, const QString &columns, const char *table,
                   const char *key)
{
    // `table` and `key` are pasted into the SQL text, so they must be fixed names from this file;
    // only the status comes from the request. A status no row has, or none at all, gives an empty
    // list rather than a refusal. The arguments fill %1, %2 and %3 in that order.
    QSqlQuery q = Sql::exec(ctx.db(),
                            QStringLiteral("SELECT %1 FROM %2 WHERE accNum = ? AND status = ? ORDER BY %3")
                                .arg(columns, QLatin1String(table), QLatin1String(key)),
                            {caller.accNum, ctx.field(QStringLiteral("status"))});
    return ScriptReply::success({{QStringLiteral("accData"), RecordRows::array(q)}});
}

bool isState(const QString &status)
{
    // "0" is active and "1" disabled, as the enable and disable replies show; anything else, even
    // " 0", is refused.
    return status == QLatin1String("0") || status == QLatin1String("1");
}

// A number as the client's forms take it (an exponent too).
std::optional<double> decimal(const QString &text)
{
    // Text NumberText::typed cannot read, and a value that reads as infinite or not a number, both
    // give nothing.
    const auto value = NumberText::typed(text);
    return value && std::isfinite(*value) ? value : std::nullopt;
}

// The id of an active row of the account's `table`, or nothing.
bool activeIn(const ScriptContext &ctx, const char *table, const char *key, const QString &id, qint64 accNum)
{
    // A text that is not an id fails before any query runs; active means status '0', so a disabled
    // row fails just like a missing one.
    const auto n = ScriptContext::parseId(id);
    return n
        && Sql::scalar(ctx.db(),
                       QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ? AND accNum = ? AND status = '0'")
                           .arg(QLatin1String(table), QLatin1String(key)),
                       {*n, accNum})
               .isValid();
}

// These column lists decide what the client receives from each list script.
const QString shiftColumns = QStringLiteral("shiftNameID, ShiftName, status");
const QString locationColumns = QStringLiteral("locationID, placeName, latitude, longitude, accuracy, status");
const QString deviceColumns =
    QStringLiteral("deviceNum, deviceName, deviceEmail, timeZone, status, def_shiftID, locationID, locationReq");

// What the add and the update of a device both check; an empty text when all is well.
QString deviceProblem(const ScriptContext &ctx, qint64 accNum)
{
    // The pattern is built once; it refuses an empty number, a sign, spaces or a decimal point,
    // while leading zeros as in "007" pass.
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    // The checks run in this order, and only the first failure is reported.
    if (!digits.match(ctx.field(QStringLiteral("deviceNum"))).hasMatch())
        return QStringLiteral("The device number must be made of digits");
    // Name and e-mail are only checked for being non-blank here; the add and the update store them
    // trimmed.
    if (ctx.field(QStringLiteral("deviceName")).trimmed().isEmpty())
        return QStringLiteral("The device name is empty");
    if (ctx.field(QStringLiteral("deviceEmail")).trimmed().isEmpty())
        return QStringLiteral("The device e-mail address is empty");
    if (!isState(ctx.field(QStringLiteral("locationReq"))))
        return QStringLiteral("Location required must be 0 or 1");
    // The location and the default shift must be active rows of this same account, so ids of
    // another account fail.
    if (!activeIn(ctx, "attendance_locations", "locationID", ctx.field(QStringLiteral("locationID")), accNum))
        return QStringLiteral("The location is unknown or not active");
    if (!activeIn(ctx, "attendance_shifts", "shiftNameID", ctx.field(QStringLiteral("def_shiftID")), accNum))
        return QStringLiteral("The default shift is unknown or not active");
    return {};
}

bool deviceExists(const ScriptContext &ctx, qint64 accNum)
{
    // The device number is matched as the text the form sent, within the caller's account.
    return Sql::scalar(ctx.db(), QStringLiteral("SELECT 1 FROM attendance_devices WHERE accNum = ? AND deviceNum = ?"),
                       {accNum, ctx.field(QStringLiteral("deviceNum"))})
        .isValid();
}

} // namespace

// Shifts

STANDIN_SCRIPT("roster/getShifts.php", getShifts)
{
    ScriptReply refusal;
    const auto caller = rosterCaller(ctx, &refusal);
    return caller ? listOf(ctx, *caller, shiftColumns, "attendance_shifts", "shiftNameID") : refusal;
}

STANDIN_SCRIPT("roster/addNewShift.php", addNewShift)
{
    ScriptReply refusal;
    const auto caller = rosterCaller(ctx, &refusal);
    if (!caller)
        return refusal;
    const QString name = ctx.field(QStringLiteral("shiftname")).trimmed();
    if (name.isEmpty())
        return refused(QStringLiteral("The shift name is empty"));
    // The name is compared without regard to case, so "Night" is refused when "night" exists; the
    // stored name is the trimmed one.
    if (Sql::scalar(ctx.db(), QStringLiteral("SELECT 1 FROM attendance_shifts WHERE accNum = ? AND lower(ShiftName) = lower(?)"),
                    {caller->accNum, name})
            .isValid())
        return refused(QStringLiteral("A shift named %1 already exists").arg(name));
    // A new shift always starts active.
    Sql::exec(ctx.db(), QStringLiteral("INSERT INTO attendance_shifts (accNum, ShiftName, status) VALUES (?, ?, '0')"),
              {caller->accNum, name});
    return accepted(QStringLiteral("Shift added"));
}

// Locations

STANDIN_SCRIPT("roster/getAttendanceLocations.php", getAttendanceLocations)
{
    ScriptReply refusal;
    const auto caller = rosterCaller(ctx, &refusal);
    return caller ? listOf(ctx, *caller, locationColumns, "attendance_locations", "locationID") : refusal;
}

STANDIN_SCRIPT_IDS("roster/enableDisableLocation.php", "locationID={attendance_locations.locationID}")
STANDIN_SCRIPT("roster/enableDisableLocation.php", enableDisableLocation)
{
    ScriptReply refusal;
    const auto caller = rosterCaller(ctx, &refusal);
    if (!caller)
        return refusal;
    const QString status = ctx.field(QStringLiteral("status"));
    // The status is checked before the location is looked up.
    if (!isState(status))
        return refused(QStringLiteral("The status must be 0 or 1"));
    const auto id = ScriptContext::parseId(ctx.field(QStringLiteral("locationID")));
    // Ownership is proven here, so the update below can name the row by its id alone.
    if (!id
        || !Sql::scalar(ctx.db(), QStringLiteral("SELECT 1 FROM attendance_locations WHERE locationID = ? AND accNum = ?"),
                        {*id, caller->accNum})
                .isValid())
        return refused(QStringLiteral("Location not found"));
    Sql::exec(ctx.db(), QStringLiteral("UPDATE attendance_locations SET status = ? WHERE locationID = ?"), {status, *id});
    return accepted(status == QLatin1String("0") ? QStringLiteral("Location enabled") : QStringLiteral("Location disabled"));
}

STANDIN_SCRIPT("roster/addNewLocation.php", addNewLocation)
{
    ScriptReply refusal;
    const auto caller = rosterCaller(ctx, &refusal);
    if (!caller)
        return refusal;
    const QString name = ctx.field(QStringLiteral("placeName")).trimmed();
    if (name.isEmpty())
        return refused(QStringLiteral("The place name is empty"));
    // Each number is checked on its parsed value, but the text as sent is what gets stored, so
    // "4.5e1" is kept as typed rather than as 45.
    const auto latitude = decimal(ctx.field(QStringLiteral("latitude")));
    if (!latitude || *latitude < -90 || *latitude > 90)
        return refused(QStringLiteral("The latitude must be a number from -90 to 90"));
    const auto longitude = decimal(ctx.field(QStringLiteral("longitude")));
    if (!longitude || *longitude < -180 || *longitude > 180)
        return refused(QStringLiteral("The longitude must be a number from -180 to 180"));
    const auto radius = decimal(ctx.field(QStringLiteral("accuracy")));
    // A radius of 0 passes.
    if (!radius || *radius < 0)
        return refused(QStringLiteral("The radius must be a number of 0 or more"));
    Sql::exec(ctx.db(),
              QStringLiteral("INSERT INTO attendance_locations (accNum, placeName, latitude, longitude, accuracy, status) "
                             "VALUES (?, ?, ?, ?, ?, '0')"),
              {caller->accNum, name, ctx.field(QStringLiteral("latitude")), ctx.field(QStringLiteral("longitude")),
               ctx.field(QStringLiteral("accuracy"))});
    return accepted(QStringLiteral("Location added"));
}

// Devices

STANDIN_SCRIPT("roster/listAllDevices.php", listAllDevices)
{
    ScriptReply refusal;
    const auto caller = rosterCaller(ctx, &refusal);
    // Devices are ordered by deviceID, which is not among the columns sent.
    return caller ? listOf(ctx, *caller, deviceColumns, "attendance_devices", "deviceID") : refusal;
}

STANDIN_SCRIPT_IDS("roster/enableDisableDevice.php", "deviceNum={attendance_devices.deviceNum}")
STANDIN_SCRIPT("roster/enableDisableDevice.php", enableDisableDevice)
{
    ScriptReply refusal;
    const auto caller = rosterCaller(ctx, &refusal);
    if (!caller)
        return refusal;
    const QString status = ctx.field(QStringLiteral("status"));
    if (!isState(status))
        return refused(QStringLiteral("The status must be 0 or 1"));
    // An unknown number is refused before anything is written; the check and the update both match
    // on the account and the number.
    if (!deviceExists(ctx, caller->accNum))
        return refused(QStringLiteral("Device not found"));
    Sql::exec(ctx.db(), QStringLiteral("UPDATE attendance_devices SET status = ? WHERE accNum = ? AND deviceNum = ?"),
              {status, caller->accNum, ctx.field(QStringLiteral("deviceNum"))});
    return accepted(status == QLatin1String("0") ? QStringLiteral("Device enabled") : QStringLiteral("Device disabled"));
}

STANDIN_SCRIPT_IDS("roster/addNewDevice.php", "locationID={attendance_locations.locationID}",
                   "def_shiftID={attendance_shifts.shiftNameID}")
STANDIN_SCRIPT("roster/addNewDevice.php", addNewDevice)
{
    ScriptReply refusal;
    const auto caller = rosterCaller(ctx, &refusal);
    if (!caller)
        return refusal;
    // The fields are checked before the duplicate test, so a malformed number gets the format
    // message rather than "already exists".
    if (const QString problem = deviceProblem(ctx, caller->accNum); !problem.isEmpty())
        return refused(problem);
    if (deviceExists(ctx, caller->accNum))
        return refused(QStringLiteral("Device number %1 already exists").arg(ctx.field(QStringLiteral("deviceNum"))));
    // A new device always gets time zone 'UTC' and status '0'; the ids are stored as the form sent
    // them, once deviceProblem has accepted them.
    Sql::exec(ctx.db(),
              QStringLiteral("INSERT INTO attendance_devices (accNum, deviceNum, deviceName, deviceEmail, timeZone, status, "
                             "def_shiftID, locationID, locationReq) VALUES (?, ?, ?, ?, 'UTC', '0', ?, ?, ?)"),
              {caller->accNum, ctx.field(QStringLiteral("deviceNum")), ctx.field(QStringLiteral("deviceName")).trimmed(),
               ctx.field(QStringLiteral("deviceEmail")).trimmed(), ctx.field(QStringLiteral("def_shiftID")),
               ctx.field(QStringLiteral("locationID")), ctx.field(QStringLiteral("locationReq"))});
    return accepted(QStringLiteral("Device added"));
}

STANDIN_SCRIPT_IDS("roster/updateAttendanceDevice.php", "deviceNum={attendance_devices.deviceNum}",
                   "locationID={attendance_locations.locationID}", "def_shiftID={attendance_shifts.shiftNameID}")
STANDIN_SCRIPT("roster/updateAttendanceDevice.php", updateAttendanceDevice)
{
    ScriptReply refusal;
    const auto caller = rosterCaller(ctx, &refusal);
    if (!caller)
        return refusal;
    // The number is all that names the device: one changed in the form names no device.
    if (!deviceExists(ctx, caller->accNum))
        return refused(QStringLiteral("Device not found"));
    // The number has already matched an existing device, so what can still fail here is the name,
    // the e-mail, the location flag, the location or the default shift.
    if (const QString problem = deviceProblem(ctx, caller->accNum); !problem.isEmpty())
        return refused(problem);
    // The time zone and status stay as they were, and the number in the WHERE is the unchanged one
    // checked above.
    Sql::exec(ctx.db(),
              QStringLiteral("UPDATE attendance_devices SET deviceName = ?, deviceEmail = ?, def_shiftID = ?, "
                             "locationID = ?, locationReq = ? WHERE accNum = ? AND deviceNum = ?"),
              {ctx.field(QStringLiteral("deviceName")).trimmed(), ctx.field(QStringLiteral("deviceEmail")).trimmed(),
               ctx.field(QStringLiteral("def_shiftID")), ctx.field(QStringLiteral("locationID")),
               ctx.field(QStringLiteral("locationReq")), caller->accNum, ctx.field(QStringLiteral("deviceNum"))});
    return accepted(QStringLiteral("Device updated"));
}
