// Staff attendance's requests: the shift, device, location and staff lists,
// the forms that add shifts, devices, locations and staff and edit devices
// and staff, the device forms' own reads of the active shifts and locations,
// enabling or disabling a device, a location or a staff member and a staff
// photo from a details dialog, the records with their staff and photos, and
// the weekly report.
#include "FaultRow.h"

#include "BottomBar.h"
#include "ImagePicker.h"
#include "Navigator.h"
#include "OverlayDialog.h"
#include "ValidatedField.h"
#include "screens/macOs/attendance_screens/devices/AddNewDevice.h"
#include "screens/macOs/attendance_screens/devices/AddNewLocation.h"
#include "screens/macOs/attendance_screens/devices/AttendanceLocationList.h"
#include "screens/macOs/attendance_screens/devices/DeviceForm.h"
#include "screens/macOs/attendance_screens/devices/DeviceListScreen.h"
#include "screens/macOs/attendance_screens/devices/UpdateAttendanceDevice.h"
#include "screens/macOs/attendance_screens/records/AttendanceImagesDialog.h"
#include "screens/macOs/attendance_screens/records/AttendanceRecordsList.h"
#include "screens/macOs/attendance_screens/report/WeeklyReport.h"
#include "screens/macOs/attendance_screens/report/WeeklyReportModel.h"
#include "screens/macOs/attendance_screens/shifts/AddNewShift.h"
#include "screens/macOs/attendance_screens/shifts/ShiftsList.h"
#include "screens/macOs/attendance_screens/staff/AddNewAttendanceStaff.h"
#include "screens/macOs/attendance_screens/staff/AttendanceStaffListActivity.h"
#include "screens/macOs/attendance_screens/staff/StaffFields.h"
#include "screens/macOs/attendance_screens/staff/UpdateAttendanceStaff.h"

#include <QBuffer>
#include <QComboBox>
#include <QImage>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

// Runs every staff-attendance request of the client under each fault kind: the shift, device,
// location and staff lists, the add and edit forms, the device form's own reads, enabling or
// disabling from a details dialog, the staff photo upload, the records with their staff and
// photos, and the weekly report. Each FAULT_ROW builds its screen through the bench, loads it once
// without a fault, and returns a FaultRun whose act repeats the request and whose check compares
// the screen with the outcome for that kind. Three shared builders (listRun, formRun, statusRun)
// hold the checks that several rows repeat. Some rows call the server directly before the client
// acts, either to put a record back into a known state or to find a record the act needs.
int serial = 0; // the server keeps what a reset or a bad byte let through: names stay unique

// A list read again under a fault: a failure empties it without a word; a
// reply with an odd byte shows every row.
// By default the list is read again by its "active" button.
FaultRun listRun(FaultBench &b, AttendanceListScreen *list, std::function<void()> act = {})
{
    // Taken after the fault-free load, so an odd-byte reload is expected to show exactly as many
    // cards as before; -1 only when no card list exists, which listShown rules out for every
    // caller.
    const int rows = list->cards() ? list->cards()->count() : -1;
    // The check runs after this function has returned, so it holds the bench by pointer; the bench
    // must outlive the run.
    const FaultBench *bench = &b;
    if (!act)
        act = [list] { QTest::mouseClick(list->activeButton(), Qt::LeftButton); };
    return FaultRun{
        .act = std::move(act),
        .check =
            [list, rows, bench](FaultKind kind) -> QString {
                // The card list may be absent; once the read has ended it must be there whatever
                // the fault.
                if (!list->cards())
                    return "the list must be shown once the read has ended";
                // Any toast or bottom bar fails the row: a list read reports nothing under any
                // fault.
                if (!bench->messages().isEmpty())
                    return "a list read shows no message, yet shows " + bench->messages().join(" | ");
                // Example: 5 cards after the first load; under a bad byte the reload must show 5
                // again, under every other kind 0.
                const int wanted = kind == FaultKind::InvalidUtf8 ? rows : 0;
                return FaultBench::expect(list->cards()->count() == wanted,
                                          QStringLiteral("%1 cards, not %2").arg(list->cards()->count()).arg(wanted));
            },
    };
}

