/*
 * Qt Test suite that opens a MapPage inside a real Navigator window against a demo standin
 * process, whose server records each geocoder request and can be told to fail or reply with a set
 * body. Every test calls open() for a fresh page; init resets the server before each test and
 * cleanup destroys the navigator after it, so no window or request carries over between tests. The
 * tests cover the delayed camera move, map taps, one search per keystroke, the exact query fields
 * sent, dropping stale replies, malformed or huge replies, and Geocoder::firstPlaces called
 * directly on raw bytes.
 */
#include "DemoStandin.h"
#include "Geocoder.h"
#include "Navigator.h"
#include "ProgressIndicator.h"
#include "screens/macOs/attendance_screens/devices/MapPage.h"
#include "widgets/SearchField.h"
#include "widgets/map/MapView.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QListWidget>
#include <QTimer>
#include <QPointer>
#include <QTest>

// "Map Location": the delayed move to the location, taps, and the place
// search as the geocoder receives it and as its replies come back.
using Options = QMap<QString, QString>;

class TestMapPage : public QObject
{
    Q_OBJECT

    DemoStandin demo;
    // Replaced by each open() call and reset in cleanup, so each test starts with one new window.
    std::unique_ptr<Navigator> nav;
    // The point every page is opened with; the delayed-move test expects the camera to end on it.
    const GeoPoint location{45.523064, -122.676483};

    // Returns nullptr if the window is never exposed, so every caller QVERIFYs the result. A plain
    // widget is pushed first so popping the page leaves a screen beneath it.
    MapPage *open()
    {
        nav = std::make_unique<Navigator>();
        nav->resize(1280, 800);
        nav->show();
        if (!QTest::qWaitForWindowExposed(nav.get()))
            return nullptr;
        nav->push(new QWidget); // the locations list beneath
        auto *page = new MapPage(demo.ctx, location);
        nav->push(page);
        return page;
    }

    // Takes the first recorded field of each search request, which the query-field test shows is
    // always "q", so this is the list of texts the server saw.
    QStringList searchesReceived()
    {
        QStringList texts;
        for (const auto &fields : demo.server.requests(QStringLiteral("nominatim/search")))
            texts << fields.value(0).second;
        return texts;
    }

    // Takes its argument by value, so sorting never reorders the caller's list; used where
    // concurrent requests can arrive in any order.
    static QStringList sorted(QStringList texts)
    {
        texts.sort();
        return texts;
    }

    QStringList shownNames(MapPage *page)
    {
        QStringList names;
        for (int i = 0; i < page->suggestionList()->count(); ++i)
            names << page->suggestionList()->item(i)->text();
        return names;
    }

private slots:
    // Started once for the whole run; every test shares this one process and its server.
    void initTestCase() { QVERIFY(demo.start({QStringLiteral("--demo")}, QStringLiteral("1"))); }
    // Runs before each test, so request counts such as size() == 1 include only that test's own
    // requests.
    void init() { QVERIFY(demo.server.reset()); }
    void cleanup() { nav.reset(); }

    // Before the move the map shows its default centre 50.5, 30.51 at zoom 13; after
    // delayedMoveDone it must show the location at zoom 18. The lower bound of 1500 ms leaves
    // slack under the two-second wait, and the 20 s timeout allows for a slow machine.
    void movesToTheLocationTwoSecondsAfterOpening()
    {
        // Started before the page, so the time read at the move is never
        // shorter than the page's own wait, however late the move comes.
        QElapsedTimer sinceOpening;
        sinceOpening.start();
        MapPage *page = open();
        QVERIFY(page);
        qint64 movedAfterMs = -1;
        connect(page, &MapPage::delayedMoveDone, this, [&] { movedAfterMs = sinceOpening.elapsed(); });
        QCOMPARE(page->map()->centre(), (GeoPoint{50.5, 30.51}));
        QCOMPARE(page->map()->zoom(), 13);
        QTRY_VERIFY_WITH_TIMEOUT(movedAfterMs >= 0, 20000);
        QVERIFY2(movedAfterMs >= 1500, qPrintable(QString::number(movedAfterMs)));
        QVERIFY(qAbs(page->map()->centre().latitude - location.latitude) < 1e-9);
        QCOMPARE(page->map()->zoom(), 18);
        // The location's pin is where the location is: the centre now.
        const QRectF pin = page->map()->markerRect(QStringLiteral("location"));
        // Manhattan distance between the pin's centre and the widget's centre must be below 1e-6
        // pixels.
        QVERIFY((pin.center() - QPointF(page->map()->width() / 2.0, page->map()->height() / 2.0)).manhattanLength() < 1e-6);
    }

