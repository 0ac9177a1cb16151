#include "BoxAccess.h"

#include "DebugLog.h"
#include "OffThread.h"

#include "background_put.h"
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

std::optional<vessa::BoxValue> BoxAccess::value(const QString &name, const QString &key)
{
    const std::string box = utf8(name);
    const std::string k = utf8(key);
    if (vessax::BackgroundPut::busy(box)) {
        // Being written on a worker: what it writes is in the view; anything
        // else waits for the worker.
        if (const vessa::BoxValue *v = vessax::BackgroundPut::peek(box, k))
            return *v;
        vessax::BackgroundPut::finish(box);
    }
    vessa::BoxImpl *open = openBox(name);
    if (!open || !open->containsKey(k))
        return std::nullopt;
    return open->get(k);
}

std::optional<QJsonValue> BoxAccess::get(const QString &name, const QString &key)
{
    const auto v = value(name, key);
    if (!v)
        return std::nullopt;
    return vessax::toJson(*v);
}

QJsonValue BoxAccess::member(const vessa::BoxValue &record, std::string_view key)
{
    const vessa::BoxValue *v = record.isMap() ? record.asMap().find(key) : nullptr;
    return v ? vessax::toJson(*v) : QJsonValue(QJsonValue::Undefined);
}

void BoxAccess::getOffThread(const QString &name, const QString &key, const QObject *context,
                             std::function<void(const std::optional<QJsonValue> &value)> done)
{
    OffThread::run<std::optional<QJsonValue>>(
        context,
        [stored = value(name, key)]() -> std::optional<QJsonValue> {
            if (!stored)
                return std::nullopt;
            return vessax::toJson(*stored);
        },
        std::move(done));
}

std::optional<qsizetype> BoxAccess::listLength(const QString &name, const QString &key)
{
    const auto v = value(name, key);
    if (!v || !v->isList())
        return std::nullopt;
    return static_cast<qsizetype>(v->asList().size());
}

void BoxAccess::putInBackground(const QString &name, std::vector<std::pair<std::string, vessa::BoxValue>> entries,
                                std::function<void()> written)
{
    vessa::BoxImpl *box = openBox(name);
    if (!box) {
        DebugLog::error(QStringLiteral("writing to box %1, which is not open").arg(name));
        return;
    }
    vessax::BackgroundPut::start(*box, std::move(entries), [name](const std::string &error) {
        DebugLog::error(QStringLiteral("writing to box %1: %2").arg(name, QString::fromStdString(error)));
    }, std::move(written));
}

void BoxAccess::put(const QString &name, const QString &key, const QJsonValue &value)
{
    put(name, key, vessax::fromJson(value));
}

void BoxAccess::put(const QString &name, const QString &key, vessa::BoxValue value)
{
    if (vessax::BackgroundPut::busy(utf8(name))) {
        vessax::BackgroundPut::putLater(utf8(name), utf8(key), std::move(value), [name](const std::string &error) {
            DebugLog::error(QStringLiteral("writing to box %1: %2").arg(name, QString::fromStdString(error)));
        });
        return;
    }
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
    if (vessax::BackgroundPut::busy(utf8(name))) {
        vessax::BackgroundPut::clearLater(utf8(name), [failed](const std::string &error) {
            if (failed)
                failed(QString::fromStdString(error));
        });
        return;
    }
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