// A form submitted under a fault: a refusal shows its `result` ("null": the
// fault's reply has none), anything else shows nothing and keeps the form; a
// reply with an odd byte is a success, shown by `succeeded`.
FaultRun formRun(FaultBench &b, std::function<void()> act, std::function<bool()> unchanged,
                 std::function<QString()> succeeded)
{
    const FaultBench *bench = &b;
    return FaultRun{
        .act = std::move(act),
        .check =
            [=](FaultKind kind) -> QString {
                // A bad byte is a successful request, so the form's own success check decides
                // instead.
                if (kind == FaultKind::InvalidUtf8)
                    return succeeded();
                // Only a refusal shows one message, the reply's missing `result` printed as
                // "null"; every other failing kind must show none. The lists are compared whole,
                // so an extra or repeated message also fails.
                const QStringList wanted = kind == FaultKind::StatusFalse ? QStringList{"null"} : QStringList{};
                if (bench->messages() != wanted)
                    return "shown: " + bench->messages().join(" | ");
                // The form still holds what was typed, or the page is still on top, depending on
                // the row.
                return FaultBench::expect(unchanged(), "the form must stay as it was");
            },
    };
}

// Enabling or disabling from a details dialog under a fault: the dialog stays,
// nothing is shown; with an odd byte the change is taken and the dialog closes.
FaultRun statusRun(FaultBench &b, OverlayDialog *dialog)
{
    // Found by object name; null when there is no dialog. Every caller passes a dialog that is not
    // null.
    auto *button = dialog ? dialog->findChild<QPushButton *>("disableButton") : nullptr;
    // The guarded pointer becomes null once the dialog is deleted, which lets the check tell a
    // closed dialog from one left open.
    QPointer<OverlayDialog> open(dialog);
    const FaultBench *bench = &b;
    return FaultRun{
        .act = [button] { QTest::mouseClick(button, Qt::LeftButton); },
        .check =
            [open, bench](FaultKind kind) -> QString {
                // Neither a failure nor a success may show a message here.
                if (!bench->messages().isEmpty())
                    return "shown: " + bench->messages().join(" | ");
                // Here the dialog must be gone, not just hidden; the photo row also accepts a
                // dialog that is still closing.
                if (kind == FaultKind::InvalidUtf8)
                    return FaultBench::expect(!open, "a change taken closes the dialog");
                return FaultBench::expect(open && open->isVisible(), "the details dialog must stay open");
            },
    };
}

// Null when the screen did not settle or has no card list; the && stops before cards() is called
// on a screen that did not settle.
template<class T> T *listShown(FaultBench &b, T *list)
{
    return b.show(list) && list->cards() ? list : nullptr;
}

// The first card titled `title`, tapped: its details dialog.
OverlayDialog *openDetails(FaultBench &b, AttendanceListScreen *list, const QString &title)
{
    // Cards are scanned in order and the first whose title matches is tapped, at a fixed offset
    // from its top-left corner; null when no card has that title.
    for (int row = 0; row < list->cards()->count(); ++row)
        if (list->cards()->card(row).title == title) {
            QTest::mouseClick(list->cards()->viewport(), Qt::LeftButton, {},
                              list->cards()->cardRect(row).topLeft() + QPoint(60, 18));
            // The tap opens the dialog synchronously here, so the navigator's top dialog is taken
            // at once.
            return b.nav.topDialog();
        }
    return nullptr;
}

// The demo member named `name` as the server lists it (either state).
QJsonObject staffNamed(FaultBench &b, const QString &name)
{
    // Both states are read, because a member may have been left disabled by an earlier run; the
    // first match wins and an empty object means no member has that name.
    for (const QString status : {"0", "1"})
        for (const QJsonValue &v :
             b.server.post("roster/getStaff.php", b.session() + StandinProcess::Fields{{"action", "1"}, {"status", status}})
                 .value("accData")
                 .toArray())
            if (v.toObject().value("Name").toString() == name)
                return v.toObject();
    return {};
}

