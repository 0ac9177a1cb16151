// Staff attendance's requests: the shift, device and location lists, the
// forms that add shifts, devices and locations and edit devices, the device
// forms' own reads of the active shifts and locations, and enabling or
// disabling a device or a location from its details dialog.
#include "FaultRow.h"

#include "BottomBar.h"
#include "Navigator.h"
#include "OverlayDialog.h"
#include "ValidatedField.h"
#include "screens/macOs/attendance_screens/devices/AddNewDevice.h"
#include "screens/macOs/attendance_screens/devices/AddNewLocation.h"
#include "screens/macOs/attendance_screens/devices/AttendanceLocationList.h"
#include "screens/macOs/attendance_screens/devices/DeviceForm.h"
#include "screens/macOs/attendance_screens/devices/DeviceListScreen.h"
#include "screens/macOs/attendance_screens/devices/UpdateAttendanceDevice.h"
#include "screens/macOs/attendance_screens/shifts/AddNewShift.h"
#include "screens/macOs/attendance_screens/shifts/ShiftsList.h"

#include <QComboBox>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

int serial = 0; // the server keeps what a reset or a bad byte let through: names stay unique

// A list read again under a fault: a failure empties it without a word; a
// reply with an odd byte shows every row.
FaultRun listRun(FaultBench &b, AttendanceListScreen *list)
{
    const int rows = list->cards() ? list->cards()->count() : -1;
    const FaultBench *bench = &b;
    return FaultRun{
        .act = [list] { QTest::mouseClick(list->activeButton(), Qt::LeftButton); },
        .check =
            [list, rows, bench](FaultKind kind) -> QString {
                if (!list->cards())
                    return "the list must be shown once the read has ended";
                if (!bench->messages().isEmpty())
                    return "a list read shows no message, yet shows " + bench->messages().join(" | ");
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
                if (kind == FaultKind::InvalidUtf8)
                    return succeeded();
                const QStringList wanted = kind == FaultKind::StatusFalse ? QStringList{"null"} : QStringList{};
                if (bench->messages() != wanted)
                    return "shown: " + bench->messages().join(" | ");
                return FaultBench::expect(unchanged(), "the form must stay as it was");
            },
    };
}

// Enabling or disabling from a details dialog under a fault: the dialog stays,
// nothing is shown; with an odd byte the change is taken and the dialog closes.
FaultRun statusRun(FaultBench &b, OverlayDialog *dialog)
{
    auto *button = dialog ? dialog->findChild<QPushButton *>("disableButton") : nullptr;
    QPointer<OverlayDialog> open(dialog);
    const FaultBench *bench = &b;
    return FaultRun{
        .act = [button] { QTest::mouseClick(button, Qt::LeftButton); },
        .check =
            [open, bench](FaultKind kind) -> QString {
                if (!bench->messages().isEmpty())
                    return "shown: " + bench->messages().join(" | ");
                if (kind == FaultKind::InvalidUtf8)
                    return FaultBench::expect(!open, "a change taken closes the dialog");
                return FaultBench::expect(open && open->isVisible(), "the details dialog must stay open");
            },
    };
}

template<class T> T *listShown(FaultBench &b, T *list)
{
    return b.show(list) && list->cards() ? list : nullptr;
}

// The first card titled `title`, tapped: its details dialog.
OverlayDialog *openDetails(FaultBench &b, AttendanceListScreen *list, const QString &title)
{
    for (int row = 0; row < list->cards()->count(); ++row)
        if (list->cards()->card(row).title == title) {
            QTest::mouseClick(list->cards()->viewport(), Qt::LeftButton, {},
                              list->cards()->cardRect(row).topLeft() + QPoint(60, 18));
            return b.nav.topDialog();
        }
    return nullptr;
}

