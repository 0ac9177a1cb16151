#pragma once

#include "AccountContext.h"
#include "StandinProcess.h"

#include <QJsonArray>
#include <QJsonObject>

// Purchase orders made and read straight on the stand-in, for tests, the
// gallery and the benchmark: setting up and checking, never the code under test.
namespace PurchaseOrders {
inline StandinProcess::Fields session(const AccountContext &ctx)
{
    return {{"userNum", ctx.userNum}, {"accNum", ctx.accNum}, {"token", ctx.token}, {"udid", "test-udid"}};
}

// A new open order; its id (empty when refused).
inline QString create(StandinProcess &server, const AccountContext &ctx, const QString &vendorID,
                      const QString &poNum = QStringLiteral("PO-TEST"))
{
    StandinProcess::Fields f = session(ctx);
    f += {{"vendorID", vendorID}, {"poNum", poNum}, {"producer", "x"}, {"currency", "USD"}, {"invType", "I"},
          {"porep", ctx.userName}};
    return server.post(QStringLiteral("purchases/createNewPo.php"), f).value("newPoID").toString();
}

// The account's products of one vendor, as the picker gets them.
inline QList<QJsonObject> productsOf(StandinProcess &server, const AccountContext &ctx, const QString &vendorID)
{
    QList<QJsonObject> out;
    for (const auto &v : server.post(QStringLiteral("customSync/syncvaratiesAll.php"), session(ctx)).value("varatiesData").toArray())
        if (v.toObject().value("vendorID_SID").toString() == vendorID)
            out.append(v.toObject());
    return out;
}

// The vendor with the most products.
inline QString busiestVendor(StandinProcess &server, const AccountContext &ctx)
{
    QHash<QString, int> count;
    for (const auto &v : server.post(QStringLiteral("customSync/syncvaratiesAll.php"), session(ctx)).value("varatiesData").toArray())
        ++count[v.toObject().value("vendorID_SID").toString()];
    // Ties go to the lowest id: a hash's order differs between runs, and the
    // tests that search this vendor's products need the same ones each time.
    QString best;
    for (auto it = count.cbegin(); it != count.cend(); ++it)
        if (best.isEmpty() || it.value() > count.value(best) || (it.value() == count.value(best) && it.key() < best))
            best = it.key();
    return best;
}

// The order's header and lines as the server holds them.
inline QJsonObject header(StandinProcess &server, const AccountContext &ctx, const QString &idpo)
{
    StandinProcess::Fields f = session(ctx);
    f += {{"action", "1"}, {"idpo_SID", idpo}};
    return server.post(QStringLiteral("purchases/getPurchaseStatus.php"), f).value("accData").toArray().at(0).toObject();
}
}
