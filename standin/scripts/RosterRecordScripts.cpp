// Worked shifts: the records list by staff and dates, a shift's photos and
// the weekly report's staff and shifts. The records are made by clock-in
// devices (here: the control route /__control/roster). Every script checks
// the session and the caller's membership of `accNum`.

#include "RecordRows.h"
#include "RosterReplies.h"
#include "ScriptRegistry.h"
#include "Sql.h"

#include <QDate>
#include <QJsonArray>

using RosterReplies::refused;

namespace {

// Shared by both roster queries; it names the aliases `r` and `s`, so any query using it must call
// attendance_records `r` and attendance_staff `s`.
const QString recordColumns = QStringLiteral(
    "r.staffNum AS staffNum, s.Name AS Name, r.jobNumber AS jobNumber, r.startTime AS startTime, "
    "r.endTime AS endTime, r.breaksLen AS breaksLen, r.jobStatus AS jobStatus");

bool isDay(const QString &text)
{
    // Requires exactly ten characters and a real calendar day, so an impossible day such as the
    // thirtieth of February is refused; the ten characters match the `substr(startTime, 1, 10)`
    // the queries compare with.
    return text.size() == 10 && QDate::fromString(text, QStringLiteral("yyyy-MM-dd")).isValid();
}

// The shifts that start on a day from `from` to `to`, both included; none
// when `from` lies after `to`. `staffNum` limits them to one member.
QJsonArray recordsBetween(const ScriptContext &ctx, qint64 accNum, const QString &from, const QString &to,
                          std::optional<qint64> staffNum)
{
    // BETWEEN compares text here, which orders yyyy-MM-dd days the same way as dates, and the
    // first ten characters of `startTime` are its day.
    QString sql = QStringLiteral("SELECT %1 FROM attendance_records r JOIN attendance_staff s ON s.staffNum = r.staffNum "
                                 "WHERE r.accNum = ? AND substr(r.startTime, 1, 10) BETWEEN ? AND ?")
                      .arg(recordColumns);
    // The values follow the placeholders in order, and the member's number is appended last,
    // together with the clause that uses it.
    QVariantList values{accNum, from, to};
    if (staffNum) {
        sql += QStringLiteral(" AND r.staffNum = ?");
        values << *staffNum;
    }
    // Shifts that start at the same moment keep a steady order by job number.
    sql += QStringLiteral(" ORDER BY r.startTime, r.jobNumber");
    QSqlQuery q = Sql::exec(ctx.db(), sql, values);
    return RecordRows::array(q);
}

} // namespace

// "DATE" and "CDATE": every member's shifts between the dates; "SDATE": one member's.
STANDIN_SCRIPT("roster/getRoster.php", getRoster)
{
    ScriptReply refusal;
    const auto caller = RosterReplies::caller(ctx, &refusal);
    if (!caller)
        return refusal;
    const QString action = ctx.field(QStringLiteral("action"));
    const QString from = ctx.field(QStringLiteral("from"));
    const QString to = ctx.field(QStringLiteral("to"));
    // The dates are checked before the action, so bad dates are refused even when the action is
    // unknown.
    if (!isDay(from) || !isDay(to))
        return refused(QStringLiteral("The dates must be yyyy-MM-dd"));
    std::optional<qint64> staffNum;
    // Only SDATE needs a staff number; DATE and CDATE produce the same list.
    if (action == QLatin1String("SDATE")) {
        staffNum = ScriptContext::parseId(ctx.field(QStringLiteral("staffNum")));
        if (!staffNum)
            return refused(QStringLiteral("Staff not found"));
    } else if (action != QLatin1String("DATE") && action != QLatin1String("CDATE")) {
        return refused(QStringLiteral("Unknown action"));
    }
    // The staff number is not looked up on its own; a member of another account simply matches no
    // shift of this account.
    return ScriptReply::success({{QStringLiteral("roster"), recordsBetween(ctx, caller->accNum, from, to, staffNum)}});
}

STANDIN_SCRIPT_IDS("roster/getAttendanceImgs.php", "jobNumber={attendance_records.jobNumber}")
STANDIN_SCRIPT("roster/getAttendanceImgs.php", getAttendanceImgs)
{
    ScriptReply refusal;
    const auto caller = RosterReplies::caller(ctx, &refusal);
    if (!caller)
        return refusal;
    const auto job = ScriptContext::parseId(ctx.field(QStringLiteral("jobNumber")));
    // The record must belong to the caller's account before its photos are read, because the photo
    // query below filters by job number alone.
    if (!job
        || !Sql::scalar(ctx.db(), QStringLiteral("SELECT 1 FROM attendance_records WHERE jobNumber = ? AND accNum = ?"),
                        {*job, caller->accNum})
                .isValid())
        return refused(QStringLiteral("Record not found"));
    // Photos of kind 'in' come first, then every other kind, each group in photoID order.
    QSqlQuery q = Sql::exec(ctx.db(),
                            QStringLiteral("SELECT img AS data FROM attendance_photos WHERE jobNumber = ? ORDER BY "
                                           "CASE kind WHEN 'in' THEN 0 ELSE 1 END, photoID"),
                            {*job});
    // `response` 200 is part of the body, next to the photo rows under `accData`.
    return ScriptReply::success({{QStringLiteral("response"), 200}, {QStringLiteral("accData"), RecordRows::array(q)}});
}

// The active staff and every shift that starts in the range.
STANDIN_SCRIPT("roster/getReportData.php", getReportData)
{
    ScriptReply refusal;
    const auto caller = RosterReplies::caller(ctx, &refusal);
    if (!caller)
        return refusal;
    const QString from = ctx.field(QStringLiteral("from"));
    const QString to = ctx.field(QStringLiteral("to"));
    // Missing dates get their own message before the format is checked.
    if (from.isEmpty() || to.isEmpty())
        return refused(QStringLiteral("Pick the dates of the report"));
    if (!isDay(from) || !isDay(to))
        return refused(QStringLiteral("The dates must be yyyy-MM-dd"));
    ScriptReply reply = ScriptReply::success();
    // Only staff with status '0' are listed, while the shifts below are not filtered by the
    // member's status, so a shift of an inactive member can appear without that member in
    // `staffList`.
    reply.insertJsonText(QStringLiteral("staffList"),
                         RecordRows::jsonArray(ctx.db(),
                                               QStringLiteral("SELECT staffNum, Name, fname, lname, staffCode, perHourWage, "
                                                              "maxShiftLen, Img, status FROM attendance_staff WHERE "
                                                              "accNum = ? AND status = '0' ORDER BY staffNum"),
                                               {caller->accNum}));
    // The same query as recordsBetween without a member filter, put in as ready JSON text.
    reply.insertJsonText(QStringLiteral("roster"),
                         RecordRows::jsonArray(ctx.db(),
                                               QStringLiteral("SELECT %1 FROM attendance_records r JOIN attendance_staff s "
                                                              "ON s.staffNum = r.staffNum WHERE r.accNum = ? AND "
                                                              "substr(r.startTime, 1, 10) BETWEEN ? AND ? "
                                                              "ORDER BY r.startTime, r.jobNumber")
                                                   .arg(recordColumns),
                                               {caller->accNum, from, to}));
    return reply;
}
