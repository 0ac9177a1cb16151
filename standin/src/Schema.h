#pragma once

#include <QSqlDatabase>
#include <QStringList>

// The stand-in's tables. Column names are the record keys the client reads,
// so a reply row is mostly `SELECT *` turned into texts.
class Schema
{
public:
    // Creates every table, index and view that is missing.
    static void create(const QSqlDatabase &db);
    // The tables a test may write through /__control/upsert.
    static QStringList tableNames();
};
