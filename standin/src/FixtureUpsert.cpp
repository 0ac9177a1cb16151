/*
 * Inserts or replaces one row of a named table from a JSON object, and refuses anything the schema
 * does not know before any SQL runs. The table is checked against Schema's list, and each key
 * against the live column record, so only known names reach the quoted SQL text. Values go in
 * through bound placeholders. Failures come back as a status-false object, never as an exception.
 */
#include "FixtureUpsert.h"

#include "Schema.h"
#include "Sql.h"
#include "SqlError.h"

#include <QSqlRecord>
#include <QStringList>
#include <QVariantList>

namespace {

QJsonObject refused(const QString &message)
{
    return {{QStringLiteral("status"), false}, {QStringLiteral("message"), message}};
}

} // namespace

QJsonObject FixtureUpsert::run(const QSqlDatabase &db, const QString &table, const QJsonObject &row)
{
    if (!Schema::tableNames().contains(table))
        return refused(QStringLiteral("unknown table: ") + table);
    if (row.isEmpty())
        return refused(QStringLiteral("the row has no columns"));
    const QSqlRecord columns = db.record(table);
    QStringList names;
    QStringList marks;
    QVariantList values;
    for (auto it = row.begin(); it != row.end(); ++it) {
        if (columns.indexOf(it.key()) < 0)
            return refused(QStringLiteral("unknown column %1 of table %2").arg(it.key(), table));
        const QJsonValue v = it.value();
        if (v.isArray() || v.isObject())
            return refused(QStringLiteral("column %1 takes a text, a number, a boolean or null").arg(it.key()));
        names << Sql::quoted(it.key());
        marks << QStringLiteral("?");
        // True and false are stored as 1 and 0; strings, numbers and null pass through toVariant
        // unchanged.
        values << (v.isBool() ? QVariant(v.toBool() ? 1 : 0) : v.toVariant());
    }
    try {
        QSqlQuery q = Sql::exec(db,
                                QStringLiteral("INSERT OR REPLACE INTO %1 (%2) VALUES (%3)")
                                    .arg(Sql::quoted(table), names.join(u','), marks.join(u',')),
                                values);
        // With INSERT OR REPLACE, a row clashing on a unique key is replaced; the reply carries
        // lastInsertId as text.
        return {{QStringLiteral("status"), true}, {QStringLiteral("id"), q.lastInsertId().toString()}};
    } catch (const SqlError &e) {
        return refused(QString::fromStdString(e.what()));
    }
}
