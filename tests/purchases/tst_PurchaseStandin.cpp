/*
 * Checks the purchase and payment scripts of a DemoStandin server directly, by posting form fields
 * with no screens. initTestCase starts the server once and finds an enabled and a disabled vendor
 * in the demo account, an enabled vendor in account 1002, and the products of the busiest vendor;
 * every test relies on these. Each request carries PurchaseOrders::session fields for a given
 * AccountContext, so changing the account number or the token shows what another account, or a
 * caller without a session, receives.
 */
#include "DemoStandin.h"
#include "PurchaseLife.h"
#include "PurchaseOrders.h"

#include <QJsonDocument>
#include <QTest>

// The stand-in's purchase scripts: who may create and read orders, how
// uploaded lines are taken and totalled, and how a payment sent again is
// told from another one (the invoices' payments keep the same rule).
class TestPurchaseStandin : public QObject
{
    Q_OBJECT

    DemoStandin s;
    // A copy of the demo context with only accNum changed, set in initTestCase.
    AccountContext north; // the demo user's other account
    QString vendor, northVendor, disabledVendor;
    QList<QJsonObject> products;

    // Downloads the account's vendors and returns the first whose status is 1 when disabled is
    // true, or the first whose status is anything else when it is false; returns empty if none
    // matches.
    QString vendorOf(const AccountContext &ctx, bool disabled)
    {
        StandinProcess::Fields f = PurchaseOrders::session(ctx);
        f += {{"action", "1"}, {"type", "0"}};
        for (const auto &v : s.server.post("downloadAllData.php", f).value("vendorsData").toArray())
            if ((v.toObject().value("status").toString() == "1") == disabled)
                return v.toObject().value("vendorID_SID").toString();
        return {};
    }

    // Sends the lines as one compact JSON array in the InvItemsdata field and returns the server's
    // reply object.
    QJsonObject upload(const QJsonArray &lines)
    {
        StandinProcess::Fields f = PurchaseOrders::session(s.ctx);
        f += {{"InvItemsdata", QString::fromUtf8(QJsonDocument(lines).toJson(QJsonDocument::Compact))}};
        return s.server.post("syncAPI/syncPurchaseItems.php", f);
    }

    // Builds one upload line with every value as text; only the order, temp number, quantity,
    // price, taxes and product vary. An empty variety falls back to the first product found in
    // initTestCase.
    QJsonObject line(const QString &order, const QString &temp, const QString &qty, const QString &price,
                     const QString &tax1 = "0", const QString &tax2 = "0", const QString &tax3 = "0",
                     const QString &variety = {})
    {
        return {{"tempItemNumber", temp},
                {"accNum", "1001"},
                {"idpo_SID", order},
                {"varietyNum_SID", variety.isEmpty() ? products[0].value("varietyNum_SID").toString() : variety},
                {"orderQty", qty},
                {"priceCase", "120.0"},
                {"price", price},
                {"product", "A B"},
                {"tax1", tax1},
                {"tax2", tax2},
                {"tax3", tax3},
                {"img", "x.png"},
                {"qty", qty},
                {"caseqty", "12"},
                {"grandtotal", "0.0"},
                {"createdAt", "2025-01-15 10:00:00"},
                {"updated_at", "2025-01-15 10:00:00"}};
    }

private slots:
    void initTestCase()
    {
        QVERIFY(s.start({QStringLiteral("--demo")}, QStringLiteral("1")));
        north = s.ctx;
        north.accNum = "1002";
        vendor = vendorOf(s.ctx, false);
        disabledVendor = vendorOf(s.ctx, true);
        northVendor = vendorOf(north, false);
        QVERIFY(!vendor.isEmpty() && !disabledVendor.isEmpty() && !northVendor.isEmpty());
        products = PurchaseOrders::productsOf(s.server, s.ctx, PurchaseOrders::busiestVendor(s.server, s.ctx));
        QVERIFY(!products.isEmpty());
    }

