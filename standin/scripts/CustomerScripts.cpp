// Customers: adding and changing them, enabling and disabling, their logos.
// Every script checks the session and only touches customers of the
// caller's account; an id of another account is refused like a missing one.

#include "OwnedRow.h"
#include "ScriptRegistry.h"
#include "Sql.h"
#include "UploadedPicture.h"

namespace {

// The fields both forms send, as the columns they are stored in.
const QStringList &customerKeys()
{
    // The order of these keys matters: it gives the INSERT column list and the UPDATE SET clause,
    // and customerValues appends the form values in the same order, so placeholders and values
    // line up by position. Only these fixed names are spliced into SQL text; form values always go
    // through placeholders.
    static const QStringList keys = {
        QStringLiteral("name"),          QStringLiteral("addr"),          QStringLiteral("addr2"),
        QStringLiteral("city"),          QStringLiteral("st"),            QStringLiteral("zip"),
        QStringLiteral("country"),       QStringLiteral("county"),        QStringLiteral("phone"),
        QStringLiteral("phone2"),        QStringLiteral("email"),         QStringLiteral("licNum"),
        QStringLiteral("LicExpiry"),     QStringLiteral("contactNumber"), QStringLiteral("contactPerson"),
        QStringLiteral("cookId"),        QStringLiteral("fein"),          QStringLiteral("custType"),
        QStringLiteral("payment_process"), QStringLiteral("taxCityID"),   QStringLiteral("taxStateID"),
        QStringLiteral("taxCountyID"),   QStringLiteral("cust_hold")};
    return keys;
}

// A tax id is empty or "0" (no region), or a region of the account of its type.
std::optional<ScriptReply> customerProblem(const ScriptContext &ctx, qint64 accNum)
{
    // The name is trimmed first, so a name of only spaces is refused. No other field is required
    // here.
    if (ctx.field(QStringLiteral("name")).trimmed().isEmpty())
        return ScriptReply::refusal(QStringLiteral("A customer needs a name"));
    // Each tax field is paired with the regionType its region must have: taxCityID needs type 1,
    // taxCountyID type 2 and taxStateID type 3.
    const struct
    {
        const char *key;
        const char *type;
    } taxes[] = {{"taxCityID", "1"}, {"taxCountyID", "2"}, {"taxStateID", "3"}};
    for (const auto &t : taxes) {
        const QString id = ctx.field(QLatin1String(t.key));
        // Empty or "0" means no region, so the field skips the lookup and is accepted.
        if (id.isEmpty() || id == QLatin1String("0"))
            continue;
        // An id that does not parse is refused the same way as one of another account or the wrong
        // type. For example, taxCountyID=5 where region 5 has regionType 1 gives "taxCountyID is
        // not a tax region of this account". The keys are checked in the order city, county,
        // state, and only the first failure is reported.
        const auto parsed = ScriptContext::parseId(id);
        if (!parsed
            || !Sql::scalar(ctx.db(),
                            QStringLiteral("SELECT 1 FROM tax_regions WHERE taxID = ? AND accNum = ? AND regionType = ?"),
                            {*parsed, accNum, QLatin1String(t.type)})
                    .isValid())
            return ScriptReply::refusal(QStringLiteral("%1 is not a tax region of this account").arg(QLatin1String(t.key)));
    }
    // No value means the form passed, so callers test the result for truth and return it as the
    // refusal when it is set.
    return std::nullopt;
}

// Builds one value per key, in customerKeys order, for both the insert and the update.
QVariantList customerValues(const ScriptContext &ctx)
{
    QVariantList values;
    for (const QString &k : customerKeys())
        values.append(ctx.field(k));
    return values;
}

} // namespace

