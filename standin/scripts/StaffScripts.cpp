// Attendance staff: the lists by state, add, update, enable/disable and the photo.
// Every script checks the session and the caller's membership of `accNum`
// and touches only the account's staff; a refusal says why in `result`.

#include "RecordRows.h"
#include "RosterReplies.h"
#include "ScriptRegistry.h"
#include "Sql.h"
#include "UploadedPicture.h"

#include <QRegularExpression>

using RosterReplies::accepted;
using RosterReplies::refused;

namespace {

// These are the columns `getStaff` returns for each row, in this order. Img and status are set by
// their own scripts, not by the add and update forms.
const QString staffColumns = QStringLiteral(
    "staffNum, Name, fname, lname, dob, mobile, email, staffCode, perHourWage, maxShiftLen, Img, status");

// The account's staff member named by the form's `staffNum`, or nothing.
std::optional<qint64> staffOf(const ScriptContext &ctx, qint64 accNum)
{
    // A missing or unreadable id yields nothing before any query runs.
    const auto id = ScriptContext::parseId(ctx.field(QStringLiteral("staffNum")));
    // Matching on both id and account makes another account's member look exactly like a missing
    // one.
    if (!id
        || !Sql::scalar(ctx.db(), QStringLiteral("SELECT 1 FROM attendance_staff WHERE staffNum = ? AND accNum = ?"),
                        {*id, accNum})
                .isValid())
        return std::nullopt;
    return id;
}

// What the add and the update both check; empty when all is well. `self` is
// the member being updated, whose own code is no clash.
QString staffProblem(const ScriptContext &ctx, qint64 accNum, qint64 self)
{
    // Trimming refuses a name of only spaces. fname and lname are not checked.
    if (ctx.field(QStringLiteral("Name")).trimmed().isEmpty())
        return QStringLiteral("The name is empty");
    static const QRegularExpression fourDigits(QStringLiteral("^[0-9]{4}$"));
    const QString code = ctx.field(QStringLiteral("staffCode"));
    // The pattern allows only four ASCII digits, and the bound then drops a leading zero. "0999"
    // matches but toInt gives 999, so it is refused. "12345" fails the pattern.
    if (!fourDigits.match(code).hasMatch() || code.toInt() < 1000)
        return QStringLiteral("The staff code must be from 1000 to 9999");
    // The clash is looked up by the code as text within the account, leaving out `self`. The add
    // passes 0 as `self`.
    if (Sql::scalar(ctx.db(),
                    QStringLiteral("SELECT 1 FROM attendance_staff WHERE accNum = ? AND staffCode = ? AND staffNum <> ?"),
                    {accNum, code, self})
            .isValid())
        return QStringLiteral("The staff code %1 is already used").arg(code);
    // "12", "12.", "12.5" and ".5" pass. "-1", "1e3" and an empty field fail, so a negative wage
    // is refused by its form.
    static const QRegularExpression plain(QStringLiteral(R"(^(\d+\.?\d*|\.\d+)$)"));
    if (!plain.match(ctx.field(QStringLiteral("perHourWage")).trimmed()).hasMatch())
        return QStringLiteral("The wage per hour must be a decimal number of 0 or more");
    return {};
}

// The order matches both the INSERT columns after accNum and the UPDATE's SET list. Reordering it
// would shift values between columns.
QVariantList staffValues(const ScriptContext &ctx)
{
    QVariantList values;
    for (const char *key : {"Name", "fname", "lname", "dob", "mobile", "email", "staffCode", "perHourWage", "maxShiftLen"})
        values << ctx.field(QLatin1String(key));
    return values;
}

} // namespace

STANDIN_SCRIPT("roster/getStaff.php", getStaff)
{
    ScriptReply refusal;
    const auto caller = RosterReplies::caller(ctx, &refusal);
    if (!caller)
        return refusal;
    // The status is taken from the form as sent. A value matching no row gives an empty list
    // rather than a refusal.
    QSqlQuery q = Sql::exec(ctx.db(),
                            QStringLiteral("SELECT %1 FROM attendance_staff WHERE accNum = ? AND status = ? ORDER BY staffNum")
                                .arg(staffColumns),
                            {caller->accNum, ctx.field(QStringLiteral("status"))});
    return ScriptReply::success({{QStringLiteral("accData"), RecordRows::array(q)}});
}