// Only the first name and the staff code vary; the other fields get fixed values that the form
// accepts.
void fillStaff(StaffFields *fields, const QString &first, const QString &code)
{
    fields->firstName()->setText(first);
    fields->lastName()->setText("Probe");
    fields->staffCode()->setText(code);
    fields->phone()->setText("5550100");
    fields->email()->setText("probe@staff.test");
    fields->wage()->setText("18.50");
    fields->maxShift()->setText("8");
}

// An 8x8 image of one colour, encoded as PNG in memory, serves as the photo the picker hands back.
QByteArray tinyPng()
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The records screen over the demo week, 6 to 12 January 2025.
void submitDemoWeek(AttendanceRecordsList *records)
{
    // The range has to be set before the click, since the submit reads it.
    records->setStartDate(QDate(2025, 1, 6));
    records->setEndDate(QDate(2025, 1, 12));
    QTest::mouseClick(records->submitButton(), Qt::LeftButton);
}

// findText gives -1 for a missing label, which leaves the box with nothing chosen.
void choose(QComboBox *box, const QString &label)
{
    const int i = box->findText(label);
    box->setCurrentIndex(i);
    // setCurrentIndex does not emit activated, which Qt emits only on user action, so the handler
    // that reacts to a choice is triggered by hand.
    emit box->activated(i);
}

} // namespace

// Every list row follows the same pattern: the screen is shown and loaded once, then listRun
// repeats the read under the fault; the row is skipped when the screen did not settle.
FAULT_ROW("attendance/shifts", "roster/getShifts.php", [](FaultBench &b) -> std::optional<FaultRun> {
    auto *list = listShown(b, new ShiftsList(b.ctx));
    return list ? std::optional(listRun(b, list)) : std::nullopt;
})

FAULT_ROW("attendance/devices", "roster/listAllDevices.php", [](FaultBench &b) -> std::optional<FaultRun> {
    auto *list = listShown(b, new DeviceListScreen(b.ctx));
    return list ? std::optional(listRun(b, list)) : std::nullopt;
})

FAULT_ROW("attendance/locations", "roster/getAttendanceLocations.php", [](FaultBench &b) -> std::optional<FaultRun> {
    auto *list = listShown(b, new AttendanceLocationList(b.ctx));
    return list ? std::optional(listRun(b, list)) : std::nullopt;
})

FAULT_ROW("attendance/add shift", "roster/addNewShift.php", [](FaultBench &b) -> std::optional<FaultRun> {
    // A plain label sits beneath the form, so the stack has a page to return to.
    auto *page = b.push(new QLabel("shifts"), new AddNewShift(b.ctx));
    if (!page)
        return std::nullopt;
    // A reset or a bad byte lets the shift through, and the server keeps it, so each run takes a
    // new name.
    const int n = ++serial;
    // Example: n = 1 gives "Probe Shift Ba"; n = 27 gives 27 % 26 = 1 and 27 / 26 = 1, hence
    // "Probe Shift Bb". Names repeat after 676 runs.
    const QString name = QStringLiteral("Probe Shift ") + QChar(u'A' + n % 26) + QChar(u'a' + n / 26 % 26);
    const FaultBench *bench = &b;
    return formRun(
        b,
        [page, name] {
            // The name is typed inside act, so the form is filled in the same way for every kind.
            page->nameField()->setText(name);
            QTest::mouseClick(page->addButton(), Qt::LeftButton);
        },
        [page, name] { return page->nameField()->text() == name; },
        [page, bench] {
            // A success must show exactly this message and clear the name field.
            return FaultBench::expect(bench->messages() == QStringList{"Shift Successfully"} && page->nameField()->text().isEmpty(),
                                      "an accepted shift empties the form and says so");
        });
})

