// The weekly report: rows, totals and pay against a hand-worked fixture,
// the columns of a picked range, the member with a broken wage left out while
// the others show, nothing asked before a range is picked, and the picker.
#include "AttendanceFixture.h"

#include "Decimal.h"
#include "DebugLog.h"
#include "screens/macOs/attendance_screens/report/DraggableTableView.h"
#include "screens/macOs/attendance_screens/report/WeeklyReport.h"
#include "screens/macOs/attendance_screens/report/WeeklyReportModel.h"
#include "widgets/DateRangeDialog.h"

#include <QCalendarWidget>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QtTest>

namespace {
// Builds one staff record in which every field is a string, as in a server reply. The clock-in
// code is always "1234", which lets the first test check that this code never leaks into the
// skipped messages.
QJsonObject staff(const char *num, const char *name, const char *wage)
{
    return {{"staffNum", num}, {"Name", name}, {"perHourWage", wage}, {"staffCode", "1234"}};
}
// Builds one shift record. breaksLen is in seconds as text, so "1800" takes 30 minutes off the
// shift. The job number defaults to "1" and is given only where a skipped message must name it, as
// with shift 77.
QJsonObject shift(const char *num, const char *start, const char *end, const char *breaks, const char *job = "1")
{
    return {{"staffNum", num}, {"startTime", start}, {"endTime", end}, {"breaksLen", breaks}, {"jobNumber", job}};
}
} // namespace

// One AttendanceFixture serves every test. It is started once in initTestCase, and the demo server
// is reset before each test.
class TestWeeklyReport : public QObject
{
    Q_OBJECT

    AttendanceFixture f;

    // Builds a fresh AttendanceHomePage, makes it the navigator's only page and switches to its
    // second tab. It returns null when that tab is not a WeeklyReport or the report never settles,
    // so each caller must QVERIFY the result before using it.
    WeeklyReport *openReport()
    {
        auto *hub = new AttendanceHomePage(f.demo.ctx);
        f.nav->replaceStack(hub);
        hub->tabBar()->setCurrentIndex(1);
        auto *report = qobject_cast<WeeklyReport *>(hub->currentPage());
        if (report && !AttendanceFixture::settled(report))
            return nullptr;
        return report;
    }
    // Collects the display text of every column of row r, so a comparison covers the day cells,
    // the total and the pay together.
    static QStringList row(WeeklyReportModel *m, int r)
    {
        QStringList out;
        for (int c = 0; c < m->columnCount(); ++c)
            out << m->data(m->index(r, c), Qt::DisplayRole).toString();
        return out;
    }

private slots:
    void initTestCase() { QVERIFY(f.start()); }
    void init() { QVERIFY(f.demo.server.reset()); }

