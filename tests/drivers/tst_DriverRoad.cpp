// A new user's road through the drivers and the maps, by clicks on the real
// controls from the rail: a driver's location on the map with the lorry and
// its address, a tapped target, a pan and a zoom with the tiles drawn, an
// edit of the driver the server keeps, and from the attendance locations the
// location map with a place found by a name holding a plus sign.
#include "../attendance/AttendanceFixture.h"

#include "AppServices.h"
#include "OverlayDialog.h"
#include "ScreenLoader.h"
#include "StandardFolders.h"
#include "ValidatedField.h"
#include "screens/macOs/attendance_screens/AttendanceHomePage.h"
#include "screens/macOs/attendance_screens/AttendanceListScreen.h"
#include "screens/macOs/attendance_screens/devices/MapPage.h"
#include "screens/macOs/drivers_screens/DriverForm.h"
#include "screens/macOs/drivers_screens/DriverHomePage.h"
#include "screens/macOs/drivers_screens/ListAllDrivers.h"
#include "screens/macOs/drivers_screens/UpdateDriverActivity.h"
#include "screens/macOs/drivers_screens/ViewDriverMap.h"
#include "widgets/CardList.h"
#include "widgets/SearchField.h"
#include "widgets/SideNaviGation.h"
#include "widgets/map/MapProjection.h"
#include "widgets/map/MapView.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QToolButton>
#include <QWheelEvent>
#include <QtTest>

#include <cmath>

namespace {
bool near(const GeoPoint &a, const GeoPoint &b)
{
    return std::abs(a.latitude - b.latitude) < 1e-9 && std::abs(a.longitude - b.longitude) < 1e-9;
}
} // namespace

class TestDriverRoad : public QObject
{
    Q_OBJECT

    // The demo stand-in and a window with the screen stack.
    AttendanceFixture f;
    DemoStandin &demo = f.demo;
    Navigator *nav = nullptr;

    static void click(QWidget *w) { AttendanceFixture::click(w); }

    bool openFromRail(const QString &section)
    {
        auto *frame = qobject_cast<MainScreenFrame *>(nav->current());
        if (!frame || !frame->rail())
            return false;
        for (QToolButton *tile : frame->rail()->tiles())
            if (tile->toolTip() == section && tile->isVisible()) {
                click(tile);
                return true;
            }
        return false;
    }

    static bool showTab(MainScreenFrame *home, const QString &label)
    {
        QTabBar *bar = home->tabBar();
        for (int i = 0; i < bar->count(); ++i)
            if (bar->tabText(i) == label) {
                QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
                return bar->currentIndex() == i;
            }
        return false;
    }

    static bool loaded(QWidget *page) { return page && AttendanceFixture::settled(page); }

    // The stand-in's own tile for `url`, as a picture.
    QImage serverTile(const QString &url)
    {
        const auto got = demo.server.get(url);
        return got.status == 200 ? QImage::fromData(got.body) : QImage();
    }

    // A pixel of the map well inside the tile under its centre, away from
    // the tile's text and from every marker, matches the stand-in's tile:
    // the tile is drawn, not only asked for.
    QString tileUnderCentreDrawn(MapView *map)
    {
        const QPointF topLeft = MapProjection::toWorld(map->centre(), map->zoom()) - QPointF(map->width() / 2.0, map->height() / 2.0);
        const QPointF origin(std::round(-topLeft.x()), std::round(-topLeft.y()));
        const QPoint tile = MapProjection::tileAt(topLeft + QPointF(map->width() / 2.0, map->height() / 2.0));
        const QImage shot = map->grab().toImage();
        for (const QPoint offset : {QPoint(12, 12), QPoint(243, 243), QPoint(243, 12), QPoint(12, 243)}) {
            const QPoint at = (origin + QPointF(tile * MapProjection::tileSize + offset)).toPoint();
            bool underMarker = !map->rect().contains(at);
            for (const MapMarker &m : map->markers())
                underMarker = underMarker || map->markerRect(m.id).adjusted(-2, -2, 2, 2).contains(at);
            if (underMarker)
                continue;
            const QString url = MapProjection::tileUrl(services().settings().tileUrlTemplate, map->zoom(), tile.x(), tile.y());
            const QImage expected = serverTile(url);
            if (expected.isNull())
                return "the stand-in has no tile " + url;
            if (shot.pixelColor(at) != expected.pixelColor(offset))
                return QStringLiteral("the map at (%1, %2) is not the tile %3").arg(at.x()).arg(at.y()).arg(url);
            return {};
        }
        return "every probe point is under a marker";
    }

