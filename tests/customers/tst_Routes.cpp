// Delivery routes: the routes home, the route search, the new-route form,
// and the route checklists of customers and drivers.

#include "support/CustomerFixture.h"

#include "BottomBar.h"
#include "DebugLog.h"
#include "ScreenLoader.h"
#include "ValidatedField.h"
#include "screens/macOs/routes_screens/AddNewRoute.h"
#include "screens/macOs/routes_screens/AssignDriverRoutes.h"
#include "screens/macOs/routes_screens/AssignRouteCustomer.h"
#include "screens/macOs/routes_screens/ListRoutes.h"
#include "screens/macOs/routes_screens/RoutesHomePage.h"
#include "widgets/CardList.h"
#include "widgets/SearchField.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QToolButton>

// A Qt Test class. init() resets the server before each test, and the three routes and the
// customer added in initTestCase are still found by later tests.
class TestRoutes : public QObject
{
    Q_OBJECT

    CustomerFixture fx;
    // Set in initTestCase from the id the server returns, and opened in each customer checklist
    // test.
    QString m_customer; // a customer of its own, on no route at first

    // Tab 0 is the route list and tab 1 is the new-route form.
    RoutesHomePage *openHome(int tab = 0)
    {
        auto *home = new RoutesHomePage(fx.ctx());
        fx.nav.replaceStack(home);
        home->tabBar()->setCurrentIndex(tab);
        return home;
    }
    // Polls for up to 10 seconds for the list page to finish loading. Returns null if no list page
    // appears.
    ListRoutes *list(RoutesHomePage *home)
    {
        ListRoutes *l = nullptr;
        (void)QTest::qWaitFor([&] {
            l = qobject_cast<ListRoutes *>(home->currentPage());
            return l && !l->loader()->isLoading();
        }, 10000);
        return l;
    }
    static QStringList titles(CardList *cards)
    {
        QStringList out;
        for (int r = 0; r < cards->count(); ++r)
            out << cards->card(r).title;
        return out;
    }
    // A route counts as ticked only when two things agree. Its card's first button must be the
    // green colour, and checkRoute must report the route's id. The id is taken from allRoutes() at
    // the card's row, so cards and routes must share one order. A card without buttons gives a
    // default colour and counts as unticked. An unknown title also gives false.
    static bool ticked(RouteChecklist *page, const QString &route)
    {
        for (int r = 0; r < page->cards()->count(); ++r)
            if (page->cards()->card(r).title == route)
                return page->cards()->card(r).buttons.value(0).colour == QColor(0x2e, 0x7d, 0x32)
                       && page->checkRoute(page->allRoutes().at(r).value("routeID").toString());
        return false;
    }
    // Returns -1 when no card has that title.
    static int rowOf(RouteChecklist *page, const QString &route)
    {
        for (int r = 0; r < page->cards()->count(); ++r)
            if (page->cards()->card(r).title == route)
                return r;
        return -1;
    }
    // A tap on the tick box of a route's card, as the user does it.
    static void tapBox(RouteChecklist *page, const QString &route)
    {
        const int row = rowOf(page, route);
        QVERIFY(row >= 0);
        // The row is scrolled into view first, so its button rect lies inside the viewport.
        page->cards()->scrollTo(page->cards()->model()->index(row, 0));
        const QRect box = page->cards()->buttonRect(row, RouteChecklist::tickButton);
        // A failed QVERIFY here returns from this helper only, and the click is skipped.
        QVERIFY(page->cards()->viewport()->rect().contains(box.center()));
        QTest::mouseClick(page->cards()->viewport(), Qt::LeftButton, {}, box.center());
    }
    template <class Page> Page *openChecklist(const QString &id)
    {
        // The page is built for this customer or driver id and pushed over the current page.
        auto *page = new Page(fx.ctx(), id);
        fx.nav.push(page);
        // Returns null if the page has not finished loading, with cards, within 10 seconds.
        return QTest::qWaitFor([&] { return !page->loader()->isLoading() && page->cards(); }, 10000) ? page : nullptr;
    }
    // True once the loader is idle, false after 10 seconds.
    static bool settled(RouteChecklist *page)
    {
        return QTest::qWaitFor([&] { return !page->loader()->isLoading(); }, 10000);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(fx.start());
        // These three names exist for the search rows below. For example, "42" finds both "ALPHA
        // 42" and "Gamma 142".
        for (const char *name : {"ALPHA 42", "alpha beta", "Gamma 142"})
            QVERIFY(fx.server().upsert("routes", {{"accNum", "1001"}, {"RouteName", name}, {"RouteCity", "Bend"},
                                                  {"RouteState", "OR"}})
                        .value("status")
                        .toBool());
        // The id goes through toVariant(), so a numeric id and a text id both become text.
        m_customer = fx.server()
                         .upsert("customers", {{"accNum", "1001"}, {"name", "Route Tester"}, {"custStatus", "1"}})
                         .value("id")
                         .toVariant()
                         .toString();
        QVERIFY(!m_customer.isEmpty());
    }
    // Resetting before each test clears faults and the request log, so request counts start from
    // zero in each test.
    void init() { QVERIFY(fx.server().reset()); }

