#pragma once

#include <QJsonArray>
#include <QSqlDatabase>
#include <QString>

// What the control routes tell a test about the registered scripts, so that
// the session test is generated from the registry instead of written per
// script, and a digest of the data that tells whether a request changed any.
class ScriptDirectory
{
public:
    // [{"script":..., "access":"open"|"user"|"account",
    //   "ids":[[field, value, pattern], ...]}] with each "{table.column}" of
    // the declared id fields' patterns filled with an id of a record of
    // account `accNum`; "missing" lists the placeholders that account has no
    // record for.
    static QJsonArray scripts(const QSqlDatabase &db, qint64 accNum);
    // SHA-256 over every row of every table, in hex.
    static QString digest(const QSqlDatabase &db);
};
