/*
 * Prepares one positional INSERT for a table and column list when constructed, then binds and runs
 * it once per row, throwing SqlError when preparing fails, the value count is wrong or execution
 * fails.
 */
#include "RowInserter.h"

#include "Sql.h"
#include "SqlError.h"

#include <QSqlError>

RowInserter::RowInserter(const QSqlDatabase &db, const QString &table, const QStringList &columns)
    : m_query(db), m_table(table), m_columns(columns.size())
{
    QStringList quoted;
    QStringList marks;
    for (const QString &c : columns) {
        quoted << Sql::quoted(c);
        marks << QStringLiteral("?");
    }
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(Sql::quoted(table), quoted.join(u','), marks.join(u','));
    if (!m_query.prepare(sql))
        throw SqlError(("prepare failed: " + m_query.lastError().text() + " in " + sql).toStdString());
}

qint64 RowInserter::insert(const QVariantList &values)
{
    // The prepared statement has exactly one ? per constructor column, so the count is checked
    // before any binding.
    if (values.size() != m_columns)
        throw SqlError(("wrong number of values for " + m_table).toStdString());
    for (int i = 0; i < values.size(); ++i)
        m_query.bindValue(i, Sql::bindable(values[i]));
    if (!m_query.exec())
        throw SqlError(("insert into " + m_table + " failed: " + m_query.lastError().text()).toStdString());
    return m_query.lastInsertId().toLongLong();
}
