/*
 * Drives the drivers section through a real Navigator in a shown window, against demo.server,
 * which answers the screens' requests, records the fields of each request by script name and can
 * be given a fault for one script. initTestCase starts the server and builds the window once; init
 * resets the server before every test; each test then calls openTab, which replaces the whole
 * stack with a fresh DriverHomePage and returns the page of one tab. The helpers read card titles,
 * tap cards to open the details dialog and read back the recorded request fields, so each test
 * checks both the screen and exactly what went over the wire.
 */
#include "BottomBar.h"
#include "DebugLog.h"
#include "DemoStandin.h"
#include "ImagePicker.h"
#include "Navigator.h"
#include "OverlayDialog.h"
#include "ScreenLoader.h"
#include "ValidatedField.h"
#include "screens/macOs/drivers_screens/AddNewDriver.h"
#include "screens/macOs/drivers_screens/DriverForm.h"
#include "screens/macOs/drivers_screens/DriverHomePage.h"
#include "screens/macOs/drivers_screens/ListAllDrivers.h"
#include "screens/macOs/drivers_screens/UpdateDriverActivity.h"
#include "screens/macOs/drivers_screens/ViewDriverMap.h"
#include "screens/macOs/routes_screens/AssignDriverRoutes.h"
#include "widgets/CardList.h"
#include "widgets/DetailsTable.h"
#include "widgets/SearchField.h"
#include "widgets/map/MapView.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using Fields = StandinProcess::Fields;

// The drivers section against the demo stand-in: the two lists and their
// search, the details dialog with enable and disable, the map button, and
// the add and edit forms.
class TestDrivers : public QObject
{
    Q_OBJECT

    DemoStandin demo;
    // Hosts the Navigator at 1280x800, so the geometry checks (a card inside the viewport, the
    // buttons at its right, fields stacked downwards) run on real sizes.
    QWidget window;
    // Set once in initTestCase; every test reads the screen stack, its depth and the top dialog
    // through it.
    Navigator *nav = nullptr;

    // The bottom screen of the stack, cast to DriverHomePage. After openTab this is the page
    // openTab built; it is null if the stack is empty or its bottom is another type.
    DriverHomePage *home() const { return qobject_cast<DriverHomePage *>(nav->screens().value(0)); }

    // Starting from a new stack means no test sees screens or dialogs a previous test left open.
    // The tab is picked by index, and the result is null when the shown page is not a T. For a
    // ListAllDrivers it also waits up to 10 s for the loader and returns null on timeout, so the
    // caller's QVERIFY fails rather than reading a half-loaded list; other page types come back at
    // once.
    template <class T> T *openTab(int tab)
    {
        auto *page = new DriverHomePage(demo.ctx);
        nav->replaceStack(page);
        page->tabBar()->setCurrentIndex(tab);
        T *shown = qobject_cast<T *>(page->currentPage());
        // if constexpr keeps the loader() call out of the instantiations for AddNewDriver and
        // other types.
        if constexpr (std::is_same_v<T, ListAllDrivers>) {
            if (shown && !QTest::qWaitFor([shown] { return !shown->loader()->isLoading(); }, 10000))
                return nullptr;
        }
        return shown;
    }

    // Titles of the cards as drawn, after any search filter, in display order; the tests compare
    // these directly with expected name lists.
    static QStringList names(ListAllDrivers *list)
    {
        QStringList out;
        for (int r = 0; r < list->cards()->count(); ++r)
            out << list->cards()->card(r).title;
        return out;
    }

    // Index of the name among the shown cards, or -1 when it is absent; the tests use the same
    // index on rows() and shownRows().
    static int rowOf(ListAllDrivers *list, const QString &name) { return int(names(list).indexOf(name)); }

    // Scrolls the card into view, then clicks 120 px in from its left edge at mid height, away
    // from the map and routes buttons at the card's right, so the tap opens the details dialog.
    // Returns null when the name is not listed; otherwise it returns whatever dialog is on top,
    // which may be null.
    OverlayDialog *tapCard(ListAllDrivers *list, const QString &name)
    {
        const int row = rowOf(list, name);
        if (row < 0)
            return nullptr;
        list->cards()->scrollTo(list->cards()->model()->index(row, 0));
        QTest::mouseClick(list->cards()->viewport(), Qt::LeftButton, {}, QPoint(list->cards()->cardRect(row).left() + 120, list->cards()->cardRect(row).center().y()));
        return nav->topDialog();
    }

