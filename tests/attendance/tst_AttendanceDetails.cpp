// The details dialogs of devices and locations (enable and disable, the pages
// pushed over them) and what the device and location forms send.
#include "AttendanceFixture.h"

#include "BottomBar.h"
#include "OverlayDialog.h"
#include "ScreenLoader.h"
#include "ValidatedField.h"
#include "screens/macOs/attendance_screens/devices/AddNewDevice.h"
#include "screens/macOs/attendance_screens/devices/AddNewLocation.h"
#include "screens/macOs/attendance_screens/devices/AttendanceLocationList.h"
#include "screens/macOs/attendance_screens/devices/DeviceForm.h"
#include "screens/macOs/attendance_screens/devices/DeviceListScreen.h"
#include "screens/macOs/attendance_screens/devices/MapPage.h"
#include "screens/macOs/attendance_screens/devices/UpdateAttendanceDevice.h"
#include "screens/macOs/attendance_screens/devices/updateLocationDetails.h"
#include "screens/macOs/attendance_screens/shifts/AddNewShift.h"
#include "widgets/DetailsTable.h"

#include <QCheckBox>
#include <QComboBox>
#include <QJsonArray>
#include <QtTest>

using Fields = StandinProcess::Fields;

namespace {
// Returns nullptr when there is no dialog as well as when it holds no button of that object name,
// so a missing dialog or button reaches the caller's check as null instead of crashing here.
QPushButton *dialogButton(OverlayDialog *dialog, const QString &name)
{
    return dialog ? dialog->findChild<QPushButton *>(name) : nullptr;
}

void choose(QComboBox *box, const QString &label)
{
    // findText matches the whole label, so a label that is not offered gives -1 and fails the
    // check below.
    const int i = box->findText(label);
    // A failed QVERIFY2 here returns only from this helper. The test is already marked failed, but
    // the caller keeps running.
    QVERIFY2(i >= 0, qPrintable(label));
    box->setCurrentIndex(i);
    // setCurrentIndex does not emit activated, which Qt sends only for choices made by the user,
    // so it is emitted by hand to imitate a real pick.
    emit box->activated(i);
}

QStringList titles(AttendanceListScreen *list)
{
    QStringList out;
    // The loop re-reads cards() on each pass. When the list has no cards yet, the result is empty,
    // and because titles are in row order, indexOf on the result gives the row.
    for (int row = 0; list->cards() && row < list->cards()->count(); ++row)
        out << list->cards()->card(row).title;
    return out;
}
} // namespace

class TestAttendanceDetails : public QObject
{
    Q_OBJECT

    AttendanceFixture f;

    // Taps the card titled `title` and answers the dialog it opened.
    OverlayDialog *tap(AttendanceListScreen *list, const QString &title)
    {
        // With duplicate titles, indexOf picks the first row.
        const int row = int(titles(list).indexOf(title));
        if (row < 0)
            return nullptr;
        CardList *cards = list->cards();
        // Clicks a point 60 px right and 18 px down from the card's top-left corner, which is
        // inside the card.
        QTest::mouseClick(cards->viewport(), Qt::LeftButton, {}, cards->cardRect(row).topLeft() + QPoint(60, 18));
        // This is whatever dialog is on top after the click, so it can be nullptr or a dialog that
        // was already open.
        return f.nav->topDialog();
    }
    DeviceForm *addDeviceForm()
    {
        auto *page = new AddNewDevice(f.demo.ctx);
        f.nav->push(page);
        DeviceForm *form = page->form();
        (void)QTest::qWaitFor([form] { return form->locationSelector()->count() > 0; });
        return form;
    }

private slots:
    void initTestCase() { QVERIFY(f.start()); }
    void init()
    {
        // Each test starts from the demo server's reset data and a stack holding only a blank
        // widget.
        QVERIFY(f.demo.server.reset());
        f.nav->replaceStack(new QWidget);
        // Bars left by a previous test are hidden so their messages are not taken for this test's.
        for (BottomBar *bar : f.window.findChildren<BottomBar *>())
            bar->hide();
    }

