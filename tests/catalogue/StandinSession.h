#pragma once

#include "CatalogueTestKit.h"
#include "SYNC/downloadDataClass.h"
#include "StandinProcess.h"
#include "TestServices.h"

#include <memory>

// A running stand-in with the demo user signed in to account 1001, the
// client's services pointed at it and the main box downloaded.
struct StandinSession
{
    StandinProcess server;
    std::unique_ptr<TestServices> env;
    AccountContext ctx;

    bool start()
    {
        if (!server.start())
            return false;
        const auto who = server.signIn(QStringLiteral("demo@dovrelant.test"));
        env = std::make_unique<TestServices>(server.hostRoot());
        services().preferences().setString(PrefKeys::userUDID, QStringLiteral("test-udid"));
        ctx = {QStringLiteral("1001"), QStringLiteral("Demo"), QStringLiteral("Demo"), who.first, who.second,
               QStringLiteral("2")};
        return !who.second.isEmpty() && download();
    }
    bool download()
    {
        bool done = false;
        QObject c;
        downloadDataClass().downloadDataFromServer(ctx.accNum, ctx.userNum, ctx.token, &c,
                                                   [&](bool, SyncOutcome) { done = true; });
        return QTest::qWaitFor([&] { return done; }, 10000);
    }
    QJsonArray box(const QString &key) const
    {
        const auto v = BoxAccess::get(CatalogueData::mainBox, key);
        return v ? v->toArray() : QJsonArray();
    }
};
