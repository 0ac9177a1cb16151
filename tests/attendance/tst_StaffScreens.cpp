// The staff hub: the lists and their search, the details dialog with
// enable/disable, the photo upload and the edit page, the add form's checks,
// the date-of-birth picker, what the forms send and how they reset, and the
// way back to the attendance hub.
#include "AttendanceFixture.h"

#include "BottomBar.h"
#include "ImagePicker.h"
#include "NetworkImage.h"
#include "OverlayDialog.h"
#include "ValidatedField.h"
#include "screens/macOs/attendance_screens/staff/AddNewAttendanceStaff.h"
#include "screens/macOs/attendance_screens/staff/AttendanceStaffListActivity.h"
#include "screens/macOs/attendance_screens/staff/StaffFields.h"
#include "screens/macOs/attendance_screens/staff/StaffHomePage.h"
#include "screens/macOs/attendance_screens/staff/UpdateAttendanceStaff.h"
#include "widgets/DatePickerDialog.h"
#include "widgets/DetailsTable.h"
#include "widgets/SearchField.h"

#include <QBuffer>
#include <QCalendarWidget>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QtTest>

using Fields = StandinProcess::Fields;

class TestStaffScreens : public QObject
{
    Q_OBJECT

    AttendanceFixture f;

    // Replaces the whole navigation stack with a new attendance hub, so the hub sits at depth one
    // and the staff page opens at depth two. Returns the staff page only when it is the current
    // page and has settled. Otherwise it returns null, so every caller can QVERIFY the result.
    StaffHomePage *openStaff()
    {
        auto *hub = new AttendanceHomePage(f.demo.ctx);
        f.nav->replaceStack(hub);
        AttendanceFixture::click(hub->staffButton());
        auto *staff = qobject_cast<StaffHomePage *>(f.nav->current());
        return staff && AttendanceFixture::settled(staff) ? staff : nullptr;
    }
    // Opens a new staff hub on each call and switches to tab `tab`; the tests use 0 for the active
    // list and 1 for the disabled one. It waits up to ten seconds for the card list to exist and
    // returns null if it never appears.
    AttendanceStaffListActivity *list(int tab)
    {
        StaffHomePage *staff = openStaff();
        if (!staff)
            return nullptr;
        staff->tabBar()->setCurrentIndex(tab);
        auto *l = qobject_cast<AttendanceStaffListActivity *>(staff->currentPage());
        return l && QTest::qWaitFor([l] { return l->cards() != nullptr; }, 10000) ? l : nullptr;
    }
    // Titles come back in card order. The list is empty while cards() is null, so a later indexOf
    // gives -1 instead of reading a list that doesn't exist.
    static QStringList titles(AttendanceListScreen *l)
    {
        QStringList out;
        for (int r = 0; l->cards() && r < l->cards()->count(); ++r)
            out << l->cards()->card(r).title;
        return out;
    }
    // Finds the card by title and clicks 90 px right of and 18 px below its top-left corner inside
    // the viewport. Returns whatever dialog is now on top, which may be null. An unknown title
    // gives null before any click.
    OverlayDialog *tap(AttendanceListScreen *l, const QString &title)
    {
        const int row = int(titles(l).indexOf(title));
        if (row < 0)
            return nullptr;
        QTest::mouseClick(l->cards()->viewport(), Qt::LeftButton, {}, l->cards()->cardRect(row).topLeft() + QPoint(90, 18));
        return f.nav->topDialog();
    }
    // An empty string means no bottom bar is current. Tests compare against it to tell "no message
    // shown" apart from a message.
    QString barText()
    {
        BottomBar *bar = BottomBar::current(&f.window);
        return bar ? bar->text() : QString();
    }
    // Fills every field with values that pass the form's checks, so formChecks can spoil one field
    // at a time. The code is a parameter because the server refuses a code already used;
    // addingKeepsTheBirthDate relies on this with 4002.
    static void fill(StaffFields *s, const QString &first, const QString &code)
    {
        s->firstName()->setText(first);
        s->lastName()->setText("Smith");
        s->staffCode()->setText(code);
        s->phone()->setText("5550199");
        s->email()->setText("mary@staff.test");
        s->wage()->setText("19.25");
        s->maxShift()->setText("9");
    }