FAULT_ROW("attendance/add location", "roster/addNewLocation.php", [](FaultBench &b) -> std::optional<FaultRun> {
    auto *page = b.push(new QLabel("locations"), new AddNewLocation(b.ctx));
    if (!page)
        return std::nullopt;
    const FaultBench *bench = &b;
    return formRun(
        b,
        [page] {
            // Four values in one call; only the first, the name, is checked later.
            page->fields()->setValues({"Probe Yard", "45.5", "-122.6", "30"});
            QTest::mouseClick(page->addButton(), Qt::LeftButton);
        },
        [page] { return page->fields()->nameField()->text() == "Probe Yard"; },
        [page, bench] {
            return FaultBench::expect(bench->messages() == QStringList{"Location Added Successfully"}
                                          && page->fields()->nameField()->text().isEmpty(),
                                      "an accepted location empties the form and says so");
        });
})

FAULT_ROW("attendance/add device", "roster/addNewDevice.php", [](FaultBench &b) -> std::optional<FaultRun> {
    auto *page = b.push(new QLabel("devices"), new AddNewDevice(b.ctx));
    // The form reads its shifts and then its locations; once the location box has entries, both
    // reads have ended and the selectors can be set. qWaitFor gives up after its default time and
    // the row is skipped.
    if (!page || !QTest::qWaitFor([page] { return page->form()->locationSelector()->count() > 0; }))
        return std::nullopt;
    DeviceForm *form = page->form();
    choose(form->shiftSelector(), "Morning");
    choose(form->locationSelector(), "Main Warehouse");
    // Example: serial 3 gives "770003", so no two devices share a number.
    const QString number = QString::number(770000 + ++serial);
    const FaultBench *bench = &b;
    return formRun(
        b,
        [form, number] {
            form->nameField()->setText("Probe");
            form->emailField()->setText("probe@dovrelant.test");
            form->numberField()->setText(number);
            QTest::mouseClick(form->submitButton(), Qt::LeftButton);
        },
        [form, number] { return form->numberField()->text() == number; },
        [form, bench] {
            return FaultBench::expect(bench->messages() == QStringList{"Device Added Successfully"}
                                          && form->numberField()->text().isEmpty(),
                                      "an accepted device empties the form and says so");
        });
})

FAULT_ROW("attendance/edit device", "roster/updateAttendanceDevice.php", [](FaultBench &b) -> std::optional<FaultRun> {
    // The first device listed with status "0" is taken, straight from the server; it stays empty
    // when none is listed.
    QJsonObject device;
    for (const QJsonValue &v : b.server.post("roster/listAllDevices.php", b.session() + StandinProcess::Fields{{"status", "0"}})
                                   .value("accData")
                                   .toArray())
        if (device.isEmpty())
            device = v.toObject();
    auto *home = new QLabel("devices");
    auto *page = b.push(home, new UpdateAttendanceDevice(device, b.ctx));
    // The row is skipped when no device was found or the edit page has no form.
    if (device.isEmpty() || !page || !page->form())
        return std::nullopt;
    DeviceForm *form = page->form();
    Navigator *nav = &b.nav;
    const FaultBench *bench = &b;
    // The edit submits the device's own values; a failure leaves the page on top, a success pops
    // it back to the label beneath.
    return formRun(
        b, [form] { QTest::mouseClick(form->submitButton(), Qt::LeftButton); }, [nav, page] { return nav->current() == page; },
        [nav, home, bench] {
            return FaultBench::expect(nav->current() == home && bench->messages() == QStringList{"Device Updated Successfully"},
                                      "an accepted edit closes the page and says so");
        });
})

