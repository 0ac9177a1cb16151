/*
 * Keeps script handlers, access levels and id fields in three hashes keyed by the normalised path,
 * so "/x.php" and "x.php" name one script; registrars fill them during static initialisation.
 */
#include "ScriptRegistry.h"

#include "ScriptPath.h"

#include <cstdio>

ScriptRegistry &ScriptRegistry::instance()
{
    // A function-local static is built on first use, so registrars in other files reach it
    // whatever their initialisation order.
    static ScriptRegistry registry;
    return registry;
}

void ScriptRegistry::add(const QString &path, Handler handler)
{
    const QString key = ScriptPath::normalise(path);
    // A second handler for the same path is reported and then replaces the first.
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

void ScriptRegistry::setAccess(const QString &path, ScriptAccess access)
{
    m_access.insert(ScriptPath::normalise(path), access);
}

void ScriptRegistry::addIdFields(const QString &path, const QList<IdField> &fields)
{
    m_idFields[ScriptPath::normalise(path)].append(fields);
}

ScriptAccess ScriptRegistry::access(const QString &path) const
{
    return m_access.value(ScriptPath::normalise(path), ScriptAccess::Account);
}

QList<ScriptRegistry::IdField> ScriptRegistry::idFields(const QString &path) const
{
    return m_idFields.value(ScriptPath::normalise(path));
}

ScriptRegistrar::ScriptRegistrar(const char *path, std::initializer_list<const char *> idFields)
{
    QList<ScriptRegistry::IdField> fields;
    for (const char *f : idFields) {
        const QString text = QString::fromUtf8(f);
        const qsizetype eq = text.indexOf(u'=');
        // Split at the first '=': "invID_SID={invoices.invID_SID}" gives field "invID_SID"; with
        // no '=', indexOf is -1 and both parts are the whole text.
        fields.append({text.left(eq), text.mid(eq + 1)});
    }
    ScriptRegistry::instance().addIdFields(QString::fromLatin1(path), fields);
}
