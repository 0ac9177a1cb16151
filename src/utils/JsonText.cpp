#include "JsonText.h"

#include "NumberText.h"

#include <QJsonArray>
#include <QJsonDocument>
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
    return v.isNull() || v.isUndefined() ? QString() : of(v);
}

bool JsonText::isText(const QJsonObject &record, const QString &key)
{
    return record.value(key).isString();
}
