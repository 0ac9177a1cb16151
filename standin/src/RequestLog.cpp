#include "RequestLog.h"

#include "ScriptPath.h"

#include <QJsonObject>

void RequestLog::add(const QString &script, const FormFields &fields)
{
    m_entries.append({ScriptPath::normalise(script), fields});
}

QJsonArray RequestLog::toJson(const QString &script) const
{
    const QString wanted = ScriptPath::normalise(script);
    QJsonArray out;
    for (const Entry &e : m_entries) {
        if (!wanted.isEmpty() && e.script != wanted)
            continue;
        QJsonArray fields;
        for (const FormFields::Field &f : e.fields.list())
            fields.append(QJsonArray{f.first, f.second});
        out.append(QJsonObject{{QStringLiteral("script"), e.script}, {QStringLiteral("fields"), fields}});
    }
    return out;
}
