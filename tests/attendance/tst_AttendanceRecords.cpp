// The records tab: what its loads send, the record cards with shift lengths,
// breaks and status, the totals, overlapping loads, and the clock photos.
#include "AttendanceFixture.h"

#include "DebugLog.h"
#include "NetworkImage.h"
#include "OverlayDialog.h"
#include "screens/macOs/attendance_screens/records/AttendanceImagesDialog.h"
#include "widgets/PhotoGrid.h"
#include "screens/macOs/attendance_screens/records/AttendanceRecordsList.h"

#include <QComboBox>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

using Fields = StandinProcess::Fields;

// The record tests work with one demo member who has few shifts. Their staff number is looked up
// once in initTestCase, so the shifts each test adds sit on days that are easy to read alone.
class TestAttendanceRecords : public QObject
{
    Q_OBJECT

    AttendanceFixture f;
    QString sara; // staffNum of a demo member with few shifts

    // Builds a fresh hub over the fixture's stack on each call, so every test starts on the
    // records page with its own first load. Returns null when the current page is not the records
    // list, or when its cards have not appeared within ten seconds.
    AttendanceRecordsList *openRecords()
    {
        auto *hub = new AttendanceHomePage(f.demo.ctx);
        f.nav->replaceStack(hub);
        auto *list = qobject_cast<AttendanceRecordsList *>(hub->currentPage());
        if (list && !QTest::qWaitFor([list] { return list->cards() != nullptr; }, 10000))
            return nullptr;
        return list;
    }
    // Adds a shift for the demo member through the fixture. The returned object carries the
    // server's status and, on success, the new jobNumber that the photo tests compare against.
    QJsonObject addShift(const Fields &fields) { return f.addShift(sara, fields); }
    // Reads one day of Sara's shifts through the filter, as a user would.
    void showDay(AttendanceRecordsList *list, const QDate &day)
    {
        // The member is chosen by the staff number stored as item data, not by the name shown.
        list->chooseStaff(list->staffSelector()->findData(sara));
        list->setStartDate(day);
        list->setEndDate(day);
        AttendanceFixture::click(list->submitButton());
        QVERIFY(QTest::qWaitFor([list] { return list->cards() != nullptr; }, 10000));
    }
    // Flattens each line to "heading text | rightHeading rightText". The heading is dropped when
    // empty, and the right half is dropped when both of its parts are empty, giving for example
    // "In Time 09:00:00 | Out Time 17:00:00".
    static QStringList lines(const Card &c)
    {
        QStringList out;
        // A line's two columns, each its heading over its text.
        for (const CardLine &l : c.lines) {
            QString t = l.heading.isEmpty() ? l.text : l.heading + " " + l.text;
            if (!l.rightHeading.isEmpty() || !l.rightText.isEmpty())
                t += " | " + l.rightHeading + " " + l.rightText;
            out << t;
        }
        return out;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(f.start());
        sara = f.staffNumOf("Sara Quinn");
        QVERIFY(!sara.isEmpty());
    }
    void init() { QVERIFY(f.demo.server.reset()); }

    // The first load, with no submit, asks for action DATE from yesterday to today with staffNum
    // "none", which matches the two date fields. The selector lists only active staff, so an
    // inactive member is absent and nothing is selected.
    void theFirstLoadAsksForTheDaysTheFieldsShow()
    {
        AttendanceRecordsList *list = openRecords();
        QVERIFY(list);
        const QString today = QDate::currentDate().toString("yyyy-MM-dd");
        // Yesterday is taken as now minus 24 hours, then reduced to its date.
        const QString yesterday = QDateTime::currentDateTime().addSecs(-24 * 3600).date().toString("yyyy-MM-dd");
        QCOMPARE(list->startField()->text(), yesterday);
        QCOMPARE(list->endField()->text(), today);
        const QList<Fields> sent = f.sent("roster/getRoster.php");
        QCOMPARE(sent.size(), 1);
        QCOMPARE(AttendanceFixture::keys(sent.first()),
                 (QStringList{"userNum", "accNum", "token", "udid", "action", "from", "to", "staffNum"}));
        QCOMPARE(AttendanceFixture::value(sent.first(), "action"), QString("DATE"));
        QCOMPARE(AttendanceFixture::value(sent.first(), "from"), yesterday);
        QCOMPARE(AttendanceFixture::value(sent.first(), "to"), today);
        QCOMPARE(AttendanceFixture::value(sent.first(), "staffNum"), QString("none"));
        // The staff selector holds the active staff, none chosen.
        QCOMPARE(list->staffSelector()->currentIndex(), -1);
        QVERIFY(list->staffSelector()->findText("Joan Baker") >= 0);
        QVERIFY(list->staffSelector()->findText("Tess Walsh") < 0);
    }

