/*
 * Defines gallery shots for the driver screens: the two driver lists, the add form as opened and
 * after a submit, a driver's details and edit form, and the map. openTab makes DriverHomePage the
 * only page, selects a tab and casts its page to the expected type T, so a page of the wrong type
 * fails the shot. Tabs 0 and 1 are read as ListAllDrivers and tab 2 as AddNewDriver. Cards are hit
 * by mouse clicks at fixed offsets inside their rectangles.
 */
#include "GalleryShot.h"

#include "OverlayDialog.h"
#include "ScreenLoader.h"
#include "screens/macOs/drivers_screens/AddNewDriver.h"
#include "screens/macOs/drivers_screens/DriverForm.h"
#include "screens/macOs/drivers_screens/DriverHomePage.h"
#include "screens/macOs/drivers_screens/ListAllDrivers.h"
#include "screens/macOs/drivers_screens/UpdateDriverActivity.h"
#include "screens/macOs/drivers_screens/ViewDriverMap.h"
#include "widgets/CardList.h"
#include "widgets/map/MapView.h"

#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

namespace {
template <class T> T *openTab(GalleryContext &g, int tab)
{
    auto *home = new DriverHomePage(g.ctx);
    g.nav.replaceStack(home);
    home->tabBar()->setCurrentIndex(tab);
    if (!g.settle())
        return nullptr;
    return qobject_cast<T *>(home->currentPage());
}

// Needs more than `row` cards; row 1, for example, needs at least two. Clicks 120 px right and 20
// px down from that card's top-left corner and succeeds when a dialog is on top after settling.
bool tapCard(GalleryContext &g, ListAllDrivers *list, int row)
{
    if (!list || list->cards()->count() <= row)
        return false;
    QTest::mouseClick(list->cards()->viewport(), Qt::LeftButton, {}, list->cards()->cardRect(row).topLeft() + QPoint(120, 20));
    return g.settle() && g.nav.topDialog();
}

bool tilesShown(MapView *map)
{
    // Waits up to 15000 ms for the map to report no missing tiles; a null map fails at once.
    return map && QTest::qWaitFor([map] { return map->missingTiles() == 0; }, 15000);
}
} // namespace

GALLERY_SHOT("drivers/home", [](GalleryContext &g) { return openTab<ListAllDrivers>(g, 0) != nullptr; })
GALLERY_SHOT("drivers/disabled", [](GalleryContext &g) { return openTab<ListAllDrivers>(g, 1) != nullptr; })
GALLERY_SHOT("drivers/new-driver", [](GalleryContext &g) { return openTab<AddNewDriver>(g, 2) != nullptr; })
GALLERY_SHOT("drivers/new-driver-checked", [](GalleryContext &g) {
    auto *add = openTab<AddNewDriver>(g, 2);
    if (!add)
        return false;
    // Submits the form as it opened, with no field filled in.
    QTest::mouseClick(add->form()->submitButton(), Qt::LeftButton);
    return g.settle();
})
GALLERY_SHOT("drivers/details", [](GalleryContext &g) { return tapCard(g, openTab<ListAllDrivers>(g, 0), 1); })
GALLERY_SHOT("drivers/edit", [](GalleryContext &g) {
    if (!tapCard(g, openTab<ListAllDrivers>(g, 0), 1))
        return false;
    // The edit button is looked up by object name inside the details dialog; afterwards
    // UpdateDriverActivity must be on top.
    auto *edit = g.nav.topDialog()->findChild<QPushButton *>(QStringLiteral("editDriver"));
    if (!edit)
        return false;
    QTest::mouseClick(edit, Qt::LeftButton);
    return g.settle() && g.top<UpdateDriverActivity>();
})
GALLERY_SHOT("drivers/map", [](GalleryContext &g) {
    auto *list = openTab<ListAllDrivers>(g, 0);
    // The map button of card 2 is clicked, so at least three cards are needed.
    if (!list || list->cards()->count() < 3)
        return false;
    QTest::mouseClick(list->cards()->viewport(), Qt::LeftButton, {},
                      list->cards()->buttonRect(2, QStringLiteral("map")).center());
    auto *page = g.top<ViewDriverMap>();
    if (!page || !g.settle())
        return false;
    // The driver and the address, then a target tapped a little off the lorry.
    QTest::mouseClick(page->showButton(), Qt::LeftButton);
    // Waits, with QTest::qWaitFor's default timeout of five seconds, for the address label to get
    // text.
    if (!QTest::qWaitFor([page] { return !page->addressLabel()->text().isEmpty(); }))
        return false;
    // The target point is 160 px right of the map's centre and 90 px above it.
    QTest::mouseClick(page->map(), Qt::LeftButton, {}, page->map()->rect().center() + QPoint(160, -90));
    return tilesShown(page->map()) && g.settle();
})
