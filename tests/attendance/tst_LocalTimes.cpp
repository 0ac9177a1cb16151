// Shifts that start or end at a local time the clocks show twice or skip,
// in the machine's zone as set for each case: the records card and the
// weekly report read the same record alike, and the card shows the date and
// time as written.
#include "AttendanceFixture.h"

#include "screens/macOs/attendance_screens/records/AttendanceRecordsList.h"
#include "screens/macOs/attendance_screens/report/WeeklyReport.h"
#include "screens/macOs/attendance_screens/report/WeeklyReportModel.h"
#include "widgets/CardList.h"

#include <QComboBox>
#include <QLabel>
#include <QtTest>
#include <ctime>

class TestLocalTimes : public QObject
{
    Q_OBJECT

    AttendanceFixture f;
    QString sara; // paid 17.80 an hour
    QByteArray m_zoneBefore;
    bool m_hadZone = false;

    static void useZone(const QByteArray &zone)
    {
        qputenv("TZ", zone);
        tzset();
    }

private slots:
    void initTestCase()
    {
        m_hadZone = qEnvironmentVariableIsSet("TZ");
        m_zoneBefore = qgetenv("TZ");
        QVERIFY(f.start());
        sara = f.staffNumOf("Sara Quinn");
        QVERIFY(!sara.isEmpty());
    }
    void cleanup()
    {
        if (m_hadZone)
            useZone(m_zoneBefore);
        else
            qunsetenv("TZ");
        tzset();
    }

    void bothScreensReadTheShiftAlike_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("worked"); // the first occurrence of a repeated time; a skipped one moved on
        QTest::addColumn<QString>("pay");
        // New York falls back from 02:00 to 01:00 on 1 November 2026 and on 2 November 2025.
        QTest::newRow("New York, starts in the repeated hour")
            << QByteArray("America/New_York") << "2026-11-01 01:30:00" << "2026-11-01 02:30:00" << "02:00:00" << "$35.60";
        QTest::newRow("New York, ends in the repeated hour")
            << QByteArray("America/New_York") << "2025-11-02 00:30:00" << "2025-11-02 01:30:00" << "01:00:00" << "$17.80";
        // Berlin springs from 02:00 to 03:00 on 29 March and falls back from 03:00 to 02:00 on 25 October 2026.
        QTest::newRow("Berlin, starts in the skipped hour")
            << QByteArray("Europe/Berlin") << "2026-03-29 02:30:00" << "2026-03-29 06:00:00" << "02:30:00" << "$44.50";
        QTest::newRow("Berlin, starts in the repeated hour")
            << QByteArray("Europe/Berlin") << "2026-10-25 02:30:00" << "2026-10-25 04:00:00" << "02:30:00" << "$44.50";
        // Lord Howe moves by half an hour: back from 02:00 to 01:30 on 5 April, on from 02:00 to 02:30 on 4 October 2026.
        QTest::newRow("Lord Howe, starts in the repeated half hour")
            << QByteArray("Australia/Lord_Howe") << "2026-04-05 01:45:00" << "2026-04-05 03:00:00" << "01:45:00"
            << "$31.15";
        QTest::newRow("Lord Howe, starts in the skipped half hour")
            << QByteArray("Australia/Lord_Howe") << "2026-10-04 02:15:00" << "2026-10-04 04:00:00" << "01:15:00"
            << "$22.25";
        // Sydney falls back from 03:00 to 02:00 on 4 April and springs from 02:00 to 03:00 on 3 October 2027.
        QTest::newRow("Sydney, starts in the repeated hour")
            << QByteArray("Australia/Sydney") << "2027-04-04 02:30:00" << "2027-04-04 04:00:00" << "02:30:00" << "$44.50";
        QTest::newRow("Sydney, ends in the skipped hour")
            << QByteArray("Australia/Sydney") << "2027-10-03 01:00:00" << "2027-10-03 02:30:00" << "01:30:00" << "$26.70";
    }
    void bothScreensReadTheShiftAlike()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, worked);
        QFETCH(QString, pay);
        useZone(zone);
        QVERIFY(f.addShift(sara, {{"startTime", start}, {"endTime", end}, {"breaksLen", "0"}}).value("status").toBool());
        const QDate day = QDate::fromString(start.left(10), "yyyy-MM-dd");

        auto *records = f.openTab<AttendanceRecordsList>(0);
        QVERIFY(records);
        records->chooseStaff(records->staffSelector()->findData(sara));
        records->setStartDate(day);
        records->setEndDate(day);
        AttendanceFixture::click(records->submitButton());
        QVERIFY(QTest::qWaitFor([records] { return records->cards() && records->cards()->count() == 1; }, 10000));
        const Card card = records->cards()->card(0);
        QCOMPARE(card.titleRight, start.left(10));
        QCOMPARE(card.lines.value(0).text, start.mid(11, 8));
        QCOMPARE(card.lines.value(0).rightText, end.mid(11, 8));
        QCOMPARE(card.lines.value(1).text, "Shift Length : " + worked);
        QCOMPARE(records->hoursLabel()->text(), "Total Working Hours: " + worked);

        auto *hub = new AttendanceHomePage(f.demo.ctx);
        f.nav->replaceStack(hub);
        hub->tabBar()->setCurrentIndex(1);
        auto *report = qobject_cast<WeeklyReport *>(hub->currentPage());
        QVERIFY(report && AttendanceFixture::settled(report));
        report->useRange(day, day);
        QVERIFY(AttendanceFixture::settled(report));
        WeeklyReportModel *m = report->model();
        int row = -1;
        for (int r = 0; r < m->rowCount(); ++r)
            if (m->index(r, 0).data().toString() == QLatin1String("Sara Quinn"))
                row = r;
        QVERIFY(row >= 0);
        QCOMPARE(m->columnCount(), 4); // name, the day, total, pay
        QCOMPARE(m->index(row, 1).data().toString(), worked);
        QCOMPARE(m->index(row, 2).data().toString(), worked);
        QCOMPARE(m->index(row, 3).data().toString(), pay);
    }
};

QTEST_MAIN(TestLocalTimes)
#include "tst_LocalTimes.moc"
