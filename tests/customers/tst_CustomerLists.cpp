// The customers home and its two lists: what each list keeps, the search
// rule, the cards and what a tap on them does.

#include "support/CustomerFixture.h"

#include "OverlayDialog.h"
#include "ScreenLoader.h"
#include "screens/macOs/customers_screen/AddNewCustomer.h"
#include "screens/macOs/customers_screen/CustomerListPage.h"
#include "screens/macOs/customers_screen/customerHomePage.h"
#include "screens/macOs/routes_screens/AssignRouteCustomer.h"
#include "widgets/CardList.h"
#include "widgets/SearchField.h"

#include <QPushButton>
#include <QTabBar>
#include <QToolButton>

// A Qt Test class in which each private slot runs as one test. init() runs before every test, so
// each test starts from the same records in the "customers" box, whatever an earlier test wrote
// there.
class TestCustomerLists : public QObject
{
    Q_OBJECT

    CustomerFixture fx;

    // Four enabled customers, one disabled, one of another status, one without
    // any, two whose status is a number, not the text the lists compare, and
    // two rows that are no records at all.
    static QJsonArray fixture()
    {
        // Rows are kept in this order because the enabled list must show its records in stored
        // order. The bare string and the array contain the same text as a status key and value, so
        // a list that matched on raw text instead of on records would show them.
        return CustomerFixture::records(R"([
            {"custId_SID":"11","name":"Harbour Wines","phone":"5035551234","custStatus":"1","addr":"1 Quay","city":"Salem","custType":"Retailer","custImg":"cust_1.png"},
            {"custId_SID":"12","name":"harbour LIGHT","phone":"2065550000","custStatus":"1"},
            {"custId_SID":"13","name":"Quay 12 Bistro","custStatus":"1"},
            "custStatus",
            {"custId_SID":"14","name":"Vine & Co","phone":"5035559999","custStatus":"1"},
            ["custStatus", "1"],
            {"custId_SID":"15","name":"Closed Cellar","phone":"5030000000","custStatus":"2","pricingScheme":"Standard"},
            {"custId_SID":"16","name":"Odd Status","phone":"5031111111","custStatus":"3"},
            {"custId_SID":"17","name":"No Status"},
            {"custId_SID":"18","name":"Number One","custStatus":1},
            {"custId_SID":"19","name":"Number Two","custStatus":2}])");
    }

    // Each call builds a new home and makes it the only page of the navigator, so its lists load
    // again from the box.
    customerHomePage *openHome()
    {
        // The home is given the fixture's context, which is how it reaches the box filled by
        // init().
        auto *home = new customerHomePage(fx.ctx());
        fx.nav.replaceStack(home);
        return home;
    }
    // Polls for up to 15 seconds until the home's current page is a customer list whose loader has
    // finished. The poll's result is discarded, so after a timeout the caller gets null, or a list
    // that is still loading, and fails at its own comparisons.
    CustomerListPage *page(customerHomePage *home)
    {
        CustomerListPage *list = nullptr;
        (void)QTest::qWaitFor([&] {
            list = qobject_cast<CustomerListPage *>(home->currentPage());
            return list && !list->loader()->isLoading();
        }, 15000);
        return list;
    }
    // Card titles in row order, which is the order shown after any search. The search test checks
    // this against shownCount(), so the card count follows the filter.
    static QStringList titles(CustomerListPage *list)
    {
        QStringList names;
        for (int r = 0; r < list->cards()->count(); ++r)
            names << list->cards()->card(r).title;
        return names;
    }
    // A click where the user would click: on the card's text.
    static void clickCard(CardList *cards, int row)
    {
        // cardRect() is in viewport coordinates, so the click goes to the viewport at an offset of
        // 90 by 20 from the card's corner.
        QTest::mouseClick(cards->viewport(), Qt::LeftButton, {}, cards->cardRect(row).topLeft() + QPoint(90, 20));
    }

