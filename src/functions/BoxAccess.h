#pragma once

#include "vessa/value.h"

#include <QJsonValue>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The local box store as the shell uses it: boxes opened by name, values read
// and written as JSON. Writes change memory at once; a clear empties memory
// only once the file is empty. This is the one way to a box: every read and
// write here keeps the window's thread off a box that a worker is writing
// (putInBackground), so no caller can break that rule.
namespace BoxAccess {
using Ready = std::function<void()>;
using Failed = std::function<void(const QString &error)>;

// Opens the box (an open one is simply handed back). The callbacks run only
// while `context` lives.
void open(const QString &name, const QObject *context, Ready ready, Failed failed);
// The value under `key` of an open box; nullopt when the key is absent.
std::optional<QJsonValue> get(const QString &name, const QString &key);
// The same value turned into JSON on a worker, for a list of megabytes that
// would hold the window; `done` gets it on the window's thread, while
// `context` lives.
void getOffThread(const QString &name, const QString &key, const QObject *context,
                  std::function<void(const std::optional<QJsonValue> &value)> done);
// The number of entries of a list value; nullopt when absent or not a list.
std::optional<qsizetype> listLength(const QString &name, const QString &key);
// The stored value itself (shared, not copied); nullopt when the key is absent.
std::optional<vessa::BoxValue> value(const QString &name, const QString &key);
// A member of a stored record (a map) as its JSON object would hold it:
// undefined when absent or when the record is no map. Reading the few
// members a screen needs this way spares turning thousands of records into
// JSON objects, which is most of what reading a big list costs.
QJsonValue member(const vessa::BoxValue &record, std::string_view key);
// Starts a write without waiting for it; a failed write goes to the debug log.
void put(const QString &name, const QString &key, const QJsonValue &value);
void put(const QString &name, const QString &key, vessa::BoxValue value);
// Writes the values on a worker thread, for megabytes that would hold the
// window: reads see them at once; other reads, writes and clears of the box
// meanwhile are answered from them or wait for the worker.
// `written` runs once every value is in the file (or failed).
void putInBackground(const QString &name, std::vector<std::pair<std::string, vessa::BoxValue>> entries,
                     std::function<void()> written = {});
// Starts emptying an open box; `failed` hears of an error.
void clear(const QString &name, Failed failed);

// Boxes under the integer keys the box counts up (the carts'). Each write
// says when it is in the box's file: `written(true)` then, false when it
// failed (the error goes to the debug log). Memory changes at once.
using Written = std::function<void(bool ok)>;
// Makes the documents folder the store's home when start-up has not set one.
void ensureHome();
// Every integer-keyed entry of an open box, in key order; empty when the box is not open.
std::vector<std::pair<qint64, vessa::BoxValue>> numbered(const QString &name);
void add(const QString &name, vessa::BoxValue value, Written written);
void put(const QString &name, qint64 key, vessa::BoxValue value, Written written);
void remove(const QString &name, qint64 key, Written written);
}
