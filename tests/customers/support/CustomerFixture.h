#pragma once

#include "DemoStandin.h"
#include "Navigator.h"
#include "SYNC/ReferenceRefresh.h"
#include "functions/BoxAccess.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <vessa/vessa.h>

// Header only: shared by the customer and route tests. The demo stand-in
// with the demo user signed in on account 1001, the box store in a folder
// of the test's own filled by one reference download, and a shown window
// whose screen stack is the main one.
class CustomerFixture
{
public:
    bool start()
    {
        if (!vessa::Vessa().homePath())
            vessa::Vessa().init(m_store.path().toStdString());
        if (!m_demo.start({QStringLiteral("--demo")}, QStringLiteral("1")))
            return false;
        Navigator::setMain(&nav);
        nav.resize(1400, 900);
        nav.show();
        return QTest::qWaitForWindowExposed(&nav) && download();
    }
    ~CustomerFixture() { Navigator::setMain(nullptr); }

    StandinProcess &server() { return m_demo.server; }
    const AccountContext &ctx() const { return m_demo.ctx; }

    // The reference download, as the screens run it after a change.
    bool download()
    {
        bool done = false;
        ReferenceRefresh::afterChange(ctx(), [&] { done = true; });
        return QTest::qWaitFor([&] { return done; }, 30000);
    }

    // A list put into the main box by hand (a fixture), or a key removed.
    void putBox(const QString &key, const QJsonValue &value)
    {
        BoxAccess::put(QStringLiteral("DovrelantBox"), key, value);
    }
    QJsonArray boxList(const QString &key) const
    {
        return BoxAccess::get(QStringLiteral("DovrelantBox"), key).value_or(QJsonValue()).toArray();
    }
    static QJsonArray records(const char *json) { return QJsonDocument::fromJson(json).array(); }

    // The keys (or values) of the last request of a script the stand-in recorded.
    QStringList lastKeys(const QString &script)
    {
        QStringList keys;
        const auto all = server().requests(script);
        if (!all.isEmpty())
            for (const auto &f : all.last())
                keys << f.first;
        return keys;
    }
    QString lastValue(const QString &script, const QString &key)
    {
        const auto all = server().requests(script);
        if (!all.isEmpty())
            for (const auto &f : all.last())
                if (f.first == key)
                    return f.second;
        return {};
    }
    QJsonObject serverCustomer(const QString &field, const QString &value)
    {
        for (const QJsonValue &c : customersOnServer())
            if (c.toObject().value(field) == QJsonValue(value))
                return c.toObject();
        return {};
    }
    QJsonArray customersOnServer()
    {
        const auto &c = ctx();
        return server()
            .post(QStringLiteral("downloadAllData.php"), {{"userNum", c.userNum}, {"accNum", c.accNum}, {"token", c.token},
                                                          {"action", "1"}, {"udid", "test-udid"}, {"type", "0"}})
            .value(QStringLiteral("customersData"))
            .toArray();
    }

    Navigator nav;

private:
    QTemporaryDir m_store;
    DemoStandin m_demo;
};
