// The conventions every attendance list follows, over the shift, device and
// location lists: the read with its status filter, the status buttons, the
// newest read winning, silent failures, the name search and the cards.
#include "AttendanceFixture.h"

#include "DebugLog.h"
#include "BottomBar.h"
#include "OverlayDialog.h"
#include "ScreenLoader.h"
#include "screens/macOs/attendance_screens/devices/AttendanceLocationList.h"
#include "screens/macOs/attendance_screens/devices/DeviceListScreen.h"
#include "screens/macOs/attendance_screens/shifts/ShiftsList.h"
#include "widgets/SearchField.h"

#include <QJsonArray>
#include <QtTest>

using Fields = StandinProcess::Fields;
using Fault = QMap<QString, QString>;

// Every test runs against the fixture's demo server, and init resets it before each test, so
// faults and rows added by one test do not carry into the next.
class TestAttendanceLists : public QObject
{
    Q_OBJECT

    AttendanceFixture f;

    // Returns the page at the given hub tab as a list screen. The tab numbers used here follow the
    // hub order checked in the hub test (Records, Weekly Report, Devices, Locations, Shifts), so 2
    // is Devices, 3 is Locations and 4 is Shifts.
    AttendanceListScreen *open(int tab) { return f.openTab<AttendanceListScreen>(tab); }
    // Asks the server directly, with the same six fields the screen sends, how many rows hold a
    // status. Expected card counts therefore come from the data and not from constants. A reply
    // whose accData is not an array counts as zero, because toArray then returns an empty array.
    int serverCount(const QString &script, const QString &status)
    {
        Fields fields = {{"userNum", f.demo.ctx.userNum}, {"accNum", "1001"}, {"token", f.demo.ctx.token},
                         {"action", "1"}, {"udid", "test-udid"}, {"status", status}};
        return f.demo.server.post(script, fields).value("accData").toArray().size();
    }
    // Adds the shared data rows for the tests that run over all three lists: the tab index, the
    // script the list reads, and the key holding the row's name.
    static void addColumns()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("nameKey");
        QTest::newRow("shifts") << 4 << "roster/getShifts.php" << "ShiftName";
        QTest::newRow("devices") << 2 << "roster/listAllDevices.php" << "deviceName";
        QTest::newRow("locations") << 3 << "roster/getAttendanceLocations.php" << "placeName";
    }