STANDIN_SCRIPT("roster/addStaff.php", addStaff)
{
    ScriptReply refusal;
    const auto caller = RosterReplies::caller(ctx, &refusal);
    if (!caller)
        return refusal;
    if (const QString problem = staffProblem(ctx, caller->accNum, 0); !problem.isEmpty())
        return refused(problem);
    // accNum goes first to fill the INSERT's first placeholder.
    QVariantList values{caller->accNum};
    values << staffValues(ctx);
    // A new member starts with an empty Img and status "0", the enabled state.
    Sql::exec(ctx.db(),
              QStringLiteral("INSERT INTO attendance_staff (accNum, Name, fname, lname, dob, mobile, email, staffCode, "
                             "perHourWage, maxShiftLen, Img, status) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '', '0')"),
              values);
    return accepted(QStringLiteral("Staff added"));
}

STANDIN_SCRIPT_IDS("roster/updateStaff.php", "staffNum={attendance_staff.staffNum}")
STANDIN_SCRIPT("roster/updateStaff.php", updateStaff)
{
    ScriptReply refusal;
    const auto caller = RosterReplies::caller(ctx, &refusal);
    if (!caller)
        return refusal;
    // Ownership is checked before validation, so another account's member is refused as not found.
    const auto staffNum = staffOf(ctx, caller->accNum);
    if (!staffNum)
        return refused(QStringLiteral("Staff not found"));
    if (const QString problem = staffProblem(ctx, caller->accNum, *staffNum); !problem.isEmpty())
        return refused(problem);
    QVariantList values = staffValues(ctx);
    values << *staffNum;
    // Img and status are left alone. Filtering on staffNum alone is enough because `staffOf`
    // already tied it to the account.
    Sql::exec(ctx.db(),
              QStringLiteral("UPDATE attendance_staff SET Name = ?, fname = ?, lname = ?, dob = ?, mobile = ?, email = ?, "
                             "staffCode = ?, perHourWage = ?, maxShiftLen = ? WHERE staffNum = ?"),
              values);
    return accepted(QStringLiteral("Staff updated"));
}

STANDIN_SCRIPT_IDS("roster/enableDisableStaff.php", "staffNum={attendance_staff.staffNum}")
STANDIN_SCRIPT("roster/enableDisableStaff.php", enableDisableStaff)
{
    ScriptReply refusal;
    const auto caller = RosterReplies::caller(ctx, &refusal);
    if (!caller)
        return refusal;
    // The status is validated before the lookup, so a bad value is refused even for an unknown
    // member.
    const QString status = ctx.field(QStringLiteral("status"));
    if (status != QLatin1String("0") && status != QLatin1String("1"))
        return refused(QStringLiteral("The status must be 0 or 1"));
    const auto staffNum = staffOf(ctx, caller->accNum);
    if (!staffNum)
        return refused(QStringLiteral("Staff not found"));
    Sql::exec(ctx.db(), QStringLiteral("UPDATE attendance_staff SET status = ? WHERE staffNum = ?"), {status, *staffNum});
    // "0" reports enabled and "1" disabled, matching the stored status.
    return accepted(status == QLatin1String("0") ? QStringLiteral("Staff enabled") : QStringLiteral("Staff disabled"));
}

// The photo is checked as strictly as a customer's logo and stored under a
// name of the server's own; the old file stays, so an address once handed
// out keeps its picture.
STANDIN_SCRIPT_IDS("roster/updateStaffImg.php", "staffNum={attendance_staff.staffNum}")
STANDIN_SCRIPT("roster/updateStaffImg.php", updateStaffImg)
{
    ScriptReply refusal;
    const auto caller = RosterReplies::caller(ctx, &refusal);
    if (!caller)
        return refusal;
    const auto staffNum = staffOf(ctx, caller->accNum);
    if (!staffNum)
        return refused(QStringLiteral("Staff not found"));
    QString problem;
    // On failure nothing is returned and `problem` holds the reason, which becomes the refusal
    // text.
    const auto name = UploadedPicture::save(ctx, QStringLiteral("STAFF/hdthumb"), QStringLiteral("staff"), caller->accNum,
                                            QStringLiteral("photo"), &problem);
    if (!name)
        return refused(problem);
    // Only the row moves to the new name; the earlier file is untouched.
    Sql::exec(ctx.db(), QStringLiteral("UPDATE attendance_staff SET Img = ? WHERE staffNum = ?"), {*name, *staffNum});
    return accepted(QStringLiteral("Photo updated"));
}
