// Sign-in: e-mail, one-time code, sign-in token and the user's accounts.

#include "RecordRows.h"
#include "ScriptRegistry.h"
#include "Sql.h"

#include <cstdio>

STANDIN_SCRIPT_ACCESS("login.php", ScriptAccess::Open)
STANDIN_SCRIPT("login.php", login)
{
    const QString email = ctx.field(QStringLiteral("email")).trimmed();
    QSqlQuery q = Sql::exec(ctx.db(),
                            QStringLiteral("SELECT userNum, name FROM users WHERE email = ? AND status = '1'"), {email});
    // An empty address and an unknown one get the same refusal. The query runs either way, so its
    // row is read only when the address is non-empty.
    if (email.isEmpty() || !q.next())
        return ScriptReply::refusal(QStringLiteral("No user with this e-mail address"));
    const qint64 userNum = q.value(0).toLongLong();
    const QString name = q.value(1).toString();
    // The query is released before a code is issued.
    q.finish();

    // The code belongs to the user number, not the address.
    const QString code = ctx.state().otp.issue(userNum);
    // Stands in for the e-mail the real server would send.
    std::printf("One-time code for %s: %s\n", qPrintable(email), qPrintable(code));
    std::fflush(stdout);
    // Kept only with the control option, keyed by the lower-cased address, so finding it does not
    // depend on how the address was typed.
    if (ctx.state().options.control)
        ctx.state().lastCodes.insert(email.toLower(), code);
    return ScriptReply::success({{QStringLiteral("userNum"), QString::number(userNum)},
                                 {QStringLiteral("name"), name},
                                 {QStringLiteral("message"), QStringLiteral("A code was sent to your e-mail address")}});
}

STANDIN_SCRIPT_ACCESS("VerifyOtp.php", ScriptAccess::Open)
STANDIN_SCRIPT("VerifyOtp.php", verifyOtp)
{
    const auto userNum = ScriptContext::parseId(ctx.field(QStringLiteral("userNum")));
    const QString code = ctx.field(QStringLiteral("code"));
    // A missing or unparseable user number is refused before any code is checked.
    if (!userNum)
        return ScriptReply::refusal(QStringLiteral("Unknown user"));
    // Only an accepted code creates a session, bound to the request's udid field.
    switch (ctx.state().otp.verify(*userNum, code)) {
    case OtpService::Result::Accepted:
        return ScriptReply::success(
            {{QStringLiteral("token"), ctx.state().sessions.create(*userNum, ctx.field(QStringLiteral("udid")))}});
    case OtpService::Result::Wrong:
        return ScriptReply::refusal(QStringLiteral("The code is wrong"));
    case OtpService::Result::Expired:
        return ScriptReply::refusal(QStringLiteral("The code has expired; sign in again for a new one"));
    case OtpService::Result::Exhausted:
        return ScriptReply::refusal(QStringLiteral("Too many wrong codes; sign in again for a new one"));
    // NoCode, like any result not listed, falls through to the refusal after the switch.
    case OtpService::Result::NoCode:
        break;
    }
    return ScriptReply::refusal(QStringLiteral("No code is waiting; sign in again for a new one"));
}

STANDIN_SCRIPT_ACCESS("getAccounts.php", ScriptAccess::User)
STANDIN_SCRIPT("getAccounts.php", getAccounts)
{
    ScriptReply refused;
    const auto caller = ctx.signedIn(&refused, false);
    // On failure signedIn has filled `refused`, which is returned as it stands.
    if (!caller)
        return refused;
    // Lists every account the caller is a member of, with its level, in account-number order.
    QSqlQuery q = Sql::exec(ctx.db(),
                            QStringLiteral("SELECT a.Name, a.accNum, m.accountLevel, a.addr, a.companyLogo "
                                           "FROM memberships m JOIN accounts a ON a.accNum = m.accNum "
                                           "WHERE m.userNum = ? ORDER BY a.accNum"),
                            {caller->userNum});
    return ScriptReply::success({{QStringLiteral("accData"), RecordRows::array(q)}});
}
