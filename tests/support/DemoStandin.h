#pragma once

#include "AccountContext.h"
#include "PrefKeys.h"
#include "Preferences.h"
#include "StandinProcess.h"
#include "SYNC/downloadDataClass.h"
#include "TestServices.h"

#include <QObject>
#include <QStringList>
#include <QTest>
#include <memory>

// A running stand-in with the demo user signed in, the client's services
// pointed at it and the context of the demo account 1001.
struct DemoStandin
{
    StandinProcess server;
    std::unique_ptr<TestServices> env;
    AccountContext ctx;

    // False when the stand-in did not start or did not sign the demo user in.
    bool start(const QStringList &standinArgs, const QString &accountLevel)
    {
        if (!server.start(standinArgs))
            return false;
        const auto who = server.signIn(QStringLiteral("demo@dovrelant.test"));
        env = std::make_unique<TestServices>(server.hostRoot());
        services().preferences().setString(PrefKeys::userUDID, QStringLiteral("test-udid"));
        ctx = {QStringLiteral("1001"), QStringLiteral("Demo"), QStringLiteral("Demo"), who.first, who.second, accountLevel};
        return !who.second.isEmpty();
    }

    // The main box filled with the account's reference data, as after a
    // dashboard load; false when the download did not end in time.
    bool downloadReferenceData(int timeoutMs = 60000)
    {
        bool downloaded = false;
        QObject anchor;
        downloadDataClass().downloadDataFromServer(ctx.accNum, ctx.userNum, ctx.token, &anchor,
                                                   [&](bool, SyncOutcome) { downloaded = true; });
        return QTest::qWaitFor([&] { return downloaded; }, timeoutMs);
    }
};
