// Vendors: add, update, enable and disable. The list itself goes out with the
// reference data (`vendorsData` of downloadAllData.php). Every script checks
// the session and the caller's membership of `accNum`; a vendor of another
// account is refused like a missing one.

#include "ScriptRegistry.h"
#include "Sql.h"

#include <QStringList>

namespace {
// The master data both forms send, as the table names its columns.
const QStringList vendorFields = {
    QStringLiteral("producer"), QStringLiteral("addr"),  QStringLiteral("addr2"),  QStringLiteral("city"),
    QStringLiteral("st"),       QStringLiteral("zip"),   QStringLiteral("country"), QStringLiteral("phone1"),
    QStringLiteral("phone2"),   QStringLiteral("email"), QStringLiteral("licNum"), QStringLiteral("licExpiry"),
    QStringLiteral("fein")};

// The vendor's id when it is one of the account's vendors.
std::optional<qint64> vendorOf(const ScriptContext &ctx, qint64 accNum)
{
    const auto id = ScriptContext::parseId(ctx.field(QStringLiteral("vendorID_SID")));
    if (!id
        || !Sql::scalar(ctx.db(), QStringLiteral("SELECT 1 FROM vendors WHERE vendorID_SID = ? AND accNum = ?"),
                        {*id, accNum})
                .isValid())
        return std::nullopt;
    return id;
}

// The columns a form post sets: the master data, and the contact number when
// it was sent (a client that leaves it out keeps the stored one).
QStringList columnsSent(const ScriptContext &ctx)
{
    QStringList columns = vendorFields;
    if (ctx.fields().contains(QStringLiteral("contactNumber")))
        columns << QStringLiteral("contactNumber");
    return columns;
}

QVariantList valuesOf(const ScriptContext &ctx, const QStringList &columns)
{
    QVariantList values;
    for (const QString &c : columns)
        values << ctx.field(c);
    return values;
}
} // namespace

// A new active vendor of the account; the name may not be empty.
STANDIN_SCRIPT("vendors/addnewvendor.php", addNewVendor)
{
    ScriptReply refused;
    const auto caller = ctx.signedIn(&refused);
    if (!caller)
        return refused;
    if (ctx.field(QStringLiteral("producer")).isEmpty())
        return ScriptReply::refusal(QStringLiteral("The vendor's name is empty"));
    const QStringList columns = columnsSent(ctx);
    QVariantList values = valuesOf(ctx, columns);
    values.prepend(caller->accNum);
    const QString marks = QStringLiteral(", ?").repeated(int(columns.size()));
    Sql::exec(ctx.db(),
              QStringLiteral("INSERT INTO vendors (accNum, %1, status) VALUES (?%2, '0')")
                  .arg(columns.join(QStringLiteral(", ")), marks),
              values);
    return ScriptReply::success();
}

// Every field of one of the account's vendors, as the form sends them.
STANDIN_SCRIPT_IDS("vendors/updatevendor.php", "vendorID_SID={vendors.vendorID_SID}")
STANDIN_SCRIPT("vendors/updatevendor.php", updateVendor)
{
    ScriptReply refused;
    const auto caller = ctx.signedIn(&refused);
    if (!caller)
        return refused;
    const auto vendor = vendorOf(ctx, caller->accNum);
    if (!vendor)
        return ScriptReply::refusal(QStringLiteral("No such vendor in this account"));
    if (ctx.field(QStringLiteral("producer")).isEmpty())
        return ScriptReply::refusal(QStringLiteral("The vendor's name is empty"));
    const QStringList columns = columnsSent(ctx);
    QVariantList values = valuesOf(ctx, columns);
    values << *vendor;
    Sql::exec(ctx.db(),
              QStringLiteral("UPDATE vendors SET %1 = ? WHERE vendorID_SID = ?").arg(columns.join(QStringLiteral(" = ?, "))),
              values);
    return ScriptReply::success();
}

// `action` is the vendor's new state: "1" disabled, "0" active.
STANDIN_SCRIPT_IDS("vendors/enableDisableVendor.php", "vendorID_SID={vendors.vendorID_SID}")
STANDIN_SCRIPT("vendors/enableDisableVendor.php", enableDisableVendor)
{
    ScriptReply refused;
    const auto caller = ctx.signedIn(&refused);
    if (!caller)
        return refused;
    const auto vendor = vendorOf(ctx, caller->accNum);
    if (!vendor)
        return ScriptReply::refusal(QStringLiteral("No such vendor in this account"));
    const QString action = ctx.field(QStringLiteral("action"));
    if (action != QLatin1String("0") && action != QLatin1String("1"))
        return ScriptReply::refusal(QStringLiteral("action must be 0 (active) or 1 (disabled)"));
    Sql::exec(ctx.db(), QStringLiteral("UPDATE vendors SET status = ? WHERE vendorID_SID = ?"), {action, *vendor});
    return ScriptReply::success();
}
