#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>

// What a business script answers: a JSON object, normally with HTTP 200.
struct ScriptReply
{
    ScriptReply(int status = 200, QJsonObject object = {}) : httpStatus(status), json(std::move(object)) {}

    int httpStatus = 200;
    QJsonObject json;
    // Members whose value is already JSON text (big lists written straight
    // from the database); they go out among the keys of `json` in its order.
    QList<QPair<QString, QByteArray>> jsonTexts;

    // `status` true plus the given keys.
    static ScriptReply success(QJsonObject keys = {})
    {
        keys.insert(QStringLiteral("status"), true);
        return {200, keys};
    }

    // `status` false with a message a person can read.
    static ScriptReply refusal(const QString &message)
    {
        return {200, QJsonObject{{QStringLiteral("status"), false},
                                 {QStringLiteral("message"), message}}};
    }

    // Adds or replaces a member with a value given as JSON text.
    void insertJsonText(const QString &key, QByteArray text);
    // Adds or replaces a member, as QJsonObject::insert does.
    void insert(const QString &key, const QJsonValue &value);
    void remove(const QString &key);

    // The compact JSON text of the whole object, as QJsonDocument writes it.
    QByteArray body() const;
};