    // Looks a button up by object name; a null result is how a test checks that a button is not
    // offered at all, as with enableDriver for an active driver.
    static QPushButton *button(QWidget *in, const char *name) { return in->findChild<QPushButton *>(QString::fromLatin1(name)); }

    // Refuses hidden, disabled or zero-width controls, so a test cannot pass by pressing something
    // a user could not. The failure is recorded by QVERIFY2 inside this helper, which then returns
    // without clicking.
    static void click(QWidget *w)
    {
        QVERIFY2(w && w->isVisible() && w->isEnabled() && w->width() > 0, "the control is not there to click");
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    }

    // Keys in the order they were sent, so comparing with a QStringList checks both the names and
    // the order of the request fields.
    static QStringList keys(const Fields &fields)
    {
        QStringList out;
        for (const auto &f : fields)
            out << f.first;
        return out;
    }
    // The first matching value, or an empty string when the key is missing, which then fails any
    // comparison with a non-empty expected value.
    static QString value(const Fields &fields, const QString &key)
    {
        for (const auto &f : fields)
            if (f.first == key)
                return f.second;
        return {};
    }

    // Every request recorded for the script; the tests take last() as the one the step just made,
    // and size() to count loads before and after an action.
    QList<Fields> sent(const QString &script) { return demo.server.requests(script); }

private slots:
    // Runs once before all tests: starts the server in demo mode, builds the window and adds one
    // extra driver for the search cases.
    void initTestCase()
    {
        QVERIFY(demo.start({QStringLiteral("--demo")}, QStringLiteral("1")));
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        nav = new Navigator(&window);
        // Registered as the main navigator so screens reached through Navigator's static accessor
        // land on this stack.
        Navigator::setMain(nav);
        layout->addWidget(nav);
        window.resize(1280, 800);
        window.show();
        // Waiting for the window to be exposed makes later clicks and geometry reads act on a
        // mapped window.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // A driver with digits in the name, beside the demo's.
        QVERIFY(demo.server.upsert("drivers", {{"accNum", 1001}, {"driverName", "Route 55 Runner"}, {"driverPhone", "5559999"},
                                               {"driverStatus", "0"}, {"driverLati", "50.5"}, {"driverLogi", "30.5"}})
                    .value("status")
                    .toBool());
    }
    // Runs before every test. Without the reset, a fault set by one test and the requests it
    // caused would carry into the next, breaking counts such as the single enableDisableDriver
    // request.
    void init() { QVERIFY(demo.server.reset()); }

    // Checks the three tab labels, then the fields of the load request for the active list (action
    // 1, status 0) and the layout of the first card. Changing to tab 1 must send a new load with
    // status 1 and list just the two disabled drivers.
    void theTabsListActiveAndDisabledDriversFromTheServer()
    {
        ListAllDrivers *active = openTab<ListAllDrivers>(0);
        QVERIFY(active);
        QCOMPARE(home()->tabBar()->tabText(0), QStringLiteral("Active Drivers"));
        QCOMPARE(home()->tabBar()->tabText(1), QStringLiteral("Disabled Drivers"));
        QCOMPARE(home()->tabBar()->tabText(2), QStringLiteral("New Driver"));
        QCOMPARE(names(active).size(), 11);
        QVERIFY(names(active).contains(QStringLiteral("Alex Lane")));
        const Fields asked = sent(QStringLiteral("drivers/getDrivers.php")).last();
        // The exact field order of the load request; a field added or moved in the screen's
        // request fails here.
        QCOMPARE(keys(asked), (QStringList{"userNum", "accNum", "token", "action", "udid", "status"}));
        QCOMPARE(value(asked, "action"), QStringLiteral("1"));
        QCOMPARE(value(asked, "status"), QStringLiteral("0"));
        QCOMPARE(active->searchField()->placeholderText(), QStringLiteral("Search Driver"));
        // The card as drawn: within the list, its buttons at its right.
        const QRect card = active->cards()->cardRect(0);
        // The first card lies wholly inside the viewport, and its routes button ends at or before
        // the card's right edge.
        QVERIFY(active->cards()->viewport()->rect().contains(card));
        QVERIFY(active->cards()->buttonRect(0, QStringLiteral("routes")).right() <= card.right());
        const Card first = active->cards()->card(0);
        QCOMPARE(first.lines.size(), 3);
        QVERIFY(first.aside.startsWith(QStringLiteral("Last Seen: 2025-01-")));
        QCOMPARE(first.buttons[0].tooltip, QStringLiteral("Driver Location on Map"));
        QCOMPARE(first.buttons[1].tooltip, QStringLiteral("Assign Routes"));

        // setCurrentIndex switches tabs without a click; the new page loads on its own, which is
        // why the test waits on its loader and then reads the last getDrivers request.
        home()->tabBar()->setCurrentIndex(1);
        auto *disabled = qobject_cast<ListAllDrivers *>(home()->currentPage());
        QVERIFY(disabled);
        QTRY_VERIFY(!disabled->loader()->isLoading());
        QCOMPARE(names(disabled), (QStringList{"Rowan Lane", "Elliot Frost"}));
        QCOMPARE(value(sent(QStringLiteral("drivers/getDrivers.php")).last(), "status"), QStringLiteral("1"));
    }