    // A submit with no member sends CDATE, and a submit with a member sends SDATE with that
    // member's number. A start after the end is sent unchanged and simply yields no cards.
    void submitSendsTheFilter()
    {
        AttendanceRecordsList *list = openRecords();
        QVERIFY(list);
        VERIFY_CLICKABLE(list->submitButton());
        // A start after the end goes as chosen.
        list->setStartDate(QDate(2025, 1, 12));
        list->setEndDate(QDate(2025, 1, 6));
        AttendanceFixture::click(list->submitButton());
        QTRY_VERIFY(list->cards());
        Fields sent = f.sent("roster/getRoster.php").last();
        QCOMPARE(AttendanceFixture::value(sent, "action"), QString("CDATE"));
        QCOMPARE(AttendanceFixture::value(sent, "from"), QString("2025-01-12"));
        QCOMPARE(AttendanceFixture::value(sent, "to"), QString("2025-01-06"));
        QCOMPARE(list->cards()->count(), 0);

        list->setStartDate(QDate(2025, 1, 6));
        list->setEndDate(QDate(2025, 1, 12));
        list->chooseStaff(list->staffSelector()->findText("Joan Baker"));
        AttendanceFixture::click(list->submitButton());
        QTRY_VERIFY(list->cards());
        sent = f.sent("roster/getRoster.php").last();
        QCOMPARE(AttendanceFixture::value(sent, "action"), QString("SDATE"));
        QCOMPARE(AttendanceFixture::value(sent, "staffNum"), list->staffSelector()->currentData().toString());
        // Joan's week: five shifts of 7.5 hours.
        QCOMPARE(list->cards()->count(), 5);
        QCOMPARE(list->shiftsLabel()->text(), QString("Total Working Shifts: 5"));
        // The total is 5 × 7.5 h = 37.5 h, shown as 37:30:00. Totals run past 24 hours and do not
        // wrap.
        QCOMPARE(list->hoursLabel()->text(), QString("Total Working Hours: 37:30:00"));
        VERIFY_CLICKABLE(list->cards());
        // The fifth card must have a real place in the list, not merely appear in the count.
        QVERIFY(list->cards()->cardRect(4).bottom() > 0);
    }

