/*
 * Drives a shown MapView against a local tile server process and checks taps, drags, the zoom
 * range, markers and which tile paths the server logs. The server is started once. Before each
 * case, init resets it and builds a fresh TileCache over a new temporary folder. A tile drawn from
 * memory or disk leaves no entry in the server's log, so the log counts show which tiles were
 * fetched.
 */
#include "StandinProcess.h"
#include "TestServices.h"
#include "widgets/map/MapProjection.h"
#include "widgets/map/MapView.h"
#include "widgets/map/TileCache.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// The map widget against the stand-in's tile server: where a tap lands,
// the zoom range, markers, and which tiles are asked for when.
class TestMapView : public QObject
{
    Q_OBJECT

    StandinProcess server;
    // These are held by pointer so each case can build and drop them in a set order; the map is
    // given the cache, and the cache is given the folder.
    std::unique_ptr<TestServices> env;
    std::unique_ptr<QTemporaryDir> disk;
    std::unique_ptr<TileCache> cache;
    std::unique_ptr<MapView> map;

    QString tileTemplate() const { return server.hostRoot() + QStringLiteral("tiles/{z}/{x}/{y}.png"); }

    // Returns one entry per recorded request, repeats included; entries match the part of a tile
    // URL after /tiles/.
    QStringList tileRequests()
    {
        QStringList paths;
        for (const auto &fields : server.requests(QStringLiteral("tiles")))
            paths << fields.value(0).second;
        return paths;
    }

    // Returns null if the window is never exposed, so callers verify the result first; each call
    // replaces the previous map.
    MapView *openMap(const QSize &size = QSize(800, 600))
    {
        map = std::make_unique<MapView>(*cache, tileTemplate());
        map->resize(size);
        map->show();
        if (!QTest::qWaitForWindowExposed(map.get()))
            return nullptr;
        return map.get();
    }

    // Waits up to 15 s for every tile in view to be drawn.
    bool allTilesShown(MapView *m) { return QTest::qWaitFor([m] { return m->missingTiles() == 0; }, 15000); }

private slots:
    void initTestCase()
    {
        QVERIFY(server.start({}));
        env = std::make_unique<TestServices>(server.hostRoot());
    }
    void init()
    {
        QVERIFY(server.reset());
        disk = std::make_unique<QTemporaryDir>();
        cache = std::make_unique<TileCache>(disk->path());
    }
    void cleanup()
    {
        // Teardown runs in reverse of construction: the map goes before the cache it was built on,
        // and the cache goes before its folder.
        map.reset();
        cache.reset();
        disk.reset();
    }

    void opensAtTheOpeningCentreAndReportsATapUnderThePointer()
    {
        MapView *m = openMap();
        QVERIFY(m);
        QCOMPARE(m->centre(), (GeoPoint{50.5, 30.51}));
        QCOMPARE(m->zoom(), 13);
        QSignalSpy taps(m, &MapView::tapped);
        const QPoint at(200, 150);
        QTest::mouseClick(m, Qt::LeftButton, {}, at);
        QCOMPARE(taps.size(), 1);
        const GeoPoint tapped = taps.at(0).at(0).value<GeoPoint>();
        // The pixel 200 left and 150 up of the centre, in world pixels at zoom 13.
        const GeoPoint expected = MapProjection::toGeo(
            MapProjection::toWorld(GeoPoint{50.5, 30.51}, 13) + QPointF(at) - QPointF(400, 300), 13);
        QVERIFY(qAbs(tapped.latitude - expected.latitude) < 1e-9);
        QVERIFY(qAbs(tapped.longitude - expected.longitude) < 1e-9);
        // Projecting the reported position back must give exactly the tapped pixel.
        QCOMPARE(m->pixelOf(tapped), QPointF(at));

        // A drag is a pan, never a tap.
        QTest::mousePress(m, Qt::LeftButton, {}, QPoint(400, 300));
        QTest::mouseMove(m, QPoint(450, 320));
        QTest::mouseMove(m, QPoint(500, 340));
        QTest::mouseRelease(m, Qt::LeftButton, {}, QPoint(500, 340));
        QCOMPARE(taps.size(), 1);
        const QPointF moved = MapProjection::toWorld(m->centre(), 13) - MapProjection::toWorld(GeoPoint{50.5, 30.51}, 13);
        // The pointer moved 100 right and 40 down, and the map follows it, so the centre's world
        // pixel moves 100 left and 40 up.
        QVERIFY(qAbs(moved.x() + 100) < 1e-6 && qAbs(moved.y() + 40) < 1e-6);
    }

