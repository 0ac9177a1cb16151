/*
 * Registers the gallery shots of the attendance hub's shift, device and location tabs. Each shot
 * replaces the stack with a new hub, picks a tab by index, then may press a button, tap the first
 * card or press a button in the dialog that opens. The helpers chain in that order, and each one
 * settles the window before the next looks for widgets. A missing widget, an empty list or a
 * failed settle returns false, which marks the shot as unreached.
 */
#include "GalleryShot.h"

#include "OverlayDialog.h"
#include "screens/macOs/attendance_screens/AttendanceHomePage.h"
#include "screens/macOs/attendance_screens/devices/AttendanceLocationList.h"
#include "screens/macOs/attendance_screens/devices/DeviceForm.h"
#include "screens/macOs/attendance_screens/devices/DeviceListScreen.h"
#include "screens/macOs/attendance_screens/devices/UpdateAttendanceDevice.h"
#include "screens/macOs/attendance_screens/shifts/ShiftsList.h"

#include <QComboBox>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

namespace {
// The hub with one of its tabs shown; null when the tab's screen is not a T.
template <class T> T *openTab(GalleryContext &g, int tab)
{
    auto *hub = new AttendanceHomePage(g.ctx);
    g.nav.replaceStack(hub);
    // The tab is picked after the hub is on the stack; settling then lets the tab's screen load
    // its data.
    hub->tabBar()->setCurrentIndex(tab);
    if (!g.settle())
        return nullptr;
    // Null when the tab at this index is not the screen type asked for, which fails the shot.
    return qobject_cast<T *>(hub->currentPage());
}

bool click(GalleryContext &g, QPushButton *button)
{
    if (!button || !button->isVisible())
        return false;
    QTest::mouseClick(button, Qt::LeftButton);
    // Settling here ensures the screen or dialog the click opens is in place before the caller
    // looks for it.
    return g.settle();
}

template <class T> bool tapFirstCard(GalleryContext &g, T *list)
{
    // False when the list is missing or has no cards, since then there is nothing to tap.
    if (!list || !list->cards() || list->cards()->count() == 0)
        return false;
    // Clicks at a point just inside the first card's top-left corner, so the press lands on the
    // card itself.
    QTest::mouseClick(list->cards()->viewport(), Qt::LeftButton, {}, list->cards()->cardRect(0).topLeft() + QPoint(40, 20));
    // Reached only when the tap opened a dialog.
    return g.settle() && g.nav.topDialog();
}

bool pressInDialog(GalleryContext &g, const QString &objectName)
{
    OverlayDialog *dialog = g.nav.topDialog();
    return dialog && click(g, dialog->findChild<QPushButton *>(objectName));
}

// Picks the first entry of a selector as a user would.
void choose(QComboBox *box)
{
    // An empty selector is left alone. activated is emitted by hand because setCurrentIndex does
    // not emit it, and the form reacts to the user's choice through that signal.
    if (box->count() > 0) {
        box->setCurrentIndex(0);
        emit box->activated(0);
    }
}
} // namespace

GALLERY_SHOT("attendance/home", [](GalleryContext &g) {
    g.nav.replaceStack(new AttendanceHomePage(g.ctx));
    return g.settle();
})
GALLERY_SHOT("attendance/shifts", [](GalleryContext &g) { return openTab<ShiftsList>(g, 4) != nullptr; })
GALLERY_SHOT("attendance/shifts-disabled", [](GalleryContext &g) {
    auto *list = openTab<ShiftsList>(g, 4);
    return list && click(g, list->disabledButton());
})
GALLERY_SHOT("attendance/add-shift", [](GalleryContext &g) {
    auto *list = openTab<ShiftsList>(g, 4);
    return list && click(g, list->addButton());
})
GALLERY_SHOT("attendance/devices", [](GalleryContext &g) { return openTab<DeviceListScreen>(g, 2) != nullptr; })
GALLERY_SHOT("attendance/devices-disabled", [](GalleryContext &g) {
    auto *list = openTab<DeviceListScreen>(g, 2);
    return list && click(g, list->disabledButton());
})
GALLERY_SHOT("attendance/device-details", [](GalleryContext &g) {
    return tapFirstCard(g, openTab<DeviceListScreen>(g, 2));
})
GALLERY_SHOT("attendance/add-device", [](GalleryContext &g) {
    auto *list = openTab<DeviceListScreen>(g, 2);
    if (!list || !click(g, list->addButton()))
        return false;
    auto *form = g.nav.current()->findChild<DeviceForm *>();
    // The location list loads asynchronously, so this waits up to 10 s for entries before choosing
    // from either selector.
    if (!form || !QTest::qWaitFor([form] { return form->locationSelector()->count() > 0; }, 10000))
        return false;
    choose(form->shiftSelector());
    choose(form->locationSelector());
    return g.settle();
})
GALLERY_SHOT("attendance/update-device", [](GalleryContext &g) {
    if (!tapFirstCard(g, openTab<DeviceListScreen>(g, 2)) || !pressInDialog(g, QStringLiteral("editDevice")))
        return false;
    auto *page = g.top<UpdateAttendanceDevice>();
    // The edit page is reached only if it built its form.
    return page && page->form();
})
GALLERY_SHOT("attendance/locations", [](GalleryContext &g) { return openTab<AttendanceLocationList>(g, 3) != nullptr; })
GALLERY_SHOT("attendance/locations-disabled", [](GalleryContext &g) {
    auto *list = openTab<AttendanceLocationList>(g, 3);
    return list && click(g, list->disabledButton());
})
GALLERY_SHOT("attendance/location-details", [](GalleryContext &g) {
    return tapFirstCard(g, openTab<AttendanceLocationList>(g, 3));
})
GALLERY_SHOT("attendance/add-location", [](GalleryContext &g) {
    auto *list = openTab<AttendanceLocationList>(g, 3);
    return list && click(g, list->addButton());
})
GALLERY_SHOT("attendance/update-location", [](GalleryContext &g) {
    return tapFirstCard(g, openTab<AttendanceLocationList>(g, 3)) && pressInDialog(g, QStringLiteral("editDetails"));
})
