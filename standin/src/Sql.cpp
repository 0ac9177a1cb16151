/*
 * Wraps QSqlQuery so that every statement is prepared and its values bound by position. A failed
 * prepare or exec throws SqlError carrying the driver's message and the SQL text.
 */
#include "Sql.h"

#include "SqlError.h"

#include <QSqlError>

QSqlQuery Sql::exec(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw SqlError(("prepare failed: " + q.lastError().text() + " in " + sql).toStdString());
    for (const QVariant &v : values)
        q.addBindValue(bindable(v));
    if (!q.exec())
        throw SqlError(("exec failed: " + q.lastError().text() + " in " + sql).toStdString());
    return q;
}

QVariant Sql::scalar(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    QSqlQuery q = exec(db, sql, values);
    // When no row comes back the result is an invalid QVariant, so isValid() on the result tells
    // whether any row matched.
    return q.next() ? q.value(0) : QVariant();
}

QString Sql::quoted(const QString &identifier)
{
    QString s = identifier;
    s.replace(u'"', QStringLiteral("\"\""));
    return u'"' + s + u'"';
}

QVariant Sql::bindable(const QVariant &value)
{
    // Only a null string is changed; an empty non-null string and values of every other type pass
    // through as given.
    if (value.typeId() == QMetaType::QString && value.toString().isNull())
        return QVariant(QStringLiteral(""));
    return value;
}
