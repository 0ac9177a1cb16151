// Worked time of a shift and its text, as the records list and the weekly
// report show them.
#include "WorkedTime.h"

#include <QTest>

class TestWorkedTime : public QObject
{
    Q_OBJECT

private slots:
    // Breaks are whole seconds. In the first row, 09:00 to 17:00 is 8 hours, and 1800 s takes off
    // 30 minutes to give 07:30:00. In the overnight row, 22:00 to 06:15 is 8 h 15 m, and 900 s
    // leaves 08:00:00.
    void workedTime_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("breaks");
        QTest::addColumn<QString>("text"); // the duration text, "--:--:--" when unreadable
        QTest::newRow("day shift with a break") << "2025-01-06 09:00:00" << "2025-01-06 17:00:00" << "1800" << "07:30:00";
        QTest::newRow("overnight") << "2025-01-06 22:00:00" << "2025-01-07 06:15:00" << "900" << "08:00:00";
        // New York: clocks jump from 02:00 to 03:00 on 9 March and back from 02:00 to 01:00 on 2 November.
        QTest::newRow("across the change to summer time")
            << "2025-03-09 00:00:00" << "2025-03-09 08:00:00" << "0" << "07:00:00";
        // The repeated hour adds one, so eight wall-clock hours count as nine.
        QTest::newRow("across the change back") << "2025-11-01 22:00:00" << "2025-11-02 06:00:00" << "0" << "09:00:00";
        // A negative result keeps its sign. In the row after this one, 5400 s of breaks on a
        // one-hour shift also gives -00:30:00.
        QTest::newRow("end before start") << "2025-01-06 17:00:00" << "2025-01-06 16:30:00" << "0" << "-00:30:00";
        QTest::newRow("breaks outlast the shift") << "2025-01-06 09:00:00" << "2025-01-06 10:00:00" << "5400"
                                                  << "-00:30:00";
        // Hours are not capped at two digits: 4 days and 6 hours is shown as 102 hours.
        QTest::newRow("over 100 hours") << "2025-01-01 00:00:00" << "2025-01-05 06:00:00" << "0" << "102:00:00";
        // 1.65 seconds is cut to 1, not rounded.
        QTest::newRow("fraction of a second dropped")
            << "2025-01-06 09:00:00.250000" << "2025-01-06 09:00:01.900000" << "0" << "00:00:01";
        QTest::newRow("T between date and time") << "2025-01-06T09:00:00" << "2025-01-06T09:45:30" << "0" << "00:45:30";
        // A missing end, an end of all zeros and an impossible day all fall to the unreadable text
        // and not to a duration.
        QTest::newRow("no end (shift in progress)") << "2025-01-06 09:00:00" << "" << "0" << "--:--:--";
        QTest::newRow("end of zeros") << "2025-01-06 09:00:00" << "0000-00-00 00:00:00" << "0" << "--:--:--";
        QTest::newRow("no such day") << "2025-02-30 09:00:00" << "2025-03-01 09:00:00" << "0" << "--:--:--";
        // A skipped time is moved on by the skip (03:30); a repeated one is its first occurrence (summer time).
        QTest::newRow("a time skipped by the change")
            << "2025-03-09 02:30:00" << "2025-03-09 08:00:00" << "0" << "04:30:00";
        // 01:30 summer time is 05:30 UTC and 02:30 standard time is 07:30 UTC, so the result is
        // two hours.
        QTest::newRow("a time shown twice at the change back")
            << "2025-11-02 01:30:00" << "2025-11-02 02:30:00" << "0" << "02:00:00";
        QTest::newRow("words") << "yesterday" << "2025-01-06 09:00:00" << "0" << "--:--:--";
        // Breaks must be a whole number; "30.5" and an empty text both make the whole row
        // unreadable.
        QTest::newRow("breaks not whole") << "2025-01-06 09:00:00" << "2025-01-06 17:00:00" << "30.5" << "--:--:--";
        QTest::newRow("breaks empty") << "2025-01-06 09:00:00" << "2025-01-06 17:00:00" << "" << "--:--:--";
    }
    void workedTime()
    {
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, breaks);
        QFETCH(QString, text);
        // The zone is fixed to New York so the change rows land on its clock changes; the check
        // stops with a clear failure if the time-zone data is missing.
        const QTimeZone zone("America/New_York");
        QVERIFY(zone.isValid());
        const auto worked = WorkedTime::of(start, end, breaks, zone);
        QCOMPARE(worked ? WorkedTime::text(*worked) : WorkedTime::unreadable, text);
    }

    // ".000001" to ".5" is 499999 µs, so a one-digit fraction is read as half a second and nothing
    // is rounded to milliseconds.
    void exactToTheMicrosecond()
    {
        const auto worked = WorkedTime::of(QStringLiteral("2025-01-06 09:00:00.000001"),
                                           QStringLiteral("2025-01-06 09:00:00.5"), QStringLiteral("0"),
                                           QTimeZone("UTC"));
        QCOMPARE(worked.value(), WorkedTime::Micros(499999));
    }

    void text_data()
    {
        QTest::addColumn<qint64>("micros");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << qint64(0) << "00:00:00";
        QTest::newRow("150 hours") << qint64(150) * 3600 * 1000000 << "150:00:00";
        QTest::newRow("minutes and seconds") << qint64(3723) * 1000000 << "01:02:03";
        QTest::newRow("negative half hour") << qint64(-1800) * 1000000 << "-00:30:00";
        // -400000 µs is under a second, so the seconds are cut to zero and the text carries no
        // minus sign.
        QTest::newRow("under a second below zero") << qint64(-400000) << "00:00:00";
    }
    void text()
    {
        QFETCH(qint64, micros);
        QFETCH(QString, text);
        QCOMPARE(WorkedTime::text(micros), text);
    }

    // The bulk reader takes a day's offset once and must read every stamp as
    // the one-by-one reading does: across a change to and from summer time,
    // in a zone that moves by half an hour, and in the machine's own zone.
    void bulkReaderReadsAsTheExactReading_data()
    {
        QTest::addColumn<QString>("zone"); // empty: the machine's own
        QTest::newRow("New York") << "America/New_York";
        QTest::newRow("Oslo") << "Europe/Oslo";
        QTest::newRow("Lord Howe (half an hour)") << "Australia/Lord_Howe";
        QTest::newRow("UTC") << "UTC";
        QTest::newRow("the machine's") << "";
    }
    void bulkReaderReadsAsTheExactReading()
    {
        QFETCH(QString, zone);
        // An empty name gives an invalid QTimeZone. Both the reader and readStamp then fall back
        // to their forms without a zone, which read the machine's own zone.
        const QTimeZone tz(zone.toLatin1());
        QVERIFY(zone.isEmpty() || tz.isValid());
        WorkedTime::StampReader reader = zone.isEmpty() ? WorkedTime::StampReader() : WorkedTime::StampReader(tz);
        int changeDays = 0;
        for (QDate day(2024, 1, 1); day <= QDate(2025, 1, 1); day = day.addDays(1)) {
            // A day has a change when its offset at the start differs from its offset at the end.
            const bool change = tz.isValid() && tz.offsetFromUtc(day.startOfDay(tz)) != tz.offsetFromUtc(day.endOfDay(tz));
            changeDays += change;
            // Every half hour on a day with a change, a few times on the others.
            const int step = change ? 30 : 7 * 60 + 13;
            for (int minute = 0; minute < 24 * 60; minute += step) {
                const QString text = day.toString(u"yyyy-MM-dd") + QStringLiteral(" %1:%2:07.25")
                                                                        .arg(minute / 60, 2, 10, QLatin1Char('0'))
                                                                        .arg(minute % 60, 2, 10, QLatin1Char('0'));
                const auto exact = zone.isEmpty() ? WorkedTime::readStamp(text) : WorkedTime::readStamp(text, tz);
                QCOMPARE(reader.read(text), exact);
            }
        }
        // In the year walked, both of these zones change their clocks on exactly two days; any
        // other count would mean the walk missed a change day.
        if (zone == QLatin1String("America/New_York") || zone == QLatin1String("Australia/Lord_Howe"))
            QCOMPARE(changeDays, 2);
        // This shift runs over New York's spring change, so the reader's worked() must match
        // WorkedTime::of where the day's offset moves.
        const QString start = QStringLiteral("2024-03-10 00:00:00"), end = QStringLiteral("2024-03-10 08:00:00");
        QCOMPARE(reader.worked(start, end, QStringLiteral("0")),
                 zone.isEmpty() ? WorkedTime::of(start, end, QStringLiteral("0"))
                                : WorkedTime::of(start, end, QStringLiteral("0"), tz));
        // The reader must reject an impossible day, hour 24, a dot with no fraction, more than six
        // fraction digits, and digits that are not ASCII.
        for (const QString &bad : {QStringLiteral("2024-02-30 10:00:00"), QStringLiteral("2024-01-01 24:00:00"),
                                   QStringLiteral("2024-01-01 10:00:00."), QStringLiteral("2024-01-01 10:00:00.1234567"),
                                   QStringLiteral("２０２４-01-01 10:00:00")})
            QVERIFY2(!reader.read(bad), qPrintable(bad));
    }
};

QTEST_MAIN(TestWorkedTime)
#include "tst_WorkedTime.moc"
