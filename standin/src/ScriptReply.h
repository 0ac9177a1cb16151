#pragma once

#include <QJsonObject>
#include <QString>

// What a business script answers: a JSON object, normally with HTTP 200.
struct ScriptReply
{
    int httpStatus = 200;
    QJsonObject json;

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
};
