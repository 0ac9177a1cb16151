/*
 * Wraps one business-script HTTP result and parses its body once, as a JSON object, so callers can
 * ask success questions of it. Every predicate first requires that the result arrived with status
 * 200 and that the body is an object. A missing key, a wrong type or a non-200 answer therefore
 * all read as false. reasonForUser and describeFailure run the same checks in the same order: one
 * words the outcome for the user, the other names the script for the debug log.
 */
#include "ApiReply.h"

#include "JsonText.h"

#include <QJsonDocument>

ApiReply ApiReply::from(const QString &script, const HttpResult &http)
{
    ApiReply r;
    r.script = script;
    r.http = http;
    if (http.arrived()) {
        QJsonParseError err{};
        const auto doc = QJsonDocument::fromJson(http.utf8Body(), &err);
        // A body that parses as an array or a bare value leaves isJson false and json empty, so
        // every key lookup below fails.
        if (err.error == QJsonParseError::NoError && doc.isObject()) {
            r.isJson = true;
            r.json = doc.object();
        }
    }
    return r;
}

bool ApiReply::succeeded() const
{
    return boolTrue(QStringLiteral("status"));
}

bool ApiReply::boolTrue(const QString &key) const
{
    const auto v = json.value(key);
    return isHttp200() && isJson && v.isBool() && v.toBool();
}

bool ApiReply::textIs(const QString &key, const QString &value) const
{
    const auto v = json.value(key);
    return isHttp200() && isJson && v.isString() && v.toString() == value;
}

bool ApiReply::hasBool(const QString &key) const
{
    return isHttp200() && isJson && json.value(key).isBool();
}

QString ApiReply::text(const QString &key) const
{
    return JsonText::of(json, key);
}

QString ApiReply::reasonForUser() const
{
    if (!http.arrived())
        return timedOut() ? QStringLiteral("the server did not answer in time") : QStringLiteral("no answer from the server");
    if (http.status != 200)
        return QStringLiteral("the server answered %1").arg(http.status);
    // This check comes before succeeded(), so a reply without a boolean status is reported as
    // unreadable rather than as refused.
    if (!isJson || !json.value(QStringLiteral("status")).isBool())
        return QStringLiteral("the server's answer could not be read");
    if (succeeded())
        return {};
    // The first of these keys that holds non-blank text wins: for {"message": " ", "error": "Out
    // of stock"} the answer is "Out of stock".
    for (const char *key : {"message", "response", "error"}) {
        const QJsonValue v = json.value(QLatin1String(key));
        if (v.isString() && !v.toString().trimmed().isEmpty())
            return v.toString().trimmed();
    }
    return QStringLiteral("the server refused it");
}

QString ApiReply::describeFailure() const
{
    if (!http.arrived())
        return script + QStringLiteral(": ") + http.errorText;
    if (http.status != 200)
        return script + QStringLiteral(": HTTP ") + QString::number(http.status);
    if (!isJson)
        return script + QStringLiteral(": reply is not a JSON object");
    if (!json.value(QStringLiteral("status")).isBool())
        return script + QStringLiteral(": reply status is not a boolean");
    if (!succeeded())
        return script + QStringLiteral(": refused");
    return {};
}
