/*
 * Drives the purchase home page and its vendor selector through real clicks and keystrokes against
 * the fixture's server, then checks both the widgets and the requests the server recorded. Each
 * test builds a fresh Navigator in init and gets a home page from openHome, which replaces the
 * navigator's stack. openSelector presses the "New Purchase Order" button and returns the dialog
 * the page now holds. tapRow clicks a vendor card. Tests then count createNewPo.php requests or
 * read their fields. cleanup destroys the navigator and resets the server so faults and recorded
 * requests do not reach the next test.
 */
#include "support/PurchaseFixture.h"

#include "Navigator.h"
#include "ProgressIndicator.h"
#include "ValidatedField.h"
#include "screens/macOs/purchase_screens/AddPurchaseItemsActivity.h"
#include "screens/macOs/purchase_screens/PurchaseHomePage.h"
#include "screens/macOs/vendor_screen/addNewVendor.h"
#include "widgets/CardList.h"

#include <QComboBox>
#include <QLabel>
#include <QToolButton>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>

// The purchase home and its vendor selector, as a buyer clicks them.
class TestPurchaseHome : public QObject
{
    Q_OBJECT

    PurchaseFixture fx;
    // Rebuilt in init and destroyed in cleanup, so each test starts with its own window and an
    // empty page stack.
    std::unique_ptr<Navigator> nav;

    // The page is owned by the navigator's stack. The wait result is discarded: if vendors never
    // load within 5 seconds, the test goes on and its later comparisons fail instead.
    PurchaseHomePage *openHome()
    {
        auto *home = new PurchaseHomePage(fx.s.ctx);
        nav->replaceStack(home);
        (void)QTest::qWaitFor([&] { return !home->vendors().isEmpty(); }, 5000);
        return home;
    }

    // Matches the button by its exact text. If several match, the last one found is clicked.
    // Returns null when none matches, so callers can QVERIFY the result.
    VendorSelectorDialog *openSelector(PurchaseHomePage *home)
    {
        QPushButton *button = nullptr;
        for (auto *b : home->findChildren<QPushButton *>())
            if (b->text() == QStringLiteral("New Purchase Order"))
                button = b;
        if (!button)
            return nullptr;
        QTest::mouseClick(button, Qt::LeftButton);
        return home->selector();
    }

    // cardRect is in viewport coordinates, so the click lands on the centre of that card rather
    // than on a widget position.
    static void tapRow(VendorSelectorDialog *d, int row)
    {
        CardList *rows = d->vendorRows();
        QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, rows->cardRect(row).center());
    }

    // Counts only createNewPo.php calls recorded since the last server reset.
    int createRequests() { return int(fx.s.server.requests("purchases/createNewPo.php").size()); }

