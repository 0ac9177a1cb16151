#include "ScriptRegistry.h"

#include "ScriptPath.h"

#include <cstdio>

ScriptRegistry &ScriptRegistry::instance()
{
    static ScriptRegistry registry;
    return registry;
}

void ScriptRegistry::add(const QString &path, Handler handler)
{
    const QString key = ScriptPath::normalise(path);
    if (m_handlers.contains(key))
        std::fprintf(stderr, "dovrelant-standin: script %s registered twice\n", qPrintable(key));
    m_handlers.insert(key, handler);
}

ScriptRegistry::Handler ScriptRegistry::find(const QString &path) const
{
    return m_handlers.value(ScriptPath::normalise(path), nullptr);
}

QStringList ScriptRegistry::paths() const
{
    QStringList keys = m_handlers.keys();
    keys.sort();
    return keys;
}
