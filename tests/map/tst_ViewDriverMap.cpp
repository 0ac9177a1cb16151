/*
 * Opens the driver-location page in a Navigator against a demo server process and checks its map,
 * markers, button and address label. The button centres the map on the fixed driver position at
 * zoom 15 and sends a reverse geocoding request. Cases spoil, stall or enlarge that answer, or
 * make the tile server fail, and check the label, the log and that the page keeps working. A
 * helper times how long the window's thread works between event-loop turns.
 */
#include "AppServices.h"
#include "DebugLog.h"
#include "DemoStandin.h"
#include "Navigator.h"
#include "ScreenLoader.h"
#include "TinyHttpServer.h"
#include "screens/macOs/drivers_screens/ViewDriverMap.h"
#include "widgets/map/MapView.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QScopeGuard>
#include <QTimer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <ctime>

// "Driver Location": the lorry, a tapped target, and the address of the
// driver's position from the geocoder, whatever the geocoder answers.
using Options = QMap<QString, QString>;

namespace {
// Returns CPU time used by the calling thread in nanoseconds; time spent waiting does not count.
qint64 threadCpuNs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// The longest the window's thread works between turns of its event loop
// (a 2 ms timer's), by the thread's own CPU time: a loaded machine's
// waits do not count.
struct LoopTurns
{
    QTimer timer;
    // Starts counting at construction, so the first gap is measured from then.
    qint64 last = threadCpuNs();
    qint64 longest = 0;
    // The timer runs in the loop of the thread that makes this object, so that thread is the one
    // being measured.
    LoopTurns()
    {
        timer.setInterval(2);
        QObject::connect(&timer, &QTimer::timeout, [this] { turn(); });
        timer.start();
    }
    void turn()
    {
        const qint64 now = threadCpuNs();
        // Keeps the largest gap between ticks. With a 2 ms interval, a gap of 150 ms means one
        // piece of work held the thread that long.
        longest = qMax(longest, now - last);
        last = now;
    }
    double longestMs()
    {
        // One last turn counts the work done since the latest tick.
        turn();
        return longest / 1e6;
    }
};
} // namespace

class TestViewDriverMap : public QObject
{
    Q_OBJECT

    DemoStandin demo;
    std::unique_ptr<Navigator> nav;
    const GeoPoint driver{50.4998, 30.5205}; // the demo's "Café Mlyn" is the nearest place

    ViewDriverMap *open()
    {
        nav = std::make_unique<Navigator>();
        nav->resize(1280, 800);
        nav->show();
        if (!QTest::qWaitForWindowExposed(nav.get()))
            return nullptr;
        auto *page = new ViewDriverMap(demo.ctx, driver);
        nav->push(page);
        // The case starts only once the page has its map and its loader has finished.
        if (!QTest::qWaitFor([page] { return page->map() && !page->loader()->isLoading(); }))
            return nullptr;
        return page;
    }

    QList<StandinProcess::Fields> reverseRequests() { return demo.server.requests(QStringLiteral("nominatim/reverse")); }

private slots:
    void initTestCase() { QVERIFY(demo.start({QStringLiteral("--demo")}, QStringLiteral("1"))); }
    void init() { QVERIFY(demo.server.reset()); }
    void cleanup() { nav.reset(); }

    void opensAtTheMapsStartWithTheLorryAndATapMovesOnlyTheTarget()
    {
        ViewDriverMap *page = open();
        QVERIFY(page);
        MapView *map = page->map();
        QCOMPARE(map->centre(), (GeoPoint{50.5, 30.51}));
        QCOMPARE(map->zoom(), 13);
        // Upper three quarters for the map, the row under it.
        const QWidget *row = page->findChild<QWidget *>(QStringLiteral("addressRow"));
        // The map must be over 2.5 times the row's height and wholly above it.
        QVERIFY(map->height() > 2.5 * row->height());
        QVERIFY(map->geometry().bottom() <= row->geometry().top());
        QVERIFY(page->showButton()->isVisible());
        QCOMPARE(page->showButton()->text(), QStringLiteral("Show Driver Current Location"));
        QVERIFY(!map->markerRect(QStringLiteral("driver")).isEmpty());
        QVERIFY(map->markerRect(QStringLiteral("target")).isEmpty());

        // A tap places the target marker under the pointer but neither moves the map nor asks for
        // an address.
        QTest::mouseClick(map, Qt::LeftButton, {}, QPoint(300, 200));
        QCOMPARE(map->markerRect(QStringLiteral("target")).center(), QPointF(300, 200));
        QCOMPARE(map->centre(), (GeoPoint{50.5, 30.51}));
        // This gives any stray lookup time to reach the server before the check that none came.
        QTest::qWait(100);
        QVERIFY(reverseRequests().isEmpty());

        // The button goes to the driver, not to the tapped point, which stays.
        const GeoPoint tapped = *page->tappedPoint();
        QTest::mouseClick(page->showButton(), Qt::LeftButton);
        QVERIFY(qAbs(map->centre().latitude - driver.latitude) < 1e-9);
        QVERIFY(qAbs(map->centre().longitude - driver.longitude) < 1e-9);
        QCOMPARE(map->zoom(), 15);
        // The driver marker sits at the middle of the view.
        QVERIFY((map->markerRect(QStringLiteral("driver")).center() - QPointF(map->width() / 2.0, map->height() / 2.0))
                    .manhattanLength() < 1e-6);
        QCOMPARE(*page->tappedPoint(), tapped);
        QTRY_COMPARE(page->addressLabel()->text(),
                     QStringLiteral("Café Mlyn, Heroiv Stalinhradu Avenue, Obolon, Kyiv, 04210, Ukraine"));
        QVERIFY(page->addressLabel()->isVisible());
        const auto asked = reverseRequests();
        QCOMPARE(asked.size(), 1);
        // Exactly one request is made, carrying the driver's coordinates with four decimals each.
        QCOMPARE(asked[0], (StandinProcess::Fields{{"format", "json"}, {"lat", "50.4998"}, {"lon", "30.5205"}}));
    }

