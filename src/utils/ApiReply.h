#pragma once

#include "HttpResult.h"

#include <QJsonObject>
#include <QString>

// One business-server reply, decoded. Callers test it with the helper that
// matches their Part's success rule rather than poking at the JSON.
struct ApiReply
{
    QString script;
    HttpResult http;
    bool isJson = false;   // the body parsed as a JSON object
    QJsonObject json;

    static ApiReply from(const QString &script, const HttpResult &http);

    bool arrived() const { return http.arrived(); }
    bool timedOut() const { return http.failure == HttpResult::Failure::Timeout; }
    int status() const { return http.status; }
    bool isHttp200() const { return http.arrived() && http.status == 200; }

    // HTTP 200 and `status` the boolean true.
    bool succeeded() const;
    // HTTP 200 and `key` the boolean true (some scripts answer in `success`
    // or `result`).
    bool boolTrue(const QString &key) const;
    // HTTP 200 and `key` the text `text` (the version check's and the cart
    // uploads' "pass").
    bool textIs(const QString &key, const QString &text) const;
    // HTTP 200 and `key` holds a JSON boolean (some Parts fail when it does not).
    bool hasBool(const QString &key) const;

    QString text(const QString &key) const; // JsonText::of over the reply
    // What went wrong, for the debug log; empty when the reply succeeded.
    QString describeFailure() const;
    // Why the request did not go through, in words for the user: the
    // server's own words for a refusal (its "message", "response" or "error"
    // text) when it gave any. Empty when the reply succeeded.
    QString reasonForUser() const;
};
