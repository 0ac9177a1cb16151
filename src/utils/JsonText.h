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
// True when the key holds a JSON string.
bool isText(const QJsonObject &record, const QString &key);
}
