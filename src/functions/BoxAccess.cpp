#include "BoxAccess.h"

#include "DebugLog.h"

#include "vessax.h"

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
    return vessax::toJson(box->get(k));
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
    put(name, key, vessax::fromJson(value));
}

void BoxAccess::put(const QString &name, const QString &key, vessa::BoxValue value)
{
    vessa::BoxImpl *box = openBox(name);
    if (!box) {
        DebugLog::error(QStringLiteral("writing to box %1, which is not open").arg(name));
        return;
    }
    try {
        box->put(utf8(key), std::move(value)).onError([name](const std::exception_ptr &error) {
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
