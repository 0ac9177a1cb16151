/*
 * Issues and checks four-digit one-time codes, stored as salted hashes in the otp_codes table.
 * issue retires any unused code of the user and inserts a new one, with an expiry taken from the
 * clock. verify looks only at the user's newest unused code. It refuses that code once it has
 * expired or after maxWrongTries misses, marks it used on a match and counts a miss otherwise. A
 * clock can be passed in so tests control expiry.
 */
#include "OtpService.h"

#include "Sql.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QRandomGenerator>

OtpService::OtpService(QSqlDatabase db, int ttlSeconds, Clock clock)
    : m_db(std::move(db)), m_ttlSeconds(ttlSeconds), m_clock(std::move(clock))
{
}

qint64 OtpService::now() const
{
    // Without a clock passed in, the current wall time in milliseconds is used.
    return m_clock ? m_clock() : QDateTime::currentMSecsSinceEpoch();
}

QString OtpService::hash(const QString &salt, const QString &code)
{
    return QString::fromLatin1(
        QCryptographicHash::hash((salt + u':' + code).toUtf8(), QCryptographicHash::Sha256).toHex());
}

QString OtpService::issue(qint64 userNum)
{
    auto *rng = QRandomGenerator::system();
    // bounded(10000) gives 0 to 9999, padded with zeros to four digits, so 7 becomes "0007".
    const QString code = QStringLiteral("%1").arg(rng->bounded(10000), 4, 10, QLatin1Char('0'));
    QByteArray saltBytes(16, Qt::Uninitialized);
    for (char &c : saltBytes)
        c = char(rng->bounded(256));
    // 16 random bytes become a salt of 32 hex characters.
    const QString salt = QString::fromLatin1(saltBytes.toHex());

    // Retiring earlier codes first leaves at most one live code per user, the one verify will
    // find.
    Sql::exec(m_db, QStringLiteral("UPDATE otp_codes SET used = 1 WHERE userNum = ? AND used = 0"), {userNum});
    Sql::exec(m_db,
              QStringLiteral("INSERT INTO otp_codes (userNum, salt, codeHash, expiresAtMs, wrongTries, used) "
                             "VALUES (?, ?, ?, ?, 0, 0)"),
              {userNum, salt, hash(salt, code), now() + qint64(m_ttlSeconds) * 1000});
    return code;
}

OtpService::Result OtpService::verify(qint64 userNum, const QString &code)
{
    QSqlQuery q = Sql::exec(m_db,
                            QStringLiteral("SELECT id, salt, codeHash, expiresAtMs, wrongTries FROM otp_codes "
                                           "WHERE userNum = ? AND used = 0 ORDER BY id DESC LIMIT 1"),
                            {userNum});
    if (!q.next())
        return Result::NoCode;
    const qint64 id = q.value(0).toLongLong();
    const QString salt = q.value(1).toString();
    const QByteArray stored = q.value(2).toString().toLatin1();
    const qint64 expiresAt = q.value(3).toLongLong();
    const int wrongTries = q.value(4).toInt();
    // finish releases the select before the same connection runs an UPDATE below.
    q.finish();

    // Expiry is checked before tries, so an expired code reports Expired even when its tries ran
    // out; neither case changes the row.
    if (now() >= expiresAt)
        return Result::Expired;
    if (wrongTries >= maxWrongTries)
        return Result::Exhausted;

    const QByteArray given = hash(salt, code).toLatin1();
    // Compare every byte so the time taken does not tell how much matched.
    unsigned char diff = stored.size() == given.size() ? 0 : 1;
    for (qsizetype i = 0; i < qMin(stored.size(), given.size()); ++i)
        diff |= static_cast<unsigned char>(stored[i] ^ given[i]);
    if (diff == 0) {
        Sql::exec(m_db, QStringLiteral("UPDATE otp_codes SET used = 1 WHERE id = ?"), {id});
        return Result::Accepted;
    }
    // A miss counts against this code; after the fifth wrong try, later calls answer Exhausted
    // even for the right code.
    Sql::exec(m_db, QStringLiteral("UPDATE otp_codes SET wrongTries = wrongTries + 1 WHERE id = ?"), {id});
    return Result::Wrong;
}
