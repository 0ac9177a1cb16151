/*
 * Checks the purchase cart against the demo server that DemoStandin runs: lines go into a local
 * vessa box through addPurchaseItemVessa, are read back with PurchaseCartRules, and
 * ConfirmPurchaseItemsClass uploads them to syncAPI/syncPurchaseItems.php and drops the ones the
 * server took. initTestCase opens the vessa store in a temporary folder and starts the server
 * once, picking a vendor and its products; init clears the server's faults and restores the long
 * data timeout before each test. The tests cover other orders left alone, a partial take, replies
 * that must leave the cart as it was, a second press during an upload, an order that is no longer
 * open, deleting a product's lines and reopening the box.
 */
#include "DemoStandin.h"
#include "PurchaseOrders.h"

#include "screens/macOs/purchase_screens/local/ConfirmPurchaseItemsClass.h"
#include "screens/macOs/purchase_screens/local/IncrementPurchaseItemVessa.h"
#include "screens/macOs/purchase_screens/local/PurchaseCartRules.h"
#include "screens/macOs/purchase_screens/local/addPurchaseItemVessa.h"

#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>
#include <optional>
#include <vessa/vessa.h>

namespace {
using Fault = QMap<QString, QString>;
using Snapshot = QList<QPair<qint64, CartFields::Fields>>;

// Returns (box key, fields) for each line of the order in box order, so comparing two snapshots
// compares keys, field names and texts together.
Snapshot snapshot(const QString &order)
{
    Snapshot out;
    for (const auto &e : PurchaseCartRules::linesOf(PurchaseCartRules::box().entries(), order))
        out.append({e.key, e.line.fields()});
    return out;
}
} // namespace

class TestPurchaseCartConfirm : public QObject
{
    Q_OBJECT

    QTemporaryDir storeHome;
    // The demo server process with its account context (s.ctx) and request log (s.server).
    DemoStandin s;
    // Context object handed to every asynchronous call; it lives as long as the test object.
    QObject ctx;
    QString vendor;
    // Products of the chosen vendor; the tests use the first three.
    QList<QJsonObject> products;

    // Adds one line with addItem and waits up to QTRY_VERIFY's default time for its callback; the
    // optional tells "no answer yet" apart from an answer of false.
    void addLine(const QString &order, const QJsonObject &p, const QString &bottles, const QString &price,
                 const QString &tax1 = QStringLiteral("0"))
    {
        std::optional<bool> ok;
        addPurchaseItemVessa().addItem(order, p.value("varietyNum_SID").toString(), p, bottles, "120.0", price, tax1,
                                       "0", "", &ctx, [&](bool r) { ok = r; });
        QTRY_VERIFY(ok.has_value());
        QVERIFY(*ok);
    }

    // A new order with three lines: by cases, by bottles, and with taxes.
    QString orderWithLines()
    {
        // Totals of the three lines: 24 x 10.1 = 242.4, 30 x (10.0 + 0.5) = 315.0 and 7 x 12.25 =
        // 85.75.
        const QString order = PurchaseOrders::create(s.server, s.ctx, vendor);
        addLine(order, products[0], "24.0", "10.1");
        addLine(order, products[1], "30.0", "10.0", "0.5");
        addLine(order, products[2], "7.0", "12.25");
        return order;
    }

    // Waits up to 15 s for the result. The wait sits in a lambda returning void because
    // QTRY_VERIFY returns from the function it is in on failure, which a function returning Result
    // cannot do; a missing result then gives a default Result.
    ConfirmPurchaseItemsClass::Result confirm(const QString &order)
    {
        std::optional<ConfirmPurchaseItemsClass::Result> result;
        ConfirmPurchaseItemsClass().confirmButtonPress(s.ctx.accNum, s.ctx.userNum, s.ctx.token, order, &ctx,
                                                       [&](const ConfirmPurchaseItemsClass::Result &r) { result = r; });
        [&] { QTRY_VERIFY_WITH_TIMEOUT(result.has_value(), 15000); }();
        return result.value_or(ConfirmPurchaseItemsClass::Result{});
    }

private slots:
    void initTestCase()
    {
        // The store must be opened in the test's own folder before any box is used.
        vessa::Vessa().init(storeHome.path().toStdString());
        QVERIFY(s.start({QStringLiteral("--demo")}, QStringLiteral("1")));
        vendor = PurchaseOrders::busiestVendor(s.server, s.ctx);
        products = PurchaseOrders::productsOf(s.server, s.ctx, vendor);
        // orderWithLines needs three distinct products.
        QVERIFY(products.size() >= 3);
    }
    void init()
    {
        // Clears any fault an earlier test set on the server.
        s.server.reset();
        // failureLeavesCartAsItWas lowers the timeout to 500 ms, so each test starts from the long
        // value again.
        services().settings().dataTimeoutMs = 344000;
    }

