#include "GalleryShot.h"

#include "screens/macOs/attendance_screens/devices/MapPage.h"
#include "widgets/SearchField.h"
#include "widgets/map/MapView.h"

#include <QListWidget>
#include <QSignalSpy>
#include <QTest>

// The location map page, as "Edit Location on Map" opens it for the demo's
// main warehouse: after its move to the location, with places found by name.
GALLERY_SHOT("maps/location-search", [](GalleryContext &g) {
    auto *page = new MapPage(g.ctx, GeoPoint{45.523064, -122.676483});
    QSignalSpy moved(page, &MapPage::delayedMoveDone);
    g.nav.push(page);
    if (!moved.wait(MapPage::delayedMoveMs + 3000))
        return false;
    page->searchField()->setFocus();
    QTest::keyClicks(page->searchField(), QStringLiteral("Portland"));
    MapView *map = page->map();
    return QTest::qWaitFor([page] { return !page->isSearching() && page->suggestionList()->count() > 0; })
        && QTest::qWaitFor([map] { return map->missingTiles() == 0; }, 15000) && g.settle();
})
