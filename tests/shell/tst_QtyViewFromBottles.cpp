/*
 * Checks ConversionFunctions::QtyViewFromBottles, which turns a bottle count and a per-case size,
 * both given as text, into "cases/bottles" text, and checks which inputs it must refuse by
 * throwing QtyConversionError. For example, 14 bottles at 12 per case give 1 full case with 2 left
 * over, shown as "1/2".
 */
#include "functions/ConversionFunctions.h"
#include "functions/QtyConversionError.h"

#include <QTest>

class TestQtyViewFromBottles : public QObject
{
    Q_OBJECT

private slots:
    void casesAndBottles_data()
    {
        QTest::addColumn<QString>("bottles");
        QTest::addColumn<QString>("perCase");
        QTest::addColumn<QString>("shown");
        QTest::newRow("14/12") << "14" << "12" << "1/2";
        QTest::newRow("a full case") << "12" << "12" << "1/0";
        QTest::newRow("under a case") << "5" << "12" << "0/5";
        QTest::newRow("zero bottles") << "0" << "6" << "0/0";
        // A fractional bottle count is cut to its whole part first: 14.9 counts as 14, which again
        // gives 1/2.
        QTest::newRow("fraction truncated") << "14.9" << "12" << "1/2";
        QTest::newRow("decimal whole") << "12.0" << "12" << "1/0";
        QTest::newRow("negative: rest never negative") << "-14" << "12" << "-1/10";
        QTest::newRow("negative under a case") << "-5" << "12" << "0/7";
        QTest::newRow("negative fraction toward zero") << "-14.9" << "12" << "-1/10";
        QTest::newRow("negative per case") << "25" << "-12" << "-2/1";
        // 1000000 bottles at 6 per case: 166666 cases use 999996 bottles, which leaves 4.
        QTest::newRow("large count") << "1000000" << "6" << "166666/4";
    }

    void casesAndBottles()
    {
        QFETCH(QString, bottles);
        QFETCH(QString, perCase);
        QFETCH(QString, shown);
        QCOMPARE(ConversionFunctions::QtyViewFromBottles(bottles, perCase), shown);
    }

    void refusedInputs_data()
    {
        QTest::addColumn<QString>("bottles");
        QTest::addColumn<QString>("perCase");
        QTest::newRow("per case 0") << "14" << "0";
        QTest::newRow("per case -0") << "14" << "-0";
        // The per-case size must be plain integer text: 12.0 and a leading space are refused here,
        // although a bottle count of 12.0 is accepted above.
        QTest::newRow("per case 12.0") << "14" << "12.0";
        QTest::newRow("per case empty") << "14" << "";
        QTest::newRow("per case null") << "14" << "null";
        QTest::newRow("per case padded") << "14" << " 12";
        QTest::newRow("bottles empty") << "" << "12";
        QTest::newRow("bottles text") << "abc" << "12";
        QTest::newRow("bottles nan") << "nan" << "12";
        QTest::newRow("bottles inf") << "inf" << "12";
        // The bottle count must be a finite number that fits in 64 bits once truncated.
        QTest::newRow("bottles beyond 64 bits") << "1e300" << "12";
    }

    void refusedInputs()
    {
        QFETCH(QString, bottles);
        QFETCH(QString, perCase);
        QVERIFY_THROWS_EXCEPTION(QtyConversionError, ConversionFunctions::QtyViewFromBottles(bottles, perCase));
    }
};

QTEST_MAIN(TestQtyViewFromBottles)
#include "tst_QtyViewFromBottles.moc"
