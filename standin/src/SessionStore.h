#pragma once

#include <QSqlDatabase>
#include <QString>

#include <optional>

// Sign-in tokens, bound to the user and the device (udid) they were made for.
// Only a hash of each token is stored.
class SessionStore
{
public:
    explicit SessionStore(QSqlDatabase db) : m_db(std::move(db)) {}

    QString create(qint64 userNum, const QString &udid);
    bool isValid(const QString &token, qint64 userNum, const QString &udid) const;
    // Whether `text` is a token this server made and still honours, for anyone.
    bool isToken(const QString &text) const;
    // The user's level in the account, when the user belongs to it.
    std::optional<QString> levelIn(qint64 userNum, const QString &accNum) const;

    static QString tokenHash(const QString &token);

private:
    QSqlDatabase m_db;
};
