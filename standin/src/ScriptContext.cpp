/*
 * Parses numeric ids from form text and checks a caller's session and account membership against
 * the shared state before a business script acts.
 */
#include "ScriptContext.h"

std::optional<qint64> ScriptContext::parseId(const QString &text)
{
    // At most 18 digits, so any accepted text fits in qint64, whose largest value has 19 digits;
    // "", "-5" and "12a" give nothing.
    if (text.isEmpty() || text.size() > 18)
        return std::nullopt;
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    return text.toLongLong();
}

std::optional<Caller> ScriptContext::signedIn(ScriptReply *refusal, bool needAccount) const
{
    const auto userNum = parseId(field(QStringLiteral("userNum")));
    if (!userNum
        || !m_state.sessions.isValid(field(QStringLiteral("token")), *userNum, field(QStringLiteral("udid")))) {
        *refusal = ScriptReply::refusal(QStringLiteral("Not signed in: the token does not match this user and device"));
        return std::nullopt;
    }
    Caller caller;
    caller.userNum = *userNum;
    if (!needAccount)
        return caller;
    // accNum is looked up as the raw text and read as a number only after a membership for it is
    // found.
    const QString accNum = field(QStringLiteral("accNum"));
    const auto level = m_state.sessions.levelIn(*userNum, accNum);
    if (!level) {
        *refusal = ScriptReply::refusal(QStringLiteral("This user has no access to account ") + accNum);
        return std::nullopt;
    }
    caller.accNum = accNum.toLongLong();
    caller.accountLevel = *level;
    return caller;
}
