/*
 * Checks purchase order screens as a buyer uses them, against the demo server set up by
 * PurchaseFixture. Each test gets a fresh Navigator window from init, pushes a screen with
 * replaceStack and finds widgets by object name; cleanup drops the window and the server's faults.
 * Some tests feed PurchaseDetailsState replies built in memory to check the actions offered and
 * the sums; the others build orders on the server with PurchaseLife and drive ViewPurchaseDetails,
 * PaymentsDialog and ListPurchases with clicks, checking tables, tiles, bottom bar texts and the
 * requests the server logged.
 */
#include "support/PurchaseFixture.h"

#include "BottomBar.h"
#include "Navigator.h"
#include "PurchaseLife.h"
#include "ScreenLoader.h"
#include "ValidatedField.h"
#include "DebugLog.h"
#include "screens/macOs/purchase_screens/ListPurchases.h"
#include "screens/macOs/purchase_screens/PurchaseDetailsState.h"
#include "screens/macOs/purchase_screens/ViewPurchaseDetails.h"
#include "widgets/CardList.h"
#include "widgets/ChipRow.h"
#include "widgets/PaymentsDialog.h"

#include <QJsonDocument>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTableWidget>
#include <QToolButton>

// An order's lists, details and payments, as a buyer clicks them.
class TestPurchaseDetails : public QObject
{
    Q_OBJECT

    PurchaseFixture fx;
    // Made new in init and dropped in cleanup, so no screen or dialog outlives its test.
    std::unique_ptr<Navigator> nav;

    StandinProcess &server() { return fx.s.server; }

    // Copies the account context with the given level, opens the order's details and waits up to
    // 10 s for the first load; the wait's result is ignored because each test checks what it
    // needs.
    ViewPurchaseDetails *openDetails(const QString &order, const QString &level = QStringLiteral("1"))
    {
        AccountContext ctx = fx.s.ctx;
        ctx.accountLevel = level;
        auto *d = new ViewPurchaseDetails(ctx, order, PurchaseOrders::busiestVendor(server(), fx.s.ctx));
        nav->replaceStack(d);
        (void)QTest::qWaitFor([&] { return !d->loader()->isLoading(); }, 10000);
        return d;
    }

    // A hidden button counts as absent, so !button(...) asserts that an action is not offered.
    static QPushButton *button(QWidget *in, const char *name)
    {
        auto *b = in->findChild<QPushButton *>(QLatin1String(name));
        return b && b->isVisible() ? b : nullptr;
    }

    // The text of the "value" label inside the named tile, or an empty text when there is no such
    // tile.
    static QString tile(ViewPurchaseDetails *d, const char *name)
    {
        auto *t = d->findChild<QWidget *>(QLatin1String(name));
        return t ? t->findChild<QLabel *>(QStringLiteral("value"))->text() : QString();
    }

    // Missing cells read as empty texts, keeping the row count.
    static QStringList column(QTableWidget *t, int c)
    {
        QStringList out;
        for (int r = 0; r < t->rowCount(); ++r)
            out << (t->item(r, c) ? t->item(r, c)->text() : QString());
        return out;
    }

    // Wraps a JSON object in a 200 reply of getPurchaseItems.php, so PurchaseDetailsState can be
    // fed without the server.
    static ApiReply reply(const QJsonObject &json)
    {
        HttpResult http;
        http.status = 200;
        http.body = QJsonDocument(json).toJson();
        return ApiReply::from(QStringLiteral("purchases/getPurchaseItems.php"), http);
    }

    // 30 bottles at a case size of 12 show as "2/6"; t1 and the total can be given as numbers or
    // as texts.
    static QJsonObject line(const QJsonValue &t1, const QJsonValue &total, const QString &caseqty = "12")
    {
        return {{"name", "Brand"}, {"variety", "Red"}, {"orderQty", "30"}, {"caseqty", caseqty}, {"price", "10.1"},
                {"tax1", "0.1"},   {"tax2", "0"},      {"tax3", "0"},      {"t1", t1},           {"t2", "0"},
                {"t3", 0},         {"grandtotal", total}};
    }

    // Returns null when no visible payment button is offered; otherwise clicks it and waits up to
    // 5 s for a PaymentsDialog on top, the assignment inside the lambda keeping the one found.
    PaymentsDialog *openPayments(ViewPurchaseDetails *d)
    {
        QPushButton *pay = button(d, "paymentButton");
        if (!pay)
            return nullptr;
        QTest::mouseClick(pay, Qt::LeftButton);
        PaymentsDialog *dialog = nullptr;
        (void)QTest::qWaitFor([&] { return (dialog = qobject_cast<PaymentsDialog *>(nav->topDialog())); }, 5000);
        return dialog;
    }

