#pragma once

#include "DemoStandin.h"
#include "PurchaseOrders.h"
#include "functions/BoxAccess.h"

#include <QTemporaryDir>
#include <QTest>
#include <vessa/vessa.h>

// Header only: each test program includes it. The demo stand-in with the
// demo user on account 1001, the box store in a folder of the test's own and
// the main box holding the account's categories and vendors, as after a
// dashboard load.
struct PurchaseFixture
{
    QTemporaryDir storeHome;
    DemoStandin s;
    QObject anchor;

    bool start()
    {
        vessa::Vessa().init(storeHome.path().toStdString());
        if (!s.start({QStringLiteral("--demo")}, QStringLiteral("1")))
            return false;
        StandinProcess::Fields f = PurchaseOrders::session(s.ctx);
        f += {{"action", "1"}, {"type", "0"}};
        const QJsonObject download = s.server.post(QStringLiteral("downloadAllData.php"), f);
        bool opened = false;
        BoxAccess::open(QStringLiteral("DovrelantBox"), &anchor, [&] { opened = true; }, {});
        if (!QTest::qWaitFor([&] { return opened; }, 5000))
            return false;
        BoxAccess::put(QStringLiteral("DovrelantBox"), QStringLiteral("catList"), download.value("catList"));
        BoxAccess::put(QStringLiteral("DovrelantBox"), QStringLiteral("vendorList"), download.value("vendorsData"));
        return download.value("catList").toArray().size() > 2;
    }

    QJsonArray box(const char *key) const
    {
        return BoxAccess::get(QStringLiteral("DovrelantBox"), QLatin1String(key)).value_or(QJsonValue()).toArray();
    }
};