    void listShowsEveryRouteOfTheServer()
    {
        ListRoutes *l = list(openHome());
        QVERIFY(l);
        // At least the three routes added here plus the server's own.
        QVERIFY(l->shownCount() >= 14);
        // The keys must be sent in this order, with custId_SID "0" when no customer is chosen.
        QCOMPARE(fx.lastKeys("routes/getRoutes.php"), QStringList({"userNum", "accNum", "token", "action", "udid", "custId_SID"}));
        QCOMPARE(fx.lastValue("routes/getRoutes.php", "custId_SID"), QStringLiteral("0"));
        const Card first = l->cards()->card(0);
        QCOMPARE(first.title, QStringLiteral("Route 1 Portland"));
        // A route card has two lines, the city and then the state.
        QCOMPARE(first.lines.size(), 2);
        QCOMPARE(first.lines[0].text, QStringLiteral("Portland"));
        QCOMPARE(first.lines[1].text, QStringLiteral("OR"));
    }

    // Unlike the customer search, digits are matched against the route name.
    void search_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("letters, any case") << "ALPHA" << QStringList({"ALPHA 42", "alpha beta"});
        QTest::newRow("lower case finds capitals") << "gamma" << QStringList({"Gamma 142"});
        QTest::newRow("digits in the name") << "42" << QStringList({"ALPHA 42", "Gamma 142"});
        QTest::newRow("nothing") << "zz" << QStringList();
    }
    void search()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, shown);
        ListRoutes *l = list(openHome());
        // The full count is taken before typing, so the same number can be expected again after
        // clearing.
        const int all = l->shownCount();
        QTest::keyClicks(l->searchField(), text);
        QCOMPARE(titles(l->cards()), shown);
        l->searchField()->clear(); // the clear button's effect
        QCOMPARE(l->shownCount(), all);
        QTest::keyClicks(l->searchField(), "a");
        // A one-character search shows every route.
        QCOMPARE(l->shownCount(), all); // one character shows every route
        // Filtering works on the routes already read, so the server gets a single read.
        QCOMPARE(fx.server().requests("routes/getRoutes.php").size(), 1); // the server is not asked again
    }

    void failedReadShowsAnEmptyList()
    {
        // A server error gives an empty list.
        QVERIFY(fx.server().setFault("routes/getRoutes.php", {{"status", "500"}}));
        QCOMPARE(list(openHome())->cards()->count(), 0);
        // accData holding an object instead of an array also gives an empty list.
        QVERIFY(fx.server().setFault("routes/getRoutes.php", {{"setKey", "accData"}, {"value", "{\"a\":1}"}}));
        QCOMPARE(list(openHome())->cards()->count(), 0);
    }

    // A row that is no record becomes no card and no tick box: it is left out and logged.
    void rowsThatAreNotRecordsAreLeftOut()
    {
        // One record followed by four rows that are not records: a string, a number, null and an
        // array.
        const QString rows = R"([{"routeID":"1","RouteName":"Only Route","RouteCity":"Bend","RouteState":"OR"},"str",7,null,[]])";
        QVERIFY(fx.server().setFault("routes/getRoutes.php", {{"setKey", "accData"}, {"value", rows}}));
        DebugLog::clearRecent();
        ListRoutes *l = list(openHome());
        QVERIFY(l);
        QCOMPARE(titles(l->cards()), QStringList({"Only Route"}));
        // Each of the four rows is logged once.
        QCOMPARE(DebugLog::recentLines().filter("is not a record").size(), 4);

        DebugLog::clearRecent();
        // The customer checklist reads the same accData and drops the same four rows.
        AssignRouteCustomer *page = openChecklist<AssignRouteCustomer>(m_customer);
        QVERIFY(page);
        QCOMPARE(titles(page->cards()), QStringList({"Only Route"}));
        QCOMPARE(DebugLog::recentLines().filter("is not a record").size(), 4);

        // custData holds one bare string and one record, so only route "1" is linked and one line
        // is logged.
        QVERIFY(fx.server().setFault("routes/getRoutes.php", {{"setKey", "custData"}, {"value", R"(["1",{"routeID":"1"}])"}}));
        DebugLog::clearRecent();
        // Reloading makes the page read again with the new fault in place.
        page->loader()->reload();
        QVERIFY(settled(page));
        QCOMPARE(page->linkedRoutes(), QStringList({"1"}));
        QCOMPARE(DebugLog::recentLines().filter("is not a record").size(), 1);
    }

    void newRouteIsCheckedSentAndShownAfterRefresh()
    {
        RoutesHomePage *home = openHome(1);
        auto *form = qobject_cast<AddNewRoute *>(home->currentPage());
        QVERIFY(form);
        // Submitting empty fields sends nothing and shows a message under each field.
        QTest::mouseClick(form->submitButton(), Qt::LeftButton);
        QCOMPARE(form->field("RouteName")->message(), QStringLiteral("Please enter Route Name"));
        QCOMPARE(form->field("RouteCity")->message(), QStringLiteral("Please Route City"));
        QCOMPARE(form->field("RouteState")->message(), QStringLiteral("Please Route State"));
        QTest::keyClicks(form->field("RouteName")->edit(), "Coast Run");
        QTest::keyClicks(form->field("RouteCity")->edit(), "Astoria");
        QTest::keyClicks(form->field("RouteState")->edit(), "OR");
        QTest::mouseClick(form->submitButton(), Qt::LeftButton);
        // The bar appears once the server has replied.
        QTRY_VERIFY(BottomBar::current(form));
        QCOMPARE(BottomBar::current(form)->text(), QStringLiteral("New Route Added Successfully"));
        QVERIFY(BottomBar::current(form)->styleSheet().contains("#2e7d32"));
        QCOMPARE(fx.lastKeys("routes/addNewRoute.php"),
                 QStringList({"userNum", "accNum", "token", "udid", "RouteName", "RouteCity", "RouteState"}));
        // After a success every field is emptied and the form is no longer busy.
        for (const char *key : {"RouteName", "RouteCity", "RouteState"})
            QVERIFY(form->field(key)->text().isEmpty());
        QVERIFY(!form->busy());
        QTest::mouseClick(home->refreshButton(), Qt::LeftButton);
        // Refresh switches back to the list tab and reads the routes again.
        QCOMPARE(home->tabBar()->currentIndex(), 0);
        QVERIFY(titles(list(home)->cards()).contains("Coast Run"));
    }

    void refusedRouteKeepsTheEntries()
    {
        auto *form = qobject_cast<AddNewRoute *>(openHome(1)->currentPage());
        // Removes any bar still shown, so the final check sees only what this submit does.
        delete BottomBar::current(form); // the bar of the route before
        // The refusal is delayed by 200 ms, so the form is still busy when the second click comes.
        QVERIFY(fx.server().setFault("routes/addNewRoute.php", {{"setKey", "status"}, {"value", "false"}, {"delayMs", "200"}}));
        for (const char *key : {"RouteName", "RouteCity", "RouteState"})
            QTest::keyClicks(form->field(key)->edit(), "X");
        QTest::mouseClick(form->submitButton(), Qt::LeftButton);
        QVERIFY(form->busy());
        QTest::mouseClick(form->submitButton(), Qt::LeftButton); // one route on its way at a time
        QTRY_VERIFY(!form->busy());
        // The second click while busy sent nothing.
        QCOMPARE(fx.server().requests("routes/addNewRoute.php").size(), 1);
        // A refused route keeps the typed entries.
        QCOMPARE(form->field("RouteName")->text(), QStringLiteral("X"));
        QVERIFY(!form->findChild<QWidget *>("formProgress")->isVisible());
        // A refusal shows no bar.
        QVERIFY(!BottomBar::current(form));
    }

    void tickFollowsTheServerAfterEachToggle()
    {
        AssignRouteCustomer *page = openChecklist<AssignRouteCustomer>(m_customer);
        QVERIFY(page);
        QCOMPARE(page->backArrow()->isVisible(), true);
        // The checklist pushed over the page shows a back arrow and no rail.
        QVERIFY(!page->rail());
        QVERIFY(!ticked(page, "Route 2 Salem"));
        QCOMPARE(fx.lastKeys("routes/getRoutes.php"), QStringList({"userNum", "accNum", "token", "action", "udid", "custId_SID"}));

        tapBox(page, "Route 2 Salem");
        // The box is not ticked at the tap. It changes only after the server's reply and a new
        // read.
        QVERIFY(!ticked(page, "Route 2 Salem")); // never at the tap
        QVERIFY(settled(page));
        QTRY_VERIFY(ticked(page, "Route 2 Salem"));
        QCOMPARE(fx.lastKeys("routes/assignRouteCustomer.php"),
                 QStringList({"userNum", "accNum", "token", "action", "udid", "custId_SID", "routeID", "status"}));
        // status carries the box's state before the tap: "0" when linking, "1" when unlinking.
        // action is "2" for a toggle.
        QCOMPARE(fx.lastValue("routes/assignRouteCustomer.php", "status"), QStringLiteral("0"));
        QCOMPARE(fx.lastValue("routes/assignRouteCustomer.php", "action"), QStringLiteral("2"));

        // Refused: no new read, the box as it was.
        const int reads = fx.server().requests("routes/getRoutes.php").size();
        QVERIFY(fx.server().setFault("routes/assignRouteCustomer.php", {{"setKey", "status"}, {"value", "false"}}));
        tapBox(page, "Route 2 Salem");
        QTRY_COMPARE(fx.server().requests("routes/assignRouteCustomer.php").size(), 2);
        // Leaves time for a read that should not come.
        QTest::qWait(200);
        QCOMPARE(fx.server().requests("routes/getRoutes.php").size(), reads);
        QVERIFY(ticked(page, "Route 2 Salem"));
        // The refused request still sent "1", because the box was ticked.
        QCOMPARE(fx.lastValue("routes/assignRouteCustomer.php", "status"), QStringLiteral("1"));

        // Clearing the fault keeps the link made earlier, so this tap unlinks it.
        QVERIFY(fx.server().reset());
        tapBox(page, "Route 2 Salem");
        QTRY_VERIFY(!page->loader()->isLoading() && !ticked(page, "Route 2 Salem"));
        QCOMPARE(fx.lastValue("routes/assignRouteCustomer.php", "status"), QStringLiteral("1"));
    }

    void onlyTheNewestReadIsTaken()
    {
        AssignRouteCustomer *page = openChecklist<AssignRouteCustomer>(m_customer);
        QVERIFY(page);
        QVERIFY(!ticked(page, "Route 3 Eugene") && !ticked(page, "Route 4 Seattle"));
        // The read after the first tap is slow and knows only the first link; the read after the second knows both.
        QVERIFY(fx.server().setFault("routes/getRoutes.php", {{"delayMs", "700"}, {"once", "1"}}));
        tapBox(page, "Route 3 Eugene");
        QTRY_COMPARE(fx.server().requests("routes/getRoutes.php").size(), 2);
        // The second tap comes while the first toggle's read has not yet returned.
        tapBox(page, "Route 4 Seattle"); // the cards are still shown while the first toggle's read is on its way
        QTRY_COMPARE(fx.server().requests("routes/getRoutes.php").size(), 3);
        // After 1000 ms the delayed read has arrived, later than the newer one.
        QTest::qWait(1000); // the slow read arrives last
        QVERIFY(settled(page));
        // Both ticks show, so the older read, which knew only the first link, did not overwrite
        // the newer result.
        QVERIFY(ticked(page, "Route 3 Eugene"));
        QVERIFY(ticked(page, "Route 4 Seattle"));
    }

    void driverChecklistReadsItsOwnScripts()
    {
        // The driver checklist sends driver_ID in place of custId_SID and uses the drivers
        // scripts.
        AssignDriverRoutes *page = openChecklist<AssignDriverRoutes>(QStringLiteral("1"));
        QVERIFY(page);
        QCOMPARE(fx.lastKeys("drivers/getRoutesAssignData.php"),
                 QStringList({"userNum", "accNum", "token", "action", "udid", "driver_ID"}));
        QVERIFY(ticked(page, "Route 1 Portland")); // the demo's first driver drives it
        QVERIFY(!ticked(page, "Route 5 Tacoma"));
        tapBox(page, "Route 5 Tacoma");
        // Each toggle shows once the page has reloaded.
        QTRY_VERIFY(!page->loader()->isLoading() && ticked(page, "Route 5 Tacoma"));
        QCOMPARE(fx.lastKeys("drivers/assignDriverRoutes.php"),
                 QStringList({"userNum", "accNum", "token", "action", "udid", "driver_ID", "routeID", "status"}));
        tapBox(page, "Route 5 Tacoma");
        QTRY_VERIFY(!page->loader()->isLoading() && !ticked(page, "Route 5 Tacoma"));
        // A later failed read keeps the ticks of the read before.
        QVERIFY(fx.server().setFault("drivers/getRoutesAssignData.php", {{"status", "500"}}));
        tapBox(page, "Route 5 Tacoma");
        // Four reads: one when the page opened and one after each of the three taps.
        QTRY_COMPARE(fx.server().requests("drivers/getRoutesAssignData.php").size(), 4);
        QVERIFY(settled(page));
        // The failed read leaves the ticks and the cards of the read before it.
        QVERIFY(ticked(page, "Route 1 Portland"));
        QVERIFY(page->cards()->count() >= 10);
    }
};

QTEST_MAIN(TestRoutes)
#include "tst_Routes.moc"