    void creatingAnOrder_data()
    {
        QTest::addColumn<QString>("vendorID");
        QTest::addColumn<QString>("poNum");
        QTest::addColumn<bool>("made");
        // The vendorID column holds either a literal ID or a keyword that creatingAnOrder swaps
        // for a vendor found in initTestCase.
        QTest::newRow("a vendor of the account") << "vendor" << "PO-1" << true;
        QTest::newRow("a disabled vendor") << "disabled" << "PO-2" << true;
        QTest::newRow("another account's vendor") << "north" << "PO-3" << false;
        QTest::newRow("no such vendor") << "99999999" << "PO-4" << false;
        QTest::newRow("not a number") << "1 OR 1=1" << "PO-5" << false;
        QTest::newRow("empty number") << "vendor" << "" << false;
        QTest::newRow("blank number") << "vendor" << "  " << false;
    }
    void creatingAnOrder()
    {
        QFETCH(QString, vendorID);
        QFETCH(QString, poNum);
        QFETCH(bool, made);
        const QString id = vendorID == "vendor" ? vendor : vendorID == "disabled" ? disabledVendor
                         : vendorID == "north"  ? northVendor : vendorID;
        // The returned order ID is empty when the server refuses the order.
        const QString order = PurchaseOrders::create(s.server, s.ctx, id, poNum);
        QCOMPARE(!order.isEmpty(), made);
        if (!made)
            return;
        const QJsonObject h = PurchaseOrders::header(s.server, s.ctx, order);
        QCOMPARE(h.value("status").toString(), QStringLiteral("1"));
        QCOMPARE(h.value("poNum").toString(), poNum);
        QCOMPARE(h.value("vendorID").toString(), id);
        // A new order starts with nothing due and the current user as porep.
        QCOMPARE(h.value("totalBal").toString(), QStringLiteral("0.00"));
        QCOMPARE(h.value("porep").toString(), s.ctx.userName);
        // These header fields must already be strings on a new order.
        for (const char *key : {"odate", "producer", "phone1", "sdate", "ddate", "totalRec"})
            QVERIFY2(h.value(QLatin1String(key)).isString(), key);
        // Another account never sees it.
        QVERIFY(PurchaseOrders::header(s.server, north, order).isEmpty());
        // Nor does a caller without a session.
        AccountContext stranger = s.ctx;
        // Changing only the token is enough for creation to be refused.
        stranger.token = "0000";
        QVERIFY(PurchaseOrders::create(s.server, stranger, vendor).isEmpty());
    }

    void linesAreTakenOnceWithTheirTotals()
    {
        const QString order = PurchaseOrders::create(s.server, s.ctx, vendor);
        const QString northOrder = PurchaseOrders::create(s.server, north, northVendor);
        QVERIFY(!northOrder.isEmpty());
        // Only t1 to t3 are valid; t4 to t10 each break one rule and must be skipped without
        // failing the rest of the batch.
        const QJsonArray lines = {
            line(order, "t1", "3.0", "10.1"),                        // 30.30
            line(order, "t2", "24.0", "10.0", "0.5", "", "0.125"),   // 240 + 12 + 0 + 3 = 255.00
            line(order, "t3", "2.0", "1.005"),                       // 2.01
            line(order, "t4", "2.0", "1.0", "lots"),                 // a tax that is no number
            line(order, "t5", "0.0", "1.0"),                         // no bottles
            line(order, "t6", "1.0", "-1"),                          // a negative price
            line(order, "t7", "1.0", "1.0", "0", "0", "0", "987654321"), // no such product
            line(northOrder, "t8", "1.0", "1.0"),                    // another account's order
            line("x", "t9", "1.0", "1.0"),
            QJsonObject{{"tempItemNumber", 12}, {"idpo_SID", order}}, // not texts
        };
        const QJsonObject r = upload(lines);
        QCOMPARE(r.value("status").toString(), QStringLiteral("pass"));
        QCOMPARE(r.value("ItemsSync").toArray(), (QJsonArray{"t1", "t2", "t3"}));
        // 30.30 + 255.00 + 2.01 = 287.31, while the other account's order stays at 0.00 even
        // though one line named it.
        QCOMPARE(PurchaseOrders::header(s.server, s.ctx, order).value("totalBal").toString(), QStringLiteral("287.31"));
        QCOMPARE(PurchaseOrders::header(s.server, north, northOrder).value("totalBal").toString(), QStringLiteral("0.00"));

        // Sent again after a lost reply: taken, not stored twice.
        const QJsonObject again = upload({lines[0], lines[1], line(order, "t10", "1.0", "0.99")});
        // t1 and t2 are acknowledged again, but only t10's 1 × 0.99 is added: 287.31 + 0.99 =
        // 288.30.
        QCOMPARE(again.value("ItemsSync").toArray(), (QJsonArray{"t1", "t2", "t10"}));
        QCOMPARE(PurchaseOrders::header(s.server, s.ctx, order).value("totalBal").toString(), QStringLiteral("288.30"));

        // Not a list at all.
        StandinProcess::Fields f = PurchaseOrders::session(s.ctx);
        // A JSON object in place of an array makes the whole upload fail.
        f += {{"InvItemsdata", "{\"a\":1}"}};
        QCOMPARE(s.server.post("syncAPI/syncPurchaseItems.php", f).value("status").toString(), QStringLiteral("fail"));
    }