    // Encodes a 24×24 image of one solid colour as PNG bytes in memory. The solid colour lets a
    // test sample the centre pixel of the shown photo and know which picture is drawn.
    static QByteArray png(Qt::GlobalColor colour)
    {
        QImage image(24, 24, QImage::Format_RGB32);
        image.fill(colour);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }
    // Gives -1 for a missing title; shownRows().value(-1) then yields an empty QJsonObject, not a
    // crash.
    int rowOf(AttendanceListScreen *l, const QString &title) { return int(titles(l).indexOf(title)); }
    // Counts the photo only when it is visible and at least 96 px wide, so a hidden or shrunken
    // image doesn't pass. A null dialog gives null.
    NetworkImage *photoOf(OverlayDialog *dialog)
    {
        auto *photo = dialog ? dialog->findChild<NetworkImage *>("staffPhoto") : nullptr;
        return photo && photo->isVisible() && photo->width() >= 96 ? photo : nullptr;
    }
    // Picks `day` in the open date picker by clicks, then OK.
    static bool pickByClicks(DatePickerDialog *picker, QDate day)
    {
        // Returns false without pressing OK when there is no picker or the day couldn't be clicked
        // in its calendar.
        if (!picker || !AttendanceFixture::clickDay(picker->calendar(), day))
            return false;
        AttendanceFixture::click(picker->okButton());
        return true;
    }

private slots:
    void initTestCase() { QVERIFY(f.start()); }
    // Clears the fake image picker after every test, so a picker set by one test can't answer the
    // file dialog of the next.
    void cleanup() { ImagePicker::setPicker({}); }
    // Resets the server's data before each test, so disabling, uploads and adds from earlier tests
    // don't carry over. It also puts a blank widget as the only page and hides any bottom bars
    // left from earlier tests.
    void init()
    {
        QVERIFY(f.demo.server.reset());
        f.nav->replaceStack(new QWidget);
        for (BottomBar *bar : f.window.findChildren<BottomBar *>())
            bar->hide();
    }