    void aDisabledDeviceMovesToTheOtherList()
    {
        // Tab 2 holds the device list. Rows 0 and 3 of the details table are expected to show the
        // name and the time zone.
        auto *list = f.openTab<DeviceListScreen>(2);
        QVERIFY(list);
        QVERIFY(titles(list).contains("Counter"));
        OverlayDialog *dialog = tap(list, "Counter");
        QVERIFY(dialog);
        auto *table = dialog->findChild<DetailsTable *>();
        QVERIFY(table);
        QCOMPARE(table->valueAt(0), QString("Counter"));
        QCOMPARE(table->valueAt(3), QString("America/Los_Angeles"));
        // The dialog of an enabled device has only a disable button.
        QVERIFY(!dialogButton(dialog, "enableButton"));
        // A refusal leaves the dialog open and the list as it was.
        QVERIFY(f.demo.server.setFault("roster/enableDisableDevice.php", {{"setKey", "status"}, {"value", "false"}, {"once", "1"}}));
        QPushButton *disable = dialogButton(dialog, "disableButton");
        VERIFY_CLICKABLE(disable);
        AttendanceFixture::click(disable);
        // The first press meets the one-time fault and gets a false status.
        QTRY_COMPARE(f.sent("roster/enableDisableDevice.php").size(), 1);
        // The 200 ms wait gives a wrongly handled refusal time to close the dialog or reload the
        // list. Exactly one list read, the initial load, shows that no reload happened.
        QTest::qWait(200);
        QCOMPARE(f.nav->topDialog(), dialog);
        QCOMPARE(f.sent("roster/listAllDevices.php").size(), 1);

        // The fault was set for one reply only, so this press succeeds.
        AttendanceFixture::click(disable);
        QTRY_VERIFY(!f.nav->topDialog());
        const Fields sent = f.sent("roster/enableDisableDevice.php").last();
        // Keys are compared in order, not as a set.
        QCOMPARE(AttendanceFixture::keys(sent), (QStringList{"userNum", "accNum", "token", "deviceNum", "udid", "status"}));
        QCOMPARE(AttendanceFixture::value(sent, "deviceNum"), QString("100103"));
        // Disabling sends status "1"; enabling, further down, sends "0".
        QCOMPARE(AttendanceFixture::value(sent, "status"), QString("1"));
        QTRY_VERIFY(list->cards());
        QVERIFY(!titles(list).contains("Counter"));

        // Switches the list to the disabled devices, where Counter now appears.
        AttendanceFixture::click(list->disabledButton());
        QTRY_VERIFY(list->cards());
        dialog = tap(list, "Counter");
        QVERIFY(dialog);
        QPushButton *enable = dialogButton(dialog, "enableButton");
        VERIFY_CLICKABLE(enable);
        AttendanceFixture::click(enable);
        QTRY_VERIFY(!f.nav->topDialog());
        QCOMPARE(AttendanceFixture::value(f.sent("roster/enableDisableDevice.php").last(), "status"), QString("0"));
        QTRY_VERIFY(list->cards());
        // After enabling, Counter leaves the disabled list too.
        QVERIFY(!titles(list).contains("Counter"));
    }

    void aDialogClosedWhileItsChangeIsOnItsWayStillMovesTheRecord()
    {
        auto *list = f.openTab<AttendanceLocationList>(3);
        QVERIFY(list);
        OverlayDialog *dialog = tap(list, "Name : Shop Floor");
        QVERIFY(dialog);
        // The 500 ms delay keeps the reply in flight while the dialog is closed on the next lines.
        QVERIFY(f.demo.server.setFault("roster/enableDisableLocation.php", {{"delayMs", "500"}}));
        AttendanceFixture::click(dialogButton(dialog, "disableButton"));
        dialog->reject();
        // Two location reads, the initial load and one more, show that the list reloaded after the
        // reply even though its dialog was gone.
        QTRY_VERIFY(f.sent("roster/getAttendanceLocations.php").size() == 2 && list->cards());
        QVERIFY(!titles(list).contains("Name : Shop Floor"));
        // Back as it was, for the other tests.
        f.demo.server.post("roster/enableDisableLocation.php",
                           {{"userNum", f.demo.ctx.userNum}, {"accNum", "1001"}, {"token", f.demo.ctx.token},
                            {"locationID", "2"}, {"udid", "test-udid"}, {"status", "0"}});
    }