FAULT_ROW("attendance/device form shifts", "roster/getShifts.php", [](FaultBench &b) -> std::optional<FaultRun> {
    // The label is the page that the add-device page is pushed over.
    if (!b.show(new QLabel("devices")))
        return std::nullopt;
    Navigator *nav = &b.nav;
    const AccountContext ctx = b.ctx;
    const FaultBench *bench = &b;
    // The page is created inside act, so the fault falls on the shift read that the form makes as
    // it opens.
    return FaultRun{
        .act = [nav, ctx] { nav->push(new AddNewDevice(ctx)); },
        .check =
            [nav, bench](FaultKind kind) -> QString {
                // qobject_cast gives null when another page is on top, which fails the row.
                auto *page = qobject_cast<AddNewDevice *>(nav->current());
                if (!page)
                    return "the add-device page must be open";
                if (!bench->messages().isEmpty())
                    return "shown: " + bench->messages().join(" | ");
                // The locations are read after the shifts, whatever became of them.
                if (page->form()->locationSelector()->count() == 0)
                    return "the locations must still be offered";
                // Example: under a bad byte one shift offered passes; under HTTP 500 the box must
                // hold none.
                const int shifts = page->form()->shiftSelector()->count();
                return FaultBench::expect(kind == FaultKind::InvalidUtf8 ? shifts > 0 : shifts == 0,
                                          QStringLiteral("%1 shifts offered").arg(shifts));
            },
    };
})

FAULT_ROW("attendance/device form locations", "roster/getAttendanceLocations.php",
          [](FaultBench &b) -> std::optional<FaultRun> {
              // Same set-up as the shift row, but here the fault sits on the form's location read.
              if (!b.show(new QLabel("devices")))
                  return std::nullopt;
              Navigator *nav = &b.nav;
              const AccountContext ctx = b.ctx;
              const FaultBench *bench = &b;
              return FaultRun{
                  .act = [nav, ctx] { nav->push(new AddNewDevice(ctx)); },
                  .check =
                      [nav, bench](FaultKind kind) -> QString {
                          auto *page = qobject_cast<AddNewDevice *>(nav->current());
                          if (!page)
                              return "the add-device page must be open";
                          if (!bench->messages().isEmpty())
                              return "shown: " + bench->messages().join(" | ");
                          // The shifts were read without a fault, so their box must still be
                          // filled; only the locations may be missing.
                          if (page->form()->shiftSelector()->count() == 0)
                              return "the shifts read before must still be offered";
                          // A bad byte must still offer locations; every failing kind leaves the
                          // box empty.
                          const int places = page->form()->locationSelector()->count();
                          return FaultBench::expect(kind == FaultKind::InvalidUtf8 ? places > 0 : places == 0,
                                                    QStringLiteral("%1 locations offered").arg(places));
                      },
              };
          })

FAULT_ROW("attendance/disable device", "roster/enableDisableDevice.php", [](FaultBench &b) -> std::optional<FaultRun> {
    // A reset or an odd byte lets the change through: each run starts from the device active.
    b.server.post("roster/enableDisableDevice.php", b.session() + StandinProcess::Fields{{"deviceNum", "100101"}, {"status", "0"}});
    // The device was just set active again directly on the server, so the dialog opens on an
    // active device.
    auto *list = listShown(b, new DeviceListScreen(b.ctx));
    // Null when the list did not load or has no "Turnstile" card, and the row is skipped.
    OverlayDialog *dialog = list ? openDetails(b, list, "Turnstile") : nullptr;
    return dialog ? std::optional(statusRun(b, dialog)) : std::nullopt;
})

FAULT_ROW("attendance/disable location", "roster/enableDisableLocation.php", [](FaultBench &b) -> std::optional<FaultRun> {
    // Puts location 1 back into the state the run expects, directly on the server, for the same
    // reason as the device row.
    b.server.post("roster/enableDisableLocation.php", b.session() + StandinProcess::Fields{{"locationID", "1"}, {"status", "0"}});
    auto *list = listShown(b, new AttendanceLocationList(b.ctx));
    // Location cards carry the label in their title, so the match uses the full text.
    OverlayDialog *dialog = list ? openDetails(b, list, "Name : Main Warehouse") : nullptr;
    return dialog ? std::optional(statusRun(b, dialog)) : std::nullopt;
})