    void zoomIsHeldTo5Through18()
    {
        MapView *m = openMap();
        QVERIFY(m);
        const GeoPoint p{45.52, -122.67};
        // A zoom of 20 is held to 18, but the centre is still taken as asked.
        m->moveCamera(p, 20);
        QCOMPARE(m->zoom(), 18);
        QCOMPARE(m->centre().latitude, p.latitude);
        m->moveCamera(p, 4);
        QCOMPARE(m->zoom(), 5);
        m->zoomAround(-3, QPointF(400, 300));
        QCOMPARE(m->zoom(), 5);
        // The wheel zooms round the pointer: the position under it stays put.
        m->moveCamera(p, 13);
        const QPointF pointer(100, 500);
        const GeoPoint under = m->positionAt(pointer);
        // An angle delta of 240 is two 120-unit wheel notches; the zoom goes from 13 to 15, one
        // level per notch.
        QWheelEvent wheel(pointer, m->mapToGlobal(pointer), {}, QPoint(0, 240), Qt::NoButton, {}, Qt::NoScrollPhase, false);
        QApplication::sendEvent(m, &wheel);
        QCOMPARE(m->zoom(), 15);
        const QPointF after = m->pixelOf(under);
        QVERIFY(qAbs(after.x() - pointer.x()) < 1e-6 && qAbs(after.y() - pointer.y()) < 1e-6);
    }

    void markersAreDrawnCentredOnTheirPoints()
    {
        MapView *m = openMap();
        QVERIFY(m);
        const GeoPoint spot = m->positionAt(QPointF(250, 200));
        m->setMarkers({{QStringLiteral("dot"), spot, 0xF111, QColor(0, 0, 255), 30}});
        QCOMPARE(m->markerRect(QStringLiteral("dot")).center(), QPointF(250, 200));
        const QImage shot = m->grab().toImage();
        QCOMPARE(shot.pixelColor(250, 200), QColor(0, 0, 255));
        // The marker's colour shows at its centre but not 20 pixels to the right.
        QVERIFY(shot.pixelColor(250 + 20, 200) != QColor(0, 0, 255));
    }

    void aTileShownIsNotFetchedAgainWhenTheMapPansBack()
    {
        MapView *m = openMap();
        QVERIFY(m);
        QVERIFY(allTilesShown(m));
        const QStringList first = m->tilesInView();
        QVERIFY(first.size() >= 12);
        // Each round pans to new tiles and back to the first set, so every path seen should still
        // have been fetched only once.
        for (int i = 0; i < 3; ++i) {
            m->panBy(QPointF(700, 300));
            QVERIFY(allTilesShown(m));
            m->panBy(QPointF(-700, -300));
            QVERIFY(allTilesShown(m));
        }
        const QStringList asked = tileRequests();
        QCOMPARE(QSet<QString>(asked.cbegin(), asked.cend()).size(), asked.size());
        for (const QString &url : first)
            QCOMPARE(asked.count(url.section(QStringLiteral("/tiles/"), 1)), 1);
    }

    void aSecondCacheOnTheSameFolderDrawsFromDiskWithoutAsking()
    {
        MapView *m = openMap();
        QVERIFY(m);
        QVERIFY(allTilesShown(m));
        const int asked = int(tileRequests().size());
        map.reset();
        // The cache finishes its disk writes before a second cache reads the same folder.
        cache->waitForDisk();
        cache = std::make_unique<TileCache>(disk->path());
        m = openMap();
        QVERIFY(allTilesShown(m));
        // An unchanged count means every tile came from disk.
        QCOMPARE(tileRequests().size(), asked);
    }

    void tilesThatLeftTheViewAreNotWaitedFor()
    {
        // Every tile of the first view hangs; were those requests kept, the
        // connections to the tile server would stay taken by them.
        QVERIFY(server.setFault(QStringLiteral("tiles"), {{QStringLiteral("hang"), QStringLiteral("1")}}));
        MapView *m = openMap(QSize(1600, 1000));
        QVERIFY(m);
        // At least six hanging requests have arrived and none answers, so every tile in view is
        // still missing.
        QTRY_VERIFY_WITH_TIMEOUT(tileRequests().size() >= 6, 10000);
        QCOMPARE(m->missingTiles(), int(m->tilesInView().size()));
        QVERIFY(server.reset());
        // A different place at zoom 12 shares no tile with the first view, so each tile here needs
        // a new request.
        m->moveCamera(GeoPoint{-33.87, 151.21}, 12);
        QVERIFY(allTilesShown(m));
    }

    void missingTilesBorrowFromACoarserTileInMemory()
    {
        MapView *m = openMap();
        QVERIFY(m);
        QVERIFY(allTilesShown(m));
        QVERIFY(server.setFault(QStringLiteral("tiles"), {{QStringLiteral("hang"), QStringLiteral("1")}}));
        // With the server hanging, no zoom-14 tile can arrive.
        m->zoomAround(1, QPointF(400, 300));
        QCOMPARE(m->missingTiles(), int(m->tilesInView().size()));
        // Every tile shows the zoom-13 tile above it, scaled, instead of the bare ground.
        const QImage shot = m->grab().toImage();
        // The top-left corner, the middle and the bottom-right corner are checked.
        for (const QPoint at : {QPoint(5, 5), QPoint(400, 300), QPoint(790, 590)})
            QVERIFY(shot.pixelColor(at) != QColor(0xe8, 0xe4, 0xdc));
        QVERIFY(server.reset());
    }
};

QTEST_MAIN(TestMapView)
#include "tst_MapView.moc"
