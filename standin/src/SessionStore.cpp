/*
 * Issues sign-in tokens and checks them against the sessions table. The table holds only the
 * SHA-256 hex digest of each token, with its user and udid; create returns the raw token once and
 * never stores it. isValid needs the hash, user and udid all to match, while isToken needs only
 * the hash. levelIn reads a user's accountLevel from memberships. Every query goes through Sql, so
 * a database failure throws SqlError instead of reading as "not found".
 */
#include "SessionStore.h"

#include "RandomHex.h"
#include "Sql.h"

#include <QCryptographicHash>
#include <QDateTime>

#include <algorithm>

QString SessionStore::tokenHash(const QString &token)
{
    // The same token text always gives the same lower-case hex digest, so lookups compare digests
    // and never the token itself.
    return QString::fromLatin1(QCryptographicHash::hash(token.toUtf8(), QCryptographicHash::Sha256).toHex());
}

QString SessionStore::create(qint64 userNum, const QString &udid)
{
    const QString token = QString::fromLatin1(RandomHex::make());
    Sql::exec(m_db,
              QStringLiteral("INSERT INTO sessions (tokenHash, userNum, udid, created_AT) VALUES (?, ?, ?, ?)"),
              {tokenHash(token), userNum, udid,
               QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))});
    return token;
}

bool SessionStore::isValid(const QString &token, qint64 userNum, const QString &udid) const
{
    if (token.isEmpty())
        return false;
    return Sql::scalar(m_db,
                       QStringLiteral("SELECT 1 FROM sessions WHERE tokenHash = ? AND userNum = ? AND udid = ?"),
                       {tokenHash(token), userNum, udid})
        .isValid();
}

bool SessionStore::isToken(const QString &text) const
{
    // Tokens are 64 lower-case hex digits: anything else is not looked up.
    const auto hex = [](QChar c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f'); };
    if (text.size() != 64 || !std::all_of(text.cbegin(), text.cend(), hex))
        return false;
    return Sql::scalar(m_db, QStringLiteral("SELECT 1 FROM sessions WHERE tokenHash = ?"), {tokenHash(text)}).isValid();
}

std::optional<QString> SessionStore::levelIn(qint64 userNum, const QString &accNum) const
{
    bool ok = false;
    // An accNum that is not a whole number, such as "12a" or the empty text, returns nothing
    // without running a query.
    const qint64 acc = accNum.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    const QVariant level = Sql::scalar(
        m_db, QStringLiteral("SELECT accountLevel FROM memberships WHERE userNum = ? AND accNum = ?"), {userNum, acc});
    if (!level.isValid())
        return std::nullopt;
    return level.toString();
}