    void pagesOverADialogBringItBack()
    {
        struct Case { int tab; QString card; QString button; bool reloads; QString pageTitle; };
        const QList<Case> cases = {
            {2, "Turnstile", "editDevice", true, "Edit Device"},
            {3, "Name : Main Warehouse", "editDetails", true, "Update Location"},
            {3, "Name : Main Warehouse", "editOnMap", false, "Map Location"},
        };
        // All cases run in one test function, so init() runs only once. The server is reset here
        // so each case starts from the same data.
        for (const Case &c : cases) {
            QVERIFY(f.demo.server.reset());
            // The base list type serves both tabs: 2 for devices and 3 for locations.
            auto *list = f.openTab<AttendanceListScreen>(c.tab);
            QVERIFY(list);
            OverlayDialog *dialog = tap(list, c.card);
            QVERIFY(dialog);
            QPushButton *button = dialogButton(dialog, c.button);
            VERIFY_CLICKABLE(button);
            AttendanceFixture::click(button);
            // Depth 2 means the page was pushed over the list, while the dialog stays beneath it.
            QCOMPARE(f.nav->depth(), 2);
            auto *page = qobject_cast<MainScreenFrame *>(f.nav->current());
            QVERIFY(page);
            QCOMPARE(page->title(), c.pageTitle);
            QVERIFY(AttendanceFixture::settled(page));
            const QString script = c.tab == 2 ? "roster/listAllDevices.php" : "roster/getAttendanceLocations.php";
            // Reads are counted after the page has settled, so only reads caused by going back are
            // compared.
            const int reads = int(f.sent(script).size());
            AttendanceFixture::click(page->backArrow());
            QTRY_COMPARE(f.nav->depth(), 1);
            QCOMPARE(f.nav->topDialog(), dialog);
            QVERIFY(dialog->isVisible());
            // The wait lets a late, unexpected reload arrive. For the map case, which must not
            // reload, the compare then catches it.
            QTest::qWait(300);
            QTRY_COMPARE(int(f.sent(script).size()), reads + (c.reloads ? 1 : 0));
            // The dialog is closed so the next case opens its own.
            dialog->reject();
        }
    }

    void theMapNeedsBothCoordinates()
    {
        // Rows the server would never make: coordinates that do not read as numbers.
        const QJsonObject bad = f.demo.server.upsert(
            "attendance_locations",
            {{"accNum", 1001}, {"placeName", "Nowhere"}, {"latitude", "north"}, {"longitude", "-122.6"}, {"accuracy", "5"}, {"status", "0"}});
        // The upsert's own status shows that the bad row was stored.
        QVERIFY(bad.value("status").toBool());
        auto *list = f.openTab<AttendanceLocationList>(3);
        QVERIFY(list);
        OverlayDialog *dialog = tap(list, "Name : Nowhere");
        QVERIFY(dialog);
        AttendanceFixture::click(dialogButton(dialog, "editOnMap"));
        // Because "north" is not a number, pressing the map button pushes nothing and the dialog
        // stays on top.
        QCOMPARE(f.nav->depth(), 1);
        QCOMPARE(f.nav->topDialog(), dialog);
        // openMap refuses an empty longitude, and also "1e999", which overflows the number type.
        QVERIFY(!list->openMap({{"latitude", "45.1"}, {"longitude", ""}}));
        QVERIFY(!list->openMap({{"latitude", "1e999"}, {"longitude", "2"}}));
        // Blanks around the text and a leading plus sign are accepted.
        QVERIFY(list->openMap({{"latitude", " -45.1 "}, {"longitude", "+170"}}));
        QCOMPARE(f.nav->depth(), 2);
        QVERIFY(qobject_cast<MapPage *>(f.nav->current()));
        // Closed, so its map asks the tile server for nothing more.
        f.nav->pop();
    }