    // clearRecent first, so only this load's log lines are counted. Exactly one line carries the
    // "PARTYYY" marker and holds a row's JSON, and no log line anywhere contains demo.ctx.token.
    void theLoadPrintsTheRowsButNeverTheToken()
    {
        DebugLog::clearRecent();
        QVERIFY(openTab<ListAllDrivers>(0));
        const QStringList lines = DebugLog::recentLines().filter(QStringLiteral("PARTYYY"));
        QCOMPARE(lines.size(), 1);
        QVERIFY(lines[0].contains(QStringLiteral("\"driverName\":\"Alex Lane\"")));
        for (const QString &line : DebugLog::recentLines())
            QVERIFY(!line.contains(demo.ctx.token));
    }

    // The fault's body replaces the getDrivers reply with 10,000 rows, each with a name over 300
    // characters long. The test expects one marker line that states "10000 rows" and shows driver
    // 0 but not driver 1, fewer than 20 lines in all, and every line under 2000 characters.
    void aLongListIsLoggedAsACountAndABoundedHead()
    {
        // 10,000 drivers of long names: the log tells how many and shows the
        // first cut short, never a line per driver nor the whole reply.
        QJsonArray rows;
        for (int i = 0; i < 10000; ++i)
            rows.append(QJsonObject{{"driverNum", QString::number(i)},
                                    {"driverName", QStringLiteral("Driver %1 ").arg(i) + QString(300, QLatin1Char('n'))},
                                    {"driverStatus", "1"},
                                    {"lastSeen", "2025-01-06 09:00:00"}});
        // Compact JSON with status true and the rows under accData, the shape the list reads from
        // a normal reply.
        const QByteArray body = QJsonDocument(QJsonObject{{"status", true}, {"accData", rows}}).toJson(QJsonDocument::Compact);
        QVERIFY(demo.server.setFault(QStringLiteral("drivers/getDrivers.php"), {{"body", QString::fromUtf8(body)}}));
        DebugLog::clearRecent();
        auto *list = openTab<ListAllDrivers>(0);
        QVERIFY(list);
        QTRY_VERIFY(!list->loader()->isLoading());
        const QStringList logged = DebugLog::recentLines();
        const QStringList loads = logged.filter(QStringLiteral("PARTYYY"));
        QCOMPARE(loads.size(), 1);
        QVERIFY2(loads[0].contains(QStringLiteral("10000 rows")), qPrintable(loads[0].left(200)));
        QVERIFY(loads[0].contains(QStringLiteral("Driver 0 ")));
        // The trailing space matters: "Driver 10 " also contains "Driver 1", but not "Driver 1 ",
        // so only driver 1's own entry trips this check.
        QVERIFY(!loads[0].contains(QStringLiteral("Driver 1 ")));
        QVERIFY(logged.size() < 20);
        for (const QString &line : logged)
            QVERIFY2(line.size() < 2000, qPrintable(line.left(200)));
    }

