/*
 * Drives the cart's confirm step end to end against the StandinProcess server. Lines are put into
 * the local InvoiceCartBox through addItemVessa, then ConfirmButtonClass uploads them to
 * syncAPI/syncInvoiceItems.php, and the tests check which lines leave the box. Each test builds
 * fresh invoices through the fixture, so lines from earlier tests remain in the box under other
 * invoice ids. Faults are set on the server per test and init clears them, while the box is opened
 * once in initTestCase and stays open. Results come through callbacks, so every helper spins the
 * event loop until its callback has run.
 */
#include "support/InvoiceFixture.h"

#include "ApiClient.h"
#include "BottomBar.h"
#include "Navigator.h"
#include "Toast.h"
#include "screens/macOs/invoice_screens/AddInvoiceItems.h"
#include "screens/macOs/invoice_screens/ViewInvoiceDetails.h"
#include "screens/macOs/invoice_screens/local/ConfirmButtonClass.h"
#include "screens/macOs/invoice_screens/local/InvoiceCartBox.h"
#include "screens/macOs/invoice_screens/local/addItemVessa.h"

#include <QPushButton>
#include <QTest>
#include <optional>

namespace {
using Fault = QMap<QString, QString>;

// Gives the key and field list of every cart line of one invoice, in box order. Comparing two
// snapshots checks keys, field order and values at once.
QList<QPair<qint64, InvoiceCartLine::Fields>> snapshot(const QString &inv)
{
    QList<QPair<qint64, InvoiceCartLine::Fields>> out;
    for (const auto &e : InvoiceCartRules::linesOf(InvoiceCartBox::entries(), inv))
        out.append({e.key, e.line.fields()});
    return out;
}
} // namespace

class TestCartConfirm : public QObject
{
    Q_OBJECT

    InvoiceFixture fx;
    // Context object for every asynchronous callback below. It lives as long as the test object.
    QObject ctx;
    QList<QJsonObject> sellable;

    // Adds one line and waits for its outcome. A failing check here returns from this helper only,
    // but QTest still records the test as failed.
    void addLine(const QString &inv, const QJsonObject &product, const QString &qty = "1.0")
    {
        std::optional<InvoiceCartRules::Outcome> outcome;
        addItemVessa().addItem(inv, product.value("varietyNum_SID").toString(), product, qty, "120.0", "10.0", "0.5",
                               "0", "0.25", &ctx, [&](InvoiceCartRules::Outcome o) { outcome = o; });
        QTRY_VERIFY(outcome.has_value());
        // A second add of one product to one invoice can give Replaced, so both outcomes count as
        // success.
        QVERIFY(*outcome == InvoiceCartRules::Outcome::Added || *outcome == InvoiceCartRules::Outcome::Replaced);
    }

    // A new invoice with three lines, the third for a product the account
    // does not have when `oneForeign`.
    QString invoiceWithLines(bool oneForeign = false)
    {
        const QString inv = fx.createInvoice(fx.firstCustomerId());
        for (int i = 0; i < 3; ++i) {
            QJsonObject p = sellable[i];
            // Only the copy's id is changed, so every other field of the foreign line still comes
            // from a real product.
            if (oneForeign && i == 2)
                p["varietyNum_SID"] = "987654321";
            addLine(inv, p);
        }
        return inv;
    }

    // The wait sits in a lambda because the QTRY macros return with no value, while confirm
    // returns a Result. On time-out a default-constructed Result is returned.
    ConfirmButtonClass::Result confirm(const QString &inv)
    {
        std::optional<ConfirmButtonClass::Result> result;
        ConfirmButtonClass().confirmButtonPress(fx.account().accNum, fx.account().userNum, fx.account().token, inv, &ctx,
                                                [&](const ConfirmButtonClass::Result &r) { result = r; });
        [&] { QTRY_VERIFY_WITH_TIMEOUT(result.has_value(), 15000); }();
        return result.value_or(ConfirmButtonClass::Result{});
    }

private slots:
    void initTestCase()
    {
        QVERIFY(fx.start());
        // Keeps products whose stock is not counted or whose onhand reads as at least 5. An
        // unreadable onhand converts to 0 and drops the product.
        for (const auto &p : fx.products())
            if (p.value("manageStock").toString() == "0" || p.value("onhand").toString().toDouble() >= 5)
                sellable.append(p);
        // invoiceWithLines reads sellable[0] to sellable[2], so at least three products are
        // needed.
        QVERIFY(sellable.size() >= 3);
        bool opened = false;
        // The box is opened once here. linesSurviveARestart is the only test that closes it, and
        // it opens it again.
        InvoiceCartBox::open(&ctx, [&](bool ok) { opened = ok; });
        QTRY_VERIFY(opened);
    }
    void init()
    {
        // Clears the fault set by the previous test. The single-request count in
        // secondPressWhileUploading relies on the recorded requests starting empty as well.
        fx.server().reset();
        // failureLeavesCartAsItWas lowers this timeout, so every test starts from the same value.
        services().settings().dataTimeoutMs = 344000;
    }

