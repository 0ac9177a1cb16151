/*
 * Checks the static MapProjection helpers against a table of known points. Each point is projected
 * to world pixels, the tile under the resulting pixel is compared, and points within range are
 * projected back to within 1e-9 degrees. Other cases pin the zoom clamp, the sideways wrapping of
 * columns, the rows that do not wrap, and the filling of tile URL templates.
 */
#include "widgets/map/MapProjection.h"

#include <QTest>

Q_DECLARE_METATYPE(GeoPoint)

// Web Mercator against known points: position to world pixel and tile, and
// back again.
class TestMapProjection : public QObject
{
    Q_OBJECT

private slots:
    void knownPoints_data()
    {
        QTest::addColumn<GeoPoint>("point");
        QTest::addColumn<int>("zoom");
        QTest::addColumn<QPointF>("world");
        QTest::addColumn<QPoint>("tile");
        // At zoom 1 the world is 512 pixels wide, so the origin lands at its middle (256, 256); at
        // 256 pixels a tile, that pixel starts tile (1, 1).
        QTest::newRow("null island z1") << GeoPoint{0, 0} << 1 << QPointF(256, 256) << QPoint(1, 1);
        QTest::newRow("maps' opening centre z13") << GeoPoint{50.5, 30.51} << 13 << QPointF(1226309.632, 706682.98221)
                                                  << QPoint(4790, 2760);
        QTest::newRow("Portland z18") << GeoPoint{45.523064, -122.676483} << 18
                                      << QPointF(10685878.07321, 24002208.76622) << QPoint(41741, 93758);
        QTest::newRow("southern, eastern z10") << GeoPoint{-33.8688, 151.2093} << 10
                                               << QPointF(241179.25205, 157310.58317) << QPoint(942, 614);
        QTest::newRow("north-west corner") << GeoPoint{MapProjection::maxLatitude, -180} << 5 << QPointF(0, 0)
                                           << QPoint(0, 0);
        // 89.9 lies past maxLatitude, so the expected y is the top edge, 0. At zoom 5 the world is
        // 8192 wide, so longitude 0 gives x 4096, which is in column 16.
        QTest::newRow("beyond the pole, held to the edge") << GeoPoint{89.9, 0} << 5 << QPointF(4096, 0) << QPoint(16, 0);
    }
    void knownPoints()
    {
        QFETCH(GeoPoint, point);
        QFETCH(int, zoom);
        QFETCH(QPointF, world);
        QFETCH(QPoint, tile);
        const QPointF got = MapProjection::toWorld(point, zoom);
        QVERIFY2(qAbs(got.x() - world.x()) < 1e-3 && qAbs(got.y() - world.y()) < 1e-3,
                 qPrintable(QStringLiteral("%1, %2").arg(got.x(), 0, 'f', 5).arg(got.y(), 0, 'f', 5)));
        // The tile is taken from the pixel toWorld produced, so this row tests tileAt alone.
        QCOMPARE(MapProjection::tileAt(got), tile);
        // Latitudes past the limit are held to the edge, so their original value cannot be
        // recovered and they skip the round trip.
        if (qAbs(point.latitude) <= MapProjection::maxLatitude) {
            const GeoPoint back = MapProjection::toGeo(got, zoom);
            QVERIFY(qAbs(back.latitude - point.latitude) < 1e-9);
            QVERIFY(qAbs(back.longitude - point.longitude) < 1e-9);
        }
    }

    void zoomIsHeldToItsRange_data()
    {
        QTest::addColumn<int>("asked");
        QTest::addColumn<int>("held");
        QTest::newRow("4") << 4 << 5;
        QTest::newRow("5") << 5 << 5;
        QTest::newRow("13") << 13 << 13;
        QTest::newRow("18") << 18 << 18;
        QTest::newRow("19") << 19 << 18;
        QTest::newRow("20") << 20 << 18;
    }
    void zoomIsHeldToItsRange()
    {
        QFETCH(int, asked);
        QFETCH(int, held);
        QCOMPARE(MapProjection::clampZoom(asked), held);
    }

    void tilesWrapSidewaysButNotUpAndDown()
    {
        // Zoom 5 has 32 columns: -1 wraps to 31 and 32 wraps to 0, while rows -1 and 32 simply do
        // not exist.
        QCOMPARE(MapProjection::wrapColumn(-1, 5), 31);
        QCOMPARE(MapProjection::wrapColumn(32, 5), 0);
        QCOMPARE(MapProjection::wrapColumn(7, 5), 7);
        QVERIFY(MapProjection::hasRow(0, 5) && MapProjection::hasRow(31, 5));
        QVERIFY(!MapProjection::hasRow(-1, 5) && !MapProjection::hasRow(32, 5));
        QCOMPARE(MapProjection::tileUrl(QStringLiteral("http://h/tiles/{z}/{x}/{y}.png"), 13, 4790, 2760),
                 QStringLiteral("http://h/tiles/13/4790/2760.png"));
    }
};

QTEST_APPLESS_MAIN(TestMapProjection)
#include "tst_MapProjection.moc"
