#include "BoxAccess.h"

#include "DebugLog.h"

#include "vessa.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>

namespace {
std::string utf8(const QString &text)
{
    return text.toStdString();
}

QString errorText(const std::exception_ptr &error)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return QString::fromStdString(e.what());
    } catch (...) {
    }
    return QStringLiteral("unknown error");
}

vessa::BoxValue toBox(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Bool:
        return vessa::BoxValue(value.toBool());
    case QJsonValue::Double:
        return vessa::BoxValue(value.toDouble());
    case QJsonValue::String:
        return vessa::BoxValue(utf8(value.toString()));
    case QJsonValue::Array: {
        const QJsonArray array = value.toArray();
        vessa::BoxList list;
        list.reserve(static_cast<std::size_t>(array.size()));
        for (const QJsonValue &item : array)
            list.push_back(toBox(item));
        return vessa::BoxValue(std::move(list));
    }
    case QJsonValue::Object: {
        const QJsonObject object = value.toObject();
        vessa::BoxMap map;
        map.reserve(static_cast<std::size_t>(object.size()));
        for (auto it = object.begin(); it != object.end(); ++it)
            map.set(vessa::BoxValue(utf8(it.key())), toBox(it.value()));
        return vessa::BoxValue(std::move(map));
    }
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        break;
    }
    return vessa::BoxValue();
}

QJsonValue toJson(const vessa::BoxValue &value)
{
    if (value.isBool())
        return value.asBool();
    if (value.isNumber())
        return value.asNumber();
    if (value.isText()) {
        const std::string_view text = value.asText();
        return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    }
    if (value.isList()) {
        QJsonArray array;
        for (const vessa::BoxValue &item : value.asList())
            array.append(toJson(item));
        return array;
    }
    if (value.isMap()) {
        QJsonObject object;
        for (const auto &[key, item] : value.asMap()) {
            if (key.isText()) {
                const std::string_view k = key.asText();
                object.insert(QString::fromUtf8(k.data(), static_cast<qsizetype>(k.size())), toJson(item));
            }
        }
        return object;
    }
    return QJsonValue(QJsonValue::Null);
}

vessa::BoxImpl *openBox(const QString &name)
{
    const std::string folded = utf8(name);
    if (!vessa::Vessa().isBoxOpen(folded))
        return nullptr;
    return &vessa::Vessa().box(folded);
}
} // namespace

void BoxAccess::open(const QString &name, const QObject *context, Ready ready, Failed failed)
{
    QPointer<const QObject> guard(context);
    try {
        vessa::Vessa()
            .openBox(utf8(name))
            .then([guard, ready](vessa::BoxImpl *) {
                if (guard && ready)
                    ready();
            })
            .onError([guard, failed](const std::exception_ptr &error) {
                if (guard && failed)
                    failed(errorText(error));
            });
    } catch (const std::exception &e) {
        if (failed)
            failed(QString::fromStdString(e.what()));
    }
}

std::optional<QJsonValue> BoxAccess::get(const QString &name, const QString &key)
{
    vessa::BoxImpl *box = openBox(name);
    const std::string k = utf8(key);
    if (!box || !box->containsKey(k))
        return std::nullopt;
    return toJson(box->get(k));
}

std::optional<qsizetype> BoxAccess::listLength(const QString &name, const QString &key)
{
    vessa::BoxImpl *box = openBox(name);
    const std::string k = utf8(key);
    if (!box || !box->containsKey(k))
        return std::nullopt;
    const vessa::BoxValue value = box->get(k);
    if (!value.isList())
        return std::nullopt;
    return static_cast<qsizetype>(value.asList().size());
}

void BoxAccess::put(const QString &name, const QString &key, const QJsonValue &value)
{
    vessa::BoxImpl *box = openBox(name);
    if (!box) {
        DebugLog::error(QStringLiteral("writing to box %1, which is not open").arg(name));
        return;
    }
    try {
        box->put(utf8(key), toBox(value)).onError([name](const std::exception_ptr &error) {
            DebugLog::error(QStringLiteral("writing to box %1: %2").arg(name, errorText(error)));
        });
    } catch (const std::exception &e) {
        DebugLog::error(QStringLiteral("writing to box %1: %2").arg(name, QString::fromStdString(e.what())));
    }
}

void BoxAccess::clear(const QString &name, Failed failed)
{
    vessa::BoxImpl *box = openBox(name);
    if (!box) {
        if (failed)
            failed(QStringLiteral("box %1 is not open").arg(name));
        return;
    }
    try {
        box->clear().onError([failed](const std::exception_ptr &error) {
            if (failed)
                failed(errorText(error));
        });
    } catch (const std::exception &e) {
        if (failed)
            failed(QString::fromStdString(e.what()));
    }
}