    void aPaymentSentAgainIsCountedOnce_data()
    {
        QTest::addColumn<QString>("of");
        QTest::addColumn<QString>("amountAgain");
        QTest::addColumn<QString>("typeAgain");
        QTest::addColumn<bool>("taken");
        // The same four cases run for purchase orders and for invoices: a repeat counts when the
        // amount is equal as a number and the kind matches, whatever the formatting.
        for (const char *of : {"purchase", "invoice"}) {
            QTest::addRow("%s: the same payment", of) << of << "149.50" << "1" << true;
            QTest::addRow("%s: the same amount written otherwise", of) << of << "149.5" << "1" << true;
            QTest::addRow("%s: another amount", of) << of << "149.51" << "1" << false;
            QTest::addRow("%s: another kind", of) << of << "149.50" << "2" << false;
        }
    }
    void aPaymentSentAgainIsCountedOnce()
    {
        QFETCH(QString, of);
        QFETCH(QString, amountAgain);
        QFETCH(QString, typeAgain);
        QFETCH(bool, taken);
        const bool purchase = of == "purchase";
        QString order;
        if (purchase) {
            // Purchases use a fresh order brought to status 3, the status at which the screen test
            // pays; invoices use the first invoice listed with type 9.
            order = PurchaseLife::orderInStatus(s.server, s.ctx, "3", {{"10.0", "20.0"}});
        } else {
            StandinProcess::Fields f = PurchaseOrders::session(s.ctx);
            f += {{"action", "1"}, {"type", "9"}};
            order = s.server.post("invoices/getInvoices.php", f).value("accData").toArray().at(0).toObject()
                        .value("invID_SID").toString();
        }
        QVERIFY(!order.isEmpty());
        // Purchases and invoices name the order ID field differently; the two calls otherwise
        // follow the same pattern.
        const QString idKey = purchase ? "idpo_SID" : "invID_SID";
        const auto payments = [&] {
            StandinProcess::Fields f = PurchaseOrders::session(s.ctx);
            f += {{"action", "1"}, {idKey, order}};
            return s.server.post(purchase ? "purchases/getPoPayments.php" : "invoices/getpaymentinfo.php", f)
                .value("accData").toArray();
        };
        // Static and incremented once per data row, so both payments of a row share one TransNum
        // that no earlier row used.
        static qint64 transNum = 1736935200000;
        ++transNum;
        const auto pay = [&](const QString &amount, const QString &type) {
            StandinProcess::Fields f = PurchaseOrders::session(s.ctx);
            f += {{idKey, order}, {"amount", amount}, {"type", type}, {"date", "2025-01-15"},
                  {"TransNum", QString::number(transNum)}};
            return s.server.post(purchase ? "purchases/addPoPayment.php" : "invoices/addpayment.php", f);
        };
        // Existing payments are counted first, since an invoice from the demo data may already
        // have some.
        const qsizetype before = payments().size();
        QCOMPARE(pay("149.50", "1").value("status"), QJsonValue(true));
        const QJsonObject again = pay(amountAgain, typeAgain);
        // A true repeat is answered as success with repeated set; a different amount or kind under
        // the same TransNum is refused, with no repeated field.
        QCOMPARE(again.value("status"), QJsonValue(taken));
        QCOMPARE(again.value("repeated"), taken ? QJsonValue(true) : QJsonValue(QJsonValue::Undefined));
        const QJsonArray after = payments();
        // In every case exactly one payment is stored, and it is the first one, as sent.
        QCOMPARE(after.size(), before + 1);
        QCOMPARE(after.last().toObject().value("amount").toString(), QStringLiteral("149.50"));
        QCOMPARE(after.last().toObject().value("type").toString(), QStringLiteral("1"));
    }
};

QTEST_MAIN(TestPurchaseStandin)
#include "tst_PurchaseStandin.moc"