    // Adds four shifts on one day, one for each case of the length, break and status logic, then
    // reads that day alone.
    void cardsShowLengthsBreaksAndStatus()
    {
        const QDate day(2025, 3, 3);
        // 09:00 to 17:00 is 8 h, less a 1800 s break, which gives 07:30:00 and Breaks 00:30:00.
        QVERIFY(addShift({{"startTime", "2025-03-03 09:00:00"}, {"endTime", "2025-03-03 17:00:00"}, {"breaksLen", "1800"}})
                    .value("status").toBool());
        // An end before the start gives a negative length, -00:30:00. A shift without breaksLen
        // shows breaks as 00:00:00.
        QVERIFY(addShift({{"startTime", "2025-03-03 18:00:00"}, {"endTime", "2025-03-03 17:30:00"}}).value("status").toBool());
        // An empty end time shows dashes for both the out time and the length, and jobStatus 2
        // reads "In Progress".
        QVERIFY(addShift({{"startTime", "2025-03-03 20:00:00"}, {"endTime", ""}, {"jobStatus", "2"}}).value("status").toBool());
        // A breaksLen that is not a number leaves both the length and the breaks unreadable, and
        // jobStatus 5 reads "Unknown".
        QVERIFY(addShift({{"startTime", "2025-03-03 21:00:00"}, {"endTime", "2025-03-03 22:00:00"}, {"breaksLen", "lots"},
                          {"jobStatus", "5"}})
                    .value("status").toBool());
        DebugLog::clearRecent();
        AttendanceRecordsList *list = openRecords();
        QVERIFY(list);
        showDay(list, day);
        CardList *cards = list->cards();
        QCOMPARE(cards->count(), 4);
        struct Row { QStringList lines; QString chip; };
        const QList<Row> rows = {
            {{"In Time 09:00:00 | Out Time 17:00:00", "Shift Length : 07:30:00", "Breaks : 00:30:00"}, "Completed"},
            {{"In Time 18:00:00 | Out Time 17:30:00", "Shift Length : -00:30:00", "Breaks : 00:00:00"}, "Completed"},
            {{"In Time 20:00:00 | Out Time --:--:--", "Shift Length : --:--:--", "Breaks : 00:00:00"}, "In Progress"},
            {{"In Time 21:00:00 | Out Time 22:00:00", "Shift Length : --:--:--", "Breaks : --:--:--"}, "Unknown"},
        };
        for (int i = 0; i < rows.size(); ++i) {
            const Card c = cards->card(i);
            QCOMPARE(c.title, QString("Sara Quinn"));
            QCOMPARE(c.titleRight, QString("2025-03-03")); // the day, on the name's line
            QVERIFY(c.divider);
            QCOMPARE(c.buttonsLine, 1); // the chip beside the shift length
            QCOMPARE(lines(c), rows[i].lines);
            QCOMPARE(c.buttons.value(0).text, rows[i].chip);
        }
        // Four shifts; the negative one counts as it is, the unreadable ones add nothing.
        QCOMPARE(list->shiftsLabel()->text(), QString("Total Working Shifts: 4"));
        // The total is 07:30 + (-00:30) = 07:00, because the negative shift counts as it is and
        // the two shifts with dashes add nothing; each of those two writes an "Unreadable shift"
        // log line.
        QCOMPARE(list->hoursLabel()->text(), QString("Total Working Hours: 07:00:00"));
        QCOMPARE(DebugLog::recentLines().filter("Unreadable shift").size(), 2);
        QVERIFY(cards->cardRect(3).isValid());
        // The photos chip must be at least 20 px wide so it can be tapped.
        QVERIFY(cards->buttonRect(0, "photos").width() >= 20);
    }

    // Two submits go out back to back. The first is delayed 800 ms once, so its week-long reply
    // lands after the single-day reply of the second. The day's six cards must still be there
    // after that.
    void onlyTheNewestOfOverlappingLoadsShows()
    {
        AttendanceRecordsList *list = openRecords();
        QVERIFY(list);
        // The first of two submits answers last: it must not replace the second.
        QVERIFY(f.demo.server.setFault("roster/getRoster.php", {{"delayMs", "800"}, {"once", "1"}}));
        list->setStartDate(QDate(2025, 1, 6));
        list->setEndDate(QDate(2025, 1, 12));
        AttendanceFixture::click(list->submitButton());
        list->setEndDate(QDate(2025, 1, 6));
        AttendanceFixture::click(list->submitButton());
        QTRY_VERIFY(list->cards());
        QCOMPARE(list->cards()->count(), 6);
        // 1200 ms outlasts the 800 ms delay, so the older reply has come in by the following
        // checks.
        QTest::qWait(1200);
        QVERIFY(list->cards());
        QCOMPARE(list->cards()->count(), 6);
        QCOMPARE(list->shiftsLabel()->text(), QString("Total Working Shifts: 6"));
    }

    // After a week's load of 30 cards, a reply whose roster is an object and not a list empties
    // the cards and zeroes the hours, and does not keep the previous week.
    void aFailedLoadShowsNothingAndZero()
    {
        AttendanceRecordsList *list = openRecords();
        QVERIFY(list);
        list->setStartDate(QDate(2025, 1, 6));
        list->setEndDate(QDate(2025, 1, 12));
        AttendanceFixture::click(list->submitButton());
        QTRY_VERIFY(list->cards() && list->cards()->count() == 30);
        // "once" limits the fault to the next call, so the earlier load was unaffected.
        QVERIFY(f.demo.server.setFault("roster/getRoster.php", {{"setKey", "roster"}, {"value", "{}"}, {"once", "1"}}));
        AttendanceFixture::click(list->submitButton());
        QTRY_VERIFY(list->cards());
        QCOMPARE(list->cards()->count(), 0);
        QCOMPARE(list->hoursLabel()->text(), QString("Total Working Hours: 00:00:00"));
    }

