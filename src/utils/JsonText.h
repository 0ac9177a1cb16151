#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QJsonValue>
#include <QString>

// Record values turned into text the way screens show them: a missing key or
// a JSON null is "null", booleans "true"/"false", whole numbers without a
// decimal point.
namespace JsonText {
QString of(const QJsonValue &value);
QString of(const QJsonObject &record, const QString &key);
// The text a form field starts with: the value's text, but empty where the
// record lacks the key or holds null, so the word "null" is never sent back.
QString forField(const QJsonObject &record, const QString &key);
// The value's text, or `fallback` where the record lacks the key or holds null.
QString orElse(const QJsonObject &record, const QString &key, const QString &fallback);
// True when the key holds a JSON string.
bool isText(const QJsonObject &record, const QString &key);
// True when the key holds exactly this JSON string: the number 1 is not the
// text "1", so a status kept as a number matches no list.
bool textIs(const QJsonObject &record, const QString &key, QLatin1StringView text);
// The rows of a list that are JSON objects, in order. Any other row (a text,
// a null, an array) is left out and written to the debug log under `list`,
// so it never becomes a card of "null" or a request for an id of "null".
QList<QJsonObject> objectRows(const QJsonArray &rows, const QString &list);
// The same as an array; the array itself (no copy) when every row is a record.
QJsonArray objectArray(const QJsonArray &rows, const QString &list);
}