    QStringList tilePathsAsked()
    {
        QStringList out;
        for (const auto &fields : demo.server.requests(QStringLiteral("tiles")))
            out << fields.value(0).second;
        return out;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(f.start());
        nav = f.nav;
        // A first run: no tile on disk yet, so every tile comes from the server.
        QDir(StandardFolders::cache() + QStringLiteral("/tiles")).removeRecursively();
    }

    void aNewUserFollowsADriverAndFindsAPlace()
    {
        nav->replaceStack(new MainScreenFrame(demo.ctx, QStringLiteral("Start")));
        QTRY_VERIFY(!qobject_cast<MainScreenFrame *>(nav->current())->rail()->tiles().isEmpty());
        QVERIFY(openFromRail(QStringLiteral("Drivers")));
        auto *drivers = qobject_cast<DriverHomePage *>(nav->current());
        QVERIFY(drivers);
        auto *list = qobject_cast<ListAllDrivers *>(drivers->currentPage());
        QVERIFY(loaded(list));
        CardList *cards = list->cards();
        QVERIFY(cards->count() > 0);

        // The first driver with a position: its card's "Driver Location on Map".
        int row = -1;
        for (int r = 0; r < cards->count() && row < 0; ++r)
            if (cards->card(r).buttons.value(0).enabled)
                row = r;
        QVERIFY(row >= 0);
        const QJsonObject driver = list->shownRows().at(row);
        const QString driverName = driver.value(QStringLiteral("driverName")).toString();
        const GeoPoint position{driver.value(QStringLiteral("driverLati")).toString().toDouble(),
                                driver.value(QStringLiteral("driverLogi")).toString().toDouble()};
        QCOMPARE(cards->card(row).buttons.value(0).tooltip, QStringLiteral("Driver Location on Map"));
        cards->scrollTo(cards->model()->index(row, 0));
        const QRect mapButton = cards->buttonRect(row, QStringLiteral("map"));
        QVERIFY(cards->viewport()->rect().contains(mapButton) && mapButton.width() >= 20);
        QTest::mouseClick(cards->viewport(), Qt::LeftButton, {}, mapButton.center());
        auto *page = qobject_cast<ViewDriverMap *>(nav->current());
        QVERIFY(page);
        QVERIFY(loaded(page));
        MapView *map = page->map();
        QTRY_VERIFY2(map->isVisible() && map->width() > 600 && map->height() > 400,
                     qPrintable(QStringLiteral("%1x%2 %3").arg(map->width()).arg(map->height()).arg(map->isVisible())));

        // The map opens at its start, where the driver may be off the view;
        // "Show Driver Current Location" centres it and reads its address.
        QVERIFY(!map->markerRect(QStringLiteral("driver")).isEmpty());
        VERIFY_CLICKABLE(page->showButton());
        click(page->showButton());
        QVERIFY(near(map->centre(), position));
        // The lorry at the driver's position, drawn in its red; the address
        // under the map.
        const QRectF lorry = map->markerRect(QStringLiteral("driver"));
        QVERIFY(!lorry.isEmpty());
        QVERIFY(QRectF(map->rect()).contains(lorry));
        QVERIFY((lorry.center() - map->pixelOf(position)).manhattanLength() < 1e-6);
        {
            const QImage shot = map->grab().toImage();
            int red = 0;
            for (int y = int(lorry.top()); y < int(lorry.bottom()); ++y)
                for (int x = int(lorry.left()); x < int(lorry.right()); ++x)
                    red += shot.pixelColor(x, y) == QColor(0xd3, 0x2f, 0x2f);
            QVERIFY2(red > 20, "the lorry is not drawn");
        }

        QTRY_VERIFY(!page->addressLabel()->text().isEmpty());
        QLabel *address = page->addressLabel();
        QVERIFY(address->isVisible());
        QVERIFY(address->mapTo(page, QPoint(0, 0)).y() >= map->mapTo(page, QPoint(0, map->height())).y());
        QVERIFY(address->text().contains(QStringLiteral("Kyiv")));
        QTRY_COMPARE(map->missingTiles(), 0);
        QCOMPARE(tileUnderCentreDrawn(map), QString());

        // A tap marks the target; a second tap moves it; the camera stays.
        const GeoPoint camera = map->centre();
        const QPoint first(map->width() / 4, map->height() / 4);
        QTest::mouseClick(map, Qt::LeftButton, {}, first);
        QCOMPARE(map->markerRect(QStringLiteral("target")).center(), QPointF(first));
        const QPoint second(map->width() * 3 / 4, map->height() * 2 / 3);
        QTest::mouseClick(map, Qt::LeftButton, {}, second);
        QCOMPARE(map->markerRect(QStringLiteral("target")).center(), QPointF(second));
        QVERIFY(page->tappedPoint());
        QVERIFY(near(*page->tappedPoint(), map->positionAt(second)));
        QVERIFY(near(map->centre(), camera));

        // A drag pans the map over new tiles, which arrive and are drawn.
        const QStringList before = tilePathsAsked();
        const QPoint from(map->width() / 2, map->height() / 2);
        QTest::mousePress(map, Qt::LeftButton, {}, from);
        for (int step = 1; step <= 8; ++step)
            QTest::mouseMove(map, from + QPoint(-60 * step, -30 * step));
        QTest::mouseRelease(map, Qt::LeftButton, {}, from + QPoint(-480, -240));
        // The target stays on its place, which moved with the map.
        QVERIFY((map->markerRect(QStringLiteral("target")).center() - (QPointF(second) - QPointF(480, 240))).manhattanLength()
                < 1e-6);
        QVERIFY(!near(map->centre(), camera));
        QTRY_COMPARE(map->missingTiles(), 0);
        QVERIFY(tilePathsAsked().size() > before.size());
        QCOMPARE(tileUnderCentreDrawn(map), QString());

        // Two wheel notches in: zoom 17, the tiles of that zoom drawn.
        const QPointF pointer(map->width() / 2.0, map->height() / 2.0);
        QWheelEvent wheel(pointer, map->mapToGlobal(pointer), {}, QPoint(0, 240), Qt::NoButton, {}, Qt::NoScrollPhase, false);
        QApplication::sendEvent(map, &wheel);
        QCOMPARE(map->zoom(), 17);
        QTRY_COMPARE(map->missingTiles(), 0);
        const QStringList zoomed = tilePathsAsked().filter(QRegularExpression(QStringLiteral("^17/")));
        QVERIFY(!zoomed.isEmpty());
        QCOMPARE(tileUnderCentreDrawn(map), QString());

        // Back on the drivers; the driver's details; "Edit Driver".
        VERIFY_CLICKABLE(page->backArrow());
        click(page->backArrow());
        QTRY_COMPARE(nav->current(), static_cast<QWidget *>(drivers));
        QCOMPARE(drivers->currentPage(), static_cast<QWidget *>(list));
        cards->scrollTo(cards->model()->index(row, 0));
        QTest::mouseClick(cards->viewport(), Qt::LeftButton, {},
                          QPoint(cards->cardRect(row).left() + 120, cards->cardRect(row).center().y()));
        OverlayDialog *dialog = nav->topDialog();
        QVERIFY(dialog);
        auto *editButton = dialog->findChild<QPushButton *>(QStringLiteral("editDriver"));
        VERIFY_CLICKABLE(editButton);
        click(editButton);
        auto *edit = qobject_cast<UpdateDriverActivity *>(nav->current());
        QVERIFY(edit);
        QTRY_VERIFY(edit->form());
        ValidatedField *carNo = edit->form()->fields().at(3);
        QCOMPARE(carNo->text(), driver.value(QStringLiteral("driverCarNo")).toString());
        carNo->edit()->setFocus();
        carNo->edit()->selectAll();
        QTest::keyClicks(carNo->edit(), QStringLiteral("DRV-ROAD-1"));
        QPointer<UpdateDriverActivity> editing(edit);
        VERIFY_CLICKABLE(edit->form()->submitButton());
        click(edit->form()->submitButton());
        QTRY_VERIFY(editing.isNull());
        QCOMPARE(nav->current(), static_cast<QWidget *>(drivers));
        QVERIFY(!nav->topDialog());
        // The server keeps it: the list read anew (its tab shown again) shows it.
        QVERIFY(showTab(drivers, QStringLiteral("Disabled Drivers")));
        QVERIFY(showTab(drivers, QStringLiteral("Active Drivers")));
        auto *again = qobject_cast<ListAllDrivers *>(drivers->currentPage());
        QVERIFY(loaded(again));
        bool held = false;
        for (const QJsonObject &r : again->shownRows())
            held = held || (r.value(QStringLiteral("driverName")).toString() == driverName
                            && r.value(QStringLiteral("driverCarNo")).toString() == QStringLiteral("DRV-ROAD-1"));
        QVERIFY2(held, "the edited car number did not reach the server");

        // The attendance locations: a location's "Edit Location on Map".
        QVERIFY(openFromRail(QStringLiteral("Attendance")));
        auto *attendance = qobject_cast<AttendanceHomePage *>(nav->current());
        QVERIFY(attendance);
        QVERIFY(showTab(attendance, QStringLiteral("Locations")));
        auto *locations = qobject_cast<AttendanceListScreen *>(attendance->currentPage());
        QVERIFY(locations);
        QTRY_VERIFY(locations->cards() && locations->cards()->count() > 0);
        CardList *places = locations->cards();
        QTest::mouseClick(places->viewport(), Qt::LeftButton, {}, places->cardRect(0).topLeft() + QPoint(60, 18));
        OverlayDialog *details = nav->topDialog();
        QVERIFY(details);
        auto *onMap = details->findChild<QPushButton *>(QStringLiteral("editOnMap"));
        VERIFY_CLICKABLE(onMap);
        QCOMPARE(onMap->text(), QStringLiteral("Edit Location on Map"));
        click(onMap);
        auto *mapPage = qobject_cast<MapPage *>(nav->current());
        QVERIFY(mapPage);
        QVERIFY(mapPage->map()->isVisible() && mapPage->map()->width() > 600);
        // The user looks at the map while it moves to the location.
        QSignalSpy moved(mapPage, &MapPage::delayedMoveDone);
        QVERIFY(moved.wait(MapPage::delayedMoveMs + 2000));
        QCOMPARE(mapPage->map()->zoom(), 18);

        SearchField *search = mapPage->searchField();
        VERIFY_CLICKABLE(search);
        QCOMPARE(search->placeholderText(), QStringLiteral("Search location..."));
        click(search);
        QTest::keyClicks(search, QStringLiteral("wine + spirits"));
        const QString depot = QStringLiteral("Wine + Spirits Depot, Minska Square, Obolon, Kyiv, 04210, Ukraine");
        QListWidget *suggestions = mapPage->suggestionList();
        QTRY_VERIFY(!mapPage->isSearching() && suggestions->isVisible() && suggestions->count() == 1);
        QCOMPARE(suggestions->item(0)->text(), depot);
        // One search per keystroke, sent side by side: the server may record them in any order.
        bool wholeQuery = false;
        for (const auto &fields : demo.server.requests(QStringLiteral("nominatim/search")))
            wholeQuery = wholeQuery
                || fields.value(0) == QPair<QString, QString>(QStringLiteral("q"), QStringLiteral("wine + spirits"));
        QVERIFY(wholeQuery);
        const QRect pick = suggestions->visualItemRect(suggestions->item(0));
        QVERIFY(pick.height() >= 20);
        QTest::mouseClick(suggestions->viewport(), Qt::LeftButton, {}, pick.center());
        MapView *locationMap = mapPage->map();
        QVERIFY(near(locationMap->centre(), GeoPoint{50.512, 30.4981}));
        QCOMPARE(locationMap->zoom(), MapPage::pickZoom);
        QVERIFY(mapPage->selectedPoint() && near(*mapPage->selectedPoint(), GeoPoint{50.512, 30.4981}));
        QVERIFY((locationMap->markerRect(QStringLiteral("selected")).center()
                 - QPointF(locationMap->width() / 2.0, locationMap->height() / 2.0))
                    .manhattanLength()
                < 1e-6);
        QVERIFY(!suggestions->isVisible());
        QCOMPARE(search->text(), QString());
        QTRY_COMPARE(locationMap->missingTiles(), 0);
        QCOMPARE(tileUnderCentreDrawn(locationMap), QString());
    }
};

QTEST_MAIN(TestDriverRoad)
#include "tst_DriverRoad.moc"