    // Each row gives typed text and the expected names. A single letter leaves the whole list
    // shown. "LA" finds Alex Lane in any case. "55" finds the driver with digits in its name, even
    // though that driver's phone starts 5559999. "5551" begins Sam Frost's phone 5551000111 but no
    // name, so it shows nothing.
    void searchMatchesTheNameOnly_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("one letter shows all") << "z" << QStringList();
        QTest::newRow("two letters, any case") << "LA" << QStringList{"Alex Lane"};
        QTest::newRow("a surname") << "frost" << QStringList{"Sam Frost"};
        QTest::newRow("digits in the name, never the phone") << "55" << QStringList{"Route 55 Runner"};
        QTest::newRow("digits nobody has in a name") << "5551" << QStringList{};
    }
    void searchMatchesTheNameOnly()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, shown);
        ListAllDrivers *list = openTab<ListAllDrivers>(0);
        QVERIFY(list);
        const int all = int(names(list).size());
        list->searchField()->setFocus();
        QTest::keyClicks(list->searchField(), text);
        // With under two characters the test compares only the count with the full list, since no
        // filtering applies; clearing the field must bring every card back.
        if (text.size() < 2)
            QCOMPARE(names(list).size(), all);
        else
            QCOMPARE(names(list), shown);
        list->searchField()->clear();
        QCOMPARE(names(list).size(), all);
    }

    // A 500 reply still ends the load, so openTab returns the page, with no cards. Typing "al",
    // which would match Alex Lane, still shows none: the search filters only rows that were
    // loaded.
    void aFailedLoadShowsAnEmptyListAndTheSearchStillWorks()
    {
        QVERIFY(demo.server.setFault(QStringLiteral("drivers/getDrivers.php"), {{"status", "500"}}));
        ListAllDrivers *list = openTab<ListAllDrivers>(0);
        QVERIFY(list);
        QCOMPARE(list->cards()->count(), 0);
        QTest::keyClicks(list->searchField(), QStringLiteral("al"));
        QCOMPARE(list->cards()->count(), 0);
    }

    // The details table lists name, phone, email and car number in rows 0 to 3, with the photo
    // above it. An active driver gets edit and disable but no enable. Disable sends driver_ID with
    // action 1, closes the dialog and reloads the list without the driver. Enable on the disabled
    // tab sends action 0 and removes the driver from that list as well.
    void theDialogShowsTheDriverAndDisablingMovesItToTheOtherTab()
    {
        ListAllDrivers *list = openTab<ListAllDrivers>(0);
        QVERIFY(list);
        OverlayDialog *dialog = tapCard(list, QStringLiteral("Sam Frost"));
        QVERIFY(dialog);
        auto *table = dialog->findChild<DetailsTable *>();
        QVERIFY(table && table->isVisible());
        QCOMPARE(table->valueAt(0), QStringLiteral("Sam Frost"));
        QCOMPARE(table->valueAt(1), QStringLiteral("5551000111"));
        QCOMPARE(table->valueAt(2), QStringLiteral("driver2@dovrelant.test"));
        QCOMPARE(table->valueAt(3), QStringLiteral("DRV-307"));
        QWidget *photo = dialog->findChild<QWidget *>(QStringLiteral("driverPhoto"));
        // The table's top-left is mapped into the photo's parent so both y values are in the same
        // coordinates before the comparison.
        QVERIFY(photo && photo->isVisible() && photo->geometry().bottom() < table->mapTo(photo->parentWidget(), QPoint(0, 0)).y());
        QVERIFY(button(dialog, "editDriver")->isVisible());
        QVERIFY(!button(dialog, "enableDriver"));

        // Read before disabling, because the reload afterwards drops Sam Frost's row from this
        // list.
        const QString id = list->rows()[rowOf(list, QStringLiteral("Sam Frost"))].value("driver_ID").toString();
        click(button(dialog, "disableDriver"));
        QTRY_VERIFY(!nav->topDialog());
        QTRY_VERIFY(!list->loader()->isLoading());
        QVERIFY(!names(list).contains(QStringLiteral("Sam Frost")));
        const Fields asked = sent(QStringLiteral("drivers/enableDisableDriver.php")).last();
        QCOMPARE(keys(asked), (QStringList{"userNum", "accNum", "token", "driver_ID", "udid", "action"}));
        QCOMPARE(value(asked, "driver_ID"), id);
        QCOMPARE(value(asked, "action"), QStringLiteral("1"));

        home()->tabBar()->setCurrentIndex(1);
        auto *disabled = qobject_cast<ListAllDrivers *>(home()->currentPage());
        QTRY_VERIFY(!disabled->loader()->isLoading());
        dialog = tapCard(disabled, QStringLiteral("Sam Frost"));
        QVERIFY(dialog);
        click(button(dialog, "enableDriver"));
        QTRY_VERIFY(!nav->topDialog());
        QTRY_VERIFY(!disabled->loader()->isLoading());
        QVERIFY(!names(disabled).contains(QStringLiteral("Sam Frost")));
        QCOMPARE(value(sent(QStringLiteral("drivers/enableDisableDriver.php")).last(), "action"), QStringLiteral("0"));
    }

    // The fault makes the reply's status false. The load count is taken before the click, so any
    // reload after the refusal would show up as a mismatch.
    void aRefusedStatusChangeLeavesTheDialogOpen()
    {
        ListAllDrivers *list = openTab<ListAllDrivers>(0);
        QVERIFY(list);
        OverlayDialog *dialog = tapCard(list, QStringLiteral("Alex Lane"));
        QVERIFY(dialog);
        QVERIFY(demo.server.setFault(QStringLiteral("drivers/enableDisableDriver.php"),
                                     {{"setKey", "status"}, {"value", "false"}}));
        const int loads = int(sent(QStringLiteral("drivers/getDrivers.php")).size());
        click(button(dialog, "disableDriver"));
        QTRY_COMPARE(sent(QStringLiteral("drivers/enableDisableDriver.php")).size(), 1);
        // A fixed wait, because QTRY cannot prove that something does not happen: 200 ms gives a
        // wrong close or reload time to appear before the dialog and the load count are checked.
        QTest::qWait(200);
        QCOMPARE(nav->topDialog(), dialog);
        QCOMPARE(int(sent(QStringLiteral("drivers/getDrivers.php")).size()), loads);
        dialog->reject();
    }

    // The picker is replaced by a lambda that hands back picked. The first tap, with no bytes, is
    // a cancel: nothing is sent and the dialog stays. The second tap, with a 16x16 PNG, must
    // upload exactly those bytes as base64 with the driver's id, close the dialog, reload once and
    // show the new picture on the card.
    void aPickedPhotoIsUploadedAndCancellingSendsNothing()
    {
        ListAllDrivers *list = openTab<ListAllDrivers>(0);
        QVERIFY(list);
        OverlayDialog *dialog = tapCard(list, QStringLiteral("Riley Shaw"));
        QVERIFY(dialog);
        QWidget *photo = dialog->findChild<QWidget *>(QStringLiteral("driverPhoto"));
        QVERIFY(photo);
        const QString id = list->rows()[rowOf(list, QStringLiteral("Riley Shaw"))].value("driver_ID").toString();

        std::optional<QByteArray> picked; // cancelled first
        // picked is captured by reference, so setting it later changes what the second tap
        // delivers without installing the picker again.
        ImagePicker::setPicker([&picked](QWidget *, ImagePicker::Picked done) { done(picked); });
        QTest::mouseClick(photo, Qt::LeftButton, {}, photo->rect().center());
        QTest::qWait(200);
        QVERIFY(sent(QStringLiteral("drivers/updateDriverImg.php")).isEmpty());
        QCOMPARE(nav->topDialog(), dialog);

        QImage image(16, 16, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        picked = png;
        const int loads = int(sent(QStringLiteral("drivers/getDrivers.php")).size());
        QTest::mouseClick(photo, Qt::LeftButton, {}, photo->rect().center());
        QTRY_VERIFY(!nav->topDialog());
        // Puts the default picker back so later tests do not get this lambda; it runs only after
        // the dialog has closed.
        ImagePicker::setPicker({});
        const Fields asked = sent(QStringLiteral("drivers/updateDriverImg.php")).value(0);
        QCOMPARE(keys(asked), (QStringList{"userNum", "accNum", "token", "udid", "imgData", "driver_ID"}));
        QCOMPARE(value(asked, "imgData"), QString::fromLatin1(png.toBase64()));
        QCOMPARE(value(asked, "driver_ID"), id);
        QTRY_COMPARE(int(sent(QStringLiteral("drivers/getDrivers.php")).size()), loads + 1);
        QTRY_VERIFY(!list->loader()->isLoading());
        const QJsonObject riley = list->rows()[rowOf(list, QStringLiteral("Riley Shaw"))];
        QCOMPARE(list->cards()->card(rowOf(list, QStringLiteral("Riley Shaw"))).picture, ListAllDrivers::photoUrl(riley));
        QVERIFY(riley.value("driverImg").toString().startsWith(QStringLiteral("driver_1001_")));
    }

    void theMapButtonOpensTheDriversPositionOrIsOffWithoutOne()
    {
        ListAllDrivers *list = openTab<ListAllDrivers>(0);
        QVERIFY(list);
        // The demo's Avery Hale has never reported a position.
        const int none = rowOf(list, QStringLiteral("Avery Hale"));
        QVERIFY(none >= 0);
        QVERIFY(!list->cards()->card(none).buttons[0].enabled);
        list->cards()->scrollTo(list->cards()->model()->index(none, 0));
        QTest::mouseClick(list->cards()->viewport(), Qt::LeftButton, {},
                          list->cards()->buttonRect(none, QStringLiteral("map")).center());
        QCOMPARE(nav->depth(), 1);
        QVERIFY(!nav->topDialog()); // a tap on the disabled button is no tap on the card either

        const int row = rowOf(list, QStringLiteral("Jordan Wells"));
        const QJsonObject r = list->shownRows()[row];
        list->cards()->scrollTo(list->cards()->model()->index(row, 0));
        QTest::mouseClick(list->cards()->viewport(), Qt::LeftButton, {},
                          list->cards()->buttonRect(row, QStringLiteral("map")).center());
        auto *map = qobject_cast<ViewDriverMap *>(nav->current());
        QVERIFY(map);
        QCOMPARE(map->title(), QStringLiteral("Driver Location"));
        QCOMPARE(map->driverPosition().latitude, r.value("driverLati").toString().toDouble());
        QCOMPARE(map->driverPosition().longitude, r.value("driverLogi").toString().toDouble());
        click(map->backArrow());
        QTRY_COMPARE(nav->depth(), 1);
    }

    // The routes button opens AssignDriverRoutes for the driver's id; its linked routes must
    // equal, in the same order, the routeIDs the server returns for that driver when asked
    // directly.
    void assignRoutesOpensTheDriversRouteChecklist()
    {
        ListAllDrivers *list = openTab<ListAllDrivers>(0);
        QVERIFY(list);
        const int row = rowOf(list, QStringLiteral("Jordan Wells"));
        QVERIFY(row >= 0);
        const QString id = list->shownRows()[row].value("driver_ID").toString();
        list->cards()->scrollTo(list->cards()->model()->index(row, 0));
        QTest::mouseClick(list->cards()->viewport(), Qt::LeftButton, {},
                          list->cards()->buttonRect(row, QStringLiteral("routes")).center());
        auto *routes = qobject_cast<AssignDriverRoutes *>(nav->current());
        QVERIFY(routes);
        QCOMPARE(routes->id(), id);
        QTRY_VERIFY(!routes->loader()->isLoading() && routes->cards());
        QStringList onServer;
        // Posting straight to the server gives an expected list that does not depend on the
        // screen's own request.
        for (const QJsonValue &r : demo.server
                                       .post("drivers/getRoutesAssignData.php",
                                             {{"userNum", demo.ctx.userNum}, {"accNum", demo.ctx.accNum},
                                              {"token", demo.ctx.token}, {"action", "1"}, {"udid", "test-udid"},
                                              {"driver_ID", id}})
                                       .value("accData")
                                       .toArray())
            onServer.append(r.toObject().value("routeID").toString());
        QVERIFY(!onServer.isEmpty());
        QCOMPARE(routes->linkedRoutes(), onServer);
        click(routes->backArrow());
        QTRY_COMPARE(nav->depth(), 1);
    }

    // The add form must show its four fields from top to bottom with these labels and the submit
    // button below them. An empty submit sets all four messages, and after 100 ms no add request
    // has been recorded.
    void theFormsHaveTheirFourFieldsInOrder()
    {
        auto *add = openTab<AddNewDriver>(2);
        QVERIFY(add);
        QStringList labels;
        int lastTop = -1;
        for (ValidatedField *f : add->form()->fields()) {
            QVERIFY(f->isVisible());
            // A strictly rising y means the order on screen matches the order of fields().
            QVERIFY(f->y() > lastTop);
            lastTop = f->y();
            labels << f->findChild<QLabel *>()->text();
        }
        QCOMPARE(labels, (QStringList{"Driver Name", "Driver Email", "Driver Phone", "Car No"}));
        QVERIFY(add->form()->submitButton()->y() > lastTop);

        click(add->form()->submitButton());
        QStringList messages;
        for (ValidatedField *f : add->form()->fields())
            messages << f->message();
        QCOMPARE(messages, (QStringList{"Please Driver name", "Please Driver Email", "Please Driver Phone",
                                        "Please Driver Car No"}));
        QTest::qWait(100);
        QVERIFY(sent(QStringLiteral("drivers/addNewDriver.php")).isEmpty());
    }

    // The server delays the reply by 400 ms, so the form is still busy at the second press.
    // click() passes only for an enabled control, so the button stays pressable while busy, and
    // the test expects that press to send nothing. Once the reply arrives there is one request,
    // the fields are empty and a success bar is shown.
    void addingSendsOnceAndEmptiesTheForm()
    {
        auto *add = openTab<AddNewDriver>(2);
        QVERIFY(add);
        const QStringList typed{"New Person", "new@dovrelant.test", "  ", "CAR 1"};
        for (int i = 0; i < 4; ++i) {
            add->form()->fields()[i]->edit()->setFocus();
            QTest::keyClicks(add->form()->fields()[i]->edit(), typed[i]);
        }
        QVERIFY(demo.server.setFault(QStringLiteral("drivers/addNewDriver.php"), {{"delayMs", "400"}, {"once", "1"}}));
        click(add->form()->submitButton());
        QVERIFY(add->form()->busy());
        click(add->form()->submitButton()); // busy: a second press sends nothing
        QTRY_VERIFY(!add->form()->busy());
        const QList<Fields> asked = sent(QStringLiteral("drivers/addNewDriver.php"));
        QCOMPARE(asked.size(), 1);
        QCOMPARE(keys(asked[0]), (QStringList{"userNum", "accNum", "token", "udid", "driverName", "driverEmail",
                                              "driverPhone", "driverCarNo"}));
        // A phone of only spaces passes validation and is sent exactly as typed, not trimmed.
        QCOMPARE(value(asked[0], "driverPhone"), QStringLiteral("  ")); // spaces pass and go as typed
        for (ValidatedField *f : add->form()->fields())
            QCOMPARE(f->text(), QString());
        QVERIFY(BottomBar::current(add));
        QCOMPARE(BottomBar::current(add)->text(), QStringLiteral("New Driver Added Successfully"));
    }

    // With a reply whose status is false, one request is sent, busy clears and the typed text
    // stays; the first field is checked as a sample.
    void aRefusedAddKeepsWhatWasTyped()
    {
        auto *add = openTab<AddNewDriver>(2);
        QVERIFY(add);
        add->form()->setValues("A", "B", "C", "D");
        QVERIFY(demo.server.setFault(QStringLiteral("drivers/addNewDriver.php"), {{"setKey", "status"}, {"value", "false"}}));
        click(add->form()->submitButton());
        QTRY_COMPARE(sent(QStringLiteral("drivers/addNewDriver.php")).size(), 1);
        QTRY_VERIFY(!add->form()->busy());
        QCOMPARE(add->form()->fields()[0]->text(), QStringLiteral("A"));
    }

    // The edit page opens filled from the row. Saving a new name must remove both the page and the
    // details dialog, leaving the home page alone on the stack with a bar asking for a refresh.
    // The update request carries driver_ID last, and no reload happens until refreshButton is
    // pressed.
    void aSavedEditClosesThePageAndTheDialogLeavingTheHomeOnTop()
    {
        ListAllDrivers *list = openTab<ListAllDrivers>(0);
        QVERIFY(list);
        DriverHomePage *drivers = home();
        OverlayDialog *dialog = tapCard(list, QStringLiteral("Riley Shaw"));
        QVERIFY(dialog);
        const QString id = list->rows()[rowOf(list, QStringLiteral("Riley Shaw"))].value("driver_ID").toString();
        click(button(dialog, "editDriver"));
        auto *edit = qobject_cast<UpdateDriverActivity *>(nav->current());
        QVERIFY(edit);
        QCOMPARE(edit->title(), QStringLiteral("Edit Driver"));
        QTRY_VERIFY(edit->form());
        QCOMPARE(edit->form()->fields()[0]->text(), QStringLiteral("Riley Shaw"));
        QCOMPARE(edit->form()->fields()[1]->text(), QStringLiteral("driver4@dovrelant.test"));
        QLineEdit *name = edit->form()->fields()[0]->edit();
        name->selectAll();
        QTest::keyClicks(name, QStringLiteral("Riley Shaw-Hart"));
        // The QPointer turns null when the page is deleted, so the wait below does not use a
        // dangling edit pointer.
        QPointer<UpdateDriverActivity> page(edit);
        const int loads = int(sent(QStringLiteral("drivers/getDrivers.php")).size());
        click(edit->form()->submitButton());
        QTRY_VERIFY(page.isNull());
        QCOMPARE(nav->depth(), 1);
        QCOMPARE(nav->current(), drivers);
        QVERIFY(!nav->topDialog());
        QVERIFY(BottomBar::current(drivers));
        QCOMPARE(BottomBar::current(drivers)->text(),
                 QStringLiteral("Driver Updated Successfully,, kindly refresh the page to see changes"));
        const Fields asked = sent(QStringLiteral("drivers/updateDriverDetails.php")).last();
        QCOMPARE(keys(asked), (QStringList{"userNum", "accNum", "token", "udid", "driverName", "driverEmail",
                                           "driverPhone", "driverCarNo", "driver_ID"}));
        QCOMPARE(value(asked, "driver_ID"), id);
        QCOMPARE(value(asked, "driverName"), QStringLiteral("Riley Shaw-Hart"));
        // The list shows the old name until it loads again.
        QCOMPARE(int(sent(QStringLiteral("drivers/getDrivers.php")).size()), loads);
        QVERIFY(names(list).contains(QStringLiteral("Riley Shaw")));
        // No position is given, so the click lands at the button's centre; the reloaded list then
        // shows the new name.
        QTest::mouseClick(drivers->findChild<QPushButton *>(QStringLiteral("refreshButton")), Qt::LeftButton);
        auto *reloaded = qobject_cast<ListAllDrivers *>(drivers->currentPage());
        QTRY_VERIFY(reloaded && !reloaded->loader()->isLoading());
        QVERIFY(names(reloaded).contains(QStringLiteral("Riley Shaw-Hart")));
    }

    // After a 500 reply the form stops being busy, and the page stays on top with the typed car
    // number kept. Going back leaves depth 1 with the same dialog on top, so the dialog stayed
    // open under the edit page the whole time.
    void aRefusedEditStaysOpenWithTheTypedValues()
    {
        ListAllDrivers *list = openTab<ListAllDrivers>(0);
        QVERIFY(list);
        OverlayDialog *dialog = tapCard(list, QStringLiteral("Taylor Price"));
        QVERIFY(dialog);
        click(button(dialog, "editDriver"));
        auto *edit = qobject_cast<UpdateDriverActivity *>(nav->current());
        QTRY_VERIFY(edit && edit->form());
        // setText fills the field directly, without key events, since only the value that is sent
        // matters here.
        edit->form()->fields()[3]->setText(QStringLiteral("CAR 9"));
        QVERIFY(demo.server.setFault(QStringLiteral("drivers/updateDriverDetails.php"), {{"status", "500"}}));
        click(edit->form()->submitButton());
        QTRY_VERIFY(!edit->form()->busy());
        QCOMPARE(nav->current(), edit);
        QCOMPARE(edit->form()->fields()[3]->text(), QStringLiteral("CAR 9"));
        // Back: the dialog is there again, as it was.
        click(edit->backArrow());
        QTRY_COMPARE(nav->depth(), 1);
        QCOMPARE(nav->topDialog(), dialog);
        dialog->reject();
    }
};

// Generates main, which creates the application and runs the private slots: initTestCase once,
// then init before each test function.
QTEST_MAIN(TestDrivers)
#include "tst_Drivers.moc"
