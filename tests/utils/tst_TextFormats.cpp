/*
 * Table-driven checks of the small text helpers. They cover shortest round-trip number text, money
 * rounded to two decimals, finite-number parsing, a JSON value read as text, and timestamp
 * formats. They also check TransactionNumber values, which must increase strictly from call to
 * call and stay close to the current epoch milliseconds. Each data function feeds its matching
 * test slot one row at a time.
 */
#include "JsonText.h"
#include "MoneyText.h"
#include "NumberText.h"
#include "TimeText.h"

#include <QJsonDocument>
#include <QSet>
#include <QTest>
#include <limits>

class TestTextFormats : public QObject
{
    Q_OBJECT

private slots:
    void shortestNumber_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        // Whole numbers keep a ".0", so 12.0 is written as "12.0" and not "12".
        QTest::newRow("whole") << 12.0 << "12.0";
        QTest::newRow("zero") << 0.0 << "0.0";
        QTest::newRow("tenth") << 0.1 << "0.1";
        QTest::newRow("sum drift") << 0.1 + 0.2 << "0.30000000000000004";
        QTest::newRow("million") << 1e6 << "1000000.0";
        QTest::newRow("negative") << -7.5 << "-7.5";
        QTest::newRow("small") << 0.0001 << "0.0001";
        QTest::newRow("third") << 1.0 / 3 << "0.3333333333333333";
    }
    void shortestNumber()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(NumberText::shortest(value), text);
        QCOMPARE(text.toDouble(), value);
    }

    void money_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        // 0.125 is exact in binary and rounds half up to "0.13". The double 1.005 is slightly
        // below 1.005, yet "1.01" is expected, so the rounding follows the decimal value.
        QTest::newRow("half up") << 0.125 << "0.13";
        QTest::newRow("decimal half") << 1.005 << "1.01";
        QTest::newRow("below half") << 0.124 << "0.12";
        QTest::newRow("negative half") << -0.125 << "-0.13";
        QTest::newRow("carry") << 9.995 << "10.00";
        QTest::newRow("whole") << 12.0 << "12.00";
        QTest::newRow("one decimal") << 2.5 << "2.50";
        // A negative value that rounds to zero must print as "0.00", with no minus sign.
        QTest::newRow("negative zero") << -0.001 << "0.00";
        QTest::newRow("large") << 1234567.891 << "1234567.89";
        QTest::newRow("zero") << 0.0 << "0.00";
    }
    void money()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(MoneyText::twoDecimals(value), text);
    }

    void parseFinite_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::newRow("number") << "12.5" << true;
        // Spaces around a number are accepted, but nan, inf, empty text and trailing letters all
        // give no value.
        QTest::newRow("spaces") << " 3 " << true;
        QTest::newRow("nan") << "nan" << false;
        QTest::newRow("inf") << "inf" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("word") << "12abc" << false;
    }
    void parseFinite()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QCOMPARE(NumberText::parseFinite(text).has_value(), ok);
    }

    void jsonText_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("text");
        QTest::newRow("text") << QByteArray(R"({"v":"Merlot"})") << "Merlot";
        // A missing key and a JSON null both give the text "null", while an empty string stays
        // empty.
        QTest::newRow("missing") << QByteArray(R"({})") << "null";
        QTest::newRow("null") << QByteArray(R"({"v":null})") << "null";
        QTest::newRow("integer") << QByteArray(R"({"v":4})") << "4";
        QTest::newRow("real") << QByteArray(R"({"v":4.25})") << "4.25";
        QTest::newRow("bool") << QByteArray(R"({"v":true})") << "true";
        QTest::newRow("empty text") << QByteArray(R"({"v":""})") << "";
    }
    void jsonText()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, text);
        QCOMPARE(JsonText::of(QJsonDocument::fromJson(json).object(), "v"), text);
    }

    void timeStamps()
    {
        const QDateTime when(QDate(2026, 3, 7), QTime(9, 5, 3));
        QCOMPARE(TimeText::stamp(when), QStringLiteral("2026-03-07 09:05:03"));
        QCOMPARE(TimeText::date(when.date()), QStringLiteral("2026-03-07"));
        // printTime drops the seconds, and format takes a Qt date-format pattern as given.
        QCOMPARE(TimeText::printTime(when), QStringLiteral("2026-03-07 09:05"));
        QCOMPARE(TimeText::format(when, "MMM d, yyyy"), QStringLiteral("Mar 7, 2026"));
    }

    void transactionNumbersAreUnique()
    {
        QSet<QString> seen;
        qint64 previous = 0;
        // 2000 calls in a tight loop will share milliseconds, yet every number must be new and
        // larger than the one before it.
        for (int i = 0; i < 2000; ++i) {
            const QString n = TransactionNumber::next();
            QVERIFY(!seen.contains(n));
            seen.insert(n);
            QVERIFY(n.toLongLong() > previous);
            previous = n.toLongLong();
        }
        // now() must be within a second of the epoch milliseconds, so these numbers count
        // milliseconds since the epoch.
        QVERIFY(qAbs(TransactionNumber::now().toLongLong() - QDateTime::currentMSecsSinceEpoch()) < 1000);
    }
};

QTEST_MAIN(TestTextFormats)
#include "tst_TextFormats.moc"