FAULT_ROW("staff/active list", "roster/getStaff.php", [](FaultBench &b) -> std::optional<FaultRun> {
    // Status "0" lists the active members; the reload is called directly rather than through a
    // button.
    auto *list = listShown(b, new AttendanceStaffListActivity(b.ctx, "0"));
    return list ? std::optional(listRun(b, list, [list] { list->reload(); })) : std::nullopt;
})

FAULT_ROW("staff/disabled list", "roster/getStaff.php", [](FaultBench &b) -> std::optional<FaultRun> {
    auto *list = listShown(b, new AttendanceStaffListActivity(b.ctx, "1"));
    // With no disabled member the expected count after any fault is 0, the same as the starting
    // count, so the row could not tell a failed read from one that worked and is skipped.
    if (!list || list->cards()->count() == 0)
        return std::nullopt;
    return listRun(b, list, [list] { list->reload(); });
})

FAULT_ROW("staff/disable", "roster/enableDisableStaff.php", [](FaultBench &b) -> std::optional<FaultRun> {
    // The member's number is looked up, then the member is made active directly so the disable can
    // be tried again; a missing member gives an empty number.
    const QString omar = staffNamed(b, "Omar Reyes").value("staffNum").toString();
    b.server.post("roster/enableDisableStaff.php", b.session() + StandinProcess::Fields{{"staffNum", omar}, {"status", "0"}});
    auto *list = listShown(b, new AttendanceStaffListActivity(b.ctx, "0"));
    OverlayDialog *dialog = list ? openDetails(b, list, "Omar Reyes") : nullptr;
    return dialog ? std::optional(statusRun(b, dialog)) : std::nullopt;
})

FAULT_ROW("staff/photo", "roster/updateStaffImg.php", [](FaultBench &b) -> std::optional<FaultRun> {
    auto *list = listShown(b, new AttendanceStaffListActivity(b.ctx, "0"));
    OverlayDialog *dialog = list ? openDetails(b, list, "Anna Cole") : nullptr;
    // Null when the list, the card or the photo widget is missing, and the row is skipped.
    QWidget *photo = dialog ? dialog->findChild<QWidget *>("staffPhoto") : nullptr;
    if (!photo)
        return std::nullopt;
    QPointer<OverlayDialog> open(dialog);
    const FaultBench *bench = &b;
    return FaultRun{
        .act =
            [photo] {
                // The picker is replaced so the click hands over the generated PNG at once instead
                // of opening a file dialog.
                ImagePicker::setPicker([](QWidget *, ImagePicker::Picked picked) { picked(tinyPng()); });
                QTest::mouseClick(photo, Qt::LeftButton, {}, photo->rect().center());
            },
        .check =
            [open, bench](FaultKind kind) -> QString {
                // The default picker is restored before anything is checked, so a failed check
                // still leaves the next row with the normal picker.
                ImagePicker::setPicker({});
                // A failed upload shows nothing at all and keeps the dialog.
                if (!bench->messages().isEmpty())
                    return "shown: " + bench->messages().join(" | ");
                if (kind == FaultKind::InvalidUtf8)
                    return FaultBench::expect(!open || open->isClosing(), "a photo taken closes the dialog");
                return FaultBench::expect(open && open->isVisible(), "the details dialog must stay open");
            },
    };
})

FAULT_ROW("staff/add", "roster/addStaff.php", [](FaultBench &b) -> std::optional<FaultRun> {
    auto *page = b.push(new QLabel("staff"), new AddNewAttendanceStaff(b.ctx));
    if (!page)
        return std::nullopt;
    // % binds before +, so example: serial 5 gives "6005"; codes wrap within 6000 to 8999.
    const QString code = QString::number(6000 + ++serial % 3000);
    StaffFields *fields = page->fields();
    const FaultBench *bench = &b;
    return formRun(
        b,
        [page, fields, code] {
            fillStaff(fields, "Probe", code);
            QTest::mouseClick(page->addButton(), Qt::LeftButton);
        },
        [fields, code] { return fields->staffCode()->text() == code; },
        [fields, bench] {
            return FaultBench::expect(bench->messages() == QStringList{"Staff Added Successfully"}
                                          && fields->staffCode()->text().isEmpty(),
                                      "an accepted member empties the form and says so");
        });
})

