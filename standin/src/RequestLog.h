#pragma once

#include "FormFields.h"

#include <QJsonArray>
#include <QList>
#include <QString>

// Every request to a script, the version check and the chat API, in
// arrival order, for the tests' /__control/requests.
class RequestLog
{
public:
    void add(const QString &script, const FormFields &fields);
    void clear() { m_entries.clear(); }
    // {"script": ..., "fields": [[key, value], ...]} for each request of
    // `script` (every request when it is empty).
    QJsonArray toJson(const QString &script) const;

private:
    struct Entry
    {
        QString script;
        FormFields fields;
    };
    QList<Entry> m_entries;
};
