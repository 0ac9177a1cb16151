#pragma once

#include "CatalogueTestKit.h"
#include "DemoStandin.h"
#include "SYNC/downloadDataClass.h"

// The demo stand-in session (account level 2) with the main box downloaded.
struct StandinSession : DemoStandin
{
    bool start() { return DemoStandin::start({QStringLiteral("--demo")}, QStringLiteral("2")) && download(); }
    bool download()
    {
        bool done = false;
        QObject c;
        downloadDataClass().downloadDataFromServer(ctx.accNum, ctx.userNum, ctx.token, &c,
                                                   [&](bool, SyncOutcome) { done = true; });
        // True once the callback runs within ten seconds, whether or not the download succeeded.
        return QTest::qWaitFor([&] { return done; }, 10000);
    }
    QJsonArray box(const QString &key) const
    {
        const auto v = BoxAccess::get(CatalogueData::mainBox, key);
        return v ? v->toArray() : QJsonArray();
    }
};
