/*
 * Calls the purchase server scripts directly through DemoStandin, started in demo mode. Each test
 * takes an order through details, the move to the warehouse, receiving, payments and closing, and
 * checks who may do each step. The helpers and PurchaseLife build each request from an
 * AccountContext and an order id. north copies the demo user's context with only accNum changed,
 * so every refusal for north is about the account alone. Status values move from "1" (created)
 * through "2" after sendToWarehouse and "3" after receive to "4" after close.
 */
#include "DemoStandin.h"
#include "PurchaseLife.h"

#include <QTest>

// The stand-in's scripts of an order's life after its lines are taken: the
// details, the move to the warehouse, receiving, payments and closing, and
// who may do each.
class TestPurchaseLifeStandin : public QObject
{
    Q_OBJECT

    DemoStandin s;
    AccountContext north; // the demo user's other account

    // Reads the status string from the order header as the server holds it.
    QString status(const QString &order)
    {
        return PurchaseOrders::header(s.server, s.ctx, order).value("status").toString();
    }
    // Posts closePo.php for the given account and returns the reply's boolean status. A missing
    // status reads as false.
    bool close(const QString &order, const AccountContext &who)
    {
        return s.server.post("purchases/closePo.php", PurchaseLife::withOrder(who, order)).value("status").toBool();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(s.start({QStringLiteral("--demo")}, QStringLiteral("1")));
        // Copied after start so north carries the same user, token and device as the demo user.
        north = s.ctx;
        north.accNum = "1002";
    }

    void detailsCarryTheServersFigures()
    {
        // Each inner list is read as quantity, price and three per-unit taxes, as the expected
        // figures show. An empty tax counts as zero.
        const QString order = PurchaseLife::orderWithLines(
            s.server, s.ctx, {{"3.0", "10.1", "0.1", "0.2", "0"}, {"24.0", "10.0", "0.5", "", "0.125"}});
        QVERIFY(!order.isEmpty());
        const QJsonObject r = PurchaseLife::details(s.server, s.ctx, order);
        QVERIFY(r.value("status").toBool());
        const QJsonObject head = r.value("pData").toArray().at(0).toObject();
        QCOMPARE(head.value("status").toString(), QStringLiteral("1"));
        QCOMPARE(head.value("totalBal").toString(), QStringLiteral("286.20")); // 30.30 + 0.90 + 240 + 12 + 3
        QCOMPARE(head.value("totalRec").toString(), QStringLiteral("0.00"));
        const QJsonArray lines = r.value("accData").toArray();
        QCOMPARE(lines.size(), 2);
        const QJsonObject first = lines.at(0).toObject();
        // Taxes are returned per line as totals: quantity times the per-unit tax, formatted to two
        // decimals.
        QCOMPARE(first.value("t1").toString(), QStringLiteral("0.30"));
        QCOMPARE(first.value("t2").toString(), QStringLiteral("0.60"));
        QCOMPARE(first.value("t3").toString(), QStringLiteral("0.00"));
        QCOMPARE(first.value("grandtotal").toString(), QStringLiteral("31.20"));
        for (const char *key : {"name", "variety", "orderQty", "caseqty", "price", "tax1", "tax2", "tax3"})
            QVERIFY2(first.value(QLatin1String(key)).isString() && !first.value(QLatin1String(key)).toString().isEmpty(),
                     key);
        // Another account's order reads like one that does not exist.
        QVERIFY(!PurchaseLife::details(s.server, north, order).value("status").toBool());
        // An order id that does not exist is refused the same way as another account's order.
        QVERIFY(!PurchaseLife::details(s.server, s.ctx, "99999999").value("status").toBool());
    }