FAULT_ROW("staff/update", "roster/updateStaff.php", [](FaultBench &b) -> std::optional<FaultRun> {
    // The member's record as the server lists it seeds the edit page; an empty record skips the
    // row.
    const QJsonObject joan = staffNamed(b, "Joan Baker");
    auto *home = new QLabel("staff");
    auto *page = joan.isEmpty() ? nullptr : b.push(home, new UpdateAttendanceStaff(b.ctx, joan));
    if (!page)
        return std::nullopt;
    Navigator *nav = &b.nav;
    const FaultBench *bench = &b;
    // The page submits the member unchanged; a failure leaves it on top, a success pops back to
    // the label.
    return formRun(
        b, [page] { QTest::mouseClick(page->updateButton(), Qt::LeftButton); }, [nav, page] { return nav->current() == page; },
        [nav, home, bench] {
            return FaultBench::expect(nav->current() == home && bench->messages() == QStringList{"Staff Updated Successfully"},
                                      "an accepted edit closes the page and says so");
        });
})

FAULT_ROW("records/list", "roster/getRoster.php", [](FaultBench &b) -> std::optional<FaultRun> {
    auto *records = b.show(new AttendanceRecordsList(b.ctx));
    // The row needs the submit button that starts the read.
    if (!records || !records->submitButton())
        return std::nullopt;
    const FaultBench *bench = &b;
    return FaultRun{
        .act = [records] { submitDemoWeek(records); },
        .check =
            [records, bench](FaultKind kind) -> QString {
                if (!bench->messages().isEmpty())
                    return "shown: " + bench->messages().join(" | ");
                if (!records->cards())
                    return "the records must be shown once the read has ended";
                // The demo week holds 30 shifts; a failed read shows none and totals of nothing.
                const int wanted = kind == FaultKind::InvalidUtf8 ? 30 : 0;
                if (records->cards()->count() != wanted)
                    return QStringLiteral("%1 records, not %2").arg(records->cards()->count()).arg(wanted);
                // Example: with no records the label must read "Total Working Shifts: 0", and then
                // the hours label must read zero as well.
                const QString shifts = QStringLiteral("Total Working Shifts: %1").arg(wanted);
                // The hours total is checked only for an empty result; under a bad byte only the
                // shift count is compared.
                return FaultBench::expect(records->shiftsLabel()->text() == shifts
                                              && (wanted > 0 || records->hoursLabel()->text() == "Total Working Hours: 00:00:00"),
                                          "totals: " + records->shiftsLabel()->text() + " / " + records->hoursLabel()->text());
            },
        .utf8After = "\"Name\":\"",
        .bigReply = true,
    };
})

FAULT_ROW("records/staff", "roster/getStaff.php", [](FaultBench &b) -> std::optional<FaultRun> {
    if (!b.show(new QLabel("attendance")))
        return std::nullopt;
    // Shared between act and check: act stores the new screen, and the guarded pointer becomes
    // null if that screen is deleted.
    auto opened = std::make_shared<QPointer<AttendanceRecordsList>>();
    const AccountContext ctx = b.ctx;
    const FaultBench *bench = &b;
    return FaultRun{
        .act = b.pushing<AttendanceRecordsList>([ctx] { return new AttendanceRecordsList(ctx); }, opened),
        .check =
            [opened, bench](FaultKind kind) -> QString {
                AttendanceRecordsList *records = *opened;
                // The screen shows whatever became of its staff.
                if (!records || !records->submitButton() || !records->submitButton()->isVisible())
                    return "the records screen must show";
                if (!bench->messages().isEmpty())
                    return "shown: " + bench->messages().join(" | ");
                // A bad byte still offers members in the selector; every failing kind leaves the
                // selector empty.
                const int staff = records->staffSelector()->count();
                return FaultBench::expect(kind == FaultKind::InvalidUtf8 ? staff > 0 : staff == 0,
                                          QStringLiteral("%1 staff offered").arg(staff));
            },
    };
})

