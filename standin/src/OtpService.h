#pragma once

#include <QSqlDatabase>
#include <QString>

#include <functional>

// One-time sign-in codes: four digits, kept only as a salted SHA-256 hash,
// valid for a limited time, good for one use and dead after too many wrong
// tries. A new code for a user kills that user's earlier codes.
class OtpService
{
public:
    using Clock = std::function<qint64()>; // milliseconds since 1970

    enum class Result { Accepted, Wrong, Expired, Exhausted, NoCode };

    static constexpr int maxWrongTries = 5;

    OtpService(QSqlDatabase db, int ttlSeconds, Clock clock = {});

    // Makes and stores a new code for the user and returns it in clear, once.
    QString issue(qint64 userNum);
    Result verify(qint64 userNum, const QString &code);

    static QString hash(const QString &salt, const QString &code);

private:
    qint64 now() const;

    QSqlDatabase m_db;
    int m_ttlSeconds;
    Clock m_clock;
};