void choose(QComboBox *box, const QString &label)
{
    const int i = box->findText(label);
    box->setCurrentIndex(i);
    emit box->activated(i);
}

} // namespace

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
    auto *page = b.push(new QLabel("shifts"), new AddNewShift(b.ctx));
    if (!page)
        return std::nullopt;
    const int n = ++serial;
    const QString name = QStringLiteral("Probe Shift ") + QChar(u'A' + n % 26) + QChar(u'a' + n / 26 % 26);
    const FaultBench *bench = &b;
    return formRun(
        b,
        [page, name] {
            page->nameField()->setText(name);
            QTest::mouseClick(page->addButton(), Qt::LeftButton);
        },
        [page, name] { return page->nameField()->text() == name; },
        [page, bench] {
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
    if (!page || !QTest::qWaitFor([page] { return page->form()->locationSelector()->count() > 0; }))
        return std::nullopt;
    DeviceForm *form = page->form();
    choose(form->shiftSelector(), "Morning");
    choose(form->locationSelector(), "Main Warehouse");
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
    QJsonObject device;
    for (const QJsonValue &v : b.server.post("roster/listAllDevices.php", b.session() + StandinProcess::Fields{{"status", "0"}})
                                   .value("accData")
                                   .toArray())
        if (device.isEmpty())
            device = v.toObject();
    auto *home = new QLabel("devices");
    auto *page = b.push(home, new UpdateAttendanceDevice(device, b.ctx));
    if (device.isEmpty() || !page || !page->form())
        return std::nullopt;
    DeviceForm *form = page->form();
    Navigator *nav = &b.nav;
    const FaultBench *bench = &b;
    return formRun(
        b, [form] { QTest::mouseClick(form->submitButton(), Qt::LeftButton); }, [nav, page] { return nav->current() == page; },
        [nav, home, bench] {
            return FaultBench::expect(nav->current() == home && bench->messages() == QStringList{"Device Updated Successfully"},
                                      "an accepted edit closes the page and says so");
        });
})

FAULT_ROW("attendance/device form shifts", "roster/getShifts.php", [](FaultBench &b) -> std::optional<FaultRun> {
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
                // The locations are read after the shifts, whatever became of them.
                if (page->form()->locationSelector()->count() == 0)
                    return "the locations must still be offered";
                const int shifts = page->form()->shiftSelector()->count();
                return FaultBench::expect(kind == FaultKind::InvalidUtf8 ? shifts > 0 : shifts == 0,
                                          QStringLiteral("%1 shifts offered").arg(shifts));
            },
    };
})

FAULT_ROW("attendance/device form locations", "roster/getAttendanceLocations.php",
          [](FaultBench &b) -> std::optional<FaultRun> {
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
                          if (page->form()->shiftSelector()->count() == 0)
                              return "the shifts read before must still be offered";
                          const int places = page->form()->locationSelector()->count();
                          return FaultBench::expect(kind == FaultKind::InvalidUtf8 ? places > 0 : places == 0,
                                                    QStringLiteral("%1 locations offered").arg(places));
                      },
              };
          })

FAULT_ROW("attendance/disable device", "roster/enableDisableDevice.php", [](FaultBench &b) -> std::optional<FaultRun> {
    // A reset or an odd byte lets the change through: each run starts from the device active.
    b.server.post("roster/enableDisableDevice.php", b.session() + StandinProcess::Fields{{"deviceNum", "100101"}, {"status", "0"}});
    auto *list = listShown(b, new DeviceListScreen(b.ctx));
    OverlayDialog *dialog = list ? openDetails(b, list, "Turnstile") : nullptr;
    return dialog ? std::optional(statusRun(b, dialog)) : std::nullopt;
})

FAULT_ROW("attendance/disable location", "roster/enableDisableLocation.php", [](FaultBench &b) -> std::optional<FaultRun> {
    b.server.post("roster/enableDisableLocation.php", b.session() + StandinProcess::Fields{{"locationID", "1"}, {"status", "0"}});
    auto *list = listShown(b, new AttendanceLocationList(b.ctx));
    OverlayDialog *dialog = list ? openDetails(b, list, "Name : Main Warehouse") : nullptr;
    return dialog ? std::optional(statusRun(b, dialog)) : std::nullopt;
})
