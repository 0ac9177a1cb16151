// A new user's roads through attendance, by clicks and typing from the rail:
// the set-up (a shift, a location and a device tied to both are added, each is
// found in its active list, the device is disabled and found under the
// disabled devices, and a number already taken brings the server's reason),
// and a week of work (a staff member added with a wage and given a photo,
// shifts clocked for the week, seen with their lengths and photos, and the
// week's hours and pay read in the report against a sum worked by hand).
#include "AttendanceFixture.h"

#include "BottomBar.h"
#include "OverlayDialog.h"
#include "ImagePicker.h"
#include "NetworkImage.h"
#include "ScreenLoader.h"
#include "ValidatedField.h"
#include "screens/macOs/attendance_screens/AttendanceListScreen.h"
#include "screens/macOs/attendance_screens/devices/AddNewDevice.h"
#include "screens/macOs/attendance_screens/devices/AddNewLocation.h"
#include "screens/macOs/attendance_screens/devices/DeviceForm.h"
#include "screens/macOs/attendance_screens/records/AttendanceImagesDialog.h"
#include "widgets/PhotoGrid.h"
#include "screens/macOs/attendance_screens/records/AttendanceRecordsList.h"
#include "screens/macOs/attendance_screens/report/DraggableTableView.h"
#include "screens/macOs/attendance_screens/report/WeeklyReport.h"
#include "screens/macOs/attendance_screens/report/WeeklyReportModel.h"
#include "screens/macOs/attendance_screens/shifts/AddNewShift.h"
#include "screens/macOs/attendance_screens/staff/AddNewAttendanceStaff.h"
#include "screens/macOs/attendance_screens/staff/AttendanceStaffListActivity.h"
#include "screens/macOs/attendance_screens/staff/StaffFields.h"
#include "screens/macOs/attendance_screens/staff/StaffHomePage.h"
#include "widgets/DatePickerDialog.h"
#include "widgets/DateRangeDialog.h"
#include "widgets/SideNaviGation.h"

#include <QAbstractItemView>
#include <QBuffer>
#include <QImage>
#include <QJsonDocument>
#include <QLabel>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QtTest>

namespace {
// Returns the card titles in row order. The loop checks for a null list and for cards that have
// not loaded yet before reading the count, so both cases give an empty list.
QStringList titles(AttendanceListScreen *list)
{
    QStringList out;
    for (int row = 0; list && list->cards() && row < list->cards()->count(); ++row)
        out << list->cards()->card(row).title;
    return out;
}

// The edit is focused first so the key clicks go where a user's typing would. The text is appended
// to whatever the field already holds.
void type(ValidatedField *field, const QString &text)
{
    field->edit()->setFocus();
    QTest::keyClicks(field->edit(), text);
}

// Returns the bottom bar's text for the widget, or an empty string when no bar shows, so
// QTRY_COMPARE can poll for a message.
QString barText(const QWidget *w)
{
    BottomBar *bar = BottomBar::current(w);
    return bar ? bar->text() : QString();
}

// Clicks the first tab with the label and returns true only if that tab became current. Returns
// false when no tab has the label.
bool clickTab(QTabBar *bar, const QString &label)
{
    for (int i = 0; i < bar->count(); ++i)
        if (bar->tabText(i) == label) {
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
            return bar->currentIndex() == i;
        }
    return false;
}

QStringList lineTexts(const Card &card)
{
    QStringList out;
    for (const auto &line : card.lines)
        out << line.text;
    return out;
}
} // namespace

class TestAttendanceRoad : public QObject
{
    Q_OBJECT

    AttendanceFixture f;

