#include "RecordRows.h"

#include <QVariant>

QString RecordRows::text(const QVariant &value)
{
    if (value.isNull())
        return QString();
    if (value.typeId() == QMetaType::Double)
        return QString::number(value.toDouble(), 'f', 2);
    return value.toString();
}

QJsonObject RecordRows::object(const QSqlRecord &row)
{
    QJsonObject o;
    for (int i = 0; i < row.count(); ++i)
        o.insert(row.fieldName(i), text(row.value(i)));
    return o;
}

QJsonArray RecordRows::array(QSqlQuery &query)
{
    QJsonArray rows;
    while (query.next())
        rows.append(object(query.record()));
    return rows;
}
