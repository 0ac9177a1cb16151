// The account's drivers: lists by status, enable and disable, the photo, add
// and update.

#include "RecordRows.h"
#include "ScriptRegistry.h"
#include "Sql.h"
#include "UploadedPicture.h"

namespace {

// These column names are spliced into the SELECT text with arg. The lists are therefore fixed text
// and never form input.
const QString driverColumns = QStringLiteral(
    "driver_ID, driverName, driverEmail, driverPhone, driverCarNo, driverImg, driverStatus, driverLastOnline, "
    "driverLati, driverLogi");

// The driver named by `driver_ID` when it is one of the account's.
std::optional<qint64> ownDriver(const ScriptContext &ctx, qint64 accNum)
{
    // An unparsable id and an id of another account both give no value, so every caller sends the
    // same "No such driver" refusal.
    const auto id = ScriptContext::parseId(ctx.field(QStringLiteral("driver_ID")));
    if (!id || !Sql::scalar(ctx.db(), QStringLiteral("SELECT 1 FROM drivers WHERE driver_ID = ? AND accNum = ?"),
                            {*id, accNum})
                    .isValid())
        return std::nullopt;
    return id;
}

// The four fields of the driver forms, each required.
std::optional<QString> missingField(const ScriptContext &ctx)
{
    // Fields are tested for emptiness without trimming, so spaces pass, unlike a customer's name.
    // Only the first empty field in this order is reported. For example, an empty driverPhone and
    // driverCarNo give "driverPhone is empty".
    static const char *const keys[] = {"driverName", "driverEmail", "driverPhone", "driverCarNo"};
    for (const char *key : keys)
        if (ctx.field(QString::fromLatin1(key)).isEmpty())
            return QStringLiteral("%1 is empty").arg(QLatin1String(key));
    return std::nullopt;
}

} // namespace

STANDIN_SCRIPT("drivers/getDrivers.php", getDrivers)
{
    ScriptReply refused;
    const auto caller = ctx.signedIn(&refused);
    if (!caller)
        return refused;
    // status must be exactly "0" or "1". It is compared as text with driverStatus, and ordering by
    // driver_ID keeps the list stable between calls.
    const QString status = ctx.field(QStringLiteral("status"));
    if (status != QLatin1String("0") && status != QLatin1String("1"))
        return ScriptReply::refusal(QStringLiteral("status must be 0 or 1"));
    QSqlQuery q = Sql::exec(ctx.db(),
                            QStringLiteral("SELECT %1 FROM drivers WHERE accNum = ? AND driverStatus = ? "
                                           "ORDER BY driver_ID")
                                .arg(driverColumns),
                            {caller->accNum, status});
    // An account with no drivers in that status gets an empty accData array.
    return ScriptReply::success({{QStringLiteral("accData"), RecordRows::array(q)}});
}

// The new state travels in `action`: "0" enables, "1" disables.
STANDIN_SCRIPT_IDS("drivers/enableDisableDriver.php", "driver_ID={drivers.driver_ID}")
STANDIN_SCRIPT("drivers/enableDisableDriver.php", enableDisableDriver)
{
    ScriptReply refused;
    const auto caller = ctx.signedIn(&refused);
    if (!caller)
        return refused;
    const auto id = ownDriver(ctx, caller->accNum);
    if (!id)
        return ScriptReply::refusal(QStringLiteral("No such driver in this account"));
    // action is stored as driverStatus unchanged. "0" is the status that getInvoiceItems lists and
    // that the ready-for-driver move assigns.
    const QString action = ctx.field(QStringLiteral("action"));
    if (action != QLatin1String("0") && action != QLatin1String("1"))
        return ScriptReply::refusal(QStringLiteral("action must be 0 or 1"));
    Sql::exec(ctx.db(), QStringLiteral("UPDATE drivers SET driverStatus = ? WHERE driver_ID = ?"), {action, *id});
    return ScriptReply::success();
}

// The photo is checked as strictly as a customer's logo and stored under a
// name of the server's own.
STANDIN_SCRIPT_IDS("drivers/updateDriverImg.php", "driver_ID={drivers.driver_ID}")
STANDIN_SCRIPT("drivers/updateDriverImg.php", updateDriverImg)
{
    ScriptReply refused;
    const auto caller = ctx.signedIn(&refused);
    if (!caller)
        return refused;
    const auto id = ownDriver(ctx, caller->accNum);
    if (!id)
        return ScriptReply::refusal(QStringLiteral("No such driver in this account"));
    QString problem;
    // The picture comes from the `photo` field and goes to the DRIVER folder with a "driver" name
    // prefix. On failure, `problem` holds the refusal text.
    const auto name = UploadedPicture::save(ctx, QStringLiteral("DRIVER"), QStringLiteral("driver"), caller->accNum,
                                            QStringLiteral("photo"), &problem);
    if (!name)
        return ScriptReply::refusal(problem);
    // Only driverImg changes, and the new name is returned so the client can show it.
    Sql::exec(ctx.db(), QStringLiteral("UPDATE drivers SET driverImg = ? WHERE driver_ID = ?"), {*name, *id});
    return ScriptReply::success({{QStringLiteral("driverImg"), *name}});
}

STANDIN_SCRIPT("drivers/addNewDriver.php", addNewDriver)
{
    ScriptReply refused;
    const auto caller = ctx.signedIn(&refused);
    if (!caller)
        return refused;
    // All four fields are checked before the insert, so a refused form writes nothing.
    if (const auto missing = missingField(ctx))
        return ScriptReply::refusal(*missing);
    // A new driver starts with driverStatus '0', so it is listed as active and can be assigned to
    // invoices at once.
    QSqlQuery q = Sql::exec(ctx.db(),
                            QStringLiteral("INSERT INTO drivers (accNum, driverName, driverEmail, driverPhone, "
                                           "driverCarNo, driverStatus) VALUES (?, ?, ?, ?, ?, '0')"),
                            {caller->accNum, ctx.field(QStringLiteral("driverName")),
                             ctx.field(QStringLiteral("driverEmail")), ctx.field(QStringLiteral("driverPhone")),
                             ctx.field(QStringLiteral("driverCarNo"))});
    // The id is turned into a number and then into decimal text, so the reply always carries
    // digits.
    return ScriptReply::success({{QStringLiteral("driver_ID"), QString::number(q.lastInsertId().toLongLong())}});
}

STANDIN_SCRIPT_IDS("drivers/updateDriverDetails.php", "driver_ID={drivers.driver_ID}")
STANDIN_SCRIPT("drivers/updateDriverDetails.php", updateDriverDetails)
{
    ScriptReply refused;
    const auto caller = ctx.signedIn(&refused);
    if (!caller)
        return refused;
    // Ownership is checked before the fields, so another account's id is refused as missing even
    // with empty fields.
    const auto id = ownDriver(ctx, caller->accNum);
    if (!id)
        return ScriptReply::refusal(QStringLiteral("No such driver in this account"));
    if (const auto missing = missingField(ctx))
        return ScriptReply::refusal(*missing);
    // Status and photo are left as they are; only the four form fields are rewritten.
    Sql::exec(ctx.db(),
              QStringLiteral("UPDATE drivers SET driverName = ?, driverEmail = ?, driverPhone = ?, driverCarNo = ? "
                             "WHERE driver_ID = ?"),
              {ctx.field(QStringLiteral("driverName")), ctx.field(QStringLiteral("driverEmail")),
               ctx.field(QStringLiteral("driverPhone")), ctx.field(QStringLiteral("driverCarNo")), *id});
    return ScriptReply::success();
}