    void allTakenLeavesOtherOrdersAlone()
    {
        const QString order = orderWithLines();
        const QString other = orderWithLines();
        // A line of another order that happens to carry the temporary number
        // of one of this order's lines.
        const QString shared = snapshot(order).first().second.first().second;
        // A fourth line in the other order with that same temporary number; confirming must still
        // go by order and box key, so it stays.
        PurchaseCartRules::box().add(PurchaseCartLine::build({other, products[0].value("varietyNum_SID").toString(),
                                                              "1.0", "1.0", "1.0", "0", "0", "0"},
                                                             products[0], shared, "2025-01-15 10:00:00"));
        const Snapshot otherBefore = snapshot(other);
        QCOMPARE(otherBefore.size(), 4);

        const auto r = confirm(order);
        QVERIFY(r.ok);
        // sent is how many lines were uploaded, taken how many the server accepted and the cart
        // dropped.
        QCOMPARE(r.sent, 3);
        QCOMPARE(r.taken, 3);
        QVERIFY(snapshot(order).isEmpty());
        QCOMPARE(snapshot(other), otherBefore);

        // 24 x 10.10 + 30 x (10.00 + 0.50) + 7 x 12.25
        QCOMPARE(PurchaseOrders::header(s.server, s.ctx, order).value("totalBal").toString(), QStringLiteral("643.15"));
        const auto req = s.server.requests("syncAPI/syncPurchaseItems.php");
        QCOMPARE(req.size(), 1);
        QStringList keys;
        for (const auto &f : req.first())
            keys << f.first;
        // The upload's field names in order; the last one, InvItemsdata, carries the JSON array of
        // lines.
        QCOMPARE(keys, (QStringList{"userNum", "accNum", "token", "udid", "InvItemsdata"}));
        const QJsonArray sent = QJsonDocument::fromJson(req.first().last().second.toUtf8()).array();
        QCOMPARE(sent.size(), 3);
        // 24 bottles x 10.1 = 242.4, the first line's total, written as text.
        QCOMPARE(sent[0].toObject().value("grandtotal").toString(), QStringLiteral("242.4"));
        // The array's objects begin with tempItemNumber, so the key order of the built line
        // reaches the server.
        QVERIFY(req.first().last().second.startsWith(QStringLiteral("[{\"tempItemNumber\":\"")));
    }

    void someTaken()
    {
        const QString order = orderWithLines();
        // A product the account does not have: the server leaves it.
        QJsonObject foreign = products[0];
        // An id that is not among the account's products.
        foreign["varietyNum_SID"] = "987654321";
        addLine(order, foreign, "6.0", "1.0");
        const auto r = confirm(order);
        QVERIFY(r.ok);
        QCOMPARE(r.sent, 4);
        QCOMPARE(r.taken, 3);
        const Snapshot left = snapshot(order);
        // Only the refused line remains in the cart.
        QCOMPARE(left.size(), 1);
        QCOMPARE(PurchaseCartLine(left.first().second).varietyId(), QStringLiteral("987654321"));
    }

    void failureLeavesCartAsItWas_data()
    {
        // Each map goes to setFault for the upload script: a status that is true but not the
        // expected text, a refusal, a reply with no ItemsSync, an ItemsSync that is not a list,
        // HTTP 500, an HTML body and a reply that never comes.
        QTest::addColumn<Fault>("fault");
        QTest::newRow("status true, not \"pass\"") << Fault{{"setKey", "status"}, {"value", "true"}};
        QTest::newRow("refused") << Fault{{"setKey", "status"}, {"value", "\"fail\""}};
        QTest::newRow("pass without ItemsSync") << Fault{{"removeKey", "ItemsSync"}};
        QTest::newRow("ItemsSync not a list") << Fault{{"setKey", "ItemsSync"}, {"value", "\"all\""}};
        QTest::newRow("HTTP 500") << Fault{{"status", "500"}};
        QTest::newRow("not JSON") << Fault{{"body", "<html>oops</html>"}, {"contentType", "text/html"}};
        QTest::newRow("time-out") << Fault{{"hang", "1"}};
    }
    void failureLeavesCartAsItWas()
    {
        QFETCH(Fault, fault);
        const QString order = orderWithLines();
        const Snapshot before = snapshot(order);
        QCOMPARE(before.size(), 3);
        QVERIFY(s.server.setFault("syncAPI/syncPurchaseItems.php", fault));
        // With 500 ms, the hanging reply ends the upload quickly instead of after 344 s.
        services().settings().dataTimeoutMs = 500;
        const auto r = confirm(order);
        QVERIFY(!r.ok);
        QCOMPARE(r.taken, 0);
        QCOMPARE(snapshot(order), before);
        // Once the server answers again, one upload takes them all, and a
        // line the spoilt reply hid is not stored twice.
        s.server.reset();
        services().settings().dataTimeoutMs = 344000;
        // A total of 643.15 again, not 1286.30, shows no line was stored twice.
        QCOMPARE(confirm(order).taken, 3);
        QVERIFY(snapshot(order).isEmpty());
        QCOMPARE(PurchaseOrders::header(s.server, s.ctx, order).value("totalBal").toString(), QStringLiteral("643.15"));
    }

