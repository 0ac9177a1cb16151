#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>

// Parameterised statements that throw SqlError instead of returning false.
class Sql
{
public:
    // Prepares, binds the values in order and runs the statement; the query
    // is positioned before its first row.
    static QSqlQuery exec(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {});

    // The first column of the first row, or an invalid QVariant when there is none.
    static QVariant scalar(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {});

    // A null QString binds as SQL NULL; record texts are never NULL, so it
    // goes in as the empty text.
    static QVariant bindable(const QVariant &value);

    // Identifier quoting for names that were checked against the schema.
    static QString quoted(const QString &identifier);
};
