/*
 * Wraps the named-box store for the window's thread. Each call turns names and keys into
 * std::string and reaches a box through freeBox, so a box under a background put is waited for
 * first. Failures go to the debug log or to the caller's callback. Reads through value() try the
 * background writer's view before waiting for it. String-keyed writes and clears made while a
 * background put runs are queued behind it. Integer-keyed writes go through writeNumbered, which
 * turns both an immediate exception and a later error into written(false).
 */
#include "BoxAccess.h"

#include "DebugLog.h"
#include "OffThread.h"
#include "StandardFolders.h"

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
    // Rethrows only to read the message; a null pointer or an exception not derived from
    // std::exception both end in the generic text.
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return QString::fromStdString(e.what());
    } catch (...) {
    }
    return QStringLiteral("unknown error");
}

vessa::Box *openBox(const QString &name)
{
    const std::string folded = utf8(name);
    // Looks up only a box already open and never opens one, so every caller gets null until open()
    // has succeeded.
    if (!vessa::Vessa().isBoxOpen(folded))
        return nullptr;
    return &vessa::Vessa().box(folded);
}

// The open box once no worker writes it: the window's thread may then use
// it. Everything below that touches a box itself goes through here (or
// answers from the worker's view first).
vessa::Box *freeBox(const QString &name)
{
    // The wait comes before the lookup, so the pointer is not handed out while a background put is
    // still busy on that box.
    if (vessax::BackgroundPut::busy(utf8(name)))
        vessax::BackgroundPut::finish(utf8(name));
    return openBox(name);
}

template <class P>
void reportWritten(const QString &name, const P &pending, const BoxAccess::Written &written)
{
    // Success reports true whatever value the write resolves to; every path checks written first,
    // so an empty callback is allowed.
    pending
        .onError([name, written](const std::exception_ptr &error) {
            DebugLog::error(QStringLiteral("writing to box %1: %2").arg(name, errorText(error)));
            if (written)
                written(false);
        })
        .then([written](auto &&...) {
            if (written)
                written(true);
        });
}

// Runs one write of an integer-keyed box; a box that is not open, or a
// write the store refuses at once, fails it.
template <class Write>
void writeNumbered(const QString &name, const BoxAccess::Written &written, Write write)
{
    vessa::Box *box = freeBox(name);
    if (!box) {
        DebugLog::error(QStringLiteral("writing to box %1, which is not open").arg(name));
        if (written)
            written(false);
        return;
    }
    // Catches a throw from the write itself, before any pending result exists; later failures
    // reach written through reportWritten instead.
    try {
        reportWritten(name, write(*box), written);
    } catch (const std::exception &e) {
        DebugLog::error(QStringLiteral("writing to box %1: %2").arg(name, QString::fromStdString(e.what())));
        if (written)
            written(false);
    }
}
} // namespace

void BoxAccess::open(const QString &name, const QObject *context, Ready ready, Failed failed)
{
    // Only the callbacks check the guard: a context deleted before the open completes silences
    // both, while a throw from openBox reports to failed at once.
    QPointer<const QObject> guard(context);
    try {
        vessa::Vessa()
            .openBox(utf8(name))
            .then([guard, ready](vessa::Box *) {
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

// nullopt covers both a box that is not open and a missing key, so callers cannot tell the two
// apart.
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
    vessa::Box *open = freeBox(name);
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
    // Absent members and non-map records both give Undefined, and only the one member found is
    // turned into JSON.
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
    // Counts the stored list directly, without JSON; a present value that is not a list gives
    // nullopt like an absent key.
    if (!v || !v->isList())
        return std::nullopt;
    return static_cast<qsizetype>(v->asList().size());
}

void BoxAccess::putInBackground(const QString &name, std::vector<std::pair<std::string, vessa::BoxValue>> entries,
                                std::function<void()> written)
{
    // Not freeBox: a busy box queues the new worker's writes behind the running one.
    vessa::Box *box = openBox(name);
    if (!box) {
        DebugLog::error(QStringLiteral("writing to box %1, which is not open").arg(name));
        // On a box that is not open the entries are dropped after logging, and written is not
        // called.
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
    // While a worker writes this box the value goes to putLater behind it, rather than waiting
    // through finish as freeBox would.
    if (vessax::BackgroundPut::busy(utf8(name))) {
        vessax::BackgroundPut::putLater(utf8(name), utf8(key), std::move(value), [name](const std::string &error) {
            DebugLog::error(QStringLiteral("writing to box %1: %2").arg(name, QString::fromStdString(error)));
        });
        return;
    }
    vessa::Box *box = freeBox(name);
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
        // A busy box queues the clear behind the worker; its later error still reaches failed.
        vessax::BackgroundPut::clearLater(utf8(name), [failed](const std::string &error) {
            if (failed)
                failed(QString::fromStdString(error));
        });
        return;
    }
    vessa::Box *box = freeBox(name);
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

void BoxAccess::ensureHome()
{
    auto &store = vessa::Vessa();
    // init runs only when no home path is set, so a folder chosen earlier at start-up is kept.
    if (!store.homePath())
        store.init(StandardFolders::documents().toStdString());
}

std::vector<std::pair<qint64, vessa::BoxValue>> BoxAccess::numbered(const QString &name)
{
    std::vector<std::pair<qint64, vessa::BoxValue>> out;
    vessa::Box *box = freeBox(name);
    if (!box)
        return out;
    // Entries with non-integer keys are skipped, and values are moved out of toMap's result.
    for (auto &[key, value] : box->toMap())
        if (key.isInt())
            out.emplace_back(key.asInt(), std::move(value));
    return out;
}

void BoxAccess::add(const QString &name, vessa::BoxValue value, Written written)
{
    // Capturing by reference holds because writeNumbered calls the lambda before it returns, while
    // value still lives.
    writeNumbered(name, written, [&](vessa::Box &box) { return box.add(std::move(value)); });
}

void BoxAccess::put(const QString &name, qint64 key, vessa::BoxValue value, Written written)
{
    writeNumbered(name, written, [&](vessa::Box &box) { return box.put(vessa::BoxKey(key), std::move(value)); });
}

void BoxAccess::remove(const QString &name, qint64 key, Written written)
{
    writeNumbered(name, written, [&](vessa::Box &box) { return box.delete_(vessa::BoxKey(key)); });
}
