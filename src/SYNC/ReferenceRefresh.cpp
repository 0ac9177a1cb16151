/*
 * Starts the full reference download with the application object as context, so it completes even
 * after the screen goes. The outcome is dropped, and `done` is called when set.
 */
#include "ReferenceRefresh.h"

#include "downloadDataClass.h"

#include <QCoreApplication>

void ReferenceRefresh::afterChange(const AccountContext &ctx, std::function<void()> done)
{
    downloadDataClass().downloadDataFromServer(ctx.accNum, ctx.userNum, ctx.token, QCoreApplication::instance(),
                                               [done](bool, SyncOutcome) {
                                                   if (done)
                                                       done();
                                               });
}