    // Rows that are not records are left out and logged; a record without a
    // name, a job or a member reads "Unknown" and asks for no photos.
    void rowsThatAreNotRecordsAndRecordsWithoutKeys()
    {
        AttendanceRecordsList *list = openRecords();
        QVERIFY(list);
        // The roster holds four entries. A string, a null and an array are not records, and each
        // one logs a line, three in all. Only the object without a name, a job or a member becomes
        // a card.
        QVERIFY(f.demo.server.setFault(
            "roster/getRoster.php",
            {{"setKey", "roster"},
             {"value", R"(["str", null, [1,2], {"startTime":"2025-03-10 09:00:00","endTime":"2025-03-10 10:00:00","jobStatus":"3"}])"}}));
        DebugLog::clearRecent();
        AttendanceFixture::click(list->submitButton());
        // The test also waits for the loader to finish, so the log lines and labels it checks are
        // final.
        QTRY_VERIFY(list->cards() && !list->recordsLoader()->isLoading());
        CardList *cards = list->cards();
        QCOMPARE(cards->count(), 1);
        QCOMPARE(cards->card(0).title, QString("Unknown"));
        QCOMPARE(DebugLog::recentLines().filter("is not a record").size(), 3);
        QCOMPARE(list->shiftsLabel()->text(), QString("Total Working Shifts: 1"));

        // Tapping the photos chip of the record without a job opens a dialog titled with nothing
        // after "Images for " and sends no image request at all.
        QTest::mouseClick(cards->viewport(), Qt::LeftButton, {}, cards->buttonRect(0, "photos").center());
        QTRY_VERIFY(f.nav->topDialog());
        auto *dialog = qobject_cast<AttendanceImagesDialog *>(f.nav->topDialog());
        QVERIFY(dialog);
        QCOMPARE(dialog->findChild<QLabel *>("imagesTitle")->text(), QString("Images for "));
        QVERIFY(dialog->photos().isEmpty());
        QVERIFY(f.sent("roster/getAttendanceImgs.php").isEmpty());
        AttendanceFixture::click(dialog->findChild<QPushButton *>("closeButton"));
        QTRY_VERIFY(!f.nav->topDialog());
    }

