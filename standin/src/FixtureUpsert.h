#pragma once

#include <QJsonObject>
#include <QSqlDatabase>

// Inserts or replaces one row of a schema table for a test. The table and
// every column are checked against the schema; values are bound.
class FixtureUpsert
{
public:
    // {"status": true, "id": "<row id>"} or {"status": false, "message": ...}.
    static QJsonObject run(const QSqlDatabase &db, const QString &table, const QJsonObject &row);
};
