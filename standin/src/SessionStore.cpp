#include "SessionStore.h"

#include "Sql.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QRandomGenerator>

QString SessionStore::tokenHash(const QString &token)
{
    return QString::fromLatin1(QCryptographicHash::hash(token.toUtf8(), QCryptographicHash::Sha256).toHex());
}

QString SessionStore::create(qint64 userNum, const QString &udid)
{
    QByteArray bytes(32, Qt::Uninitialized);
    for (char &c : bytes)
        c = char(QRandomGenerator::system()->bounded(256));
    const QString token = QString::fromLatin1(bytes.toHex());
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

std::optional<QString> SessionStore::levelIn(qint64 userNum, const QString &accNum) const
{
    bool ok = false;
    const qint64 acc = accNum.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    const QVariant level = Sql::scalar(
        m_db, QStringLiteral("SELECT accountLevel FROM memberships WHERE userNum = ? AND accNum = ?"), {userNum, acc});
    if (!level.isValid())
        return std::nullopt;
    return level.toString();
}
