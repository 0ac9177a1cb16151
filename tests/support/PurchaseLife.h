#pragma once

#include "PurchaseOrders.h"

#include <QJsonDocument>
#include <QStringList>

// A purchase order moved along its life straight on the stand-in: lines
// taken, sent to the warehouse, received, paid. For setting up tests, the
// gallery and the fault rows; never the code under test.
namespace PurchaseLife {
struct Line
{
    // Quantity and price are sent as given, as text, and each tax defaults to "0".
    QString qty, price, tax1 = QStringLiteral("0"), tax2 = QStringLiteral("0"), tax3 = QStringLiteral("0");
};

inline StandinProcess::Fields withOrder(const AccountContext &ctx, const QString &idpo,
                                        const StandinProcess::Fields &more = {})
{
    // The result is built in order: session fields, then idpo_SID, then `more`.
    StandinProcess::Fields f = PurchaseOrders::session(ctx);
    f += {{"idpo_SID", idpo}};
    f += more;
    return f;
}

// An open order for the busiest vendor holding the lines, each of the next of
// that vendor's products; its id (empty when anything was refused).
inline QString orderWithLines(StandinProcess &server, const AccountContext &ctx, const QList<Line> &lines,
                              const QString &poNum = QStringLiteral("PO-LIFE"))
{
    const QString vendor = PurchaseOrders::busiestVendor(server, ctx);
    const QList<QJsonObject> products = PurchaseOrders::productsOf(server, ctx, vendor);
    const QString order = PurchaseOrders::create(server, ctx, vendor, poNum);
    // Line i takes the vendor's product i, so the vendor needs at least as many products as there
    // are lines. With fewer products, or when creation is refused, the result is empty.
    if (order.isEmpty() || products.size() < lines.size())
        return {};
    QJsonArray upload;
    // temp counts across every call in the process, so tempItemNumber stays distinct between
    // orders. A first call with two lines gives life-1 and life-2, and the next call starts at
    // life-3.
    static int temp = 0;
    for (int i = 0; i < lines.size(); ++i) {
        const QJsonObject &p = products.at(i);
        const Line &l = lines.at(i);
        // qty and orderQty both carry the line's quantity. The product text joins the product's
        // name and variety with a space.
        upload.append(QJsonObject{{"tempItemNumber", QStringLiteral("life-%1").arg(++temp)},
                                  {"accNum", ctx.accNum},
                                  {"idpo_SID", order},
                                  {"varietyNum_SID", p.value("varietyNum_SID").toString()},
                                  {"orderQty", l.qty},
                                  {"priceCase", "0.0"},
                                  {"price", l.price},
                                  {"product", p.value("name").toString() + ' ' + p.value("variety").toString()},
                                  {"tax1", l.tax1},
                                  {"tax2", l.tax2},
                                  {"tax3", l.tax3},
                                  {"img", p.value("img").toString()},
                                  {"qty", l.qty},
                                  {"caseqty", p.value("caseqty").toString()},
                                  {"grandtotal", "0.0"},
                                  {"createdAt", "2025-01-15 10:00:00"},
                                  {"updated_at", "2025-01-15 10:00:00"}});
    }
    StandinProcess::Fields f = PurchaseOrders::session(ctx);
    // All lines travel as compact JSON text in the single InvItemsdata field.
    f += {{"InvItemsdata", QString::fromUtf8(QJsonDocument(upload).toJson(QJsonDocument::Compact))}};
    const QJsonObject r = server.post(QStringLiteral("syncAPI/syncPurchaseItems.php"), f);
    // The upload counts only when ItemsSync lists one entry per line. Any other count returns
    // empty, although the order already exists.
    return r.value("ItemsSync").toArray().size() == lines.size() ? order : QString();
}

inline bool sendToWarehouse(StandinProcess &server, const AccountContext &ctx, const QString &idpo)
{
    // toBool on a missing status gives false, so a reply without the flag reads as refused.
    return server.post(QStringLiteral("purchases/updatePoStatus.php"), withOrder(ctx, idpo, {{"status", "2"}}))
        .value("status")
        .toBool();
}

inline bool receive(StandinProcess &server, const AccountContext &ctx, const QString &idpo)
{
    return server.post(QStringLiteral("standin/receivePurchase.php"), withOrder(ctx, idpo)).value("status").toBool();
}

inline QJsonObject pay(StandinProcess &server, const AccountContext &ctx, const QString &idpo, const QString &amount,
                       const QString &type = QStringLiteral("1"), const QString &transNum = {})
{
    // next grows across calls, so each payment without its own transNum gets a new number,
    // starting one above this base.
    static qint64 next = 1700000000000;
    return server.post(QStringLiteral("purchases/addPoPayment.php"),
                       withOrder(ctx, idpo,
                                 {{"amount", amount},
                                  {"type", type},
                                  {"date", "2025-01-15"},
                                  {"TransNum", transNum.isEmpty() ? QString::number(++next) : transNum}}));
}

inline QJsonObject details(StandinProcess &server, const AccountContext &ctx, const QString &idpo)
{
    return server.post(QStringLiteral("purchases/getPurchaseItems.php"), withOrder(ctx, idpo, {{"action", "1"}}));
}

// An order with the lines in the status asked for ("1" to "4"), paid in full
// for "4"; its id.
inline QString orderInStatus(StandinProcess &server, const AccountContext &ctx, const QString &status,
                             const QList<Line> &lines, const QString &poNum = QStringLiteral("PO-LIFE"))
{
    const QString order = orderWithLines(server, ctx, lines, poNum);
    // Each step runs only when the earlier ones succeeded. A refused warehouse or receive step
    // still returns the id, with the order left at the last status it reached.
    if (order.isEmpty() || status == QLatin1String("1"))
        return order;
    if (!sendToWarehouse(server, ctx, order) || status == QLatin1String("2"))
        return order;
    if (!receive(server, ctx, order) || status == QLatin1String("3"))
        return order;
    // The payment is the totalBal of the first pData record, so it equals what the server says is
    // owed. For "4", closePo must then succeed or the result is empty.
    const QJsonObject head = details(server, ctx, order).value("pData").toArray().at(0).toObject();
    pay(server, ctx, order, head.value("totalBal").toString());
    return server.post(QStringLiteral("purchases/closePo.php"), withOrder(ctx, order)).value("status").toBool()
               ? order
               : QString();
}
}
