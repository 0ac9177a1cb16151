#pragma once

#include "AccountContext.h"
#include "AppServices.h"
#include "Navigator.h"
#include "Preferences.h"
#include "PrefKeys.h"
#include "functions/BoxAccess.h"
#include "screens/macOs/inventory_screens/support/CatalogueData.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QTimer>

// Shared by the catalogue tests: a window with a screen stack, a main box
// held in memory, and counters for the downloads the screens start.
namespace CatalogueTestKit {

inline AccountContext account()
{
    return {QStringLiteral("77"), QStringLiteral("Demo Cellars"), QStringLiteral("Dana"), QStringLiteral("5"),
            QStringLiteral("tok-secret-1"), QStringLiteral("2")};
}

inline QList<QPair<QString, QString>> decodeForm(const QByteArray &body)
{
    QList<QPair<QString, QString>> out;
    if (body.isEmpty())
        return out;
    for (const QByteArray &pair : body.split('&')) {
        const int eq = pair.indexOf('=');
        auto decode = [](QByteArray part) {
            part.replace('+', ' ');
            return QString::fromUtf8(QByteArray::fromPercentEncoding(part));
        };
        out.append({decode(pair.left(eq)), decode(pair.mid(eq + 1))});
    }
    return out;
}

inline QJsonArray records(const char *json)
{
    return QJsonDocument::fromJson(json).array();
}

// The main box filled by hand, and the refreshes the screens start, counted
// from the server's request record.
struct FakeBackEnd
{
    void put(const QString &key, const QJsonArray &list)
    {
        bool open = false;
        QObject ctx;
        BoxAccess::open(CatalogueData::mainBox, &ctx, [&] { open = true; }, [](const QString &) {});
        (void)QTest::qWaitFor([&] { return open; });
        BoxAccess::put(CatalogueData::mainBox, key, list);
    }
    void clear()
    {
        bool done = false;
        QObject ctx;
        BoxAccess::open(CatalogueData::mainBox, &ctx, [&] { done = true; }, [](const QString &) {});
        (void)QTest::qWaitFor([&] { return done; });
        BoxAccess::clear(CatalogueData::mainBox, [](const QString &) {});
        QTest::qWait(20);
    }
};

template<typename Requests>
int countPath(const Requests &requests, const QByteArray &script)
{
    int n = 0;
    for (const auto &r : requests)
        n += r.path.endsWith("/API/" + script);
    return n;
}

// A shown window whose screen stack is the main one.
struct Window
{
    Navigator nav;
    Window()
    {
        Navigator::setMain(&nav);
        nav.resize(1400, 900);
        nav.show();
        (void)QTest::qWaitForWindowExposed(&nav);
        services().preferences().setString(PrefKeys::userUDID, QStringLiteral("test-udid"));
    }
    ~Window() { Navigator::setMain(nullptr); }
};

} // namespace CatalogueTestKit
