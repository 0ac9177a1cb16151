#pragma once

#include "AccountContext.h"
#include "PrefKeys.h"
#include "Preferences.h"
#include "StandinProcess.h"
#include "TestServices.h"

#include <QStringList>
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
};