    void secondPressWhileUploadingSendsNothing()
    {
        const QString order = orderWithLines();
        // The 700 ms delay keeps the first upload in flight while the second press is made.
        QVERIFY(s.server.setFault("syncAPI/syncPurchaseItems.php", {{"delayMs", "700"}}));
        std::optional<ConfirmPurchaseItemsClass::Result> first;
        ConfirmPurchaseItemsClass().confirmButtonPress(s.ctx.accNum, s.ctx.userNum, s.ctx.token, order, &ctx,
                                                       [&](const ConfirmPurchaseItemsClass::Result &r) { first = r; });
        // confirmButtonPress returns before the reply, so the order is marked as uploading at
        // once.
        QVERIFY(ConfirmPurchaseItemsClass::isUploading(order));
        bool waited = false;
        // Registers a callback to run when the running upload ends; waited checks that it did.
        ConfirmPurchaseItemsClass::afterUpload(order, &ctx, [&] { waited = true; });
        // A second confirm during the upload returns busy instead of posting.
        QVERIFY(confirm(order).busy);
        QTRY_VERIFY_WITH_TIMEOUT(first.has_value(), 10000);
        QCOMPARE(first->taken, 3);
        QVERIFY(waited);
        QVERIFY(!ConfirmPurchaseItemsClass::isUploading(order));
        // One request in all shows the busy press sent nothing.
        QCOMPARE(s.server.requests("syncAPI/syncPurchaseItems.php").size(), 1);
    }

    void onlyAnOpenOrderOfTheAccountTakesLines()
    {
        const QString order = orderWithLines();
        // Sets the order to status "2" directly in the server's purchase_orders table; a non-empty
        // result is expected.
        QVERIFY(!s.server.upsert("purchase_orders", {{"idpo_SID", order.toLongLong()}, {"accNum", 1001},
                                                     {"poNum", "PO-TEST"}, {"vendorID", vendor.toLongLong()},
                                                     {"status", "2"}})
                     .isEmpty());
        const auto r = confirm(order);
        QVERIFY(r.ok);
        // The upload succeeds but the server takes no line of an order that is not open, so all
        // three stay.
        QCOMPARE(r.taken, 0);
        QCOMPARE(snapshot(order).size(), 3);
    }

    void deletingAProductRemovesAllItsLinesOfThatOrderOnly()
    {
        const QString order = orderWithLines();
        const QString other = orderWithLines();
        // Product 0 now has two lines in order and one in other.
        addLine(order, products[0], "1.0", "1.0");
        bool done = false;
        // Removes every line of product 0 in order only: 4 lines become 2, and other keeps its 3.
        IncrementPurchaseItemVessa().DeleteFullItem(order, products[0].value("varietyNum_SID").toString(), &ctx,
                                                    [&] { done = true; });
        QTRY_VERIFY(done);
        QCOMPARE(snapshot(order).size(), 2);
        QCOMPARE(snapshot(other).size(), 3);
    }

    void linesSurviveARestart()
    {
        const QString order = orderWithLines();
        const Snapshot before = snapshot(order);
        bool closed = false;
        // Closes the box behind PurchaseCartRules::box() through vessa itself; while closed, its
        // lines cannot be read.
        vessa::Vessa().box(PurchaseCartRules::box().name().toStdString()).close().onSettled([&] { closed = true; });
        QTRY_VERIFY(closed);
        QVERIFY(snapshot(order).isEmpty());
        bool opened = false;
        PurchaseCartRules::box().open(&ctx, [&](bool ok) { opened = ok; });
        QTRY_VERIFY(opened);
        QCOMPARE(snapshot(order), before); // same keys, same texts, same order
        // The reopened lines upload like new ones.
        QCOMPARE(confirm(order).taken, 3);
    }
};

QTEST_MAIN(TestPurchaseCartConfirm)
#include "tst_PurchaseCartConfirm.moc"