    void theLocationEditPageSendsNothing()
    {
        auto *page = new updateLocationDetails(f.demo.ctx, {{"placeName", "Main Warehouse"}, {"latitude", "45.5"},
                                                            {"longitude", "-122.6"}, {"accuracy", "150"}, {"locationID", "1"}});
        f.nav->push(page);
        QVERIFY(AttendanceFixture::settled(page));
        // The request count is taken after the page settles, so only the presses below could
        // change it.
        const qsizetype requests = f.sent(QString()).size();
        const int depth = f.nav->depth();
        QCOMPARE(page->fields()->latitudeField()->text(), QString("45.5"));
        page->fields()->latitudeField()->setText("");
        VERIFY_CLICKABLE(page->updateButton());
        AttendanceFixture::click(page->updateButton());
        QCOMPARE(page->fields()->latitudeField()->message(), QString("Please enter a latitude value"));
        // A failed field check shows its message on the field and no bar.
        QVERIFY(!BottomBar::current(page));
        page->fields()->latitudeField()->setText("45.6");
        AttendanceFixture::click(page->updateButton());
        QVERIFY(BottomBar::current(page));
        // A valid press only shows this bar. No request goes out and the page stays.
        QCOMPARE(BottomBar::current(page)->text(), QString("Updating Location... in next version"));
        QTest::qWait(200);
        QCOMPARE(f.nav->depth(), depth); // the page stays open
        QCOMPARE(f.sent(QString()).size(), requests);
    }

    void theDeviceFormAsksForALocationThenAShift()
    {
        DeviceForm *form = addDeviceForm();
        form->nameField()->setText("Kiosk");
        form->emailField()->setText("kiosk@dovrelant.test");
        form->numberField()->setText("0042");
        AttendanceFixture::click(form->submitButton());
        // The text fields are filled, so the first failing check is the location and then the
        // shift. Neither press sends anything.
        QCOMPARE(BottomBar::current(form)->text(), QString("Please select a location."));
        choose(form->locationSelector(), "Shop Floor");
        AttendanceFixture::click(form->submitButton());
        QCOMPARE(BottomBar::current(form)->text(), QString("Please select a Shift"));
        QVERIFY(f.sent("roster/addNewDevice.php").isEmpty());

        choose(form->shiftSelector(), "Evening");
        QVERIFY(!form->requiredBox()->isChecked());
        AttendanceFixture::click(form->submitButton());
        QTRY_VERIFY(BottomBar::current(form) && BottomBar::current(form)->text() == "Device Added Successfully");
        const Fields sent = f.sent("roster/addNewDevice.php").last();
        QCOMPARE(AttendanceFixture::keys(sent),
                 (QStringList{"userNum", "accNum", "token", "udid", "deviceNum", "deviceEmail", "deviceName", "locationReq",
                              "locationID", "def_shiftID"}));
        QCOMPARE(AttendanceFixture::value(sent, "deviceNum"), QString("0042"));
        // The unticked location box is sent as "0".
        QCOMPARE(AttendanceFixture::value(sent, "locationReq"), QString("0"));
        QCOMPARE(AttendanceFixture::value(sent, "locationID"), QString("2"));
        // In the demo data, "Shop Floor" and "Evening" both have ID 2.
        QCOMPARE(AttendanceFixture::value(sent, "def_shiftID"), QString("2"));
        // Reset: the texts go, the choices stay; a second press stops at the checks.
        QCOMPARE(form->locationSelector()->currentText(), QString("Shop Floor"));
        QCOMPARE(form->shiftSelector()->currentText(), QString("Evening"));
        AttendanceFixture::click(form->submitButton());
        // After success the three texts are empty, so every field check fails and no second
        // request is made.
        QCOMPARE(form->nameField()->message(), QString("Please enter a name"));
        QCOMPARE(form->emailField()->message(), QString("Please enter an email address"));
        QCOMPARE(form->numberField()->message(), QString("Please enter a device number"));
        QCOMPARE(f.sent("roster/addNewDevice.php").size(), 1);
    }

