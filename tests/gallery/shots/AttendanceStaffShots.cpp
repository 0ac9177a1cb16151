/*
 * Registers the gallery shots of attendance records, the weekly report and staff. Records and
 * report shots open the hub on tab 0 or 1 and set a fixed seven-day span, so the demo data fills
 * the screen. Staff shots go from the hub through its staff button to a staff home with tabs of
 * its own. From there they tap the first staff card for the details dialog, and may press edit
 * inside it. Every helper settles before returning and yields null or false when a step is not
 * reached.
 */
#include "GalleryShot.h"

#include "Navigator.h"
#include "OverlayDialog.h"
#include "screens/macOs/attendance_screens/AttendanceHomePage.h"
#include "screens/macOs/attendance_screens/records/AttendanceRecordsList.h"
#include "screens/macOs/attendance_screens/report/WeeklyReport.h"
#include "screens/macOs/attendance_screens/report/WeeklyReportModel.h"
#include "screens/macOs/attendance_screens/staff/AddNewAttendanceStaff.h"
#include "screens/macOs/attendance_screens/staff/AttendanceStaffListActivity.h"
#include "screens/macOs/attendance_screens/staff/StaffFields.h"
#include "screens/macOs/attendance_screens/staff/StaffHomePage.h"
#include "widgets/DatePickerDialog.h"
#include "widgets/DateRangeDialog.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

namespace {
template <class T> T *hubTab(GalleryContext &g, int tab)
{
    auto *hub = new AttendanceHomePage(g.ctx);
    g.nav.replaceStack(hub);
    hub->tabBar()->setCurrentIndex(tab);
    if (!g.settle())
        return nullptr;
    return qobject_cast<T *>(hub->currentPage());
}

// The records of the demo week.
AttendanceRecordsList *demoWeek(GalleryContext &g)
{
    // Tab 0 must hold the records list.
    auto *list = hubTab<AttendanceRecordsList>(g, 0);
    if (!list)
        return nullptr;
    // Both ends are set before handleSubmit, which loads the records for that span.
    list->setStartDate(QDate(2025, 1, 6));
    list->setEndDate(QDate(2025, 1, 12));
    list->handleSubmit();
    // Null unless the load settled and the list has its cards.
    return g.settle() && list->cards() ? list : nullptr;
}

QWidget *staffTab(GalleryContext &g, int tab)
{
    // Any tab page will do here, so the hub is read back from the navigator because hubTab returns
    // the tab's page, not the hub.
    auto *hub = hubTab<QWidget>(g, 0);
    auto *home = hub ? qobject_cast<AttendanceHomePage *>(g.nav.current()) : nullptr;
    if (!home || !g.click(home->staffButton()) || !g.settle())
        return nullptr;
    auto *staff = g.top<StaffHomePage>();
    if (!staff)
        return nullptr;
    // The tab is chosen on the staff home, not on the hub.
    staff->tabBar()->setCurrentIndex(tab);
    return g.settle() ? staff->currentPage() : nullptr;
}

bool staffDetails(GalleryContext &g)
{
    auto *list = qobject_cast<AttendanceStaffListActivity *>(staffTab(g, 0));
    if (!list || !list->cards() || list->cards()->count() == 0)
        return false;
    // The click point sits inside the first card, and the shot needs the details dialog that the
    // tap opens.
    QTest::mouseClick(list->cards()->viewport(), Qt::LeftButton, {}, list->cards()->cardRect(0).topLeft() + QPoint(90, 20));
    return g.settle() && g.dialog();
}
} // namespace

GALLERY_SHOT("attendance/records", [](GalleryContext &g) { return demoWeek(g) != nullptr; })
GALLERY_SHOT("attendance/record-photos", [](GalleryContext &g) {
    AttendanceRecordsList *list = demoWeek(g);
    if (!list)
        return false;
    CardList *cards = list->cards();
    // Presses the first card's photos button, found by its rect, and not the card body.
    QTest::mouseClick(cards->viewport(), Qt::LeftButton, {}, cards->buttonRect(0, QStringLiteral("photos")).center());
    // The photos dialog can appear after the first settle, so the shot polls for it for up to 10 s
    // and then settles.
    return QTest::qWaitFor([&g] { return g.dialog() != nullptr; }, 10000) && g.settle();
})
GALLERY_SHOT("attendance/weekly-report", [](GalleryContext &g) {
    auto *report = hubTab<WeeklyReport>(g, 1);
    if (!report)
        return false;
    report->useRange(QDate(2025, 1, 6), QDate(2025, 1, 12));
    // Requires at least one row, so an empty report counts as unreached.
    return g.settle() && report->model()->rowCount() > 0;
})
GALLERY_SHOT("attendance/select-date-range", [](GalleryContext &g) {
    auto *report = hubTab<WeeklyReport>(g, 1);
    if (!report || !g.click(report->rangeButton()))
        return false;
    auto *dialog = qobject_cast<DateRangeDialog *>(g.dialog());
    if (!dialog)
        return false;
    // Tapping a start day and then an end day picks a range from six days ago through today, seven
    // days inclusive.
    dialog->tapDay(QDate::currentDate().addDays(-6));
    dialog->tapDay(QDate::currentDate());
    return g.settle();
})
GALLERY_SHOT("attendance/staff", [](GalleryContext &g) { return staffTab(g, 0) != nullptr; })
GALLERY_SHOT("attendance/staff-disabled", [](GalleryContext &g) { return staffTab(g, 1) != nullptr; })
GALLERY_SHOT("attendance/add-staff", [](GalleryContext &g) { return staffTab(g, 2) != nullptr; })
GALLERY_SHOT("attendance/staff-details", [](GalleryContext &g) { return staffDetails(g); })
GALLERY_SHOT("attendance/update-staff", [](GalleryContext &g) {
    if (!staffDetails(g))
        return false;
    // staffDetails has just confirmed a dialog, so g.dialog() is not null here.
    auto *edit = g.dialog()->findChild<QPushButton *>(QStringLiteral("editStaff"));
    // The hub and the staff home are the first two pages on the stack, so a depth of 3 means the
    // edit press pushed one more page.
    return g.click(edit) && g.settle() && g.nav.depth() == 3;
})
GALLERY_SHOT("attendance/staff-birth-date", [](GalleryContext &g) {
    auto *add = qobject_cast<AddNewAttendanceStaff *>(staffTab(g, 2));
    // The birth date field opens a date picker dialog, and the shot checks that this is the dialog
    // on top.
    return add && g.click(add->fields()->birthDate()) && g.settle() && qobject_cast<DatePickerDialog *>(g.dialog());
})
GALLERY_SHOT("attendance/records-start-date", [](GalleryContext &g) {
    AttendanceRecordsList *list = demoWeek(g);
    return list && g.click(list->startField()) && g.settle() && qobject_cast<DatePickerDialog *>(g.dialog());
})