    void fromOpenToCompleted()
    {
        // One line, 10 × 10.0, so 100.00 is due.
        const QString order = PurchaseLife::orderWithLines(s.server, s.ctx, {{"10.0", "10.0"}}); // 100.00
        QVERIFY(!order.isEmpty());
        // Not yet sent: no payment, no receiving, no close.
        QVERIFY(!PurchaseLife::pay(s.server, s.ctx, order, "10.00").value("status").toBool());
        // Before the move to the warehouse, pay, receive and close are all refused.
        QVERIFY(!PurchaseLife::receive(s.server, s.ctx, order));
        QVERIFY(!close(order, s.ctx));
        // The client may only ask for "2", and only from "1".
        QVERIFY(!s.server.post("purchases/updatePoStatus.php", PurchaseLife::withOrder(s.ctx, order, {{"status", "3"}}))
                     .value("status").toBool());
        // Only the order's own account may send it. A second send from "2" is refused.
        QVERIFY(!PurchaseLife::sendToWarehouse(s.server, north, order));
        QVERIFY(PurchaseLife::sendToWarehouse(s.server, s.ctx, order));
        QCOMPARE(status(order), QStringLiteral("2"));
        QVERIFY(!PurchaseLife::sendToWarehouse(s.server, s.ctx, order));

        // Pays 40.00 as kind "3" with an explicit transaction number, reused below to show
        // duplicates are refused.
        QVERIFY(PurchaseLife::pay(s.server, s.ctx, order, "40.00", "3", "1700000000001").value("status").toBool());
        QVERIFY(!close(order, s.ctx)); // 60.00 due
        QVERIFY(!PurchaseLife::receive(s.server, north, order));
        QVERIFY(PurchaseLife::receive(s.server, s.ctx, order));
        QCOMPARE(status(order), QStringLiteral("3"));
        QVERIFY(!PurchaseLife::receive(s.server, s.ctx, order));
        // The same transaction number again is the same payment: refused.
        QVERIFY(!PurchaseLife::pay(s.server, s.ctx, order, "60.00", "1", "1700000000001").value("status").toBool());
        QVERIFY(!close(order, s.ctx));
        // 40 + 60 = 100.00 received, which is the full balance, so close now succeeds for the
        // owner only.
        QVERIFY(PurchaseLife::pay(s.server, s.ctx, order, "60", "4").value("status").toBool());
        QCOMPARE(PurchaseOrders::header(s.server, s.ctx, order).value("totalRec").toString(), QStringLiteral("100.00"));
        QVERIFY(!close(order, north));
        QVERIFY(close(order, s.ctx));
        QCOMPARE(status(order), QStringLiteral("4"));
        QVERIFY(!close(order, s.ctx));
        // A closed order takes no more payments.
        QVERIFY(!PurchaseLife::pay(s.server, s.ctx, order, "1.00").value("status").toBool());

        const QJsonObject payments = s.server.post("purchases/getPoPayments.php",
                                                   PurchaseLife::withOrder(s.ctx, order, {{"action", "1"}}));
        QVERIFY(payments.value("status").toBool());
        const QJsonArray rows = payments.value("accData").toArray();
        // Exactly two payments are listed, in the order they were made. The refused duplicate left
        // no row.
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.at(0).toObject().value("TransNum").toString(), QStringLiteral("1700000000001"));
        QCOMPARE(rows.at(0).toObject().value("type").toString(), QStringLiteral("3"));
        QCOMPARE(rows.at(0).toObject().value("amount").toString(), QStringLiteral("40.00"));
        QCOMPARE(rows.at(1).toObject().value("amount").toString(), QStringLiteral("60.00"));
        QVERIFY(!s.server.post("purchases/getPoPayments.php", PurchaseLife::withOrder(north, order, {{"action", "1"}}))
                     .value("status").toBool());
    }

    // Each row is one way a payment is refused: a non-positive, non-numeric, non-finite or
    // sub-cent amount, a kind outside the range accepted earlier, or a transaction number that is
    // not all digits.
    void paymentsThatAreRefused_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("transNum");
        QTest::newRow("zero") << "0.00" << "1" << "";
        QTest::newRow("negative") << "-5.00" << "1" << "";
        // 0.004 is positive but rounds to 0.00 at two decimals.
        QTest::newRow("rounds to nothing") << "0.004" << "1" << "";
        QTest::newRow("letters") << "12abc" << "1" << "";
        QTest::newRow("NaN") << "NaN" << "1" << "";
        QTest::newRow("Infinity") << "Infinity" << "1" << "";
        QTest::newRow("empty") << "" << "1" << "";
        QTest::newRow("kind 0") << "5.00" << "0" << "";
        QTest::newRow("kind 6") << "5.00" << "6" << "";
        QTest::newRow("kind text") << "5.00" << "CASH" << "";
        QTest::newRow("number not digits") << "5.00" << "1" << "12a";
    }
    void paymentsThatAreRefused()
    {
        QFETCH(QString, amount);
        QFETCH(QString, type);
        QFETCH(QString, transNum);
        // Static, so all data rows share one order in status "3" with 1 × 9.0 = 9.00 due.
        static QString order;
        if (order.isEmpty()) {
            order = PurchaseLife::orderInStatus(s.server, s.ctx, "3", {{"1.0", "9.0"}});
            QVERIFY(!order.isEmpty());
        }
        const QJsonObject r = PurchaseLife::pay(s.server, s.ctx, order, amount, type, transNum);
        // The default of true makes a reply with no status key fail, not pass.
        QCOMPARE(r.value("status").toBool(true), false);
        QVERIFY(!r.value("message").toString().isEmpty());
        // totalRec still reads 0.00 after every row, showing that none of the refused payments, on
        // this row or any earlier one, was credited.
        QCOMPARE(PurchaseOrders::header(s.server, s.ctx, order).value("totalRec").toString(), QStringLiteral("0.00"));
    }
};

QTEST_MAIN(TestPurchaseLifeStandin)
#include "tst_PurchaseLifeStandin.moc"
