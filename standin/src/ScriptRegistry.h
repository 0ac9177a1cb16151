#pragma once

#include "ScriptContext.h"
#include "ScriptReply.h"

#include <QHash>
#include <QString>
#include <QStringList>

// The business scripts by path ("login.php", "invoices/getOpenOrders.php").
// Script files fill it through STANDIN_SCRIPT before main runs.
class ScriptRegistry
{
public:
    using Handler = ScriptReply (*)(ScriptContext &);

    static ScriptRegistry &instance();

    void add(const QString &path, Handler handler);
    Handler find(const QString &path) const;
    QStringList paths() const;

private:
    QHash<QString, Handler> m_handlers;
};

struct ScriptRegistrar
{
    ScriptRegistrar(const char *path, ScriptRegistry::Handler handler)
    {
        ScriptRegistry::instance().add(QString::fromLatin1(path), handler);
    }
};

// Defines and registers one script handler:
//   STANDIN_SCRIPT("invoices/getOpenOrders.php", getOpenOrders) { ... return ScriptReply::success(...); }
// The body sees `ScriptContext &ctx`.
#define STANDIN_SCRIPT(path, name)                                                                    \
    static ScriptReply name(ScriptContext &ctx);                                                      \
    static const ScriptRegistrar name##Registrar(path, &name);                                        \
    static ScriptReply name(ScriptContext &ctx)
