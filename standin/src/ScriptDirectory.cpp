/*
 * Describes the registered scripts and fingerprints the data for the control routes. scripts walks
 * the registry in sorted path order and fills each {table.column} placeholder with the account's
 * first id, found by firstId, which only accepts names the schema knows. digest hashes every row
 * of every table and keeps the result in one static cache entry until the connection or its change
 * counters differ.
 */
#include "ScriptDirectory.h"

#include "Schema.h"
#include "ScriptRegistry.h"
#include "Sql.h"

#include <QCryptographicHash>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSqlRecord>

namespace {

QString accessName(ScriptAccess access)
{
    switch (access) {
    case ScriptAccess::Open: return QStringLiteral("open");
    case ScriptAccess::User: return QStringLiteral("user");
    // Account falls out of the switch to the shared return, which also gives "account" for any
    // other value.
    case ScriptAccess::Account: break;
    }
    return QStringLiteral("account");
}

// The first id of the account's records in table.column; names come from
// the script files and are still checked against the schema.
QString firstId(const QSqlDatabase &db, const QString &table, const QString &column, qint64 accNum)
{
    // Table and column are checked against the schema list and the live record before being
    // spliced into SQL, since bound values cannot stand for identifiers; an unknown name or a
    // table without accNum gives an empty text.
    if (!Schema::tableNames().contains(table))
        return {};
    const QSqlRecord columns = db.record(table);
    if (columns.indexOf(column) < 0 || columns.indexOf(QStringLiteral("accNum")) < 0)
        return {};
    return Sql::scalar(db,
                       QStringLiteral("SELECT %1 FROM %2 WHERE accNum = ? ORDER BY rowid LIMIT 1")
                           .arg(Sql::quoted(column), Sql::quoted(table)),
                       {accNum})
        .toString();
}

} // namespace

QJsonArray ScriptDirectory::scripts(const QSqlDatabase &db, qint64 accNum)
{
    static const QRegularExpression placeholder(QStringLiteral(R"(\{(\w+)\.(\w+)\})"));
    const ScriptRegistry &registry = ScriptRegistry::instance();
    QJsonArray out;
    for (const QString &path : registry.paths()) {
        QJsonArray ids;
        QJsonArray missing;
        for (const auto &[field, pattern] : registry.idFields(path)) {
            QString value = pattern;
            // Matches come from the unchanged pattern while value is rewritten. With pattern
            // "{invoices.invID_SID}" and the account's first invoice id 42, value becomes "42".
            // With an empty id the placeholder is listed as missing and removed from value.
            for (const QRegularExpressionMatch &m : placeholder.globalMatch(pattern)) {
                const QString id = firstId(db, m.captured(1), m.captured(2), accNum);
                if (id.isEmpty())
                    missing.append(m.captured(0));
                value.replace(m.captured(0), id);
            }
            ids.append(QJsonArray{field, value, pattern});
        }
        out.append(QJsonObject{{QStringLiteral("script"), path},
                               {QStringLiteral("access"), accessName(registry.access(path))},
                               {QStringLiteral("ids"), ids},
                               {QStringLiteral("missing"), missing}});
    }
    return out;
}

QString ScriptDirectory::digest(const QSqlDatabase &db)
{
    // Hashing every table is costly and the session tests ask before and after
    // each of hundreds of requests: keep the last digest while no row has been
    // written, by this connection (total_changes) or by another (data_version).
    struct Cached
    {
        QString connection;
        QVariant changes, version;
        QString digest;
    };
    static Cached cached;
    const QVariant changes = Sql::scalar(db, QStringLiteral("SELECT total_changes()"));
    const QVariant version = Sql::scalar(db, QStringLiteral("PRAGMA data_version"));
    // Reused only when all three agree: another connection name, a write through this connection
    // or a commit by another connection forces a new hash.
    if (!cached.digest.isEmpty() && cached.connection == db.connectionName() && cached.changes == changes
        && cached.version == version)
        return cached.digest;

    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const QString &table : Schema::tableNames()) {
        hash.addData(table.toUtf8());
        QSqlQuery q = Sql::exec(db, QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(Sql::quoted(table)));
        const int columns = q.record().count();
        while (q.next()) {
            for (int i = 0; i < columns; ++i) {
                hash.addData(q.value(i).toString().toUtf8());
                // A unit separator after each field and a record separator after each row keep
                // ("ab","c") and ("a","bc") from hashing alike; the table name goes in first, so
                // equal rows in different tables still differ.
                hash.addData(QByteArrayView("\x1f", 1));
            }
            hash.addData(QByteArrayView("\x1e", 1));
        }
    }
    cached = {db.connectionName(), changes, version, QString::fromLatin1(hash.result().toHex())};
    return cached.digest;
}
