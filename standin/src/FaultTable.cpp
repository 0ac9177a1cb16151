/*
 * Keeps test faults keyed by normalised script path and hands them out, dropping a one-shot fault
 * once it is taken.
 */
#include "FaultTable.h"

#include "ScriptPath.h"

void FaultTable::set(const QString &script, const Fault &fault)
{
    m_faults.insert(ScriptPath::normalise(script), fault);
}

std::optional<Fault> FaultTable::take(const QString &script)
{
    const QString key = ScriptPath::normalise(script);
    auto it = m_faults.find(key);
    if (it == m_faults.end())
        return std::nullopt;
    Fault f = it.value();
    if (f.once)
        m_faults.erase(it);
    return f;
}

std::optional<Fault> FaultTable::takeNearest(const QString &path)
{
    QString key = ScriptPath::normalise(path);
    for (;;) {
        if (m_faults.contains(key))
            return take(key);
        // Each pass climbs one folder, skipping a trailing slash: a/b/c, then a/b/, then a/, then
        // nothing, so a fault set on a folder covers the paths beneath it.
        const qsizetype slash = key.lastIndexOf(u'/', key.endsWith(u'/') ? -2 : -1);
        if (slash < 0)
            return std::nullopt;
        key.truncate(slash + 1);
    }
}
