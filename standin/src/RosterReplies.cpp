/*
 * Builds the roster scripts' answers and finds their caller.
 */
#include "RosterReplies.h"

#include <QJsonObject>

ScriptReply RosterReplies::refused(const QString &why)
{
    return {200, QJsonObject{{QStringLiteral("status"), false}, {QStringLiteral("result"), why}}};
}

ScriptReply RosterReplies::accepted(const QString &what)
{
    return ScriptReply::success({{QStringLiteral("result"), what}});
}

std::optional<Caller> RosterReplies::caller(const ScriptContext &ctx, ScriptReply *refusal)
{
    ScriptReply ignored;
    // Two calls give two refusals: the session refusal when the call with false fails, and the
    // account refusal when the plain call yields no member. The context's own replies are ignored.
    if (!ctx.signedIn(&ignored, false)) {
        *refusal = refused(QStringLiteral("Invalid session"));
        return std::nullopt;
    }
    auto member = ctx.signedIn(&ignored);
    if (!member)
        *refusal = refused(QStringLiteral("No access to this account"));
    return member;
}
