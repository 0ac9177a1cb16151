#pragma once

#include "ScriptContext.h"
#include "ScriptReply.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// What a script needs of its caller, for the generated session test.
enum class ScriptAccess
{
    Open,    // no session: the sign-in steps themselves
    User,    // a signed-in user, no account
    Account, // a signed-in member of `accNum` (every script unless declared)
};

// The business scripts by path ("login.php", "invoices/getOpenOrders.php").
// Script files fill it through STANDIN_SCRIPT before main runs, and may
// declare the access a script needs and the form fields that carry ids of
// the account's records (see the macros below).
class ScriptRegistry
{
public:
    using Handler = ScriptReply (*)(ScriptContext &);
    // A form field and the text it is built from: "{table.column}" stands
    // for an id of a record of the account ("{invoices.invID_SID}"), and a
    // field may hold several inside other text (a JSON array of lines).
    using IdField = QPair<QString, QString>;

    static ScriptRegistry &instance();

    void add(const QString &path, Handler handler);
    Handler find(const QString &path) const;
    QStringList paths() const;

    void setAccess(const QString &path, ScriptAccess access);
    void addIdFields(const QString &path, const QList<IdField> &fields);
    ScriptAccess access(const QString &path) const;
    QList<IdField> idFields(const QString &path) const;

private:
    QHash<QString, Handler> m_handlers;
    QHash<QString, ScriptAccess> m_access;
    QHash<QString, QList<IdField>> m_idFields;
};

struct ScriptRegistrar
{
    ScriptRegistrar(const char *path, ScriptRegistry::Handler handler)
    {
        ScriptRegistry::instance().add(QString::fromLatin1(path), handler);
    }
    ScriptRegistrar(const char *path, ScriptAccess access)
    {
        ScriptRegistry::instance().setAccess(QString::fromLatin1(path), access);
    }
    ScriptRegistrar(const char *path, std::initializer_list<const char *> idFields);
};

// Defines and registers one script handler:
//   STANDIN_SCRIPT("invoices/getOpenOrders.php", getOpenOrders) { ... return ScriptReply::success(...); }
// The body sees `ScriptContext &ctx`.
#define STANDIN_SCRIPT(path, name)                                                                    \
    static ScriptReply name(ScriptContext &ctx);                                                      \
    static const ScriptRegistrar name##Registrar(path, &name);                                        \
    static ScriptReply name(ScriptContext &ctx)

#define STANDIN_CONCAT2(a, b) a##b
#define STANDIN_CONCAT(a, b) STANDIN_CONCAT2(a, b)
// Declares the access of a script that is not for members of an account only:
//   STANDIN_SCRIPT_ACCESS("getAccounts.php", ScriptAccess::User)
#define STANDIN_SCRIPT_ACCESS(path, access)                                                           \
    static const ScriptRegistrar STANDIN_CONCAT(scriptAccess_, __LINE__)(path, access);
// Declares the fields of a script that carry ids of the account's records, so
// the session test can send another account's ids:
//   STANDIN_SCRIPT_IDS("invoices/assignDriver.php", "invID_SID={invoices.invID_SID}",
//                      "driver_ID={drivers.driver_ID}")
#define STANDIN_SCRIPT_IDS(path, ...)                                                                 \
    static const ScriptRegistrar STANDIN_CONCAT(scriptIds_, __LINE__)(path, {__VA_ARGS__});