STANDIN_SCRIPT("customers/addNewCust.php", addNewCustomer)
{
    ScriptReply refused;
    // signedIn fills `refused` with the reply to send when there is no valid session.
    const auto caller = ctx.signedIn(&refused);
    if (!caller)
        return refused;
    // The form is validated before anything is written, so a refusal leaves the table untouched.
    if (const auto problem = customerProblem(ctx, caller->accNum))
        return *problem;
    // One placeholder per key. The extra leading placeholder in the SQL is for accNum.
    QStringList marks;
    for (qsizetype i = 0; i < customerKeys().size(); ++i)
        marks << QStringLiteral("?");
    QVariantList values = customerValues(ctx);
    // accNum goes first because the column list starts with accNum.
    values.prepend(caller->accNum);
    // custStatus is written as the literal '1', the value enable_disable.php treats as enabled, so
    // a new customer starts enabled.
    QSqlQuery q = Sql::exec(ctx.db(),
                            QStringLiteral("INSERT INTO customers (accNum, %1, custStatus) VALUES (?, %2, '1')")
                                .arg(customerKeys().join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                            values);
    // The new row's id is sent back as text under custId_SID.
    return ScriptReply::success({{QStringLiteral("custId_SID"), q.lastInsertId().toString()}});
}

STANDIN_SCRIPT_IDS("customers/updateCustomer.php", "custId_SID={customers.custId_SID}")
STANDIN_SCRIPT("customers/updateCustomer.php", updateCustomer)
{
    ScriptReply refused;
    const auto caller = ctx.signedIn(&refused);
    if (!caller)
        return refused;
    // Ownership is checked before the form is validated. An id of another account is therefore
    // refused as missing, even when the fields are also invalid.
    const auto id = OwnedRow::id(ctx, QStringLiteral("custId_SID"), "customers", "custId_SID", caller->accNum);
    if (!id)
        return ScriptReply::refusal(QStringLiteral("No such customer in this account"));
    if (const auto problem = customerProblem(ctx, caller->accNum))
        return *problem;
    // Every column in customerKeys is rewritten on each update, not only the ones that changed.
    QStringList sets;
    for (const QString &k : customerKeys())
        sets << k + QStringLiteral(" = ?");
    QVariantList values = customerValues(ctx);
    // The id is appended last because it fills the WHERE placeholder after all the SET
    // placeholders.
    values << *id;
    Sql::exec(ctx.db(), QStringLiteral("UPDATE customers SET %1 WHERE custId_SID = ?").arg(sets.join(QStringLiteral(", "))),
              values);
    return ScriptReply::success();
}

// `action` "2" disables, "1" enables; asking for the state a customer is
// already in changes nothing and succeeds.
STANDIN_SCRIPT_IDS("customers/enable_disable.php", "custId_SID={customers.custId_SID}")
STANDIN_SCRIPT("customers/enable_disable.php", enableDisableCustomer)
{
    ScriptReply refused;
    const auto caller = ctx.signedIn(&refused);
    if (!caller)
        return refused;
    const auto id = OwnedRow::id(ctx, QStringLiteral("custId_SID"), "customers", "custId_SID", caller->accNum);
    if (!id)
        return ScriptReply::refusal(QStringLiteral("No such customer in this account"));
    const QString action = ctx.field(QStringLiteral("action"));
    // Any other action is refused before the write, so custStatus only ever receives "1" or "2"
    // from here.
    if (action != QLatin1String("1") && action != QLatin1String("2"))
        return ScriptReply::refusal(QStringLiteral("action must be 1 (enable) or 2 (disable)"));
    Sql::exec(ctx.db(), QStringLiteral("UPDATE customers SET custStatus = ? WHERE custId_SID = ?"), {action, *id});
    return ScriptReply::success();
}

// The logo is stored under IMGDATA/CUSTOMERS/ by a name of the server's own;
// the customer's old file stays, so an address once handed out never changes
// its picture.
STANDIN_SCRIPT_IDS("customers/updateCustomerImg.php", "custId_SID={customers.custId_SID}")
STANDIN_SCRIPT("customers/updateCustomerImg.php", updateCustomerImage)
{
    ScriptReply refused;
    const auto caller = ctx.signedIn(&refused);
    if (!caller)
        return refused;
    const auto id = OwnedRow::id(ctx, QStringLiteral("custId_SID"), "customers", "custId_SID", caller->accNum);
    if (!id)
        return ScriptReply::refusal(QStringLiteral("No such customer in this account"));
    QString problem;
    // save stores the file of the `logo` field under the CUSTOMERS folder with a name it chooses.
    // It returns that name, or no value with `problem` set, and that text becomes the refusal.
    const auto name = UploadedPicture::save(ctx, QStringLiteral("CUSTOMERS"), QStringLiteral("cust"), caller->accNum,
                                            QStringLiteral("logo"), &problem);
    if (!name)
        return ScriptReply::refusal(problem);
    // Only custImg changes. The reply carries the new name so the client can show the picture at
    // once.
    Sql::exec(ctx.db(), QStringLiteral("UPDATE customers SET custImg = ? WHERE custId_SID = ?"), {*name, *id});
    return ScriptReply::success({{QStringLiteral("custImg"), *name}});
}