    void theEditFormKeepsAShiftNoLongerActive()
    {
        // The disabled shift "Night" (4) is not offered; the record keeps it.
        const QJsonObject record = {{"deviceNum", "100105"}, {"deviceName", "Gatehouse"}, {"deviceEmail", "depot@dovrelant.test"},
                                    {"def_shiftID", "4"}, {"locationID", "1"}, {"locationReq", "yes"}, {"status", "1"}};
        auto *page = new UpdateAttendanceDevice(record, f.demo.ctx);
        f.nav->push(page);
        QTRY_VERIFY(page->form());
        DeviceForm *form = page->form();
        QCOMPARE(form->numberField()->text(), QString("100105"));
        // Shift 4 is not among the offered items, so nothing is selected and the placeholder
        // shows.
        QCOMPARE(form->shiftSelector()->currentIndex(), -1);
        QCOMPARE(form->shiftSelector()->placeholderText(), QString("Select Shift"));
        QCOMPARE(form->locationSelector()->currentText(), QString("Main Warehouse"));
        QVERIFY(!form->requiredBox()->isChecked()); // only the text "1" ticks it
        // The 500 reply stops the update from applying. The test only checks what was sent.
        QVERIFY(f.demo.server.setFault("roster/updateAttendanceDevice.php", {{"status", "500"}}));
        VERIFY_CLICKABLE(form->submitButton());
        AttendanceFixture::click(form->submitButton());
        QTRY_COMPARE(f.sent("roster/updateAttendanceDevice.php").size(), 1);
        const Fields sent = f.sent("roster/updateAttendanceDevice.php").last();
        QCOMPARE(AttendanceFixture::keys(sent),
                 (QStringList{"userNum", "accNum", "token", "udid", "deviceNum", "deviceEmail", "deviceName", "locationReq",
                              "locationID", "def_shiftID"}));
        // The kept shift ID still goes out even though no item shows it.
        QCOMPARE(AttendanceFixture::value(sent, "def_shiftID"), QString("4"));
        QCOMPARE(AttendanceFixture::value(sent, "locationReq"), QString("0"));
    }

    void formsSendTrimmedValuesInOrder()
    {
        auto *shift = new AddNewShift(f.demo.ctx);
        f.nav->push(shift);
        QVERIFY(AttendanceFixture::settled(shift));
        // A name of only spaces passes the form's check, is trimmed to empty when sent, and is
        // refused by the server.
        shift->nameField()->setText("   ");
        AttendanceFixture::click(shift->addButton());
        // Spaces only pass the checks, go out empty and come back refused.
        QTRY_VERIFY(BottomBar::current(shift));
        QCOMPARE(BottomBar::current(shift)->text(), QString("The shift name is empty"));
        QCOMPARE(AttendanceFixture::keys(f.sent("roster/addNewShift.php").last()),
                 (QStringList{"userNum", "accNum", "token", "udid", "shiftname"}));
        QCOMPARE(AttendanceFixture::value(f.sent("roster/addNewShift.php").last(), "shiftname"), QString());

        auto *location = new AddNewLocation(f.demo.ctx);
        f.nav->push(location);
        QVERIFY(AttendanceFixture::settled(location));
        // Values go in the order name, latitude, longitude, radius. Each is sent trimmed.
        location->fields()->setValues({" Cellar Door ", " 45.52 ", "-122.6 ", "25.5"});
        AttendanceFixture::click(location->addButton());
        QTRY_VERIFY(BottomBar::current(location) && BottomBar::current(location)->text() == "Location Added Successfully");
        const Fields sent = f.sent("roster/addNewLocation.php").last();
        QCOMPARE(AttendanceFixture::keys(sent),
                 (QStringList{"userNum", "accNum", "token", "udid", "placeName", "latitude", "longitude", "accuracy"}));
        QCOMPARE(AttendanceFixture::value(sent, "placeName"), QString("Cellar Door"));
        QCOMPARE(AttendanceFixture::value(sent, "latitude"), QString("45.52"));
        QCOMPARE(AttendanceFixture::value(sent, "longitude"), QString("-122.6"));
        // After success the form clears its name field.
        QCOMPARE(location->fields()->nameField()->text(), QString());
        // The bar stays longer than the usual four seconds, and then goes.
        // Timed from when it was seen to when it went, which a busy machine
        // can only lengthen.
        QElapsedTimer seen;
        seen.start();
        QPointer<BottomBar> bar = BottomBar::current(location);
        qint64 goneAfterMs = -1;
        // The time is taken when the bar is destroyed, so it measures from when the bar was seen
        // until it went.
        connect(bar, &QObject::destroyed, this, [&] { goneAfterMs = seen.elapsed(); });
        // Waits up to 30 s for the bar to go.
        QTRY_VERIFY_WITH_TIMEOUT(goneAfterMs >= 0, 30000);
        QVERIFY2(goneAfterMs > BottomBar::defaultDurationMs, qPrintable(QString::number(goneAfterMs)));
    }
};

// The class is declared in this file, so its moc output is included here for Q_OBJECT.
QTEST_MAIN(TestAttendanceDetails)
#include "tst_AttendanceDetails.moc"
