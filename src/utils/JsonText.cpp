/*
 * Turns JSON values into text for the client. Strings come out as they are, booleans as true or
 * false, and numbers with no fraction as whole numbers; other numbers go through
 * NumberText::shortest. Arrays and objects become compact JSON, and null or absent values become
 * "null". The record helpers choose what a null or missing key gives. objectRows and objectArray
 * keep only the rows that are objects and log each row they drop.
 */
#include "JsonText.h"

#include "DebugLog.h"
#include "NumberText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <algorithm>
#include <cmath>

QString JsonText::of(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double: {
        const double d = value.toDouble();
        // 9.007199254740992e15 is 2 to the 53rd. Below it, a double equal to its truncation is an
        // exact integer that fits a qint64, so 24.0 prints as "24".
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.007199254740992e15)
            return QString::number(static_cast<qint64>(d));
        return NumberText::shortest(d);
    }
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        break;
    }
    return QStringLiteral("null");
}

QString JsonText::of(const QJsonObject &record, const QString &key)
{
    return of(record.value(key));
}

QString JsonText::forField(const QJsonObject &record, const QString &key)
{
    const QJsonValue v = record.value(key);
    // Null or absent gives empty text here, where of() would give "null".
    return v.isNull() || v.isUndefined() ? QString() : of(v);
}

QString JsonText::orElse(const QJsonObject &record, const QString &key, const QString &fallback)
{
    const QJsonValue v = record.value(key);
    // Only null or absent falls back; a key present with "" or false is written out as such.
    return v.isNull() || v.isUndefined() ? fallback : of(v);
}

bool JsonText::isText(const QJsonObject &record, const QString &key)
{
    return record.value(key).isString();
}

bool JsonText::textIs(const QJsonObject &record, const QString &key, QLatin1StringView text)
{
    const QJsonValue v = record.value(key);
    return v.isString() && v.toString() == text;
}

QList<QJsonObject> JsonText::objectRows(const QJsonArray &rows, const QString &list)
{
    QList<QJsonObject> out;
    out.reserve(rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QJsonValue row = rows.at(i);
        // Rows keep their order. A non-object row is dropped and logged with its index and JSON
        // text, e.g. "orders: row 2 is not a record: 17".
        if (row.isObject())
            out.append(row.toObject());
        else
            DebugLog::write(list + QStringLiteral(": row ") + QString::number(i) + QStringLiteral(" is not a record: ")
                            + of(row));
    }
    return out;
}

QJsonArray JsonText::objectArray(const QJsonArray &rows, const QString &list)
{
    // When every row is already an object the array is returned as it is, with no copy and no log
    // lines; otherwise objectRows filters the rows and logs each one dropped.
    if (std::all_of(rows.begin(), rows.end(), [](const QJsonValueConstRef &v) { return v.isObject(); }))
        return rows;
    QJsonArray out;
    for (const QJsonObject &row : objectRows(rows, list))
        out.append(row);
    return out;
}
