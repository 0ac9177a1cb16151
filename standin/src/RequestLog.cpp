/*
 * Keeps a bounded, oldest-first record of requests. add() redacts sign-in tokens, charges each
 * entry for its script and field text at two bytes a character, and trims from the front. toJson()
 * filters the entries by normalised script.
 */
#include "RequestLog.h"

#include "ScriptPath.h"

#include <QJsonObject>

void RequestLog::add(const QString &script, const FormFields &fields)
{
    QList<FormFields::Field> kept = fields.list();
    // Counted in QChar bytes: script "a/b" with one field ("k","vv") costs (3+1+2)*2 = 12.
    qsizetype bytes = script.size() * qsizetype(sizeof(QChar));
    for (FormFields::Field &f : kept) {
        if (m_isSignInToken && m_isSignInToken(f.second))
            f.second = QLatin1String(redactedToken);
        bytes += (f.first.size() + f.second.size()) * qsizetype(sizeof(QChar));
    }
    Entry e{ScriptPath::normalise(script), FormFields(std::move(kept)), bytes};
    m_bytes += e.bytes;
    m_entries.push_back(std::move(e));
    // Drops from the front until both bounds hold. A single entry that alone passes maxBytes drops
    // itself as well.
    while (!m_entries.empty() && (qsizetype(m_entries.size()) > maxEntries || m_bytes > maxBytes)) {
        m_bytes -= m_entries.front().bytes;
        m_entries.pop_front();
    }
}

void RequestLog::clear()
{
    m_entries.clear();
    m_bytes = 0;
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