private slots:
    // If the fixture does not start, the whole test case stops before any test runs.
    void initTestCase() { QVERIFY(fx.start()); }
    // Rewrites the box before each test, so the one-record box written by the refresh test does
    // not carry over into the next test.
    void init() { fx.putBox("customers", fixture()); }

    void listsKeepTheirStatusInStoredOrder()
    {
        customerHomePage *home = openHome();
        // Tab 0 shows only status "1" given as text: records 16 (status "3"), 17 (no status) and
        // 18 (the number 1) are left out. The lower-case "harbour LIGHT" keeps its place, so the
        // list is not sorted.
        QCOMPARE(titles(page(home)), QStringList({"Harbour Wines", "harbour LIGHT", "Quay 12 Bistro", "Vine & Co"}));
        home->tabBar()->setCurrentIndex(1);
        // Tab 1 shows only "Closed Cellar", status "2". "Number Two", whose status is the number
        // 2, is not shown.
        QCOMPARE(titles(page(home)), QStringList({"Closed Cellar"}));
    }

    // Each row is the text typed and the titles expected on the enabled tab. A search of one
    // character shows every card: "h" keeps "Vine & Co" even though it has no h. Text of digits
    // only is matched against the phone alone. For example "12" finds the phone 5035551234 but not
    // "Quay 12 Bistro", which has no phone. Any other text is matched against the name, ignoring
    // case. " 503" is not trimmed, so it counts as a name and finds nothing.
    void search_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("shown");
        const QStringList all = {"Harbour Wines", "harbour LIGHT", "Quay 12 Bistro", "Vine & Co"};
        QTest::newRow("empty") << "" << all;
        QTest::newRow("one letter") << "h" << all;
        QTest::newRow("one digit") << "5" << all;
        QTest::newRow("letters, any case") << "HARB" << QStringList({"Harbour Wines", "harbour LIGHT"});
        QTest::newRow("digits match the phone") << "503" << QStringList({"Harbour Wines", "Vine & Co"});
        QTest::newRow("digits never the name") << "12" << QStringList({"Harbour Wines"});
        QTest::newRow("mixed is a name") << "12 b" << QStringList({"Quay 12 Bistro"});
        QTest::newRow("no phone never matches digits") << "55" << QStringList({"Harbour Wines", "harbour LIGHT", "Vine & Co"});
        QTest::newRow("digits as typed") << " 503" << QStringList();
        QTest::newRow("nothing") << "zz" << QStringList();
    }
    void search()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, shown);
        CustomerListPage *list = page(openHome());
        // Typing "zzz" first filters the list down to nothing. The row's text must then rebuild
        // the list from all records, not narrow the earlier result.
        QTest::keyClicks(list->searchField(), QStringLiteral("zzz"));
        // With the text selected, the next key clicks replace it.
        list->searchField()->selectAll();
        QTest::keyClicks(list->searchField(), text);
        // For the empty row keyClicks types nothing and leaves "zzz" in the field, so the field is
        // cleared by hand.
        if (text.isEmpty())
            list->searchField()->clear();
        QCOMPARE(titles(list), shown);
        // The count must agree with the cards shown, not with all records.
        QCOMPARE(list->shownCount(), shown.size());
    }

    void searchKeepsToItsTabAndRefreshStartsAfresh()
    {
        customerHomePage *home = openHome();
        QTest::keyClicks(page(home)->searchField(), QStringLiteral("vine"));
        // "vine" matches only the name "Vine & Co".
        QCOMPARE(page(home)->shownCount(), 1);
        home->tabBar()->setCurrentIndex(1);
        // Leaving the tab and coming back empties its search and shows all four records again.
        home->tabBar()->setCurrentIndex(0);
        QVERIFY(page(home)->searchField()->text().isEmpty());
        QCOMPARE(page(home)->shownCount(), 4);

        QTest::keyClicks(page(home)->searchField(), QStringLiteral("vine"));
        home->tabBar()->setCurrentIndex(1);
        // The box is changed after the lists have loaded, so the new record can only appear
        // through the refresh.
        fx.putBox("customers", CustomerFixture::records(R"([{"name":"Only One","custStatus":"1"}])"));
        QTest::mouseClick(home->refreshButton(), Qt::LeftButton);
        // Refresh returns to the enabled tab even when it is pressed on the disabled one.
        QCOMPARE(home->tabBar()->currentIndex(), 0);
        QCOMPARE(titles(page(home)), QStringList({"Only One"})); // read again from the box
        // The refresh also empties the search that was typed before it.
        QVERIFY(page(home)->searchField()->text().isEmpty());
    }

    void nothingDownloadedShowsNoCards()
    {
        // A box holding a string instead of an array still loads, with zero cards.
        fx.putBox("customers", QJsonValue(QStringLiteral("not a list")));
        QCOMPARE(page(openHome())->cards()->count(), 0);
    }

    void cardShowsTheRecord()
    {
        CustomerListPage *list = page(openHome());
        const Card first = list->cards()->card(0);
        // The first card's three lines come from addr, city and custType, in that order. Only the
        // type line is italic.
        QCOMPARE(first.lines.size(), 3);
        QCOMPARE(first.lines[0].text, QStringLiteral("1 Quay"));
        QCOMPARE(first.lines[1].text, QStringLiteral("Salem"));
        QCOMPARE(first.lines[2].text, QStringLiteral("Retailer"));
        QVERIFY(first.lines[2].italic);
        // The picture URL ends with the image folder plus custImg.
        QVERIFY(first.picture.toString().endsWith("IMGDATA/CUSTOMERS/cust_1.png"));
        // A record without a picture asks for one named "null", and shows an empty circle.
        const Card second = list->cards()->card(1);
        QVERIFY(second.picture.toString().endsWith("IMGDATA/CUSTOMERS/null"));
        QVERIFY(second.letter.isEmpty());
        // A missing addr is shown as the text "null", the same way the picture name becomes
        // "null".
        QCOMPARE(second.lines[0].text, QStringLiteral("null"));
        // Cards on the enabled tab have a single button, the route button. Only the disabled tab's
        // cards carry a dot.
        QCOMPARE(second.buttons.size(), 1);
        QCOMPARE(second.buttons[0].tooltip, QStringLiteral("Assign Customer Route"));
        QVERIFY(!second.dot);
    }

    void routeButtonOpensTheCustomersChecklist()
    {
        CustomerListPage *list = page(openHome());
        // Row 2 is "Quay 12 Bistro", whose record id is "13".
        const QRect button = list->cards()->buttonRect(2, QStringLiteral("route"));
        // Checking that the button lies inside the viewport means the click lands on it without
        // scrolling.
        QVERIFY(list->cards()->viewport()->rect().contains(button));
        QTest::mouseClick(list->cards()->viewport(), Qt::LeftButton, {}, button.center());
        auto *checklist = qobject_cast<AssignRouteCustomer *>(fx.nav.current());
        QVERIFY(checklist);
        // The checklist is built with the id of the card that was tapped.
        QCOMPARE(checklist->id(), QStringLiteral("13"));
        // The route page is pushed directly, with no details dialog opened beneath it.
        QVERIFY(fx.nav.dialogs().isEmpty() || fx.nav.topDialog() == nullptr); // no dialog under it either
        // Popping leaves the navigator back on the home for the next test.
        fx.nav.pop();
    }

    void tapOnACardOpensItsDialogButNotOnTheDot()
    {
        customerHomePage *home = openHome();
        home->tabBar()->setCurrentIndex(1);
        CustomerListPage *list = page(home);
        // "Closed Cellar" is row 0 of the disabled tab, and its card has a dot.
        QVERIFY(list->cards()->card(0).dot.has_value());
        const QRect dot = list->cards()->dotRect(0);
        QVERIFY(!dot.isEmpty() && list->cards()->cardRect(0).contains(dot));
        QTest::mouseClick(list->cards()->viewport(), Qt::LeftButton, {}, dot.center());
        // Gives a dialog time to open, if the tap on the dot were going to open one, before
        // checking that none did.
        QTest::qWait(50);
        QVERIFY(!fx.nav.topDialog());
        clickCard(list->cards(), 0);
        OverlayDialog *dialog = fx.nav.topDialog();
        QVERIFY(dialog);
        // A disabled customer opens its own kind of dialog, told apart by its object name.
        QCOMPARE(dialog->objectName(), QStringLiteral("disabledCustomerDetails"));
        // Closing the dialog keeps it from staying open over the next test's home.
        dialog->reject();
    }

    void addCustomerOpensTheFormAndTheHomeRefreshesWhenItCloses()
    {
        customerHomePage *home = openHome();
        QTest::keyClicks(page(home)->searchField(), QStringLiteral("vine"));
        home->tabBar()->setCurrentIndex(1);
        // The add button works from either tab and pushes the new-customer form.
        QTest::mouseClick(home->addButton(), Qt::LeftButton);
        auto *form = qobject_cast<AddNewCustomer *>(fx.nav.current());
        QVERIFY(form);
        QTest::mouseClick(form->backArrow(), Qt::LeftButton);
        QCOMPARE(fx.nav.current(), home);
        // Coming back from the form returns the home to tab 0.
        QCOMPARE(home->tabBar()->currentIndex(), 0);
        // Four cards means the search for "vine" was emptied and the full enabled list is shown
        // again.
        QCOMPARE(page(home)->shownCount(), 4);
    }
};

QTEST_MAIN(TestCustomerLists)
#include "tst_CustomerLists.moc"