    // Worked out by hand:
    // A (18.50): Mon 09:00-17:00 less 30 min = 7:30; Mon 18:00-20:15 = 2:15 (two shifts, one cell);
    //   Tue 23:00 to Wed 07:00 less 15 min = 7:45 counts on Tue. Total 17:30 -> 17.5 x 18.50 = 323.75.
    // B ("abc"): left out. C (20): nothing -> NA, NA, NA, $0.00.
    // D (21.75): Tue 08:00-16:20:45 = 8:20:45 -> 8.345833.. x 21.75 = 181.5218.. -> 181.52;
    //   an unreadable shift on Mon is left out; a shift on Thu lies outside the range.
    // E (15): breaks longer than the shift, Mon: -1:00 -> -$15.00.
    void rowsTotalsAndPayByHand()
    {
        // Both ends of the range are included, so 6 to 8 January gives three keys.
        const QStringList days = WeeklyReportRow::dayKeys(QDate(2025, 1, 6), QDate(2025, 1, 8));
        QCOMPARE(days, (QStringList{"2025-01-06", "2025-01-07", "2025-01-08"}));
        const QJsonArray staffList = {staff("1", "A", "18.50"), staff("2", "B", "abc"), staff("3", "C", "20"),
                                      staff("4", "D", "21.75"), staff("5", "E", "15")};
        const QJsonArray roster = {
            shift("1", "2025-01-06 09:00:00", "2025-01-06 17:00:00", "1800"),
            shift("1", "2025-01-06 18:00:00", "2025-01-06 20:15:00", "0"),
            shift("1", "2025-01-07 23:00:00", "2025-01-08 07:00:00", "900"),
            shift("2", "2025-01-06 09:00:00", "2025-01-06 17:00:00", "0"),
            shift("4", "2025-01-07 08:00:00", "2025-01-07 16:20:45", "0"),
            shift("4", "2025-01-06 08:00:00", "soon", "0", "77"),
            shift("4", "2025-01-09 08:00:00", "2025-01-09 16:00:00", "0"),
            shift("5", "2025-01-06 08:00:00", "2025-01-06 09:00:00", "7200"),
            shift("9", "2025-01-06 08:00:00", "2025-01-06 16:00:00", "0"), // not in the staff list
        };
        QStringList skipped;
        // When build is given a list, it appends a message for each staff entry or shift that it
        // leaves out.
        const QList<WeeklyReportRow> rows = WeeklyReportRow::build(days, staffList, roster, &skipped);
        // Four rows come from five staff entries because B is dropped for the wage "abc". The
        // shift of staff 9, who has no staff entry, makes no row.
        QCOMPARE(rows.size(), 4);
        const QList<QStringList> expected = {
            {"A", "09:45:00", "07:45:00", "NA", "17:30:00", "$323.75"},
            {"C", "NA", "NA", "NA", "NA", "$0.00"},
            {"D", "NA", "08:20:45", "NA", "08:20:45", "$181.52"},
            {"E", "-01:00:00", "NA", "NA", "-01:00:00", "$-15.00"},
        };
        for (int i = 0; i < rows.size(); ++i)
            QCOMPARE(QStringList{rows[i].name} + rows[i].attendance(), expected[i]);
        // Only B's wage and shift 77 with the end "soon" are reported. The Thursday shift outside
        // the range and the shift of staff 9 are not.
        QCOMPARE(skipped.size(), 2);
        QVERIFY(skipped.filter("staff 2").size() == 1 && skipped.filter("shift 77").size() == 1);
        QVERIFY(skipped.filter("1234").isEmpty());
        // The duration is passed as seconds times 1,000,000. So 37:30 is 135000 s, and 37.5 h × 20
        // gives $750.00.
        QCOMPARE(WeeklyReportRow::payText(qint64(37 * 3600 + 1800) * 1000000, *Decimal::parse("20")), QString("$750.00"));
    }

    // A staff entry without a name is a row "Unknown"; rows that are not
    // records make no row and count no shift.
    void entriesWithoutNamesAndRowsThatAreNotRecords()
    {
        const QStringList days = WeeklyReportRow::dayKeys(QDate(2025, 1, 6), QDate(2025, 1, 6));
        QJsonObject nameless = staff("1", "", "10");
        nameless.remove("Name");
        // The string, the null and the array are not records, so they make no row and do not break
        // the build.
        const QJsonArray staffList = {nameless, "str", QJsonValue::Null, QJsonArray{1, 2}};
        const QJsonArray roster = {shift("1", "2025-01-06 09:00:00", "2025-01-06 10:00:00", "0"), "str",
                                   QJsonValue::Null, QJsonArray{1, 2}};
        const QList<WeeklyReportRow> rows = WeeklyReportRow::build(days, staffList, roster, nullptr);
        QCOMPARE(rows.size(), 1);
        // A one-day range gives name, day, total and pay. One hour at a wage of 10 gives $10.00.
        QCOMPARE(QStringList{rows[0].name} + rows[0].attendance(), (QStringList{"Unknown", "01:00:00", "01:00:00", "$10.00"}));
    }