private slots:
    void initTestCase() { QVERIFY(f.start()); }
    void init() { QVERIFY(f.demo.server.reset()); }

    void readsByStatusAndTheButtonsSwitchIt_data() { addColumns(); }
    // The first read sends exactly these six fields in this order, with status "0". Each status
    // button then sends a new read with its own status, the filter follows it, and every card's
    // dot takes that status's colour.
    void readsByStatusAndTheButtonsSwitchIt()
    {
        QFETCH(int, tab);
        QFETCH(QString, script);
        AttendanceListScreen *list = open(tab);
        QVERIFY(list);
        const QList<Fields> first = f.sent(script);
        QCOMPARE(first.size(), 1);
        QCOMPARE(AttendanceFixture::keys(first[0]), (QStringList{"userNum", "accNum", "token", "action", "udid", "status"}));
        QCOMPARE(AttendanceFixture::value(first[0], "action"), QString("1"));
        QCOMPARE(AttendanceFixture::value(first[0], "udid"), QString("test-udid"));
        QCOMPARE(AttendanceFixture::value(first[0], "status"), QString("0"));

        // Disabled comes first and active second, so the second step proves the button switches
        // back and not merely that the opening state still holds.
        struct Step { QPushButton *button; QString status; QColor dot; };
        const QList<Step> steps = {{list->disabledButton(), "1", AttendanceListScreen::statusColour({{"status", "1"}})},
                                   {list->activeButton(), "0", AttendanceListScreen::statusColour({{"status", "0"}})}};
        for (const Step &s : steps) {
            VERIFY_CLICKABLE(s.button);
            AttendanceFixture::click(s.button);
            // QTRY is needed because the read answers asynchronously, and cards() stays null while
            // it is in flight.
            QTRY_VERIFY(list->cards());
            QCOMPARE(AttendanceFixture::value(f.sent(script).last(), "status"), s.status);
            QCOMPARE(list->statusFilter(), s.status);
            const int expected = serverCount(script, s.status);
            // Guards against a pass with no content: if the server held no rows of this status, a
            // count of zero would match an empty list.
            QVERIFY(expected > 0);
            QCOMPARE(list->cards()->count(), expected);
            for (int row = 0; row < expected; ++row)
                QCOMPARE(list->cards()->card(row).dot, std::optional<QColor>(s.dot));
            // The cards are really drawn, one under the other.
            QVERIFY(list->cards()->isVisible());
            QVERIFY(list->cards()->cardRect(0).height() > 40);
        }
    }

    void theReadEmptiesFirstAndTheNewestWins_data() { addColumns(); }
    // A click empties the rows and puts a progress indicator in place of the cards at once. When
    // two reads overlap, only the reply to the newest request is shown, even though the older
    // reply arrives after it.
    void theReadEmptiesFirstAndTheNewestWins()
    {
        QFETCH(int, tab);
        QFETCH(QString, script);
        AttendanceListScreen *list = open(tab);
        QVERIFY(list && !list->allRows().isEmpty());
        // The active read answers late; the disabled one, asked after it, at once.
        QVERIFY(f.demo.server.setFault(script, {{"delayMs", "1200"}, {"once", "1"}}));
        AttendanceFixture::click(list->activeButton());
        QVERIFY(list->allRows().isEmpty());
        QVERIFY(!list->cards()); // the progress indicator stands in the list's place
        AttendanceFixture::click(list->disabledButton());
        QTRY_VERIFY(list->cards());
        // 1600 ms outlasts the 1200 ms delay, so the stale active reply has arrived by now; the
        // checks below prove that it was dropped.
        QTest::qWait(1600); // the late active reply has come and gone
        QCOMPARE(list->statusFilter(), QString("1"));
        // The row count must equal the server's count for status "1", with no active rows mixed
        // in.
        QCOMPARE(list->allRows().size(), serverCount(script, "1"));
        for (const QJsonObject &row : list->allRows())
            QCOMPARE(row.value("status").toString(), QString("1"));
        QCOMPARE(list->cards()->count(), list->allRows().size());
    }

    // Builds five faults for each list, fifteen rows in all. The last column says whether the
    // screen must log an ERROR line naming the script. A refusal (status false) or an HTTP 500
    // stays quiet, while a body that is not JSON, a status sent as text, or an accData that is not
    // an array is logged.
    void aFailedReadShowsAnEmptyListSilently_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("script");
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<bool>("logged");
        const QList<std::tuple<const char *, int, QString>> lists = {
            {"shifts", 4, "roster/getShifts.php"},
            {"devices", 2, "roster/listAllDevices.php"},
            {"locations", 3, "roster/getAttendanceLocations.php"}};
        for (const auto &[name, tab, script] : lists) {
            QTest::addRow("%s refused", name) << tab << script << Fault{{"setKey", "status"}, {"value", "false"}} << false;
            QTest::addRow("%s HTTP 500", name) << tab << script << Fault{{"status", "500"}} << false;
            QTest::addRow("%s not JSON", name) << tab << script << Fault{{"body", "<html>"}} << true;
            QTest::addRow("%s status text", name) << tab << script << Fault{{"setKey", "status"}, {"value", "\"true\""}} << true;
            QTest::addRow("%s accData no list", name) << tab << script << Fault{{"setKey", "accData"}, {"value", "{}"}} << true;
        }
    }
    // Whatever the fault, the list ends with zero cards and no rows, and neither a bottom bar
    // message nor a dialog appears.
    void aFailedReadShowsAnEmptyListSilently()
    {
        QFETCH(int, tab);
        QFETCH(QString, script);
        QFETCH(Fault, fault);
        QFETCH(bool, logged);
        QVERIFY(f.demo.server.setFault(script, fault));
        // The recent log is cleared before the screen opens, so only lines written by this read
        // are examined.
        DebugLog::clearRecent();
        AttendanceListScreen *list = open(tab);
        QVERIFY(list);
        QCOMPARE(list->cards()->count(), 0);
        QVERIFY(list->allRows().isEmpty());
        QVERIFY(!BottomBar::current(list));
        QVERIFY(!f.nav->topDialog());
        bool sawError = false;
        // A line counts only if it starts with ERROR and names this script, so unrelated errors
        // cannot satisfy or spoil the check.
        for (const QString &line : DebugLog::recentLines())
            sawError = sawError || (line.startsWith("ERROR") && line.contains(script));
        QCOMPARE(sawError, logged);
    }

    // The filter matches the typed text inside the shift name only, ignoring case, and never
    // matches the id. A single character shows every row.
    void theSearchLooksAtTheNameAlone()
    {
        // Shifts of the demo: Morning, Evening, Weekend Day (active).
        AttendanceListScreen *list = open(4);
        QVERIFY(list);
        SearchField *search = list->searchField();
        VERIFY_CLICKABLE(search);
        struct Case { QString text; QStringList names; };
        // For example, "IN" matches Morning and Evening but not Weekend Day, which shows that case
        // is ignored. "1" shows all three only because it is a single character, while "12" shows
        // none because no name contains it.
        const QList<Case> cases = {
            {"m", {"Morning", "Evening", "Weekend Day"}}, // one character shows all
            {"IN", {"Morning", "Evening"}},
            {"ay", {"Weekend Day"}},
            {"1", {"Morning", "Evening", "Weekend Day"}},
            {"12", {}}, // never the id
            {"nd D", {"Weekend Day"}},
        };
        for (const Case &c : cases) {
            // The field is cleared between cases so each text is typed into an empty field and not
            // appended to the last one.
            search->clear();
            search->setFocus();
            QTest::keyClicks(search, c.text);
            QStringList shown;
            for (int row = 0; row < list->cards()->count(); ++row)
                shown << list->cards()->card(row).title;
            QCOMPARE(shown, c.names);
        }
        // A read shows every row again, though the field still holds its text.
        AttendanceFixture::click(list->activeButton());
        QTRY_VERIFY(list->cards());
        QCOMPARE(search->text(), QString("nd D"));
        QCOMPARE(list->cards()->count(), 3);
        // The clear button empties the field and shows all.
        search->clear();
        QCOMPARE(list->cards()->count(), 3);
    }

    // For each list, this checks the first card's title and lines. A click on the status dot opens
    // nothing, while a click on the card body opens that list's details dialog. The shifts list
    // opens none.
    void cardsShowTheirFieldsAndOnlyACardTapOpensDetails()
    {
        struct Case { int tab; QString title; QStringList lines; QString dialog; };
        const QList<Case> cases = {
            {4, "Morning", {"shiftID : 1"}, {}},
            {2, "Turnstile", {"door@dovrelant.test", "100101"}, "deviceDetails"},
            {3, "Name : Main Warehouse", {"Accuracy : 150", "ID : 1"}, "locationDetails"},
        };
        for (const Case &c : cases) {
            AttendanceListScreen *list = open(c.tab);
            QVERIFY(list);
            CardList *cards = list->cards();
            const Card card = cards->card(0);
            QCOMPARE(card.title, c.title);
            QStringList lines;
            for (const CardLine &l : card.lines)
                lines << l.text;
            QCOMPARE(lines, c.lines);
            const QRect dot = cards->dotRect(0);
            // The dot must lie inside the card, so the first click lands on the card but on the
            // dot.
            QVERIFY(!dot.isEmpty() && cards->cardRect(0).contains(dot));
            QTest::mouseClick(cards->viewport(), Qt::LeftButton, {}, dot.center());
            QVERIFY(!f.nav->topDialog());
            // The point 60 by 18 from the card's top-left is where these tests click the card
            // body.
            QTest::mouseClick(cards->viewport(), Qt::LeftButton, {}, cards->cardRect(0).topLeft() + QPoint(60, 18));
            if (c.dialog.isEmpty()) {
                QVERIFY(!f.nav->topDialog());
            } else {
                QVERIFY(f.nav->topDialog());
                QCOMPARE(f.nav->topDialog()->objectName(), c.dialog);
                // Rejecting the dialog closes it, so the next case starts with no dialog on top.
                f.nav->topDialog()->reject();
            }
        }
    }

    // The refresh button sends the hub back to its first tab. After a visit to the staff screen
    // and back, the hub is on tab 0 again and the page shown before has been destroyed, which
    // proves the tabs were built afresh.
    void theHubRebuildsItsTabsOnRefreshAndAfterStaff()
    {
        auto *list = open(2);
        QVERIFY(list);
        AttendanceHomePage *hub = f.hub();
        QCOMPARE(hub->title(), QString("Attendance"));
        QStringList tabs;
        for (int i = 0; i < hub->tabBar()->count(); ++i)
            tabs << hub->tabBar()->tabText(i);
        QCOMPARE(tabs, (QStringList{"Records", "Weekly Report", "Devices", "Locations", "Shifts"}));
        VERIFY_CLICKABLE(hub->refreshButton());
        AttendanceFixture::click(hub->refreshButton());
        QCOMPARE(hub->tabBar()->currentIndex(), 0);

        hub->tabBar()->setCurrentIndex(4);
        // The QPointer becomes null once the Shifts page is deleted, which is what the last check
        // waits for.
        QPointer<QWidget> shifts = hub->currentPage();
        VERIFY_CLICKABLE(hub->staffButton());
        AttendanceFixture::click(hub->staffButton());
        // A depth of 2 means the staff screen has been pushed on top of the hub.
        QCOMPARE(f.nav->depth(), 2);
        auto *staff = qobject_cast<MainScreenFrame *>(f.nav->current());
        QVERIFY(staff && staff->backArrow());
        QCOMPARE(staff->title(), QString("Attendance Staff"));
        AttendanceFixture::click(staff->backArrow());
        QTRY_COMPARE(f.nav->depth(), 1);
        QTRY_COMPARE(hub->tabBar()->currentIndex(), 0);
        QTRY_VERIFY(!shifts);
    }
};

QTEST_MAIN(TestAttendanceLists)
#include "tst_AttendanceLists.moc"