    // Pops the page before its delayed move fires and waits for it to be deleted.
    void closedWithinTheWaitNothingMoves()
    {
        MapPage *page = open();
        QVERIFY(page);
        QPointer<MapPage> alive(page);
        nav->pop();
        QTRY_VERIFY(alive.isNull());
        // Waits past the point where the move would have fired; the test passes only if nothing
        // acts on the deleted page during this wait.
        QTest::qWait(MapPage::delayedMoveMs + 300); // the timer died with the page
    }

    void aTapMarksTheSelectedPointAndTheCameraStays()
    {
        MapPage *page = open();
        QVERIFY(page);
        MapView *map = page->map();
        QVERIFY(!page->selectedPoint());
        // A point 80 px right of centre and 60 px above the bottom, so any camera move towards it
        // would change the centre checked below.
        const QPoint at(map->width() / 2 + 80, map->height() - 60);
        QTest::mouseClick(map, Qt::LeftButton, {}, at);
        QVERIFY(page->selectedPoint());
        // The selected marker is drawn exactly at the tapped pixel, while the centre stays at the
        // default.
        QCOMPARE(map->markerRect(QStringLiteral("selected")).center(), QPointF(at));
        QCOMPARE(map->centre(), (GeoPoint{50.5, 30.51}));
    }

    void everyKeystrokeSearchesAndEmptyTextSendsNothing()
    {
        MapPage *page = open();
        QVERIFY(page);
        SearchField *field = page->searchField();
        // Over the map's top edge, 10 in from the left, top and right.
        const QPoint fieldAt = field->mapTo(page->map()->parentWidget(), QPoint(0, 0));
        QCOMPARE(fieldAt, QPoint(10, 10));
        QCOMPARE(field->width(), page->map()->width() - 20);
        QCOMPARE(field->placeholderText(), QStringLiteral("Search location..."));
        field->setFocus();
        // Five characters give five searches: "K", "Ky", "Kyi", "Kyiv", "Kyiv,".
        QTest::keyClicks(field, QStringLiteral("Kyiv,"));
        // Sent side by side, so they may reach the server in any order.
        QTRY_COMPARE(sorted(searchesReceived()), (QStringList{"K", "Ky", "Kyi", "Kyiv", "Kyiv,"}));
        QTRY_VERIFY(!page->isSearching());
        QVERIFY(page->suggestionList()->isVisible());
        QCOMPARE(page->suggestionList()->count(), 5);
        QVERIFY(page->suggestionList()->geometry().top() > field->geometry().bottom());
        for (int i = 0; i < 5; ++i)
            QTest::keyClick(field, Qt::Key_Backspace);
        QCOMPARE(field->text(), QString());
        // Clearing the text empties the suggestions at once, without waiting for any reply.
        QVERIFY(page->suggestions().isEmpty());
        QVERIFY(!page->suggestionList()->isVisible());
        // The four backspaces that leave text resend "Kyiv", "Kyi", "Ky", "K"; the fifth leaves
        // the field empty and sends nothing, so 5 + 4 = 9 texts.
        const QStringList all{"K", "K", "Ky", "Ky", "Kyi", "Kyi", "Kyiv", "Kyiv", "Kyiv,"};
        QTRY_COMPARE(sorted(searchesReceived()), all); // "Kyiv" .. "K" again
        // Gives a search for the empty text time to arrive, so the comparison below would catch
        // it.
        QTest::qWait(200);
        QCOMPARE(sorted(searchesReceived()), all); // the empty text asked nothing
    }

