#pragma once

#include <QJsonObject>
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
// True when the key holds a JSON string.
bool isText(const QJsonObject &record, const QString &key);
}