    // Each row gives a range, its day count and the expected first day heading. The last range is
    // 26 Oct to 4 Nov inclusive, which is 10 days.
    void columnsFollowTheRange_data()
    {
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        QTest::addColumn<int>("days");
        QTest::addColumn<QString>("firstHead");
        QTest::newRow("one day") << QDate(2025, 1, 6) << QDate(2025, 1, 6) << 1 << "Mon (06 Jan)";
        QTest::newRow("the demo week") << QDate(2025, 1, 6) << QDate(2025, 1, 12) << 7 << "Mon (06 Jan)";
        QTest::newRow("31 days") << QDate(2024, 12, 16) << QDate(2025, 1, 15) << 31 << "Mon (16 Dec)";
        QTest::newRow("across the end of summer time") << QDate(2024, 10, 26) << QDate(2024, 11, 4) << 10 << "Sat (26 Oct)";
    }
    void columnsFollowTheRange()
    {
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        QFETCH(int, days);
        QFETCH(QString, firstHead);
        WeeklyReport *report = openReport();
        QVERIFY(report);
        DebugLog::clearRecent();
        report->useRange(first, last);
        QVERIFY(AttendanceFixture::settled(report));
        WeeklyReportModel *m = report->model();
        // There is a name column, one column per day, then Total Hours and Estimated Pay. The demo
        // week therefore has 1 + 7 + 2 = 10 columns.
        QCOMPARE(m->columnCount(), 1 + days + 2);
        QCOMPARE(m->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), firstHead);
        QCOMPARE(m->headerData(days + 1, Qt::Horizontal, Qt::DisplayRole).toString(), QString("Total Hours"));
        QCOMPARE(m->headerData(days + 2, Qt::Horizontal, Qt::DisplayRole).toString(), QString("Estimated Pay"));
        // A repeated day key would make the set smaller than the day count.
        QCOMPARE(QSet<QString>(report->dayKeys().begin(), report->dayKeys().end()).size(), days);
        // Every active member but Liam Novak, whose wage is no number; those after him still show.
        QStringList names;
        for (int r = 0; r < m->rowCount(); ++r) {
            names << m->data(m->index(r, 0), Qt::DisplayRole).toString();
            QCOMPARE(int(row(m, r).size()), m->columnCount());
            QVERIFY(!row(m, r).last().isEmpty());
        }
        QCOMPARE(names, (QStringList{"Joan Baker", "Anna Cole", "Ben Ortiz", "Maria Lopez", "Sara Quinn", "Omar Reyes"}));
        // The one member with a broken wage yields exactly one such log line, and the members
        // listed after that member still get rows.
        QCOMPARE(DebugLog::recentLines().filter("wage per hour is no number").size(), 1);
        // The reply is logged, without anyone's clock-in code or the token.
        const QString log = DebugLog::recentLines().join('\n');
        QVERIFY(log.contains("Report reply:"));
        // These clock-in codes must not appear anywhere in the recent log lines.
        for (const char *code : {"4821", "3170", "5902", "7345"})
            QVERIFY2(!log.contains(QLatin1String(code)), code);
        QVERIFY(!log.contains(f.demo.ctx.token));
        QCOMPARE(report->titleLabel()->text(), "Attendance Report From " + report->from() + " to " + report->to());
        QVERIFY(report->table()->isVisible());
    }

    void theDemoWeekMatchesTheHandSums()
    {
        WeeklyReport *report = openReport();
        QVERIFY(report);
        // Pay is hours times wage, rounded to cents. For example, 38:45 is 38.75 h, and 38.75 ×
        // 21.75 = 842.8125, shown as $842.81.
        report->useRange(QDate(2025, 1, 6), QDate(2025, 1, 12));
        QVERIFY(AttendanceFixture::settled(report));
        WeeklyReportModel *m = report->model();
        const QList<QStringList> expected = {
            {"Joan Baker", "07:30:00", "07:30:00", "07:30:00", "07:30:00", "07:30:00", "NA", "NA", "37:30:00", "$693.75"},
            {"Anna Cole", "07:45:00", "07:45:00", "07:45:00", "07:45:00", "07:45:00", "NA", "NA", "38:45:00", "$842.81"},
            {"Ben Ortiz", "08:00:00", "08:00:00", "08:00:00", "08:00:00", "NA", "NA", "NA", "32:00:00", "$608.00"},
            {"Maria Lopez", "NA", "08:00:00", "08:00:00", "08:00:00", "08:00:00", "08:00:00", "NA", "40:00:00", "$970.00"},
            {"Sara Quinn", "NA", "NA", "NA", "NA", "NA", "07:00:00", "07:00:00", "14:00:00", "$249.20"},
            {"Omar Reyes", "08:00:00", "NA", "08:00:00", "NA", "08:00:00", "NA", "NA", "24:00:00", "$537.60"},
        };
        QCOMPARE(m->rowCount(), expected.size());
        for (int r = 0; r < m->rowCount(); ++r)
            QCOMPARE(row(m, r), expected[r]);
        // The cell styles: none in grey on light red, worked times and pay in red on light green.
        QCOMPARE(m->data(m->index(0, 6), Qt::BackgroundRole).value<QColor>(), QColor(0xff, 0xeb, 0xee));
        QCOMPARE(m->data(m->index(0, 6), Qt::ForegroundRole).value<QColor>(), QColor(0x9e, 0x9e, 0x9e));
        QCOMPARE(m->data(m->index(0, 1), Qt::ForegroundRole).value<QColor>(), QColor(0xc6, 0x28, 0x28));
        QCOMPARE(m->data(m->index(0, 9), Qt::BackgroundRole).value<QColor>(), QColor(0xe8, 0xf5, 0xe9));
        // Dragging moves the table when it is larger than its area.
        DraggableTableView *table = report->table();
        // Shrinking the view below the table's size gives the horizontal scroll bar a range. QTRY
        // waits for the layout to settle before the drag starts.
        table->resize(400, 200);
        QTRY_VERIFY(table->horizontalScrollBar()->maximum() > 0);
        const QPoint from = table->viewport()->rect().center();
        // The drag goes 120 px left and 40 px up, which should move the horizontal scroll value
        // forward from 0.
        QTest::mousePress(table->viewport(), Qt::LeftButton, {}, from);
        QTest::mouseMove(table->viewport(), from - QPoint(120, 40));
        QTest::mouseRelease(table->viewport(), Qt::LeftButton, {}, from - QPoint(120, 40));
        QVERIFY(table->horizontalScrollBar()->value() > 0);
    }

    void nothingIsAskedBeforeARangeIsPicked()
    {
        WeeklyReport *report = openReport();
        QVERIFY(report);
        // This pause gives any request sent without a picked range time to appear before the check
        // that none went out.
        QTest::qWait(200);
        QVERIFY(f.sent("roster/getReportData.php").isEmpty());
        // With no range yet, the from and to parts are empty, which leaves two spaces in the
        // title.
        QCOMPARE(report->titleLabel()->text(), QString("Attendance Report From  to "));
        // Before a range is picked, only the name column exists.
        QCOMPARE(report->model()->columnCount(), 1);
        QCOMPARE(report->model()->rowCount(), 0);

        // The picker: cancelling changes nothing; two taps and Save read that range.
        QPushButton *pick = report->rangeButton();
        VERIFY_CLICKABLE(pick);
        AttendanceFixture::click(pick);
        auto *dialog = qobject_cast<DateRangeDialog *>(f.nav->topDialog());
        QVERIFY(dialog);
        // The calendar accepts days only from 1 January 2024 up to today.
        QCOMPARE(dialog->calendar()->minimumDate(), QDate(2024, 1, 1));
        QCOMPARE(dialog->calendar()->maximumDate(), QDate::currentDate());
        AttendanceFixture::click(dialog->cancelButton());
        QTRY_VERIFY(!f.nav->topDialog());
        // After the dialog has gone, a short wait shows that cancelling still sends no request.
        QTest::qWait(100);
        QVERIFY(f.sent("roster/getReportData.php").isEmpty());

        AttendanceFixture::click(report->rangeButton());
        dialog = qobject_cast<DateRangeDialog *>(f.nav->topDialog());
        QVERIFY(dialog);
        // Save stays disabled until the taps make a whole range.
        QVERIFY(!dialog->saveButton()->isEnabled());
        dialog->tapDay(QDate(2025, 1, 12));
        // Tapping a day before the first pick starts the range over from that day, so the next tap
        // on 12 January closes it.
        dialog->tapDay(QDate(2025, 1, 6)); // before the first: the range starts again
        dialog->tapDay(QDate(2025, 1, 12));
        QVERIFY(dialog->saveButton()->isEnabled());
        AttendanceFixture::click(dialog->saveButton());
        QTRY_COMPARE(f.sent("roster/getReportData.php").size(), 1);
        const StandinProcess::Fields sent = f.sent("roster/getReportData.php").first();
        // The request carries these fields in exactly this order, and from and to are ISO dates.
        QCOMPARE(AttendanceFixture::keys(sent), (QStringList{"userNum", "accNum", "token", "udid", "from", "to"}));
        QCOMPARE(AttendanceFixture::value(sent, "from"), QString("2025-01-06"));
        QCOMPARE(AttendanceFixture::value(sent, "to"), QString("2025-01-12"));
        QVERIFY(AttendanceFixture::settled(report));
        QCOMPARE(report->titleLabel()->text(), QString("Attendance Report From 2025-01-06 to 2025-01-12"));
        QCOMPARE(report->model()->rowCount(), 6);
    }

    void aFailedReadLeavesTheHeadsWithoutRows()
    {
        WeeklyReport *report = openReport();
        QVERIFY(report);
        // The fault answers with status 500 once, so only the next report request fails.
        QVERIFY(f.demo.server.setFault("roster/getReportData.php", {{"status", "500"}, {"once", "1"}}));
        report->useRange(QDate(2025, 1, 6), QDate(2025, 1, 7));
        QVERIFY(AttendanceFixture::settled(report));
        // Even after a failed read, the headings for the two-day range are built (1 + 2 + 2 = 5),
        // but no rows are added.
        QCOMPARE(report->model()->columnCount(), 5);
        QCOMPARE(report->model()->rowCount(), 0);
    }
};

// QTEST_MAIN supplies the main function, which creates the application and runs every private slot
// in order.
QTEST_MAIN(TestWeeklyReport)
#include "tst_WeeklyReport.moc"