    // Texts containing characters that carry meaning in a query string; the server must still see
    // exactly four fields in this order, with the whole text as the value of q.
    void theTextReachesTheServiceAsTheValueOfQOnly_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("ampersand") << QStringLiteral("a&b");
        QTest::newRow("hash") << QStringLiteral("#");
        QTest::newRow("plus") << QStringLiteral("c+d");
        QTest::newRow("spaces") << QStringLiteral("  wine  spirits ");
        QTest::newRow("non-ASCII") << QStringLiteral("Київ café");
        QTest::newRow("equals and percent") << QStringLiteral("q=1&format=xml%20");
    }
    void theTextReachesTheServiceAsTheValueOfQOnly()
    {
        QFETCH(QString, text);
        MapPage *page = open();
        QVERIFY(page);
        page->searchField()->setText(text);
        QTRY_COMPARE(demo.server.requests(QStringLiteral("nominatim/search")).size(), 1);
        const auto fields = demo.server.requests(QStringLiteral("nominatim/search")).first();
        QCOMPARE(fields, (StandinProcess::Fields{
                             {"q", text}, {"format", "json"}, {"addressdetails", "1"}, {"limit", "5"}}));
    }

    void aPlaceWithAPlusSignIsFoundAndPickedFromItsRow()
    {
        MapPage *page = open();
        QVERIFY(page);
        page->searchField()->setFocus();
        QTest::keyClicks(page->searchField(), QStringLiteral("wine + sp"));
        QTRY_COMPARE(shownNames(page),
                     QStringList{QStringLiteral("Wine + Spirits Depot, Minska Square, Obolon, Kyiv, 04210, Ukraine")});
        // Counted before the click so that any search started by picking the row shows up as an
        // extra request.
        const int asked = int(searchesReceived().size());
        QListWidget *list = page->suggestionList();
        // Picking the row moves the centre to the place at the current zoom of 13, marks it as
        // selected, clears the field and hides the list.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
        QVERIFY(qAbs(page->map()->centre().latitude - 50.512) < 1e-9);
        QVERIFY(qAbs(page->map()->centre().longitude - 30.4981) < 1e-9);
        QCOMPARE(page->map()->zoom(), 13);
        QCOMPARE(*page->selectedPoint(), (GeoPoint{50.512, 30.4981}));
        QCOMPARE(page->searchField()->text(), QString());
        QVERIFY(!list->isVisible());
        QTest::qWait(200);
        // Clearing the field by picking a row sends no new search.
        QCOMPARE(searchesReceived().size(), asked);
    }

    void onlyTheReplyToTheNewestTextIsApplied()
    {
        MapPage *page = open();
        QVERIFY(page);
        // Only the next reply, the one to "Portland", is held back by 700 ms, so the reply to
        // "Riverside" comes back first.
        QVERIFY(demo.server.setFault(QStringLiteral("nominatim/search"), {{"delayMs", "700"}, {"once", "1"}}));
        page->searchField()->setText(QStringLiteral("Portland"));
        QTRY_COMPARE(searchesReceived().size(), 1);
        page->searchField()->setText(QStringLiteral("Riverside"));
        QTRY_VERIFY(!page->isSearching());
        const QStringList riverside = shownNames(page);
        QCOMPARE(riverside.size(), 1);
        QVERIFY(riverside[0].startsWith(QStringLiteral("Podil Riverside Warehouse")));
        // 1000 ms is longer than the 700 ms delay, so by now the stale reply has been received and
        // must have left the list unchanged.
        QTest::qWait(1000); // the late reply to "Portland" has come and gone
        QCOMPARE(shownNames(page), riverside);
    }

    // A server error, a JSON object instead of an array, and a body that is not JSON.
    void repliesThatAreNotAListOfPlacesShowNoPlaces_data()
    {
        QTest::addColumn<Options>("fault");
        QTest::newRow("HTTP 500") << Options{{"status", "500"}};
        QTest::newRow("an object") << Options{{"body", R"({"error":"busy"})"}};
        QTest::newRow("not JSON") << Options{{"body", "<html>"}};
    }
    void repliesThatAreNotAListOfPlacesShowNoPlaces()
    {
        QFETCH(Options, fault);
        MapPage *page = open();
        QVERIFY(page);
        page->searchField()->setText(QStringLiteral("Kyiv"));
        // A first, successful search fills the list, so the test can show that a bad reply empties
        // it.
        QTRY_VERIFY(!page->suggestions().isEmpty());
        QVERIFY(demo.server.setFault(QStringLiteral("nominatim/search"), fault));
        page->searchField()->setText(QStringLiteral("Kyiv,"));
        // The searching state and the progress indicator are set synchronously by setText, before
        // any reply arrives.
        QVERIFY(page->isSearching());
        QVERIFY(page->searchProgress()->isVisible());
        QTRY_VERIFY(!page->isSearching());
        QVERIFY(page->suggestions().isEmpty());
        QVERIFY(!page->suggestionList()->isVisible());
        QVERIFY(!page->searchProgress()->isVisible());
    }

    void aPlaceWithoutANumericPositionIsNotPicked()
    {
        MapPage *page = open();
        QVERIFY(page);
        // The place is listed by name, but its latitude is not a number.
        QVERIFY(demo.server.setFault(QStringLiteral("nominatim/search"),
                                     {{"body", R"([{"display_name":"Nowhere","lat":"north","lon":"30"}])"}}));
        page->searchField()->setText(QStringLiteral("Nowhere"));
        QTRY_COMPARE(shownNames(page), QStringList{QStringLiteral("Nowhere")});
        QListWidget *list = page->suggestionList();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
        // Clicking such a row selects nothing, keeps the typed text and leaves the zoom unchanged.
        QVERIFY(!page->selectedPoint());
        QCOMPARE(page->searchField()->text(), QStringLiteral("Nowhere"));
        QCOMPARE(page->map()->zoom(), 13);
    }

    // A reply of 90,000 places followed by an element that is never closed; only the first five
    // are shown, and the 20 s timeout leaves room for a slow machine.
    void aReplyOfNinetyThousandPlacesShowsFiveWithoutHoldingTheWindow()
    {
        QByteArray body = "[";
        for (int i = 0; i < 90000; ++i)
            body += (i ? "," : "") + QByteArray("{\"display_name\":\"Place ") + QByteArray::number(i)
                    + "\",\"lat\":\"50.1\",\"lon\":\"30.2\",\"address\":{\"city\":\"C\"}}";
        // Never closed: a reader that kept every element would refuse the whole.
        body += ",{\"display_name\": never read";
        MapPage *page = open();
        QVERIFY(page);
        // The body is sent as text, converted from its UTF-8 bytes.
        QVERIFY(demo.server.setFault(QStringLiteral("nominatim/search"), {{"body", QString::fromUtf8(body)}}));
        page->searchField()->setText(QStringLiteral("Place"));
        QTRY_VERIFY_WITH_TIMEOUT(!page->isSearching(), 20000);
        QTRY_COMPARE(shownNames(page), (QStringList{"Place 0", "Place 1", "Place 2", "Place 3", "Place 4"}));
    }

    // Rows for Geocoder::firstPlaces: extra elements and trailing garbage are ignored; brackets
    // and braces inside strings or nested values do not end an element; non-object elements are
    // skipped, including an array that holds an object; an element cut short is dropped; a
    // top-level object or an empty body gives nothing.
    void theFirstFivePlacesAreReadAndNoMore_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("names");
        const QStringList five{"a", "b", "c", "d", "e"};
        QTest::newRow("seven") << QByteArray("[{\"n\":\"a\"},{\"n\":\"b\"},{\"n\":\"c\"},{\"n\":\"d\"},{\"n\":\"e\"},{\"n\":\"f\"},{\"n\":\"g\"}]")
                               << five;
        QTest::newRow("rest not JSON")
            << QByteArray(" [ {\"n\":\"a\"} , {\"n\":\"b\"},{\"n\":\"c\"},{\"n\":\"d\"},{\"n\":\"e\"}, garbage that is never read") << five;
        QTest::newRow("brackets in strings")
            << QByteArray("[{\"n\":\"a],{\\\"x\"},{\"n\":\"b\",\"k\":[1,{\"z\":\"}\"}]}]") << QStringList{"a],{\"x", "b"};
        QTest::newRow("non-objects skipped") << QByteArray("[1,\"s\",null,[{\"n\":\"x\"}],{\"n\":\"a\"},true]") << QStringList{"a"};
        QTest::newRow("cut short") << QByteArray("[{\"n\":\"a\"},{\"n\":\"b\"},{\"n\":\"c") << QStringList{"a", "b"};
        QTest::newRow("an object") << QByteArray("{\"n\":\"a\"}") << QStringList{};
        QTest::newRow("empty") << QByteArray() << QStringList{};
    }
    void theFirstFivePlacesAreReadAndNoMore()
    {
        QFETCH(QByteArray, body);
        QFETCH(QStringList, names);
        QStringList got;
        // Called directly on the bytes with the same limit the page uses, so no server or window
        // is involved.
        for (const QJsonObject &place : Geocoder::firstPlaces(body, Geocoder::shownPlaces))
            got << place.value(QStringLiteral("n")).toString();
        QCOMPARE(got, names);
    }
};

// Generates main() for this test class; the .moc include is needed because the Q_OBJECT class is
// declared in this .cpp file.
QTEST_MAIN(TestMapPage)
#include "tst_MapPage.moc"
