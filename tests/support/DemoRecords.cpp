#include "DemoRecords.h"

#include "JsonText.h"
#include "functions/BoxAccess.h"

#include <QJsonArray>

StandinProcess::Fields DemoRecords::session(const AccountContext &ctx)
{
    // The udid is the same "test-udid" that DemoStandin stores in the client's preferences, so
    // these requests present the same device as the client.
    return {{"userNum", ctx.userNum}, {"accNum", ctx.accNum}, {"token", ctx.token}, {"udid", "test-udid"}};
}

QString DemoRecords::firstInvoice(StandinProcess &server, const AccountContext &ctx, const QString &status,
                                  const std::function<bool(const QString &)> &fits)
{
    const QJsonObject reply = server.post(QStringLiteral("invoices/getInvoices.php"),
                                          session(ctx) + StandinProcess::Fields{{"action", "1"}, {"type", status}});
    // Rows are taken in the server's order. The first whose id passes `fits` wins, and an empty
    // `fits` takes the first row. A missing or empty accData falls through to the empty string.
    for (const auto &row : reply.value(QStringLiteral("accData")).toArray()) {
        const QString id = JsonText::of(row.toObject(), QStringLiteral("invID_SID"));
        if (!fits || fits(id))
            return id;
    }
    return {};
}

QJsonObject DemoRecords::firstOf(const QString &boxKey)
{
    const StandinProcess::CallScope ownRead; // the test's work, as a call is
    // A missing box key gives a null value, whose toArray() is empty, so the result is then an
    // empty object.
    const QJsonArray list = BoxAccess::get(QStringLiteral("DovrelantBox"), boxKey).value_or(QJsonValue()).toArray();
    return list.isEmpty() ? QJsonObject() : list.first().toObject();
}

QString DemoRecords::invoiceWithLines(StandinProcess &server, const AccountContext &ctx, const QJsonArray &products,
                                      const QList<int> &bottles)
{
    const StandinProcess::Fields base = session(ctx) + StandinProcess::Fields{{"action", "1"}};
    QString custId;
    const QJsonObject all = server.post(QStringLiteral("downloadAllData.php"), base + StandinProcess::Fields{{"type", "0"}});
    // The customer is the first one listed whose custStatus is "1". When none matches, custId
    // stays empty and the invoice is still requested with it.
    for (const auto &c : all.value(QStringLiteral("customersData")).toArray())
        if (c.toObject().value(QStringLiteral("custStatus")).toString() == QLatin1String("1")) {
            custId = c.toObject().value(QStringLiteral("custId_SID")).toString();
            break;
        }
    // newInvID goes through toVariant, so the id becomes text whether the reply holds it as a
    // number or as a string.
    const QString inv = server.post(QStringLiteral("invoices/createInvoice.php"),
                                    base + StandinProcess::Fields{{"custId_SID", custId}, {"invType", "I"},
                                                                  {"salerep", ctx.userName}})
                            .value(QStringLiteral("newInvID"))
                            .toVariant()
                            .toString();
    // Lines stop at the shorter list, and bottles[i] goes with products[i]. For example, bottles
    // {3, 5} give a 3-bottle line on products[0] and a 5-bottle line on products[1].
    for (int i = 0; i < bottles.size() && i < products.size(); ++i) {
        const QJsonObject p = products.at(i).toObject();
        const QString q = QString::number(bottles[i]);
        // Line ids join 9, the invoice id and the index, so the lines of one invoice differ.
        // gtotal is 10.00 a bottle, and grandtotal is 11.75 a bottle, the price plus the three
        // taxes. So 3 bottles give 30.00 and 35.25.
        server.upsert(QStringLiteral("invoice_lines"),
                      {{"invItem_SID", QStringLiteral("9%1%2").arg(inv).arg(i)}, {"invID_SID", inv},
                       {"accNum", ctx.accNum}, {"varietyNum_SID", p.value("varietyNum_SID").toString()},
                       {"itemTempNum", QStringLiteral("77%1").arg(i)}, {"product", p.value("variety").toString()},
                       {"orderQty", q}, {"caseqty", p.value("caseqty").toString()}, {"price", "10.00"},
                       {"priceCase", "120.00"}, {"tax1", "0.50"}, {"tax2", "0.25"}, {"tax3", "1.00"},
                       {"gtotal", QString::number(bottles[i] * 10.0, 'f', 2)},
                       {"grandtotal", QString::number(bottles[i] * 11.75, 'f', 2)}});
    }
    return inv;
}

bool DemoRecords::advanceInvoice(StandinProcess &server, const AccountContext &ctx, const QString &invId,
                                 const QString &status)
{
    const StandinProcess::Fields base = session(ctx) + StandinProcess::Fields{{"action", "1"}, {"invID_SID", invId}};
    // A step counts only when the named flag is the JSON value true. A string "true" or the number
    // 1 fails.
    const auto ok = [](const QJsonObject &reply, const char *flag) { return reply.value(QLatin1String(flag)) == QJsonValue(true); };
    const auto move = [&](const QString &to) {
        return ok(server.post(QStringLiteral("invoices/updateInvoiceStatus.php"), base + StandinProcess::Fields{{"status", to}}),
                  "status");
    };
    // Steps run in this order and stop once the asked status is done, so "7" runs 2, 6 and 7. A
    // status outside the list runs all five steps and returns false.
    for (const QString step : {"2", "6", "7", "8", "9"}) {
        if (step == QLatin1String("7")) {
            // Before the move to 7, every item of the invoice is marked ready with its full order
            // quantity. The first driver in the same reply is then assigned, and both the move and
            // the assignment must succeed.
            const QJsonObject all = server.post(QStringLiteral("/invoices/getInvoiceItems.php"), base);
            for (const auto &l : all.value(QStringLiteral("accData")).toArray())
                server.post(QStringLiteral("invoices/markItemReady.php"),
                            session(ctx) + StandinProcess::Fields{{"itemID", l.toObject().value("id").toString()},
                                                                  {"pickUp", "1"},
                                                                  {"readyQty", l.toObject().value("orderQty").toString()},
                                                                  {"TransNum", "1"}});
            const QString driver = all.value(QStringLiteral("drivers")).toArray().first().toObject().value("driver_ID").toString();
            if (!move(step) || !ok(server.post(QStringLiteral("invoices/assignDriver.php"),
                                               base + StandinProcess::Fields{{"driver_ID", driver}}),
                                   "DriverStatus"))
                return false;
        } else if (step == QLatin1String("2") || step == QLatin1String("6")) {
            if (!move(step))
                return false;
        } else if (!ok(server.post(QStringLiteral("standin/advanceDelivery.php"), base), "status")) {
            return false;
        }
        if (step == status)
            return true;
    }
    return false;
}
