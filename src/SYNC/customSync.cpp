/*
 * Refreshes the products alone: the shared reference request runs with a taker that checks
 * varatiesData is a list and hands it to a background write under "varieties".
 */
#include "customSync.h"

#include "functions/BoxAccess.h"
#include "DebugLog.h"

namespace {
ReferenceRequest::Verdict store(const vessa::BoxMap &reply)
{
    const vessa::BoxValue *list = reply.find("varatiesData");
    // A missing or non-list value gives Failed, and nothing is written.
    if (!(list && list->isList()))
        return {SyncOutcome::Failed, QStringLiteral("%1: varatiesData is not a list").arg(QLatin1String(customSync::script))};
    BoxAccess::putInBackground(ReferenceRequest::mainBox, {{"varieties", *list}});
    DebugLog::write(QStringLiteral("%1: products stored").arg(QLatin1String(customSync::script)));
    return {SyncOutcome::Stored, {}};
}
} // namespace

void customSync::SyncVaratiesServer(const QString &accNum, const QString &userNum, const QString &token,
                                    const QObject *context, Done done)
{
    ReferenceRequest::run(QLatin1String(script), accNum, userNum, token, context, store, std::move(done));
}