    // The payments dialog of a new order with those lines, in that status.
    PaymentsDialog *paymentsOfNewOrder(const QString &status, const QList<PurchaseLife::Line> &lines,
                                       QString *made = nullptr)
    {
        // An empty order id means the server could not make the order, and the caller gets null.
        const QString order = PurchaseLife::orderInStatus(server(), fx.s.ctx, status, lines);
        if (made)
            *made = order;
        return order.isEmpty() ? nullptr : openPayments(openDetails(order));
    }

private slots:
    // The fixture starts the server and fills the main box once for all tests.
    void initTestCase() { QVERIFY(fx.start()); }
    void init()
    {
        // 1280 x 800 leaves room for the lines table, which must be wider than 600 px.
        nav = std::make_unique<Navigator>();
        nav->resize(1280, 800);
        nav->show();
        QVERIFY(QTest::qWaitForWindowExposed(nav.get()));
    }
    void cleanup()
    {
        nav.reset();
        server().reset();
    }

    void offersByStatusAndLevel_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("offered"); // add, send, receive, pay, close as 0/1
        QTest::newRow("open, admin") << "1" << "1" << "11000";
        // An open order offers adding and sending at every level; once at the warehouse, levels 2
        // and 3 lose receiving; status 3 offers pay and close only, and status 4, an unknown code
        // and no header offer nothing.
        QTest::newRow("open, sales") << "1" << "3" << "11000";
        QTest::newRow("at warehouse, admin") << "2" << "1" << "00111";
        QTest::newRow("at warehouse, level 2") << "2" << "2" << "00011";
        QTest::newRow("at warehouse, level 3") << "2" << "3" << "00011";
        QTest::newRow("at warehouse, level 4") << "2" << "4" << "00111";
        QTest::newRow("at warehouse, level 5") << "2" << "5" << "00111";
        QTest::newRow("payment pending") << "3" << "1" << "00011";
        QTest::newRow("completed") << "4" << "1" << "00000";
        QTest::newRow("unknown code") << "9" << "1" << "00000";
        QTest::newRow("no header yet") << "" << "1" << "00000";
    }
    void offersByStatusAndLevel()
    {
        QFETCH(QString, status);
        QFETCH(QString, level);
        QFETCH(QString, offered);
        PurchaseDetailsState s;
        s.flags = PurchaseDetailsState::flagsFor(status);
        const auto o = s.offers(level);
        // Each bool prints as 1 or 0, in the order of the expected text.
        const QString got = QString("%1%2%3%4%5").arg(o.addItems).arg(o.sendToWarehouse).arg(o.receiving).arg(o.payment)
                                .arg(o.close);
        QCOMPARE(got, offered);
    }

    void sumsAreExactAndABrokenLineEndsTheLoad()
    {
        const QJsonObject head{{"poNum", "PO-9"}, {"status", "2"}, {"totalBal", "500"}, {"totalRec", "350.5"}};
        PurchaseDetailsState s;
        // 0.1 + 0.2 as numbers, as texts, and a figure binary floating point rounds.
        s.apply(reply({{"status", true},
                       {"pData", QJsonArray{head}},
                       {"accData", QJsonArray{line(0.1, "10.05"), line("0.2", 0.15), line("0", "1.1")}}}));
        // The balance is totalBal less totalRec, 500 - 350.5 = 149.50, with two decimals.
        QCOMPARE(s.balance, QStringLiteral("149.50"));
        // Three line rows and four sum rows below them.
        QCOMPARE(s.rows.size(), 3 + 4);
        // 0.1 + 0.2 + 0 gives exactly 0.3.
        QCOMPARE(s.rows[3], (QStringList{"", "", "", "", "", "Total Tax 1", "0.3"}));
        QCOMPARE(s.rows[4].last(), QStringLiteral("0.0"));
        // 10.05 + 0.15 + 1.1 gives exactly 11.3.
        QCOMPARE(s.rows[6], (QStringList{"", "", "", "", "", "Grand Total", "11.3"}));
        QCOMPARE(s.rows[0], (QStringList{"Brand Red", "2/6", "10.1", "0.1", "0", "0", "10.05"}));

        // A line whose bottles cannot be shown: what came before stays, no footer, no sums of it.
        PurchaseDetailsState b = s.startLoad();
        QVERIFY(b.rows.isEmpty());
        b.apply(reply({{"status", true},
                       {"pData", QJsonArray{head}},
                       {"accData", QJsonArray{line("1", "5"), line("2", "7", "0"), line("4", "9")}}}));
        // The second line has case size 0, so its bottles cannot be shown as cases: only the first
        // line's row is kept and the tax sum, 1.0, counts that line alone.
        QCOMPARE(b.rows.size(), 1);
        QCOMPARE(b.tax1.text(), QStringLiteral("1.0"));
        QVERIFY(!b.hasFooter);

        // A refusal keeps the header and flags of the last load.
        PurchaseDetailsState r = s.startLoad();
        r.apply(reply({{"status", false}}));
        QVERIFY(r.rows.isEmpty());
        QCOMPARE(r.balance, QStringLiteral("149.50"));
        // The flags of status "2" from the last good load still offer payment.
        QVERIFY(r.flags.payment);
    }

    void detailsShowLinesSumsAndTiles()
    {
        // Two lines of one bottle: 10.1 + 0.1 tax and 10.0 + 0.2 tax, 10.2 each, for a total of
        // 20.4 and a tax 1 sum of 0.3.
        const QString order = PurchaseLife::orderWithLines(
            server(), fx.s.ctx, {{"1.0", "10.1", "0.1"}, {"1.0", "10.0", "0.2"}}, QStringLiteral("PO-SUMS"));
        QVERIFY(!order.isEmpty());
        ViewPurchaseDetails *d = openDetails(order);
        QCOMPARE(d->title(), QStringLiteral("Purchase Details  PO-SUMS"));
        QTableWidget *t = d->linesTable();
        QVERIFY(t && t->isVisible() && t->width() > 600);
        // 2 lines and 4 sum rows; the sum rows start at row 2.
        QCOMPARE(t->rowCount(), 6);
        QCOMPARE(column(t, 6).last(), QStringLiteral("20.4"));
        QCOMPARE(t->item(2, 5)->text(), QStringLiteral("Total Tax 1"));
        QCOMPARE(t->item(2, 6)->text(), QStringLiteral("0.3"));
        QCOMPARE(tile(d, "totalTile"), QStringLiteral("20.4"));
        // The balance tile has two decimals, the total tile as summed.
        QCOMPARE(tile(d, "balanceTile"), QStringLiteral("20.40"));
        QCOMPARE(tile(d, "paidTile"), QStringLiteral("0.00"));
        QVERIFY(d->addItemsButton()->isVisible());
        QVERIFY(!button(d, "paymentButton"));

        QPushButton *send = button(d, "sendToWarehouseButton");
        QVERIFY(send);
        // Drawn with its "&", not as a shortcut mark.
        QVERIFY(QKeySequence::mnemonic(send->text()).isEmpty());
        QVERIFY(send->text().contains(QStringLiteral("Bill && Send")));
        QTest::mouseClick(send, Qt::LeftButton);
        // Sending moves the order to the warehouse, which offers payment, closing and receiving
        // instead of adding lines.
        QTRY_VERIFY_WITH_TIMEOUT(button(d, "paymentButton"), 5000);
        QVERIFY(button(d, "closeOrderButton") && button(d, "receivingButton"));
        QVERIFY(!d->addItemsButton()->isVisible());
        QCOMPARE(d->linesTable()->rowCount(), 6);
        QTest::mouseClick(button(d, "receivingButton"), Qt::LeftButton);
        // Receiving is not done here; the button only shows this message.
        QCOMPARE(BottomBar::current(d)->text(), QStringLiteral("For receiving, please use the mobile app"));
    }

    void overlappingLoadsShowEachLineOnce()
    {
        const QString order = PurchaseLife::orderWithLines(server(), fx.s.ctx, {{"2.0", "5.0", "0.1"}, {"3.0", "4.0"}});
        QVERIFY(!order.isEmpty());
        // Only the first details request is slowed by 700 ms.
        server().setFault("purchases/getPurchaseItems.php", {{"delayMs", "700"}, {"once", "1"}});
        AccountContext ctx = fx.s.ctx;
        auto *d = new ViewPurchaseDetails(ctx, order, QString());
        nav->replaceStack(d);
        QTest::qWait(100);
        d->reload(); // refresh pressed while the first load is on its way
        QTest::qWait(100);
        d->reload();
        QTRY_VERIFY_WITH_TIMEOUT(!d->loader()->isLoading(), 5000);
        // The two newer loads have finished; waiting 900 ms lets the slow first reply arrive last.
        QTest::qWait(900); // the slow first answer arrives after the newer ones
        QCOMPARE(d->linesTable()->rowCount(), 2 + 4);
        // 2 x (5.0 + 0.1) + 3 x 4.0 = 22.2; a table with more rows or another total would show the
        // late reply was added on top.
        QCOMPARE(d->state().grandTotal.text(), QStringLiteral("22.2"));
        QCOMPARE(tile(d, "totalTile"), QStringLiteral("22.2"));
    }

    void closeRefusedWithBalanceDueAcceptedAtZero()
    {
        const QString order = PurchaseLife::orderInStatus(server(), fx.s.ctx, "3", {{"2.0", "50.0"}});
        QVERIFY(!order.isEmpty());
        // Level 2 is not offered receiving for this order.
        ViewPurchaseDetails *d = openDetails(order, "2");
        QVERIFY(!button(d, "receivingButton"));
        QTest::mouseClick(button(d, "closeOrderButton"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(BottomBar::current(d), 5000);
        QCOMPARE(BottomBar::current(d)->text(), QStringLiteral("Unable to Close Order, Possible reason: Balance is due"));
        // The close was refused while 100.00 (2 x 50.0) was due, and no new load of the details
        // was made.
        QCOMPARE(server().requests("purchases/getPurchaseItems.php").size(), 1);

        QVERIFY(PurchaseLife::pay(server(), fx.s.ctx, order, "100.00").value("status").toBool());
        QTest::mouseClick(button(d, "closeOrderButton"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(server().requests("purchases/getPurchaseItems.php").size() == 2, 5000);
        // After paying the full 100.00, closing reloads the details, which then show status 4.
        QTRY_VERIFY_WITH_TIMEOUT(!d->loader()->isLoading() && d->state().status == "4", 5000);
        QVERIFY(!button(d, "closeOrderButton") && !button(d, "paymentButton"));
        QCOMPARE(tile(d, "balanceTile"), QStringLiteral("0.00"));
        QCOMPARE(tile(d, "paidTile"), QStringLiteral("100.00"));
    }

    void paymentPostedOnceUnderDoublePress()
    {
        const QString order = PurchaseLife::orderInStatus(server(), fx.s.ctx, "3", {{"3.0", "99.5"}});
        QVERIFY(!order.isEmpty());
        // A payment of 0.50 with type "4" made on the server before the dialog opens.
        QVERIFY(PurchaseLife::pay(server(), fx.s.ctx, order, "0.50", "4").value("status").toBool());
        ViewPurchaseDetails *d = openDetails(order);
        PaymentsDialog *dialog = openPayments(d);
        QVERIFY(dialog);
        QCOMPARE(dialog->findChild<QLabel *>("dialogTitle")->text(), QStringLiteral("Po Payments"));
        // The amount offered is what is left: 3 x 99.5 - 0.50 = 298.00.
        QCOMPARE(dialog->amountField()->text(), QStringLiteral("298.00"));
        QCOMPARE(dialog->table()->rowCount(), 1);
        // A payment of type "4" lists as Cheque, fourth of the kinds below.
        QCOMPARE(dialog->table()->item(0, 1)->text(), QStringLiteral("Cheque"));
        QCOMPARE(dialog->table()->item(0, 3)->text(), QStringLiteral("0.50"));
        QStringList kinds;
        for (QPushButton *b : dialog->kindButtons())
            kinds << b->text();
        QCOMPARE(kinds, (QStringList{"CASH", "BANK", "EFTPOS", "Cheque", "Fintech"}));
        // The amount and kinds above, the transactions below: two equal halves.
        QWidget *upper = dialog->findChild<QWidget *>("upperHalf");
        QWidget *lower = dialog->findChild<QWidget *>("lowerHalf");
        QVERIFY(upper && lower);
        // The two halves may differ by at most one pixel, and the upper half must be at least a
        // quarter of the window less 8 px.
        QVERIFY(qAbs(upper->height() - lower->height()) <= 1);
        QVERIFY(upper->height() >= nav->height() / 4 - 8);
        QVERIFY(dialog->table()->geometry().bottom() <= lower->height());

        const QString script = "purchases/addPoPayment.php";
        const auto before = server().requests(script).size();
        // The post is held for 500 ms once, so the second click lands while it is still open.
        server().setFault(script, {{"delayMs", "500"}, {"once", "1"}});
        dialog->amountField()->setText("100");
        QPushButton *cash = dialog->kindButtons().first();
        QSignalSpy closed(dialog, &OverlayDialog::finished);
        QTest::mouseClick(cash, Qt::LeftButton);
        // The kind button is disabled from the first click until the post ends, so the second
        // click sends nothing.
        QVERIFY(!cash->isEnabled());
        QTest::mouseClick(cash, Qt::LeftButton);
        // The dialog finishes once the post succeeds.
        QVERIFY(closed.wait(5000));
        const auto posts = server().requests(script).mid(before);
        QCOMPARE(posts.size(), 1);
        QStringList names;
        for (const auto &f : posts.first())
            names << f.first;
        QCOMPARE(names, (QStringList{"userNum", "accNum", "token", "udid", "idpo_SID", "amount", "type", "date",
                                     "TransNum"}));
        // "100" is posted as "100.00", with CASH, first of the kinds, as type "1".
        QCOMPARE(posts.first().at(5).second, QStringLiteral("100.00"));
        QCOMPARE(posts.first().at(6).second, QStringLiteral("1"));
        // The details change at their next refresh only.
        QCOMPARE(tile(d, "paidTile"), QStringLiteral("0.50"));
        d->reload();
        QTRY_VERIFY_WITH_TIMEOUT(tile(d, "paidTile") == "100.50", 5000);
    }

    void badOrRefusedPaymentsKeepTheDialog()
    {
        // A new order at the warehouse, which offers payment.
        PaymentsDialog *dialog = paymentsOfNewOrder("2", {{"1.0", "20.0"}});
        QVERIFY(dialog);
        const QString script = "purchases/addPoPayment.php";
        QPushButton *bank = dialog->kindButtons().at(1);
        // Each text is refused before anything is posted, the last one, empty, leaving the message
        // checked below.
        for (const char *text : {"NaN", "Infinity", "12abc", ""}) {
            dialog->amountField()->setText(QLatin1String(text));
            QTest::mouseClick(bank, Qt::LeftButton);
        }
        QCOMPARE(dialog->amountField()->message(), QStringLiteral("Please enter the amount"));
        dialog->amountField()->setText("0");
        QTest::mouseClick(bank, Qt::LeftButton);
        // Zero reads as a number but is below the minimum.
        QCOMPARE(BottomBar::current(dialog)->text(), QStringLiteral("Please Enter min 1"));
        QTest::qWait(200);
        // The pause leaves time for any request to reach the server; none may have.
        QCOMPARE(server().requests(script).size(), 0);

        // The next post gets a status of false, once.
        server().setFault(script, {{"setKey", "status"}, {"value", "false"}, {"once", "1"}});
        dialog->amountField()->setText("0.5");
        QTest::mouseClick(bank, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(server().requests(script).size() == 1, 5000);
        // After a refused post the button is enabled again, the dialog stays on top and the typed
        // amount is kept.
        QTRY_VERIFY_WITH_TIMEOUT(bank->isEnabled(), 5000);
        QCOMPARE(nav->topDialog(), dialog);
        QCOMPARE(dialog->amountField()->text(), QStringLiteral("0.5"));
        // "0.5" passes the minimum check above and is posted as "0.50".
        QCOMPARE(server().requests(script).first().at(5).second, QStringLiteral("0.50"));
    }

    // The orders grow with the business: every tab reads its list under the
    // big limit even when every other reply is held to a few kilobytes.
    void listsTakeTheBigLimit()
    {
        const qint64 small = services().settings().replyLimitBytes;
        services().settings().replyLimitBytes = 2048;
        // The scope guard restores the limit when the test returns, including when a QVERIFY
        // fails.
        const auto restore = qScopeGuard([small] { services().settings().replyLimitBytes = small; });
        for (const QString type : {"1", "2", "3", "4"}) {
            StandinProcess::Fields f = PurchaseOrders::session(fx.s.ctx);
            f += {{"type", type}};
            // Each list reply is bigger than 2048 bytes, so the list loading below shows it reads
            // under a larger limit.
            QVERIFY(server().postRaw(server().apiBase() + "purchases/getPurchases.php", f).body.size() > 2048);
            auto *list = new ListPurchases(fx.s.ctx, type);
            nav->replaceStack(list);
            QTRY_VERIFY_WITH_TIMEOUT(!list->loader()->isLoading() && list->cards(), 5000);
            QVERIFY2(!list->allOrders().isEmpty(), qPrintable(type));
        }
    }

    // Rows that are not orders make no card (a tap on one would ask for the
    // order "null") and leave a line in the log.
    void listRowsThatAreNotOrdersAreLeftOut()
    {
        server().setFault("purchases/getPurchases.php",
                          {{"setKey", "accData"},
                           {"value", R"(["str", null, [1,2], {"idpo_SID":"77","poNum":"PO-77","status":"2"}])"}});
        DebugLog::clearRecent();
        auto *list = new ListPurchases(fx.s.ctx, "2");
        nav->replaceStack(list);
        QTRY_VERIFY_WITH_TIMEOUT(!list->loader()->isLoading() && list->cards(), 5000);
        QCOMPARE(list->allOrders().size(), 1);
        QCOMPARE(list->cards()->count(), 1);
        QCOMPARE(list->allOrders().first().value("idpo_SID").toString(), QStringLiteral("77"));
        // One log line for each of the three rows that are not objects.
        QCOMPARE(DebugLog::recentLines().filter("is not a record").size(), 3);
    }

    void listsFilterByVendorChipAndOpenTheRightPage()
    {
        const QString order = PurchaseLife::orderInStatus(server(), fx.s.ctx, "2", {{"1.0", "20.0"}}, "PO-CHIPS");
        QVERIFY(!order.isEmpty());
        auto *list = new ListPurchases(fx.s.ctx, "2");
        nav->replaceStack(list);
        QTRY_VERIFY_WITH_TIMEOUT(!list->loader()->isLoading() && list->cards(), 5000);
        // One chip per vendor in the box's vendorList.
        QCOMPARE(list->vendors().size(), fx.box("vendorList").size());
        QVERIFY(!list->allOrders().isEmpty());
        for (const QJsonObject &o : list->allOrders())
            QCOMPARE(o.value("status").toString(), QStringLiteral("2"));
        QCOMPARE(list->cards()->count(), list->allOrders().size());
        // Chips are 38 px high.
        QCOMPARE(list->chips()->chipRect(0).height(), 38);

        const QString vendor = PurchaseOrders::busiestVendor(server(), fx.s.ctx);
        int chip = -1, empty = -1;
        // Finds the chip of the busiest vendor and the first other vendor with no order in this
        // list.
        for (int i = 0; i < list->vendors().size(); ++i) {
            const QString id = list->vendors()[i].value("vendorID_SID").toString();
            bool has = false;
            for (const QJsonObject &o : list->allOrders())
                has = has || o.value("vendorID").toString() == id;
            if (id == vendor)
                chip = i;
            else if (!has && empty < 0)
                empty = i;
        }
        QVERIFY(chip >= 0 && empty >= 0);
        QTest::mouseClick(list->chips()->viewport(), Qt::LeftButton, {}, list->chips()->chipRect(empty).center());
        QCOMPARE(list->selectedChip(), empty);
        // A vendor with no orders shows no cards.
        QCOMPARE(list->cards()->count(), 0);
        // The chip is brought into view before its rect is clicked.
        list->chips()->showChip(chip);
        QTest::mouseClick(list->chips()->viewport(), Qt::LeftButton, {}, list->chips()->chipRect(chip).center());
        QCOMPARE(list->selectedChip(), chip);
        int row = -1;
        for (int i = 0; i < list->shownOrders().size(); ++i) {
            // Every card shown belongs to the chosen vendor; row is where the order made above
            // sits.
            QCOMPARE(list->shownOrders()[i].value("vendorID").toString(), vendor);
            if (list->shownOrders()[i].value("idpo_SID").toString() == order)
                row = i;
        }
        QVERIFY(row >= 0);
        QTest::mouseClick(list->cards()->viewport(), Qt::LeftButton, {}, list->cards()->cardRect(row).center());
        auto *details = qobject_cast<ViewPurchaseDetails *>(nav->current());
        QVERIFY(details);
        // A tap on its card opens the details of that same order.
        QCOMPARE(details->idpo_SID(), order);
    }
};

QTEST_MAIN(TestPurchaseDetails)
#include "tst_PurchaseDetails.moc"
