/*
 * Reads named lists from the main box and turns them into JSON records off the window's thread. It
 * also wraps the two server syncs so that callers get a plain callback. readMainBox opens the box,
 * reads each key's value in the open callback, and passes the list it built to OffThread for
 * conversion. If the box fails to open, it logs the error and answers with every key set to
 * nullopt.
 */
#include "CatalogueData.h"

#include "DebugLog.h"
#include "SYNC/customSync.h"
#include "SYNC/downloadDataClass.h"
#include "functions/BoxAccess.h"
#include "OffThread.h"
#include "box_json.h"


namespace {
using Stored = QList<QPair<QString, std::optional<vessa::BoxValue>>>;

// The lists as JSON records: thousands of products with texts of any
// length, so this runs on a worker over the box's shared values.
CatalogueData::Lists asRecords(const Stored &stored)
{
    CatalogueData::Lists lists;
    for (const auto &[key, value] : stored) {
        // A missing or non-list value becomes nullopt, so callers can tell "nothing stored" apart
        // from an empty list.
        if (!value || !value->isList()) {
            lists.insert(key, std::nullopt);
            continue;
        }
        CatalogueData::Records records;
        records.reserve(qsizetype(value->asList().size()));
        for (const vessa::BoxValue &v : value->asList())
            records.append(vessax::toJson(v).toObject());
        lists.insert(key, records);
    }
    return lists;
}
} // namespace

void CatalogueData::readMainBox(const QStringList &keys, const QObject *context, ListsCallback callback)
{
    BoxAccess::open(
        mainBox, context,
        [keys, context, callback] {
            // The values are read here, while the box is open, and the worker gets only the list
            // built from them.
            Stored stored;
            for (const QString &k : keys)
                stored.append({k, BoxAccess::value(mainBox, k)});
            OffThread::run<Lists>(context, [stored] { return asRecords(stored); }, callback);
        },
        [keys, callback](const QString &error) {
            DebugLog::error(error);
            Lists none;
            for (const QString &k : keys)
                none.insert(k, std::nullopt);
            callback(none);
        });
}

void CatalogueData::fullDownload(const AccountContext &ctx, const QObject *context, Done done)
{
    // The sync's bool and outcome are dropped: done is called the same way whatever happened.
    downloadDataClass().downloadDataFromServer(ctx.accNum, ctx.userNum, ctx.token, context,
                                               [done](bool, SyncOutcome) { done(); });
}

void CatalogueData::productRefresh(const AccountContext &ctx, const QObject *context, Done done)
{
    customSync().SyncVaratiesServer(ctx.accNum, ctx.userNum, ctx.token, context, [done](bool, SyncOutcome) { done(); });
}
