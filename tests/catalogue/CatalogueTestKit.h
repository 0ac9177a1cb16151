#pragma once

#include "AccountContext.h"
#include "AppServices.h"
#include "Navigator.h"
#include "Preferences.h"
#include "PrefKeys.h"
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

// The main box, in memory, and the two refreshes counted.
struct FakeBackEnd
{
    QHash<QString, QJsonArray> box;
    int downloads = 0;
    int refreshes = 0;

    FakeBackEnd()
    {
        CatalogueData::setBoxReader([this](const QStringList &keys, const QObject *ctx, CatalogueData::ListsCallback cb) {
            QTimer::singleShot(0, const_cast<QObject *>(ctx), [this, keys, cb] {
                CatalogueData::Lists lists;
                for (const QString &k : keys) {
                    if (!box.contains(k)) {
                        lists.insert(k, std::nullopt);
                        continue;
                    }
                    CatalogueData::Records rs;
                    for (const auto &v : box.value(k))
                        rs.append(v.toObject());
                    lists.insert(k, rs);
                }
                cb(lists);
            });
        });
        CatalogueData::setFullDownload([this](const AccountContext &, const QObject *ctx, CatalogueData::Done done) {
            ++downloads;
            QTimer::singleShot(0, const_cast<QObject *>(ctx), done);
        });
        CatalogueData::setProductRefresh([this](const AccountContext &, const QObject *ctx, CatalogueData::Done done) {
            ++refreshes;
            QTimer::singleShot(0, const_cast<QObject *>(ctx), done);
        });
    }
    ~FakeBackEnd()
    {
        CatalogueData::setBoxReader({});
        CatalogueData::setFullDownload({});
        CatalogueData::setProductRefresh({});
    }
};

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
