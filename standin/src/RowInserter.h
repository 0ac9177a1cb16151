#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <QVariantList>

// One prepared INSERT, run many times: the demo data goes in through these.
class RowInserter
{
public:
    RowInserter(const QSqlDatabase &db, const QString &table, const QStringList &columns);
    // Binds the values in column order and returns the new row id.
    qint64 insert(const QVariantList &values);

private:
    QSqlQuery m_query;
    QString m_table;
    qsizetype m_columns;
};