    void anAnswerWithoutAnAddressLeavesTheTextEmpty_data()
    {
        QTest::addColumn<Options>("fault");
        QTest::addColumn<QString>("logged");
        // Each row spoils the reply in one way; the logged text must appear exactly once among the
        // recent log lines.
        QTest::newRow("HTTP 500") << Options{{"status", "500"}} << "Failed to get address from Nominatim";
        QTest::newRow("no display_name") << Options{{"removeKey", "display_name"}}
                                         << "Error using Nominatim: ";
        QTest::newRow("display_name not text") << Options{{"body", R"({"display_name":12})"}}
                                               << "Error using Nominatim: ";
        QTest::newRow("not JSON") << Options{{"body", "<html>busy</html>"}} << "Error using Nominatim: ";
    }
    void anAnswerWithoutAnAddressLeavesTheTextEmpty()
    {
        QFETCH(Options, fault);
        QFETCH(QString, logged);
        ViewDriverMap *page = open();
        QVERIFY(page);
        QSignalSpy shown(page, &ViewDriverMap::addressShown);
        // A good answer first fills the label, so the later empty text is an actual change.
        page->showButton()->click();
        QTRY_COMPARE(shown.size(), 1);
        QVERIFY(!page->addressLabel()->text().isEmpty());
        QVERIFY(demo.server.setFault(QStringLiteral("nominatim/reverse"), fault));
        // Earlier log lines are cleared so only the spoiled answer's line is counted.
        DebugLog::clearRecent();
        page->showButton()->click();
        QTRY_COMPARE(shown.size(), 2);
        QCOMPARE(page->addressLabel()->text(), QString());
        QVERIFY(DebugLog::recentLines().filter(logged).size() == 1);
    }

    void aReplyOfMegabytesIsReadOffTheWindowsThread()
    {
        ViewDriverMap *page = open();
        QVERIFY(page);
        // 10 MB of places beside the address: read on the window's thread,
        // they would hold it for a long while.
        QJsonArray places;
        const QJsonObject place{{"place", "Podil"}, {"rank", 12}};
        // 400000 copies of a small object push the body past the 10 MB checked below.
        for (int i = 0; i < 400000; ++i)
            places.append(place);
        const QByteArray body =
            QJsonDocument(QJsonObject{{"display_name", "Far Cellar, Kyiv"}, {"near", places}}).toJson(QJsonDocument::Compact);
        QVERIFY(body.size() > 10 * 1000 * 1000);
        TinyHttpServer geocoder;
        geocoder.answer.body = body;
        const QString before = services().settings().geocoderBase;
        // Points the geocoder at a local server; the guard restores the old base even when a check
        // ends the case early.
        services().settings().geocoderBase = geocoder.root() + QStringLiteral("nominatim/");
        const auto restore = qScopeGuard([before] { services().settings().geocoderBase = before; });
        QSignalSpy shown(page, &ViewDriverMap::addressShown);
        // Timing starts just before the click, so it covers only the request and its handling.
        LoopTurns turns;
        page->showButton()->click();
        QTRY_COMPARE_WITH_TIMEOUT(shown.size(), 1, 60000);
        const double heldMs = turns.longestMs();
        QCOMPARE(page->addressLabel()->text(), QStringLiteral("Far Cellar, Kyiv"));
        // Parsing the body on the window's thread would appear as one long gap; under 100 ms of
        // thread CPU between ticks is the limit.
        QVERIFY2(heldMs < 100, qPrintable(QStringLiteral("the window's thread was held %1 ms").arg(heldMs)));
    }

    void aGeocoderThatNeverAnswersLeavesThePreviousAddress()
    {
        ViewDriverMap *page = open();
        QVERIFY(page);
        page->showButton()->click();
        QTRY_VERIFY(!page->addressLabel()->text().isEmpty());
        const QString before = page->addressLabel()->text();
        QVERIFY(demo.server.setFault(QStringLiteral("nominatim/reverse"), {{"hang", "1"}}));
        page->showButton()->click();
        QTRY_COMPARE(reverseRequests().size(), 2);
        QTest::qWait(300);
        // After 300 ms with no answer, the label still shows the earlier address rather than being
        // cleared.
        QCOMPARE(page->addressLabel()->text(), before);
        // The map and its button keep working meanwhile.
        QTest::mouseClick(page->map(), Qt::LeftButton, {}, QPoint(100, 100));
        QVERIFY(page->tappedPoint().has_value());
    }

    void withoutATileServerTheMarkersTapsAndButtonStillWork()
    {
        // Every tile request answers 503, so no tile is drawn.
        QVERIFY(demo.server.setFault(QStringLiteral("tiles"), {{"status", "503"}}));
        ViewDriverMap *page = open();
        QVERIFY(page);
        QTest::mouseClick(page->map(), Qt::LeftButton, {}, QPoint(120, 90));
        QVERIFY(!page->map()->markerRect(QStringLiteral("target")).isEmpty());
        page->showButton()->click();
        QTRY_VERIFY(!page->addressLabel()->text().isEmpty());
    }
};

QTEST_MAIN(TestViewDriverMap)
#include "tst_ViewDriverMap.moc"
