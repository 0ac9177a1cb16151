#include "BoxAccess.h"

#include "DebugLog.h"

#include <QHash>
#include <QPointer>
#include <QTimer>

// Until the box store lands in this build, boxes live in memory for the
// process: enough for the screens, nothing survives a restart.
namespace {
QHash<QString, QHash<QString, QJsonValue>> &boxes()
{
    static QHash<QString, QHash<QString, QJsonValue>> all;
    return all;
}
} // namespace

void BoxAccess::open(const QString &name, const QObject *context, Ready ready, Failed)
{
    boxes()[name.toLower()];
    QPointer<const QObject> guard(context);
    QTimer::singleShot(0, [guard, ready] {
        if (guard && ready)
            ready();
    });
}

std::optional<QJsonValue> BoxAccess::get(const QString &name, const QString &key)
{
    const auto box = boxes().constFind(name.toLower());
    if (box == boxes().constEnd())
        return std::nullopt;
    const auto it = box->constFind(key);
    if (it == box->constEnd())
        return std::nullopt;
    return *it;
}

void BoxAccess::put(const QString &name, const QString &key, const QJsonValue &value)
{
    boxes()[name.toLower()].insert(key, value);
}

void BoxAccess::clear(const QString &name, Failed)
{
    const QString folded = name.toLower();
    QTimer::singleShot(0, [folded] { boxes()[folded].clear(); });
}
