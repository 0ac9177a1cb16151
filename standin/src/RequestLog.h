#pragma once

#include "FormFields.h"

#include <QJsonArray>
#include <QString>

#include <deque>
#include <functional>

// Every request to a script, the version check, the chat API and the
// pictures, in arrival order, for the tests' /__control/requests. Bounded:
// past maxEntries requests or maxBytes of field text the oldest go first.
// A value that is a live sign-in token is kept as redactedToken: whoever
// reads the record must not be able to sign in with what it shows.
class RequestLog
{
public:
    static constexpr qsizetype maxEntries = 20000;
    static constexpr qsizetype maxBytes = qsizetype(64) << 20;
    static constexpr char redactedToken[] = "[sign-in token]";

    using TokenCheck = std::function<bool(const QString &value)>;
    explicit RequestLog(TokenCheck isSignInToken = {}) : m_isSignInToken(std::move(isSignInToken)) {}

    void add(const QString &script, const FormFields &fields);
    void clear();
    // {"script": ..., "fields": [[key, value], ...]} for each request of
    // `script` (every request when it is empty).
    QJsonArray toJson(const QString &script) const;
    qsizetype size() const { return qsizetype(m_entries.size()); }

private:
    struct Entry
    {
        QString script;
        FormFields fields;
        qsizetype bytes = 0;
    };
    TokenCheck m_isSignInToken;
    std::deque<Entry> m_entries;
    qsizetype m_bytes = 0;
};