FAULT_ROW("records/photos", "roster/getAttendanceImgs.php", [](FaultBench &b) -> std::optional<FaultRun> {
    auto *records = b.show(new AttendanceRecordsList(b.ctx));
    if (!records || !records->submitButton())
        return std::nullopt;
    // The week is loaded once without a fault, so the cards exist before the photo request is
    // tried.
    submitDemoWeek(records);
    if (!b.settle() || !records->cards())
        return std::nullopt;
    // A shift of the week that has its clock photos.
    int row = -1;
    // Each record's clock photos are asked of the server directly until one has any; every probe
    // is a separate request outside the client.
    for (int r = 0; r < records->records().size() && row < 0; ++r) {
        const QString job = records->records().at(r).value("jobNumber").toString();
        const QJsonObject photos = b.server.post("roster/getAttendanceImgs.php",
                                                 b.session() + StandinProcess::Fields{{"action", "DATE"}, {"jobNumber", job}});
        if (!photos.value("accData").toArray().isEmpty())
            row = r;
    }
    // No shift of the week has photos, so nothing could show a bad byte; the row is skipped.
    if (row < 0)
        return std::nullopt;
    CardList *cards = records->cards();
    Navigator *nav = &b.nav;
    const FaultBench *bench = &b;
    return FaultRun{
        .act = [cards, row] { QTest::mouseClick(cards->viewport(), Qt::LeftButton, {}, cards->buttonRect(row, "photos").center()); },
        .check =
            [nav, bench](FaultKind kind) -> QString {
                if (!bench->messages().isEmpty())
                    return "shown: " + bench->messages().join(" | ");
                auto *dialog = qobject_cast<AttendanceImagesDialog *>(nav->topDialog());
                // No time-out: the dialog waits for the answer.
                if (kind == FaultKind::Timeout)
                    return FaultBench::expect(!dialog, "the dialog opens only when the answer has come");
                if (!dialog)
                    return "the photos dialog must open";
                // An empty photo list means the dialog's "No images found." text; the message
                // names whichever case was seen.
                const bool some = !dialog->photos().isEmpty();
                return FaultBench::expect(kind == FaultKind::InvalidUtf8 ? some : !some,
                                          some ? "photos shown" : "\"No images found.\" shown");
            },
        .done = [nav] { return qobject_cast<AttendanceImagesDialog *>(nav->topDialog()) != nullptr; },
        .utf8After = "\"data\":\"",
        .noTimeout = true,
    };
})

FAULT_ROW("report/read", "roster/getReportData.php", [](FaultBench &b) -> std::optional<FaultRun> {
    // The report screen is shown and settled once before the range is applied under the fault.
    auto *report = b.show(new WeeklyReport(b.ctx));
    if (!report)
        return std::nullopt;
    const FaultBench *bench = &b;
    return FaultRun{
        .act = [report] { report->useRange(QDate(2025, 1, 6), QDate(2025, 1, 12)); },
        .check =
            [report, bench](FaultKind kind) -> QString {
                if (!bench->messages().isEmpty())
                    return "shown: " + bench->messages().join(" | ");
                // The heads of the picked week stay: the name, seven days, the total and the pay.
                if (!report->model() || report->model()->columnCount() != 10)
                    return "the week's ten columns must stay";
                // Example: a bad byte must still give at least one staff row; a refusal or a
                // time-out gives none.
                const int rows = int(report->rows().size());
                return FaultBench::expect(kind == FaultKind::InvalidUtf8 ? rows > 0 : rows == 0,
                                          QStringLiteral("%1 rows shown").arg(rows));
            },
        .utf8After = "\"Name\":\"",
        .bigReply = true,
    };
})