private slots:
    void initTestCase() { QVERIFY(fx.start()); }
    void init()
    {
        nav = std::make_unique<Navigator>();
        nav->resize(1280, 800);
        nav->show();
        QVERIFY(QTest::qWaitForWindowExposed(nav.get()));
    }
    // The navigator is destroyed before the server reset, so no page is left waiting on a server
    // that has just been reset.
    void cleanup()
    {
        nav.reset();
        fx.s.server.reset();
    }

    void tabsInCodeOrder()
    {
        PurchaseHomePage *home = openHome();
        QCOMPARE(home->title(), QStringLiteral("Purchase Orders"));
        QStringList titles;
        for (int i = 0; i < home->tabBar()->count(); ++i)
            titles << home->tabBar()->tabText(i);
        QCOMPARE(titles, (QStringList{"Open Purchases", "Pending Receiving", "Pending Payment", "Completed Orders"}));
        QCOMPARE(home->tabBar()->currentIndex(), 0);
        QVERIFY(home->rail());
        // Every vendor, disabled ones too.
        QCOMPARE(home->vendors().size(), fx.box("vendorList").size());
    }

    // First shows that an empty number is checked locally: an error under the field, no busy
    // indicator and no request. Then shows that three spaces are not trimmed but posted.
    void anEmptyNumberSendsNothingAndBlanksAreSentAsTyped()
    {
        PurchaseHomePage *home = openHome();
        VendorSelectorDialog *d = openSelector(home);
        QVERIFY(d);
        QCOMPARE(d->vendorRows()->count(), int(home->vendors().size()));
        // A card taller than 40 pixels gives tapRow a real target at its centre.
        QVERIFY(d->vendorRows()->cardRect(0).height() > 40);
        tapRow(d, 0);
        QCOMPARE(d->poNumberField()->message(), QStringLiteral("Please enter po number"));
        QVERIFY(d->poNumberField()->findChild<QLabel *>("fieldMessage")->isVisible());
        QVERIFY(!d->progress()->isVisible());
        QCOMPARE(createRequests(), 0);

        QTest::keyClicks(d->poNumberField()->edit(), "   ");
        tapRow(d, 0);
        QTRY_COMPARE(createRequests(), 1);
        // Field 5 is poNum in the request's key order checked in
        // aTapMakesOneOrderAndOpensItsPicker.
        QCOMPARE(fx.s.server.requests("purchases/createNewPo.php").first().value(5),
                 qMakePair(QStringLiteral("poNum"), QStringLiteral("   ")));
        // The server refuses a blank number: the selector closes, no picker opens.
        QTRY_VERIFY(!home->selector());
        // No picker was pushed, so the home is still on top.
        QCOMPARE(nav->current(), static_cast<QWidget *>(home));
    }

    // Covers case-insensitive matching anywhere in the producer name, plus which selector state
    // survives closing and reopening on the same page.
    void searchMatchesTheNameAnywhereAndEachOpeningStartsAfresh()
    {
        PurchaseHomePage *home = openHome();
        VendorSelectorDialog *d = openSelector(home);
        QTest::keyClicks(d->searchField(), "OAK");
        // Expected count uses the same case-insensitive rule over the page's vendor list. For
        // example, three of ten producers containing "oak" gives 3.
        int expected = 0;
        for (const auto &v : home->vendors())
            expected += v.toObject().value("producer").toString().toLower().contains("oak");
        // Guards the fixture data: the search must keep some vendors and drop others, or the count
        // check would prove nothing.
        QVERIFY(expected > 0 && expected < home->vendors().size());
        QCOMPARE(d->vendorRows()->count(), expected);
        for (const auto &v : d->shownVendors())
            QVERIFY(v.toObject().value("producer").toString().contains("Oak"));
        // One letter already searches; the address is never looked at.
        d->searchField()->setText("k");
        QVERIFY(d->vendorRows()->count() < home->vendors().size());
        d->searchField()->setText("Lane");
        QCOMPARE(d->vendorRows()->count(), 0);

        // Seven currencies with USD preselected. The EUR choice is made before cancelling, to see
        // whether it outlives the dialog.
        QComboBox *currency = d->currencyBox();
        QCOMPARE(currency->currentText(), QStringLiteral("USD"));
        QCOMPARE(currency->count(), 7);
        currency->setCurrentText("EUR");
        QTest::mouseClick(d->cancelButton(), Qt::LeftButton);
        QTRY_VERIFY(!home->selector());

        // Reopening on the same page keeps the currency but clears the search, and the list shows
        // every vendor again.
        d = openSelector(home);
        QCOMPARE(d->currencyBox()->currentText(), QStringLiteral("EUR"));
        QCOMPARE(d->searchField()->text(), QString());
        QCOMPARE(d->vendorRows()->count(), int(home->vendors().size()));
        d->reject();
        // A new page starts with USD again.
        d = openSelector(openHome());
        QCOMPARE(d->currencyBox()->currentText(), QStringLiteral("USD"));
    }

    void aTapMakesOneOrderAndOpensItsPicker()
    {
        PurchaseHomePage *home = openHome();
        VendorSelectorDialog *d = openSelector(home);
        d->currencyBox()->setCurrentText("GBP");
        QTest::keyClicks(d->poNumberField()->edit(), "PO-77");
        // The 400 ms reply delay keeps the request in flight, so the busy state and the ignored
        // taps can be observed.
        QVERIFY(fx.s.server.setFault("purchases/createNewPo.php", {{"delayMs", "400"}}));
        const QJsonObject vendor = d->shownVendors().at(2).toObject();
        tapRow(d, 2);
        QVERIFY(d->isBusy());
        QVERIFY(d->progress()->isVisible());
        // Row 3 and then row 2 again are both tapped while busy. The request count of 1 below
        // shows that neither was sent.
        tapRow(d, 3); // ignored while the first runs
        tapRow(d, 2);
        // The picker receives the vendor of the tapped row and the new order id from the reply.
        QTRY_VERIFY(qobject_cast<AddPurchaseItemsActivity *>(nav->current()));
        QCOMPARE(createRequests(), 1);
        auto *picker = qobject_cast<AddPurchaseItemsActivity *>(nav->current());
        QCOMPARE(picker->vendorID(), vendor.value("vendorID_SID").toString());
        QVERIFY(!picker->idpo_SID().isEmpty());
        QVERIFY(!home->selector());

        // Fields come as ordered key/value pairs, so both the key order and the values at fixed
        // positions are checked.
        const auto fields = fx.s.server.requests("purchases/createNewPo.php").first();
        QStringList keys;
        for (const auto &f : fields)
            keys << f.first;
        QCOMPARE(keys, (QStringList{"userNum", "accNum", "token", "udid", "vendorID", "poNum", "producer", "currency",
                                    "invType", "porep"}));
        QCOMPARE(fields[5].second, QStringLiteral("PO-77"));
        QCOMPARE(fields[6].second, vendor.value("producer").toString());
        QCOMPARE(fields[7].second, QStringLiteral("GBP"));
        // invType is always "I" and porep is the logged-in user's name. Neither is typed in the
        // dialog.
        QCOMPARE(fields[8].second, QStringLiteral("I"));
        QCOMPARE(fields[9].second, fx.s.ctx.userName);
        // The home keeps the last number sent.
        QCOMPARE(home->poNumber(), QStringLiteral("PO-77"));
        // The order exists on the server, open, as typed.
        const QJsonObject header = PurchaseOrders::header(fx.s.server, fx.s.ctx, picker->idpo_SID());
        QCOMPARE(header.value("poNum").toString(), QStringLiteral("PO-77"));
        QCOMPARE(header.value("status").toString(), QStringLiteral("1"));
        QCOMPARE(header.value("currency").toString(), QStringLiteral("GBP"));
        // Back: the home as it was.
        nav->pop();
        QCOMPARE(nav->current(), static_cast<QWidget *>(home));
    }

    // Each row overwrites one key of the server's reply. The value is JSON text, which is why the
    // empty id and the string "true" carry quotes.
    void aRefusedOrderClosesTheSelectorSilently_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("refused") << "status" << "false";
        QTest::newRow("no id") << "newPoID" << "\"\"";
        // A string "true" is refused, just like false, so status must be a JSON boolean.
        QTest::newRow("status as text") << "status" << "\"true\"";
    }
    void aRefusedOrderClosesTheSelectorSilently()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        PurchaseHomePage *home = openHome();
        VendorSelectorDialog *d = openSelector(home);
        QTest::keyClicks(d->poNumberField()->edit(), "PO-9");
        QVERIFY(fx.s.server.setFault("purchases/createNewPo.php", {{"setKey", key}, {"value", value}}));
        tapRow(d, 0);
        QTRY_VERIFY(!home->selector());
        // Gives any delayed navigation a moment to happen before checking that the home is still
        // on top.
        QTest::qWait(50);
        QCOMPARE(nav->current(), static_cast<QWidget *>(home));
    }

    // The selector closed before the reply: the reply leaves it alone, and
    // the picker opens all the same, since the order exists.
    void aReplyAfterTheSelectorClosedStillOpensThePicker()
    {
        // The 500 ms delay lets the cancel and the second opening happen before the reply arrives.
        PurchaseHomePage *home = openHome();
        VendorSelectorDialog *d = openSelector(home);
        QTest::keyClicks(d->poNumberField()->edit(), "PO-LATE");
        QVERIFY(fx.s.server.setFault("purchases/createNewPo.php", {{"delayMs", "500"}}));
        tapRow(d, 1);
        QTest::mouseClick(d->cancelButton(), Qt::LeftButton);
        QTRY_VERIFY(!home->selector());
        // A new selector opened meanwhile is not closed by the old reply.
        VendorSelectorDialog *second = openSelector(home);
        QVERIFY(second);
        QTRY_VERIFY(qobject_cast<AddPurchaseItemsActivity *>(nav->current()));
        QCOMPARE(createRequests(), 1);
        nav->pop();
        // After popping the picker, the home still holds the second selector, and the late reply
        // has not started closing it.
        QVERIFY(home->selector() == second);
        QVERIFY(!second->isClosing());
    }

    void addVendorPushesTheVendorForm()
    {
        PurchaseHomePage *home = openHome();
        VendorSelectorDialog *d = openSelector(home);
        // The vendor form is pushed over the home while the selector stays open underneath. The
        // back arrow pops only the form.
        QTest::mouseClick(d->addVendorButton(), Qt::LeftButton);
        auto *form = qobject_cast<addNewVendor *>(nav->current());
        QVERIFY(form);
        QCOMPARE(form->title(), QStringLiteral("Add New Vendor"));
        QVERIFY(form->backArrow());
        QTest::mouseClick(form->backArrow(), Qt::LeftButton);
        QTRY_COMPARE(nav->current(), static_cast<QWidget *>(home));
        QVERIFY(home->selector()); // the selector is still there beneath
    }
};

QTEST_MAIN(TestPurchaseHome)
#include "tst_PurchaseHome.moc"