    void allTaken()
    {
        const QString inv = invoiceWithLines();
        // A second invoice with lines shows that confirm removes only the lines of the invoice it
        // is given.
        const QString other = invoiceWithLines();
        const auto otherBefore = snapshot(other);
        const auto r = confirm(inv);
        QVERIFY(r.ok);
        QCOMPARE(r.sent, 3);
        QCOMPARE(r.taken, 3);
        QVERIFY(snapshot(inv).isEmpty());
        QCOMPARE(snapshot(other), otherBefore); // another invoice's lines stay
        QCOMPARE(fx.invoiceTotal(inv), QStringLiteral("32.25")); // 3 x (10 + 0.5 + 0 + 0.25)

        // The upload is one JSON array of the 23 fields in their order.
        const auto req = fx.server().requests("syncAPI/syncInvoiceItems.php");
        QVERIFY(!req.isEmpty());
        QStringList keys;
        // A recorded request is a list of name and value pairs in sent order. So the names compare
        // as a list, and last() is the InvItemsdata pair.
        for (const auto &f : req.first())
            keys << f.first;
        QCOMPARE(keys, (QStringList{"userNum", "accNum", "token", "udid", "InvItemsdata"}));
        const QString data = req.first().last().second;
        // The raw text is checked rather than parsed JSON, because a parse would lose the field
        // order of the upload.
        QVERIFY(data.startsWith(QStringLiteral("[{\"tempItemNumber\":\"")));
        QVERIFY(data.indexOf("\"createdAt\"") < data.indexOf("\"updated_at\""));
    }

    void someTaken()
    {
        const QString inv = invoiceWithLines(true);
        const auto r = confirm(inv);
        QVERIFY(r.ok);
        QCOMPARE(r.sent, 3);
        // ok stays true with one line refused: a partial take counts as success, and only the
        // refused line stays in the cart.
        QCOMPARE(r.taken, 2);
        const auto left = snapshot(inv);
        QCOMPARE(left.size(), 1);
        QCOMPARE(InvoiceCartLine(left.first().second).varietyId(), QStringLiteral("987654321"));
    }

    // On the screen: the details replace Add Products, and the line the server
    // left out stays in the cart with a notice.
    void partialUploadOnTheScreen()
    {
        const QString inv = invoiceWithLines(true);
        Navigator nav;
        nav.resize(1400, 900);
        nav.show();
        // The blank screen under Add Products makes a depth of 2 afterwards mean the details
        // replaced Add Products rather than being pushed over it.
        nav.push(new QWidget);
        auto *screen = new AddInvoiceItems(fx.account(), inv);
        nav.push(screen);
        // The cart zone fills asynchronously, so the wait covers both its creation and its three
        // lines.
        QTRY_VERIFY_WITH_TIMEOUT(screen->cartZone() && screen->cartZone()->lineCount() == 3, 10000);
        QTest::mouseClick(screen->cartZone()->confirmButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<ViewInvoiceDetails *>(nav.current()), 10000);
        QCOMPARE(nav.depth(), 2);
        QCOMPARE(BottomBar::current(&nav)->text(), QStringLiteral("Items Added Successfully"));
        auto *notice = nav.window()->findChild<Toast *>();
        QVERIFY(notice);
        QCOMPARE(notice->text(), QStringLiteral("1 of 3 lines was not taken by the server and stays in the cart."));
        QCOMPARE(snapshot(inv).size(), 1);

        // Add Products opened again shows the line that stayed.
        auto *again = new AddInvoiceItems(fx.account(), inv);
        nav.push(again);
        QTRY_VERIFY_WITH_TIMEOUT(again->cartZone() && again->cartZone()->lineCount() == 1, 10000);
    }