    // Six variants of the images reply. Only the untouched reply yields the two demo photos. The
    // 200 given as text, a 404, a null response, a false status, or an accData that is not a list
    // each show none.
    void thePhotosDialog_data()
    {
        QTest::addColumn<QString>("setKey");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("photos");
        // An empty setKey means no fault is set, so the server answers normally.
        QTest::newRow("response the number 200") << "" << "" << 2;
        QTest::newRow("response the text 200") << "response" << "\"200\"" << 0;
        QTest::newRow("response 404") << "response" << "404" << 0;
        QTest::newRow("no response") << "response" << "null" << 0;
        QTest::newRow("status not true") << "status" << "false" << 0;
        QTest::newRow("accData no list") << "accData" << "\"x\"" << 0;
    }
    void thePhotosDialog()
    {
        QFETCH(QString, setKey);
        QFETCH(QString, value);
        QFETCH(int, photos);
        const QJsonObject added = addShift({{"startTime", "2025-03-10 09:00:00"}, {"endTime", "2025-03-10 10:00:00"},
                                            {"photos", "demo"}});
        QVERIFY(added.value("status").toBool());
        if (!setKey.isEmpty())
            QVERIFY(f.demo.server.setFault("roster/getAttendanceImgs.php", {{"setKey", setKey}, {"value", value}}));
        AttendanceRecordsList *list = openRecords();
        QVERIFY(list);
        showDay(list, QDate(2025, 3, 10));
        CardList *cards = list->cards();
        // The test takes the newly added shift to be the last card of that day.
        const int row = cards->count() - 1;
        QTest::mouseClick(cards->viewport(), Qt::LeftButton, {}, cards->buttonRect(row, "photos").center());
        QTRY_VERIFY(f.nav->topDialog());
        auto *dialog = qobject_cast<AttendanceImagesDialog *>(f.nav->topDialog());
        QVERIFY(dialog);
        // The title carries the member's staff number, not their name.
        QCOMPARE(dialog->findChild<QLabel *>("imagesTitle")->text(), "Images for " + sara);
        QCOMPARE(int(dialog->photos().size()), photos);
        // The "noImages" label exists exactly when there are no photos.
        QCOMPARE(dialog->findChild<QLabel *>("noImages") != nullptr, photos == 0);
        const Fields sent = f.sent("roster/getAttendanceImgs.php").last();
        // The request sends these six keys in order, and jobNumber is the one the server returned
        // when the shift was added.
        QCOMPARE(AttendanceFixture::keys(sent), (QStringList{"userNum", "accNum", "token", "udid", "action", "jobNumber"}));
        QCOMPARE(AttendanceFixture::value(sent, "jobNumber"), added.value("jobNumber").toString());
        if (photos) {
            auto *grid = dialog->findChild<PhotoGrid *>("photoGrid");
            QVERIFY(grid && grid->isVisible());
            // The first photo's URL is built from the server's host root and the attendance HD
            // path.
            QCOMPARE(grid->url(0).toString(), f.demo.server.hostRoot() + "IMGDATA//ATTENDANCE/HD/clock_in.png");
            // QTRY is used because the picture loads asynchronously after the URL is set.
            QTRY_VERIFY(grid->hasPicture(0));
        }
        auto *close = dialog->findChild<QPushButton *>("closeButton");
        VERIFY_CLICKABLE(close);
        AttendanceFixture::click(close);
        QTRY_VERIFY(!f.nav->topDialog());
    }

    // Taps on a chip while its slow reply is on the way, and while its dialog
    // is open, open one dialog; once closed, a tap opens it again.
    void onePhotosDialogPerRecord()
    {
        const QJsonObject added = addShift({{"startTime", "2025-03-10 09:00:00"}, {"endTime", "2025-03-10 10:00:00"},
                                            {"photos", "demo"}});
        QVERIFY(added.value("status").toBool());
        AttendanceRecordsList *list = openRecords();
        QVERIFY(list);
        showDay(list, QDate(2025, 3, 10));
        CardList *cards = list->cards();
        const int row = cards->count() - 1;
        auto tap = [&] { QTest::mouseClick(cards->viewport(), Qt::LeftButton, {}, cards->buttonRect(row, "photos").center()); };
        const int before = int(f.sent("roster/getAttendanceImgs.php").size());
        // The image reply is delayed 600 ms once, so all three quick taps land while the first
        // request is still pending.
        QVERIFY(f.demo.server.setFault("roster/getAttendanceImgs.php", {{"delayMs", "600"}, {"once", "1"}}));
        tap();
        tap();
        tap();
        QTRY_VERIFY(f.nav->topDialog());
        // A fourth tap lands while the dialog is already open.
        tap();
        // The 300 ms wait gives any extra dialog or request time to appear before the counts are
        // checked.
        QTest::qWait(300);
        QCOMPARE(f.nav->dialogs().size(), 1);
        // Four taps must produce exactly one new request.
        QCOMPARE(int(f.sent("roster/getAttendanceImgs.php").size()), before + 1);
        AttendanceFixture::click(f.nav->topDialog()->findChild<QPushButton *>("closeButton"));
        QTRY_VERIFY(!f.nav->topDialog());
        // After closing, a tap is accepted again and opens a fresh dialog.
        tap();
        QTRY_VERIFY(qobject_cast<AttendanceImagesDialog *>(f.nav->topDialog()));
        QCOMPARE(f.nav->dialogs().size(), 1);
    }
};

QTEST_MAIN(TestAttendanceRecords)
#include "tst_AttendanceRecords.moc"
