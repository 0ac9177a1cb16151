#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariantList>

// Query rows as the client's records: JSON objects whose values are all texts.
class RecordRows
{
public:
    static QString text(const QVariant &value);
    static QJsonObject object(const QSqlRecord &row);
    // Every remaining row of the query.
    static QJsonArray array(QSqlQuery &query);

    // The rows of `sql` as the JSON text of array() above, byte for byte, but
    // written straight from SQLite: big lists spend their time otherwise in
    // QVariant and QJsonObject. Values bind as in Sql::exec; throws SqlError.
    static QByteArray jsonArray(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {});
};
