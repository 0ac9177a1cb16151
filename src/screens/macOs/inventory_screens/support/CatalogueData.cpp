#include "CatalogueData.h"

#include "DebugLog.h"
#include "SYNC/customSync.h"
#include "SYNC/downloadDataClass.h"
#include "functions/BoxAccess.h"

#include <QJsonArray>

namespace {
CatalogueData::Lists take(const QStringList &keys, bool open)
{
    CatalogueData::Lists lists;
    for (const QString &k : keys) {
        const auto value = open ? BoxAccess::get(CatalogueData::mainBox, k) : std::nullopt;
        if (!value || !value->isArray()) {
            lists.insert(k, std::nullopt);
            continue;
        }
        const QJsonArray array = value->toArray();
        CatalogueData::Records records;
        records.reserve(array.size());
        for (const QJsonValue &v : array)
            records.append(v.toObject());
        lists.insert(k, records);
    }
    return lists;
}
} // namespace

void CatalogueData::readMainBox(const QStringList &keys, const QObject *context, ListsCallback callback)
{
    BoxAccess::open(
        mainBox, context, [keys, callback] { callback(take(keys, true)); },
        [keys, callback](const QString &error) {
            DebugLog::error(error);
            callback(take(keys, false));
        });
}

void CatalogueData::fullDownload(const AccountContext &ctx, const QObject *context, Done done)
{
    downloadDataClass().downloadDataFromServer(ctx.accNum, ctx.userNum, ctx.token, context,
                                               [done](bool, SyncOutcome) { done(); });
}

void CatalogueData::productRefresh(const AccountContext &ctx, const QObject *context, Done done)
{
    customSync().SyncVaratiesServer(ctx.accNum, ctx.userNum, ctx.token, context, [done](bool, SyncOutcome) { done(); });
}