    // Each row changes one field of an otherwise valid form; an empty message means the form must
    // pass. The wage and max-shift messages differ between the add and edit forms, and the add
    // form's max-shift text has two spaces. "0999" fails like "999", while "lots" passes, so wage
    // text only has to be non-empty.
    void formChecks_data()
    {
        QTest::addColumn<bool>("edit");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty first name") << false << "fname" << "" << "Please enter a name";
        QTest::newRow("first name with a space") << false << "fname" << "Mary Ann" << "Name must only contain letters";
        QTest::newRow("first name with a leading space") << false << "fname" << " Mary" << "Name must only contain letters";
        QTest::newRow("empty last name") << false << "lname" << "" << "Please enter a last name";
        QTest::newRow("last name with a space") << false << "lname" << "Van Dyke" << "Last name must only contain letters";
        QTest::newRow("empty code") << false << "staffCode" << "" << "Please enter 4 digit code";
        QTest::newRow("code 999") << false << "staffCode" << "999" << "Code must be between 1000 and 9999";
        QTest::newRow("code 0999") << false << "staffCode" << "0999" << "Code must be between 1000 and 9999";
        QTest::newRow("code 1000") << false << "staffCode" << "1000" << "";
        QTest::newRow("code 9999") << false << "staffCode" << "9999" << "";
        QTest::newRow("empty phone") << false << "mobile" << "" << "Please enter phone number";
        QTest::newRow("empty email") << false << "email" << "" << "Please enter email";
        QTest::newRow("empty wage, add") << false << "perHourWage" << "" << "Please enter wage per hour";
        QTest::newRow("empty wage, edit") << true << "perHourWage" << "" << "Please enter Wage Per Hour";
        QTest::newRow("empty max, add") << false << "maxShiftLen" << "" << "Please enter  max shift hours";
        QTest::newRow("empty max, edit") << true << "maxShiftLen" << "" << "Please enter Max Shift Hours";
        QTest::newRow("any wage text") << false << "perHourWage" << "lots" << "";
    }
    // check() must be true exactly when no message is expected, and the field's own message must
    // match word for word, empty included.
    void formChecks()
    {
        QFETCH(bool, edit);
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, message);
        StaffFields fields(edit ? StaffFields::Form::Edit : StaffFields::Form::Add);
        fill(&fields, "Mary", "4000");
        // This local `f` hides the member fixture for the rest of the slot; here it is the field
        // under test.
        auto *f = fields.findChild<ValidatedField *>(field);
        QVERIFY(f);
        f->setText(text);
        QCOMPARE(fields.check(), message.isEmpty());
        QCOMPARE(f->message(), message);
    }

    // Typed keys pass through each field's filter. Digits are dropped from a name but the space
    // stays, and formChecks shows that the space then fails the check. For the code, "1a2b345"
    // loses its letters and keeps only the first four digits, giving "1234". The birth date can't
    // be typed at all, only picked.
    void whatCannotBeTyped()
    {
        StaffFields fields(StaffFields::Form::Add);
        fields.show();
        QTest::keyClicks(fields.firstName()->edit(), "Ma3ry Ann");
        QCOMPARE(fields.firstName()->text(), QString("Mary Ann"));
        QTest::keyClicks(fields.staffCode()->edit(), "1a2b345");
        QCOMPARE(fields.staffCode()->text(), QString("1234"));
        QVERIFY(fields.birthDate()->isReadOnly());
    }

    void theListsAndTheirSearch()
    {
        AttendanceStaffListActivity *active = list(0);
        QVERIFY(active);
        QVERIFY(titles(active).contains("Joan Baker"));
        QVERIFY(!titles(active).contains("Tess Walsh"));
        // The list request's keys are checked in exact order; status "0" is what the active list
        // asks for.
        const Fields sent = f.sent("roster/getStaff.php").last();
        QCOMPARE(AttendanceFixture::keys(sent), (QStringList{"userNum", "accNum", "token", "action", "udid", "status"}));
        QCOMPARE(AttendanceFixture::value(sent, "status"), QString("0"));
        const Card joan = active->cards()->card(0);
        QCOMPARE(joan.lead, Card::Lead::Picture);
        // The thumbnail address is the host root plus a path with a double slash, compared as
        // written.
        QCOMPARE(joan.picture.toString(), f.demo.server.hostRoot() + "IMGDATA//STAFF/hdthumb/staff_1.png");
        QCOMPARE(joan.lines.value(1).text, QString("joan@staff.test"));
        // Active staff carry a green dot; the disabled list below uses red.
        QCOMPARE(joan.dot.value(), QColor(0x2e, 0x7d, 0x32));
        // One letter still leaves more than two names. Adding the second narrows the list to the
        // two whose names contain "an" in either case, kept in list order. QTRY is used because
        // the filter may apply after the keys.
        QTest::keyClicks(active->searchField(), "a");
        QVERIFY(titles(active).size() > 2);
        QTest::keyClicks(active->searchField(), "n");
        QTRY_COMPARE(titles(active), (QStringList{"Joan Baker", "Anna Cole"}));

        AttendanceStaffListActivity *disabled = list(1);
        QVERIFY(disabled);
        QCOMPARE(titles(disabled), QStringList{"Tess Walsh"});
        QCOMPARE(disabled->cards()->card(0).dot.value(), QColor(0xc6, 0x28, 0x28));
    }

    void detailsEditAndDisable()
    {
        AttendanceStaffListActivity *l = list(0);
        QVERIFY(l);
        OverlayDialog *dialog = tap(l, "Omar Reyes");
        QVERIFY(dialog);
        auto *table = dialog->findChild<DetailsTable *>();
        QVERIFY(table);
        QStringList values;
        // The first six table rows are name, phone, email, code, wage and max shift.
        for (int r = 0; r < 6; ++r)
            values << table->valueAt(r);
        QCOMPARE(values, (QStringList{"Omar Reyes", "5552000206", "omar@staff.test", "9567", "22.40", "10"}));
        QVERIFY(dialog->findChild<QWidget *>("staffPhoto")->isVisible());

        // The edit page: filled from the record, the date of birth sent back unchanged.
        auto *edit = dialog->findChild<QPushButton *>("editStaff");
        VERIFY_CLICKABLE(edit);
        AttendanceFixture::click(edit);
        auto *page = qobject_cast<UpdateAttendanceStaff *>(f.nav->current());
        QVERIFY(page && AttendanceFixture::settled(page));
        StaffFields *fields = page->fields();
        QCOMPARE(fields->firstName()->text(), QString("Omar"));
        // The edit page shows no birth date even though the record has one; the next checks show
        // the stored date is still sent back unchanged, without zero padding.
        QCOMPARE(fields->birthDate()->text(), QString());
        fields->wage()->setText("23.10");
        // Counting list fetches before the update proves the update triggers exactly one refresh.
        const int reads = int(f.sent("roster/getStaff.php").size());
        AttendanceFixture::click(page->updateButton());
        // Depth two means the edit page was popped, leaving the hub and the staff page.
        QTRY_COMPARE(f.nav->depth(), 2);
        const Fields sent = f.sent("roster/updateStaff.php").last();
        QCOMPARE(AttendanceFixture::keys(sent),
                 (QStringList{"userNum", "accNum", "token", "udid", "staffNum", "fname", "lname", "Name", "staffCode", "dob",
                              "mobile", "email", "staffType", "gender", "perHourWage", "maxShiftLen"}));
        QCOMPARE(AttendanceFixture::value(sent, "dob"), QString("1984-7-15"));
        QCOMPARE(AttendanceFixture::value(sent, "perHourWage"), QString("23.10"));
        // The full name is sent alongside the first and last names, joined with a space.
        QCOMPARE(AttendanceFixture::value(sent, "Name"), QString("Omar Reyes"));
        QTRY_COMPARE(int(f.sent("roster/getStaff.php").size()), reads + 1);
        QCOMPARE(barText(), QString("Staff Updated Successfully"));
        // The dialog beneath still shows what it was opened with.
        QCOMPARE(f.nav->topDialog(), dialog);
        // The details table is not refreshed; it keeps the wage it was opened with, 22.40, not the
        // 23.10 just sent.
        QCOMPARE(table->valueAt(4), QString("22.40"));

        // A picked date goes as year-month-day and shows with slashes.
        AttendanceFixture::click(edit);
        page = qobject_cast<UpdateAttendanceStaff *>(f.nav->current());
        QVERIFY(page && AttendanceFixture::settled(page));
        // The edit page shows day/month/year without padding; the request sends year-month-day.
        page->fields()->pickBirthDate(QDate(1990, 3, 5));
        QCOMPARE(page->fields()->birthDate()->text(), QString("5/3/1990"));
        AttendanceFixture::click(page->updateButton());
        QTRY_COMPARE(f.nav->depth(), 2);
        QCOMPARE(AttendanceFixture::value(f.sent("roster/updateStaff.php").last(), "dob"), QString("1990-3-5"));

        // Disabling closes the dialog and reloads the list without that person. The request sends
        // status "1", where the list request for active staff sent "0".
        QPushButton *disable = dialog->findChild<QPushButton *>("disableButton");
        VERIFY_CLICKABLE(disable);
        AttendanceFixture::click(disable);
        QTRY_VERIFY(!f.nav->topDialog());
        QTRY_VERIFY(l->cards());
        QVERIFY(!titles(l).contains("Omar Reyes"));
        const Fields status = f.sent("roster/enableDisableStaff.php").last();
        QCOMPARE(AttendanceFixture::keys(status), (QStringList{"userNum", "accNum", "token", "staffNum", "udid", "status"}));
        QCOMPARE(AttendanceFixture::value(status, "status"), QString("1"));
        // Back as it was.
        f.demo.server.post("roster/enableDisableStaff.php",
                           {{"userNum", f.demo.ctx.userNum}, {"accNum", "1001"}, {"token", f.demo.ctx.token},
                            {"staffNum", AttendanceFixture::value(status, "staffNum")}, {"udid", "test-udid"}, {"status", "0"}});
    }

    void aPhotoIsUploadedAndShownAfterwards()
    {
        AttendanceStaffListActivity *l = list(0);
        QVERIFY(l);
        // The row as listed before the upload; its image name is compared with the one after.
        const QJsonObject before = l->shownRows().value(rowOf(l, "Anna Cole"));
        QPointer<OverlayDialog> dialog = tap(l, "Anna Cole");
        NetworkImage *photo = photoOf(dialog);
        QVERIFY(photo);
        QCOMPARE(photo->url().toString(), f.demo.server.hostRoot() + "IMGDATA//STAFF/hdthumb/" + before.value("Img").toString());

        // Cancelling the file dialog sends nothing.
        std::optional<QByteArray> picked;
        // The fake picker captures `picked` by reference, so it answers with whatever the optional
        // holds at each click. It is empty first, which acts as a cancelled file dialog.
        ImagePicker::setPicker([&picked](QWidget *, ImagePicker::Picked done) { done(picked); });
        AttendanceFixture::click(photo);
        // Gives an upload time to go out if one were going to.
        QTest::qWait(200);
        QVERIFY(f.sent("roster/updateStaffImg.php").isEmpty());
        QCOMPARE(f.nav->topDialog(), dialog.data());

        const QByteArray bytes = png(Qt::darkYellow);
        picked = bytes;
        const int reads = int(f.sent("roster/getStaff.php").size());
        AttendanceFixture::click(photo);
        // A successful upload closes the dialog. QPointer turns null if the dialog is deleted, so
        // either outcome passes.
        QTRY_VERIFY(dialog.isNull() || dialog->isClosing());
        const Fields sent = f.sent("roster/updateStaffImg.php").value(0);
        QCOMPARE(AttendanceFixture::keys(sent), (QStringList{"userNum", "accNum", "token", "udid", "imgData", "staffNum"}));
        // The image goes as base64 of the exact picked bytes.
        QCOMPARE(AttendanceFixture::value(sent, "imgData"), QString::fromLatin1(bytes.toBase64()));
        QCOMPARE(AttendanceFixture::value(sent, "staffNum"), before.value("staffNum").toString());
        QTRY_COMPARE(int(f.sent("roster/getStaff.php").size()), reads + 1);
        QTRY_VERIFY(l->cards());

        // The card and the dialog opened again show the new picture, fetched from its address.
        const QJsonObject after = l->shownRows().value(rowOf(l, "Anna Cole"));
        // The stored image name changes, so the new address differs from the old one.
        QVERIFY(after.value("Img").toString() != before.value("Img").toString());
        const QUrl address(f.demo.server.hostRoot() + "IMGDATA//STAFF/hdthumb/" + after.value("Img").toString());
        QCOMPARE(l->cards()->card(rowOf(l, "Anna Cole")).picture, address);
        // The server serves exactly the uploaded bytes at the new address.
        QCOMPARE(f.demo.server.get(address.toString()).body, bytes);
        dialog = tap(l, "Anna Cole");
        photo = photoOf(dialog);
        QVERIFY(photo);
        QCOMPARE(photo->url(), address);
        QTRY_VERIFY(photo->hasPicture());
        const QImage shown = photo->grab().toImage();
        // The centre pixel proves the new dark-yellow picture is the one drawn, not just that an
        // address is set.
        QCOMPARE(QColor(shown.pixel(shown.width() / 2, shown.height() / 2)), QColor(Qt::darkYellow));
        dialog->reject();
    }

    void aPhotoRefusedChangesNothing_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("serverRefuses");
        QTest::addColumn<QString>("bar"); // a part of the bar's text; empty: no bar
        QTest::newRow("not a picture") << QByteArray("%PDF-1.4 not a picture") << false << "not a picture";
        // 5 × 1024 × 1024 + 1 = 5,242,881 bytes, one byte over 5 MiB. This and the PDF bytes are
        // meant to be refused before any post. The server case uses a valid PNG and expects no
        // bar.
        QTest::newRow("too large") << QByteArray(5 * 1024 * 1024 + 1, 'x') << false << "too large";
        QTest::newRow("the server refuses") << png(Qt::red) << true << "";
    }
    void aPhotoRefusedChangesNothing()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, serverRefuses);
        QFETCH(QString, bar);
        // Makes the server answer the image upload with status false.
        if (serverRefuses)
            QVERIFY(f.demo.server.setFault("roster/updateStaffImg.php", {{"setKey", "status"}, {"value", "false"}}));
        // The bytes are captured by value, so the picker outlives this row's locals.
        ImagePicker::setPicker([bytes](QWidget *, ImagePicker::Picked done) { done(bytes); });
        AttendanceStaffListActivity *l = list(0);
        QVERIFY(l);
        const QJsonObject before = l->shownRows().value(rowOf(l, "Anna Cole"));
        QPointer<OverlayDialog> dialog = tap(l, "Anna Cole");
        NetworkImage *photo = photoOf(dialog);
        QVERIFY(photo);
        const int reads = int(f.sent("roster/getStaff.php").size());
        AttendanceFixture::click(photo);
        if (serverRefuses)
            QTRY_COMPARE(f.sent("roster/updateStaffImg.php").size(), 1);
        if (!bar.isEmpty())
            QTRY_VERIFY2(barText().contains(bar), qPrintable(barText()));
        // Waits out any late post or bar, so the checks that follow can't pass just because it
        // hasn't arrived yet.
        QTest::qWait(300); // time for a post or a bar that should not come
        // When no bar is expected, contains("") is true, so this reduces to the bar text being
        // empty. Otherwise the text must contain the expected words and be non-empty.
        QCOMPARE(barText().contains(bar) && barText().isEmpty() == bar.isEmpty(), true);
        QCOMPARE(f.sent("roster/updateStaffImg.php").size(), serverRefuses ? 1 : 0);
        QVERIFY(dialog && !dialog->isClosing());
        // A refusal doesn't reload the list, and the photo keeps its old address.
        QCOMPARE(int(f.sent("roster/getStaff.php").size()), reads);
        QCOMPARE(photo->url().toString(), f.demo.server.hostRoot() + "IMGDATA//STAFF/hdthumb/" + before.value("Img").toString());
        dialog->reject();
    }

    void theBirthDateIsPickedByClicks()
    {
        // The add form shows 5-3-1990, the edit page 5/3/1990; both send 1990-3-5.
        StaffHomePage *staff = openStaff();
        QVERIFY(staff);
        staff->tabBar()->setCurrentIndex(2);
        auto *add = qobject_cast<AddNewAttendanceStaff *>(staff->currentPage());
        QVERIFY(add && AttendanceFixture::settled(add));
        QLineEdit *dob = add->fields()->birthDate();
        VERIFY_CLICKABLE(dob);
        AttendanceFixture::click(dob);
        auto *picker = qobject_cast<DatePickerDialog *>(f.nav->topDialog());
        QVERIFY(picker);
        // The picker opens on today and allows dates from 1 January 1900 up to today.
        QCOMPARE(picker->calendar()->selectedDate(), QDate::currentDate());
        QCOMPARE(picker->calendar()->minimumDate(), QDate(1900, 1, 1));
        QCOMPARE(picker->calendar()->maximumDate(), QDate::currentDate());
        // Cancelling changes nothing.
        AttendanceFixture::click(picker->cancelButton());
        QTRY_VERIFY(!f.nav->topDialog());
        QCOMPARE(dob->text(), QString());
        // The calendar icon at the field's end opens it too.
        // Through the window, so the press lands on whatever is drawn there.
        const QPoint icon = dob->mapTo(&f.window, QPoint(dob->width() - 12, dob->height() / 2));
        QTest::mouseClick(f.window.windowHandle(), Qt::LeftButton, {}, icon);
        QTRY_VERIFY(qobject_cast<DatePickerDialog *>(f.nav->topDialog()));
        AttendanceFixture::click(qobject_cast<DatePickerDialog *>(f.nav->topDialog())->cancelButton());
        QTRY_VERIFY(!f.nav->topDialog());
        AttendanceFixture::click(dob);
        QVERIFY(pickByClicks(qobject_cast<DatePickerDialog *>(f.nav->topDialog()), QDate(1990, 3, 5)));
        QTRY_VERIFY(!f.nav->topDialog());
        // The add form shows day-month-year with dashes and no padding, while values() gives
        // 1990-3-5.
        QCOMPARE(dob->text(), QString("5-3-1990"));
        QCOMPARE(add->fields()->values().dob, QString("1990-3-5"));

        AttendanceStaffListActivity *l = list(0);
        QVERIFY(l);
        OverlayDialog *dialog = tap(l, "Omar Reyes");
        QVERIFY(dialog);
        AttendanceFixture::click(dialog->findChild<QPushButton *>("editStaff"));
        auto *page = qobject_cast<UpdateAttendanceStaff *>(f.nav->current());
        QVERIFY(page && AttendanceFixture::settled(page));
        dob = page->fields()->birthDate();
        VERIFY_CLICKABLE(dob);
        AttendanceFixture::click(dob);
        QVERIFY(pickByClicks(qobject_cast<DatePickerDialog *>(f.nav->topDialog()), QDate(1990, 3, 5)));
        // Checks only that no date picker is on top, since the details dialog may still be open
        // beneath the edit page.
        QTRY_VERIFY(!qobject_cast<DatePickerDialog *>(f.nav->topDialog()));
        QCOMPARE(f.nav->current(), page);
        QCOMPARE(dob->text(), QString("5/3/1990"));
        QCOMPARE(page->fields()->values().dob, QString("1990-3-5"));
    }

    void addingKeepsTheBirthDate()
    {
        StaffHomePage *staff = openStaff();
        QVERIFY(staff);
        staff->tabBar()->setCurrentIndex(2);
        auto *add = qobject_cast<AddNewAttendanceStaff *>(staff->currentPage());
        QVERIFY(add && AttendanceFixture::settled(add));
        StaffFields *fields = add->fields();
        VERIFY_CLICKABLE(add->addButton());

        // Without a picked date the date of birth goes empty.
        fill(fields, "Mary", "4001");
        AttendanceFixture::click(add->addButton());
        // A count of one holds because init reset the server's records.
        QTRY_COMPARE(f.sent("roster/addStaff.php").size(), 1);
        Fields sent = f.sent("roster/addStaff.php").last();
        QCOMPARE(AttendanceFixture::keys(sent),
                 (QStringList{"userNum", "accNum", "token", "udid", "fname", "lname", "Name", "staffCode", "dob", "mobile",
                              "email", "staffType", "gender", "perHourWage", "maxShiftLen"}));
        // Without a picked date the dob key is still sent, with an empty value.
        QCOMPARE(AttendanceFixture::value(sent, "dob"), QString());
        QCOMPARE(AttendanceFixture::value(sent, "Name"), QString("Mary Smith"));
        // staffType and gender are sent although the test never sets them.
        QCOMPARE(AttendanceFixture::value(sent, "staffType"), QString("1"));
        QCOMPARE(AttendanceFixture::value(sent, "gender"), QString("M"));
        QTRY_COMPARE(barText(), QString("Staff Added Successfully"));
        // A successful add clears the typed fields.
        QCOMPARE(fields->firstName()->text(), QString());

        // A picked date stays for the next add.
        fields->pickBirthDate(QDate(1990, 3, 5));
        QCOMPARE(fields->birthDate()->text(), QString("5-3-1990"));
        fill(fields, "Nora", "4002");
        AttendanceFixture::click(add->addButton());
        QTRY_COMPARE(f.sent("roster/addStaff.php").size(), 2);
        QCOMPARE(AttendanceFixture::value(f.sent("roster/addStaff.php").last(), "dob"), QString("1990-3-5"));
        QTRY_VERIFY(fields->firstName()->text().isEmpty());
        QCOMPARE(fields->birthDate()->text(), QString("5-3-1990"));

        // A refusal shows the server's word and keeps what was typed.
        fill(fields, "Olga", "4002");
        AttendanceFixture::click(add->addButton());
        QTRY_COMPARE(f.sent("roster/addStaff.php").size(), 3);
        QTRY_COMPARE(barText(), QString("The staff code 4002 is already used"));
        QCOMPARE(fields->firstName()->text(), QString("Olga"));
        QCOMPARE(AttendanceFixture::value(f.sent("roster/addStaff.php").last(), "dob"), QString("1990-3-5"));
    }

    void closingTheStaffHubRefreshesTheAttendanceHub()
    {
        StaffHomePage *staff = openStaff();
        QVERIFY(staff);
        QCOMPARE(staff->title(), QString("Attendance Staff"));
        QStringList tabs;
        for (int i = 0; i < staff->tabBar()->count(); ++i)
            tabs << staff->tabBar()->tabText(i);
        QCOMPARE(tabs, (QStringList{"Staff List", "Disabled Staff", "Add New Staff"}));
        // Moving the attendance hub off tab 0 first means the later check can only pass if closing
        // the staff hub sets it back.
        f.hub()->tabBar()->setCurrentIndex(3);
        VERIFY_CLICKABLE(staff->backArrow());
        AttendanceFixture::click(staff->backArrow());
        // Depth one means the staff page was popped, leaving only the attendance hub.
        QTRY_COMPARE(f.nav->depth(), 1);
        QTRY_COMPARE(f.hub()->tabBar()->currentIndex(), 0);
    }
};

// Creates the application object the widgets need and runs the private slots in the order
// declared. The moc file included after it is needed because the Q_OBJECT class is defined in this
// .cpp.
QTEST_MAIN(TestStaffScreens)
#include "tst_StaffScreens.moc"