    // Unlike clickTab, this clicks every tab with the label. It then returns the current page as a
    // list once its cards appear, or null if the page is not a list or the wait times out at
    // qWaitFor's default.
    AttendanceListScreen *showTab(const QString &label)
    {
        AttendanceHomePage *hub = f.hub();
        QTabBar *bar = hub->tabBar();
        for (int i = 0; i < bar->count(); ++i)
            if (bar->tabText(i) == label)
                QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
        auto *list = qobject_cast<AttendanceListScreen *>(hub->currentPage());
        if (!list || !QTest::qWaitFor([list] { return list->cards() != nullptr; }))
            return nullptr;
        return list;
    }
    // Clicks the list's add button and returns the new top screen cast to T, once it has settled.
    // Returns null when the top screen is not a T.
    template <class T> T *openAdd(AttendanceListScreen *list)
    {
        AttendanceFixture::click(list->addButton());
        T *page = qobject_cast<T *>(f.nav->current());
        if (page)
            AttendanceFixture::settled(page);
        return page;
    }
    // Clicks the current screen's back arrow. Returns true once the stack is back to depth 1, the
    // page has been destroyed, and the list has cards again from its re-read. Returns false at
    // once when there is no back arrow.
    bool back(AttendanceListScreen *list)
    {
        auto *page = qobject_cast<MainScreenFrame *>(f.nav->current());
        if (!page || !page->backArrow())
            return false;
        AttendanceFixture::click(page->backArrow());
        // Back on the list, which reads again once the page has gone.
        QPointer<QWidget> gone(page);
        return QTest::qWaitFor([this, list, gone] { return f.nav->depth() == 1 && !gone && list->cards(); });
    }
    // Opens the selector's list and clicks the entry, as a user does.
    static bool pick(QComboBox *box, const QString &label)
    {
        QTest::mouseClick(box, Qt::LeftButton);
        QAbstractItemView *view = box->view();
        if (!QTest::qWaitFor([view] { return view->isVisible(); }, 10000))
            return false;
        const int row = box->findText(label);
        if (row < 0)
            return false;
        // The open list ignores a release that comes too soon after the press that opened it.
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        const QRect r = view->visualRect(view->model()->index(row, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, r.center());
        // Waits for currentText to match, so callers see the choice applied before they go on.
        return QTest::qWaitFor([box, label] { return box->currentText() == label; }, 10000);
    }

    // Clicks the date field and picks `day` in its picker.
    bool pickDate(QLineEdit *field, QDate day)
    {
        AttendanceFixture::click(field);
        auto *picker = qobject_cast<DatePickerDialog *>(f.nav->topDialog());
        // Returns false when no date picker is on top or the day cannot be clicked in its
        // calendar.
        if (!picker || !AttendanceFixture::clickDay(picker->calendar(), day))
            return false;
        AttendanceFixture::click(picker->okButton());
        // Waits until the picker is no longer the top dialog, meaning OK has taken effect.
        return QTest::qWaitFor([this, picker] { return f.nav->topDialog() != picker; });
    }

private slots:
    void initTestCase() { QVERIFY(f.start()); }

    // A shift, a location and a device tied to both are added through their forms, and each is
    // found in its list. A second device with a taken number is refused. The device is then
    // disabled and found under the disabled devices.
    void aNewUserSetsUpAttendance()
    {
        // From any screen with the rail.
        auto *start = new MainScreenFrame(f.demo.ctx, QStringLiteral("Start"));
        f.nav->replaceStack(start);
        QTRY_VERIFY(!start->rail()->tiles().isEmpty());
        QToolButton *tile = nullptr;
        // The last tile whose tooltip is "Attendance" wins. If there is none, tile stays null and
        // VERIFY_CLICKABLE fails.
        for (QToolButton *t : start->rail()->tiles())
            if (t->toolTip() == "Attendance")
                tile = t;
        VERIFY_CLICKABLE(tile);
        AttendanceFixture::click(tile);
        QTRY_VERIFY(f.hub());

        // A shift.
        AttendanceListScreen *shifts = showTab("Shifts");
        QVERIFY(shifts);
        auto *addShift = openAdd<AddNewShift>(shifts);
        QVERIFY(addShift);
        type(addShift->nameField(), "Night Watch");
        AttendanceFixture::click(addShift->addButton());
        QTRY_COMPARE(barText(addShift), QString("Shift Successfully"));
        // After success the form empties its name field, ready for another shift.
        QCOMPARE(addShift->nameField()->text(), QString());
        QVERIFY(back(shifts));
        QVERIFY(titles(shifts).contains("Night Watch"));

        // A location.
        AttendanceListScreen *locations = showTab("Locations");
        QVERIFY(locations);
        auto *addLocation = openAdd<AddNewLocation>(locations);
        QVERIFY(addLocation);
        type(addLocation->fields()->nameField(), "Bottling Hall");
        type(addLocation->fields()->latitudeField(), "45.5151");
        type(addLocation->fields()->longitudeField(), "-122.6712");
        type(addLocation->fields()->radiusField(), "80");
        AttendanceFixture::click(addLocation->addButton());
        QTRY_COMPARE(barText(addLocation), QString("Location Added Successfully"));
        QVERIFY(back(locations));
        QVERIFY(titles(locations).contains("Name : Bottling Hall"));

        // A device tied to both; then the same number again.
        AttendanceListScreen *devices = showTab("Devices");
        QVERIFY(devices);
        auto *addDevice = openAdd<AddNewDevice>(devices);
        QVERIFY(addDevice);
        DeviceForm *form = addDevice->form();
        // Waits until the locations have loaded into the selector, since pick fails on an empty
        // list.
        QTRY_VERIFY(form->locationSelector()->count() > 0);
        type(form->nameField(), "Bottler");
        type(form->emailField(), "bottler@dovrelant.test");
        type(form->numberField(), "5150");
        QVERIFY(pick(form->shiftSelector(), "Night Watch"));
        QVERIFY(pick(form->locationSelector(), "Bottling Hall"));
        AttendanceFixture::click(form->requiredBox());
        QVERIFY(form->requiredBox()->isChecked());
        VERIFY_CLICKABLE(form->submitButton());
        AttendanceFixture::click(form->submitButton());
        QTRY_COMPARE(barText(form), QString("Device Added Successfully"));
        type(form->nameField(), "Spare");
        type(form->emailField(), "spare@dovrelant.test");
        type(form->numberField(), "5150");
        // The same number is sent with a new name and email. The bar shows the server's reason,
        // and the number stays in its field for correcting.
        AttendanceFixture::click(form->submitButton());
        QTRY_COMPARE(barText(form), QString("Device number 5150 already exists"));
        QCOMPARE(form->numberField()->text(), QString("5150"));
        QVERIFY(back(devices));
        QVERIFY(titles(devices).contains("Bottler"));
        // The refused device must not appear in the list.
        QVERIFY(!titles(devices).contains("Spare"));

        // Disabled, it moves to the disabled devices.
        CardList *cards = devices->cards();
        const int row = int(titles(devices).indexOf("Bottler"));
        QTest::mouseClick(cards->viewport(), Qt::LeftButton, {}, cards->cardRect(row).topLeft() + QPoint(60, 18));
        OverlayDialog *dialog = f.nav->topDialog();
        QVERIFY(dialog);
        auto *disable = dialog->findChild<QPushButton *>("disableButton");
        VERIFY_CLICKABLE(disable);
        AttendanceFixture::click(disable);
        // Disabling closes the dialog, and the list re-reads without the device.
        QTRY_VERIFY(!f.nav->topDialog());
        QTRY_VERIFY(devices->cards());
        QVERIFY(!titles(devices).contains("Bottler"));
        AttendanceFixture::click(devices->disabledButton());
        QTRY_VERIFY(devices->cards());
        const int disabledRow = int(titles(devices).indexOf("Bottler"));
        QVERIFY(disabledRow >= 0);
        // The disabled device's dot takes the colour statusColour gives for a row with no fields.
        QCOMPARE(devices->cards()->card(disabledRow).dot, std::optional<QColor>(AttendanceListScreen::statusColour({})));
    }

    // A new member is added with a wage and given a photo. Five shifts are posted to the server
    // for a week two weeks back. The test then checks the record cards, lengths, totals and
    // Monday's photos, and finally the weekly report's days, total and pay.
    void aNewStaffMemberWorksAWeekAndIsPaid()
    {
        // The week two weeks back, Monday to Sunday: within both pickers whatever the day.
        const QDate today = QDate::currentDate();
        // dayOfWeek runs from 1 for Monday, so on a Wednesday (3) this gives today − 14 − 2, the
        // Monday two weeks back; Sunday is six days later.
        const QDate monday = today.addDays(-14 - (today.dayOfWeek() - 1));
        const QDate sunday = monday.addDays(6);

        auto *start = new MainScreenFrame(f.demo.ctx, QStringLiteral("Start"));
        f.nav->replaceStack(start);
        QTRY_VERIFY(!start->rail()->tiles().isEmpty());
        // Clicks every tile whose tooltip is "Attendance".
        for (QToolButton *t : start->rail()->tiles())
            if (t->toolTip() == "Attendance")
                AttendanceFixture::click(t);
        QTRY_VERIFY(f.hub());

        // The staff hub: a new member with a wage.
        VERIFY_CLICKABLE(f.hub()->staffButton());
        AttendanceFixture::click(f.hub()->staffButton());
        auto *staff = qobject_cast<StaffHomePage *>(f.nav->current());
        QVERIFY(staff && AttendanceFixture::settled(staff));
        QVERIFY(clickTab(staff->tabBar(), "Add New Staff"));
        auto *add = qobject_cast<AddNewAttendanceStaff *>(staff->currentPage());
        QVERIFY(add && AttendanceFixture::settled(add));
        StaffFields *fields = add->fields();
        type(fields->firstName(), "Vera");
        type(fields->lastName(), "Holt");
        type(fields->staffCode(), "7311");
        // The birth date is the first day of this month, 30 years back.
        QVERIFY(pickDate(fields->birthDate(), QDate(today.year() - 30, today.month(), 1)));
        type(fields->phone(), "5550177");
        type(fields->email(), "vera@staff.test");
        type(fields->wage(), "21.35");
        type(fields->maxShift(), "10");
        VERIFY_CLICKABLE(add->addButton());
        AttendanceFixture::click(add->addButton());
        QTRY_COMPARE(barText(add), QString("Staff Added Successfully"));
        const StandinProcess::Fields added = f.sent("roster/addStaff.php").last();
        QCOMPARE(AttendanceFixture::value(added, "Name"), QString("Vera Holt"));
        QCOMPARE(AttendanceFixture::value(added, "perHourWage"), QString("21.35"));
        // The date of birth is sent as year-month-day with the month as a plain number, so it has
        // no zero padding, and the day is always 1.
        QCOMPARE(AttendanceFixture::value(added, "dob"), QStringLiteral("%1-%2-1").arg(today.year() - 30).arg(today.month()));

        // Her photo, from her card's details.
        QVERIFY(clickTab(staff->tabBar(), "Staff List"));
        auto *list = qobject_cast<AttendanceStaffListActivity *>(staff->currentPage());
        QVERIFY(list);
        QTRY_VERIFY(list->cards());
        int row = int(titles(list).indexOf("Vera Holt"));
        QVERIFY(row >= 0);
        // The point 90 by 18 from the card's top-left is where the test taps the staff card to
        // open its details.
        QTest::mouseClick(list->cards()->viewport(), Qt::LeftButton, {}, list->cards()->cardRect(row).topLeft() + QPoint(90, 18));
        QPointer<OverlayDialog> details = f.nav->topDialog();
        QVERIFY(details);
        auto *photo = details->findChild<NetworkImage *>("staffPhoto");
        VERIFY_CLICKABLE(photo);
        // A small solid image is encoded as PNG in memory, and these bytes are what the picker
        // hands back.
        QImage picture(32, 32, QImage::Format_RGB32);
        picture.fill(QColor(0x6a, 0x1b, 0x9a));
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        // The image picker is replaced with one that answers at once with those bytes, so no file
        // dialog opens. It is reset to the default right after.
        ImagePicker::setPicker([png](QWidget *, ImagePicker::Picked picked) { picked(png); });
        AttendanceFixture::click(photo);
        // After the upload the details dialog either has been deleted or is closing; both count as
        // gone.
        QTRY_VERIFY(details.isNull() || details->isClosing());
        ImagePicker::setPicker({});
        QTRY_VERIFY(list->cards());
        row = int(titles(list).indexOf("Vera Holt"));
        const QJsonObject vera = list->shownRows().value(row);
        const QString staffNum = vera.value("staffNum").toString();
        QVERIFY(!vera.value("Img").toString().isEmpty());
        // The card's picture URL is built from the host root, the staff thumbnail path and the
        // stored Img name. Fetching it back equal to the uploaded bytes shows the picture was
        // stored unchanged.
        QCOMPARE(list->cards()->card(row).picture.toString(),
                 f.demo.server.hostRoot() + "IMGDATA//STAFF/hdthumb/" + vera.value("Img").toString());
        QCOMPARE(f.demo.server.get(list->cards()->card(row).picture.toString()).body, png);

        // Her week, clocked by the devices (the stand-in's control): an overnight
        // shift, one with seconds, photos on Monday's.
        struct Shift { int day; QString in, out, breaks; };
        // Each shift holds a day offset from Monday, the in and out clock times, and the breaks in
        // seconds.
        const QList<Shift> week = {
            {0, "09:00:00", "17:30:00", "1800"},  // 08:00:00
            {1, "08:15:00", "16:45:00", "2700"},  // 07:45:00
            {2, "22:00:00", "06:20:00", "600"},   // to Thursday morning: 08:10:00
            {3, "10:00:00", "14:30:00", "0"},     // 04:30:00, starting Thursday
            {5, "07:00:00", "12:07:30", "0"},     // 05:07:30
        };
        for (const Shift &s : week) {
            const QDate day = monday.addDays(s.day);
            // The zero-padded times compare correctly as strings, so an out time earlier than the
            // in time means the next day. 22:00:00 to 06:20:00 is 8 h 20 min, less 600 s, which
            // gives 08:10:00.
            const QDate outDay = s.out < s.in ? day.addDays(1) : day;
            StandinProcess::Fields shift = {{"accNum", "1001"},
                                            {"staffNum", staffNum},
                                            {"startTime", day.toString("yyyy-MM-dd ") + s.in},
                                            {"endTime", outDay.toString("yyyy-MM-dd ") + s.out},
                                            {"breaksLen", s.breaks}};
            // Only Monday's shift carries photos, which the dialog check below relies on.
            if (s.day == 0)
                shift.append(qMakePair(QString("photos"), QString("demo")));
            // The shifts are posted straight to the server's control path, not through the
            // screens. A failure reports the reply body.
            const auto answer = f.demo.server.postRaw(f.demo.server.hostRoot() + "__control/roster", shift);
            QVERIFY2(QJsonDocument::fromJson(answer.body).object().value("status").toBool(), answer.body.constData());
        }

        // Back on the hub: her records, by her name and the week's dates.
        AttendanceFixture::click(staff->backArrow());
        QTRY_COMPARE(f.nav->depth(), 1);
        // The hub builds its tabs afresh on the way back, "Records" first.
        QVERIFY(AttendanceFixture::settled(f.hub()));
        QTRY_VERIFY(qobject_cast<AttendanceRecordsList *>(f.hub()->currentPage()));
        QCOMPARE(f.hub()->tabBar()->tabText(f.hub()->tabBar()->currentIndex()), QString("Records"));
        QPointer<AttendanceRecordsList> records = qobject_cast<AttendanceRecordsList *>(f.hub()->currentPage());
        QTRY_VERIFY(records && records->submitButton() && records->cards());
        QVERIFY(pick(records->staffSelector(), "Vera Holt"));
        // The records' picker offers 2020 to 2100, opens on today, and a cancel changes nothing.
        AttendanceFixture::click(records->startField());
        auto *picker = qobject_cast<DatePickerDialog *>(f.nav->topDialog());
        QVERIFY(picker);
        QCOMPARE(picker->calendar()->minimumDate(), QDate(2020, 1, 1));
        QCOMPARE(picker->calendar()->maximumDate(), QDate(2100, 1, 1));
        QCOMPARE(picker->calendar()->selectedDate(), today);
        AttendanceFixture::click(picker->cancelButton());
        QTRY_VERIFY(!f.nav->topDialog());
        // Cancel leaves the start field at its first value, yesterday.
        QCOMPARE(records->startField()->text(), today.addDays(-1).toString("yyyy-MM-dd"));
        QVERIFY(pickDate(records->startField(), monday));
        QVERIFY(pickDate(records->endField(), sunday));
        QCOMPARE(records->startField()->text(), monday.toString("yyyy-MM-dd"));
        QCOMPARE(records->endField()->text(), sunday.toString("yyyy-MM-dd"));
        VERIFY_CLICKABLE(records->submitButton());
        AttendanceFixture::click(records->submitButton());
        QTRY_VERIFY(records->cards());
        QTRY_COMPARE(records->cards()->count(), 5);
        const StandinProcess::Fields asked = f.sent("roster/getRoster.php").last();
        QCOMPARE(AttendanceFixture::value(asked, "action"), QString("SDATE"));
        QCOMPARE(AttendanceFixture::value(asked, "staffNum"), staffNum);
        // Each length is out − in − breaks: Monday 8:30 − 0:30 = 8:00, Tuesday 8:30 − 0:45 = 7:45,
        // Thursday 4:30, Saturday 5:07:30.
        const QStringList lengths = {"08:00:00", "07:45:00", "08:10:00", "04:30:00", "05:07:30"};
        for (int i = 0; i < 5; ++i) {
            const Card card = records->cards()->card(i);
            QCOMPARE(card.title, QString("Vera Holt"));
            // A card's date is its start day, so the overnight shift shows Wednesday.
            QCOMPARE(card.titleRight, monday.addDays(week[i].day).toString("yyyy-MM-dd"));
            QCOMPARE(card.lines.value(0).heading, QString("In Time"));
            QCOMPARE(card.lines.value(0).text, week[i].in);
            QCOMPARE(card.lines.value(0).rightHeading, QString("Out Time"));
            QCOMPARE(card.lines.value(0).rightText, week[i].out);
            QCOMPARE(lineTexts(card).value(1), "Shift Length : " + lengths[i]);
            QCOMPARE(card.buttons.value(0).text, QString("Completed"));
        }
        // 8:00 + 7:45 + 8:10 + 4:30 + 5:07:30
        QCOMPARE(records->shiftsLabel()->text(), QString("Total Working Shifts: 5"));
        QCOMPARE(records->hoursLabel()->text(), QString("Total Working Hours: 33:32:30"));
        QVERIFY(records->hoursLabel()->isVisible());

        // Monday's clock photos.
        CardList *cards = records->cards();
        QVERIFY(cards->buttonRect(0, "photos").width() >= 20);
        QTest::mouseClick(cards->viewport(), Qt::LeftButton, {}, cards->buttonRect(0, "photos").center());
        QTRY_VERIFY(qobject_cast<AttendanceImagesDialog *>(f.nav->topDialog()));
        auto *images = qobject_cast<AttendanceImagesDialog *>(f.nav->topDialog());
        // As in the records tests, the title carries the staff number.
        QCOMPARE(images->findChild<QLabel *>("imagesTitle")->text(), "Images for " + staffNum);
        QCOMPARE(images->photos().size(), 2);
        auto *grid = images->findChild<PhotoGrid *>("photoGrid");
        VERIFY_CLICKABLE(grid);
        QTRY_VERIFY(grid->hasPicture(0));
        AttendanceFixture::click(images->findChild<QPushButton *>("closeButton"));
        QTRY_VERIFY(!f.nav->topDialog());

        // The report for the week, picked in its range dialog.
        QVERIFY(clickTab(f.hub()->tabBar(), "Weekly Report"));
        auto *report = qobject_cast<WeeklyReport *>(f.hub()->currentPage());
        QVERIFY(report && AttendanceFixture::settled(report));
        VERIFY_CLICKABLE(report->rangeButton());
        AttendanceFixture::click(report->rangeButton());
        auto *range = qobject_cast<DateRangeDialog *>(f.nav->topDialog());
        QVERIFY(range);
        // The first click sets the start of the range and the second sets its end.
        QVERIFY(AttendanceFixture::clickDay(range->calendar(), monday));
        QVERIFY(AttendanceFixture::clickDay(range->calendar(), sunday));
        VERIFY_CLICKABLE(range->saveButton());
        AttendanceFixture::click(range->saveButton());
        QTRY_VERIFY(!f.nav->topDialog());
        // Saving the range sends exactly one report request.
        QTRY_COMPARE(f.sent("roster/getReportData.php").size(), 1);
        QVERIFY(AttendanceFixture::settled(report));
        QCOMPARE(report->titleLabel()->text(), "Attendance Report From " + monday.toString("yyyy-MM-dd") + " to "
                                                   + sunday.toString("yyyy-MM-dd"));
        DraggableTableView *table = report->table();
        VERIFY_CLICKABLE(table);
        const QAbstractItemModel *model = table->model();
        // The ten columns are the name, seven days, the total and the pay.
        QCOMPARE(model->columnCount(), 10);
        // Day headers use US English formatting, so Monday's header reads like "Mon (dd MMM)" with
        // that week's date.
        QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), QLocale(QLocale::English, QLocale::UnitedStates)
                                                                     .toString(monday, "ddd (dd MMM)"));
        int at = -1;
        for (int r = 0; r < model->rowCount(); ++r)
            if (model->index(r, 0).data().toString() == "Vera Holt")
                at = r;
        QVERIFY(at >= 0);
        // Friday (offset 4) and Sunday (offset 6) have no shift and read "NA". The overnight shift
        // counts under Wednesday, its start day, so Thursday's column holds only 04:30:00.
        QStringList cells;
        for (int c = 1; c < model->columnCount(); ++c)
            cells << model->index(at, c).data().toString();
        // By hand: 33 h 32 min 30 s = 120750 s; 120750 x 21.35 / 3600 = 716.1145833... -> $716.11.
        QCOMPARE(cells, (QStringList{"08:00:00", "07:45:00", "08:10:00", "04:30:00", "NA", "05:07:30", "NA", "33:32:30",
                                     "$716.11"}));
        // The pay column must be laid out with a valid area, not only present in the model.
        QVERIFY(table->visualRect(model->index(at, 9)).isValid());
    }
};

QTEST_MAIN(TestAttendanceRoad)
#include "tst_AttendanceRoad.moc"
