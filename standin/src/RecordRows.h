#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QSqlQuery>
#include <QSqlRecord>

// Query rows as the client's records: JSON objects whose values are all texts.
class RecordRows
{
public:
    static QString text(const QVariant &value);
    static QJsonObject object(const QSqlRecord &row);
    // Every remaining row of the query.
    static QJsonArray array(QSqlQuery &query);
};