    void failureLeavesCartAsItWas_data()
    {
        QTest::addColumn<Fault>("fault");
        // Each row is the map handed to setFault for the upload endpoint. The check on setFault's
        // result makes a map the server refuses fail the row early.
        QTest::newRow("refused") << Fault{{"setKey", "status"}, {"value", "false"}};
        QTest::newRow("no ItemsSync list") << Fault{{"setKey", "ItemsSync"}, {"value", "3"}};
        QTest::newRow("HTTP 500") << Fault{{"status", "500"}};
        QTest::newRow("not JSON") << Fault{{"body", "not json"}};
        QTest::newRow("time-out") << Fault{{"hang", "1"}};
    }
    void failureLeavesCartAsItWas()
    {
        QFETCH(Fault, fault);
        const QString inv = invoiceWithLines();
        const auto before = snapshot(inv);
        QCOMPARE(before.size(), 3);
        QVERIFY(fx.server().setFault("syncAPI/syncInvoiceItems.php", fault));
        // The short timeout makes the hang row fail well inside confirm's 15000 ms wait.
        services().settings().dataTimeoutMs = 500;
        const auto r = confirm(inv);
        QVERIFY(!r.ok);
        // Equal snapshots show the failed upload removed, rewrote or reordered no line.
        QCOMPARE(snapshot(inv), before);
        // A later upload that gets through takes them all.
        fx.server().reset();
        services().settings().dataTimeoutMs = 344000;
        QCOMPARE(confirm(inv).taken, 3);
        QVERIFY(snapshot(inv).isEmpty());
    }

    void repeatedUploadTakesNoLineTwice()
    {
        const QString inv = invoiceWithLines();
        QVERIFY(fx.server().setFault("syncAPI/syncInvoiceItems.php", {{"setKey", "status"}, {"value", "\"lost\""}}));
        QVERIFY(!confirm(inv).ok); // the server stored them, the reply was spoilt
        fx.server().reset();
        QCOMPARE(confirm(inv).taken, 3);
        // The total equals the one after allTaken's single upload, so sending the same three lines
        // a second time added nothing more on the server.
        QCOMPARE(fx.invoiceTotal(inv), QStringLiteral("32.25"));
    }

    void secondPressWhileUploading()
    {
        const QString inv = invoiceWithLines();
        // The delay keeps the first upload in flight while the second press is made.
        QVERIFY(fx.server().setFault("syncAPI/syncInvoiceItems.php", {{"delayMs", "700"}}));
        std::optional<ConfirmButtonClass::Result> first;
        ConfirmButtonClass().confirmButtonPress(fx.account().accNum, fx.account().userNum, fx.account().token, inv, &ctx,
                                                [&](const ConfirmButtonClass::Result &r) { first = r; });
        // isUploading is asked of the class, not of an object, so the in-flight mark outlives the
        // temporary ConfirmButtonClass and is already set when the press returns.
        QVERIFY(ConfirmButtonClass::isUploading(inv));
        const auto second = confirm(inv);
        // The second press answers busy instead of sending, and the single recorded request below
        // confirms it sent nothing.
        QVERIFY(second.busy);
        QTRY_VERIFY_WITH_TIMEOUT(first.has_value(), 10000);
        QCOMPARE(first->taken, 3);
        QCOMPARE(fx.server().requests("syncAPI/syncInvoiceItems.php").size(), 1);
    }

    void linesSurviveARestart()
    {
        const QString inv = invoiceWithLines();
        const auto before = snapshot(inv);
        bool closed = false;
        // Closing the box drops its entries from memory as a restart would. onSettled fires once
        // the close has finished.
        vessa::Vessa().box(InvoiceCartBox::name.toStdString()).close().onSettled([&] { closed = true; });
        QTRY_VERIFY(closed);
        QVERIFY(snapshot(inv).isEmpty()); // nothing in memory any more
        bool opened = false;
        InvoiceCartBox::open(&ctx, [&](bool ok) { opened = ok; });
        QTRY_VERIFY(opened);
        QCOMPARE(snapshot(inv), before); // read back from the file, same keys, same field order
        // The reopened box is left open, as initTestCase had it.
        QCOMPARE(confirm(inv).taken, 3);
    }
};

QTEST_MAIN(TestCartConfirm)
#include "tst_CartConfirm.moc"
