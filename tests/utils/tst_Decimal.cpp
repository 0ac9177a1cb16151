/*
 * Checks a decimal number type through Qt Test's data-driven slots: each `_data` slot builds named
 * rows and its partner slot fetches them with QFETCH and compares results. The rows cover parsing
 * to a shortest text, with refused inputs marked by an empty expected text, as well as arithmetic,
 * two-decimal money text, rounding and truncation, comparison and integer and double conversions.
 * The last slot runs fixed and seeded random doubles through Decimal::fromDouble and requires that
 * NumberText and MoneyText give the same texts for the double as the decimal does.
 */
#include "Decimal.h"
#include "MoneyText.h"
#include "NumberText.h"

#include <QTest>
#include <random>

class TestDecimal : public QObject
{
    Q_OBJECT

    static Decimal d(const char *text) { return Decimal::parse(QString::fromLatin1(text)).value(); }

private slots:
    void parseAndShortestText_data()
    {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("text"); // empty: refused
        // Expected texts keep at least one digit after the point, so a whole value such as 24
        // reads back as 24.0.
        QTest::newRow("whole keeps .0") << "24" << "24.0";
        QTest::newRow("half") << "7.5" << "7.5";
        QTest::newRow("trailing zeros go") << "120.00" << "120.0";
        QTest::newRow("leading zeros go") << "007.50" << "7.5";
        QTest::newRow("zero") << "0" << "0.0";
        // A negative zero loses its sign and prints exactly as zero does.
        QTest::newRow("negative zero") << "-0.00" << "0.0";
        QTest::newRow("point first") << ".5" << "0.5";
        QTest::newRow("point last") << "12." << "12.0";
        QTest::newRow("plus sign") << "+3" << "3.0";
        QTest::newRow("negative") << "-2.25" << "-2.25";
        QTest::newRow("blanks around") << " 10.1 " << "10.1";
        // Exponents are written out as plain digits: 2e3 gives 2000.0 and 15E-3 gives 0.015.
        QTest::newRow("exponent") << "2e3" << "2000.0";
        QTest::newRow("negative exponent") << "15E-3" << "0.015";
        QTest::newRow("tiny") << "0.0001" << "0.0001";
        // All 29 significant digits come back unchanged, more than a double can hold.
        QTest::newRow("beyond a double") << "12345678901234567890.123456789" << "12345678901234567890.123456789";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("point alone") << "." << "";
        QTest::newRow("two points") << "1.2.3" << "";
        QTest::newRow("letters") << "12abc" << "";
        QTest::newRow("comma") << "1,5" << "";
        QTest::newRow("blank inside") << "1 2" << "";
        QTest::newRow("nan") << "nan" << "";
        QTest::newRow("infinity") << "inf" << "";
        QTest::newRow("hex") << "0x10" << "";
        QTest::newRow("exponent without digits") << "1e" << "";
        // An exponent too large to expand is refused, not written out.
        QTest::newRow("huge exponent") << "1e999999" << "";
        QTest::newRow("sign alone") << "-" << "";
    }
    void parseAndShortestText()
    {
        QFETCH(QString, in);
        QFETCH(QString, text);
        const auto v = Decimal::parse(in);
        // A row expects a value exactly when its text column is non-empty, so both acceptance and
        // refusal are checked for every row.
        QCOMPARE(v.has_value(), !text.isEmpty());
        if (v)
            QCOMPARE(v->text(), text);
    }

    void arithmetic_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<char>("op");
        QTest::addColumn<QString>("b");
        QTest::addColumn<QString>("text");
        QTest::newRow("10.1 x 3") << "10.1" << '*' << "3" << "30.3";
        QTest::newRow("price x bottles") << "10" << '*' << "30.0" << "300.0";
        // The decimal sum is exactly 0.3, where the double sum 0.1 + 0.2 is not.
        QTest::newRow("0.1 + 0.2") << "0.1" << '+' << "0.2" << "0.3";
        QTest::newRow("cents") << "19.99" << '*' << "27" << "539.73";
        QTest::newRow("fraction x fraction") << "0.5" << '*' << "0.5" << "0.25";
        QTest::newRow("sign") << "-1.5" << '*' << "2" << "-3.0";
        QTest::newRow("two negatives") << "-1.5" << '*' << "-2" << "3.0";
        QTest::newRow("times zero") << "-7.25" << '*' << "0" << "0.0";
        QTest::newRow("subtract to negative") << "350.5" << '-' << "500" << "-149.5";
        // Equal values with different trailing zeros cancel to plain zero.
        QTest::newRow("subtract to zero") << "1.10" << '-' << "1.1" << "0.0";
        QTest::newRow("add unlike signs") << "-2.5" << '+' << "10" << "7.5";
        QTest::newRow("carry through") << "999.999" << '+' << "0.001" << "1000.0";
        // (10^20 - 1)^2 = 10^40 - 2*10^20 + 1, which is this 40-digit text and far beyond a 64-bit
        // integer.
        QTest::newRow("past 64 bits") << "99999999999999999999" << '*' << "99999999999999999999"
                                      << "9999999999999999999800000000000000000001.0";
    }
    void arithmetic()
    {
        QFETCH(QString, a);
        QFETCH(char, op);
        QFETCH(QString, b);
        QFETCH(QString, text);
        const Decimal x = Decimal::parse(a).value(), y = Decimal::parse(b).value();
        const Decimal r = op == '*' ? x * y : op == '+' ? x + y : x - y;
        QCOMPARE(r.text(), text);
    }

    void money_data()
    {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("money");
        // Money text rounds to two decimals with halves going away from zero, decided on the
        // decimal digits: 0.125 gives 0.13 and 1.005 gives 1.01.
        QTest::newRow("tie up") << "0.125" << "0.13";
        QTest::newRow("tie in decimal") << "1.005" << "1.01";
        QTest::newRow("below tie") << "0.1249999" << "0.12";
        QTest::newRow("negative tie away from zero") << "-0.125" << "-0.13";
        // A negative amount that rounds to zero prints as 0.00 without a minus sign.
        QTest::newRow("negative rounds to zero") << "-0.004" << "0.00";
        // The rounding carry runs through every nine: 9.995 becomes 10.00.
        QTest::newRow("carry") << "9.995" << "10.00";
        QTest::newRow("whole") << "240" << "240.00";
        QTest::newRow("one decimal") << "149.5" << "149.50";
        QTest::newRow("zero") << "0" << "0.00";
        QTest::newRow("small tie") << "0.005" << "0.01";
        QTest::newRow("below a cent") << "0.0049" << "0.00";
        QTest::newRow("many digits") << "1234567.891" << "1234567.89";
    }
    void money()
    {
        QFETCH(QString, in);
        QFETCH(QString, money);
        QCOMPARE(Decimal::parse(in)->money(), money);
    }

    void roundingAndWholes_data()
    {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("nearest"); // rounded(0), halves away from zero
        QTest::addColumn<QString>("whole");   // truncated()
        QTest::newRow("24.5") << "24.5" << "25.0" << "24.0";
        QTest::newRow("24.49") << "24.49" << "24.0" << "24.0";
        // The two columns differ on negatives: rounding sends -2.5 away from zero to -3.0,
        // truncation toward zero to -2.0.
        QTest::newRow("-2.5") << "-2.5" << "-3.0" << "-2.0";
        QTest::newRow("0.5") << "0.5" << "1.0" << "0.0";
        QTest::newRow("0.05") << "0.05" << "0.0" << "0.0";
        QTest::newRow("whole") << "12" << "12.0" << "12.0";
        QTest::newRow("9.5") << "9.5" << "10.0" << "9.0";
    }
    void roundingAndWholes()
    {
        QFETCH(QString, in);
        QFETCH(QString, nearest);
        QFETCH(QString, whole);
        const Decimal v = Decimal::parse(in).value();
        QCOMPARE(v.rounded(0).text(), nearest);
        QCOMPARE(v.truncated().text(), whole);
        // Rounding to zero places must always leave a whole value.
        QVERIFY(v.rounded(0).isWhole());
    }

    void compareAndWholeNumbers()
    {
        QVERIFY(d("1.0") == d("1"));
        QVERIFY(d("0.99") < d("1"));
        QVERIFY(d("-1") < d("-0.5"));
        // Zero and negative zero compare equal.
        QVERIFY(d("-0") == d("0"));
        QVERIFY(d("10") > d("9.999"));
        QVERIFY(d("0.5") < Decimal::fromInt(1));
        QCOMPARE(d("27.0").toInt64(), std::optional<qint64>(27));
        QCOMPARE(d("-12").toInt64(), std::optional<qint64>(-12));
        // toInt64 gives nothing for a fractional value and, on the next line, for a value past the
        // qint64 range.
        QCOMPARE(d("1.5").toInt64(), std::nullopt);
        QCOMPARE(d("99999999999999999999").toInt64(), std::nullopt);
        // The smallest qint64 has no positive counterpart in qint64, yet fromInt must still print
        // it exactly.
        QCOMPARE(Decimal::fromInt(std::numeric_limits<qint64>::min()).text(), QStringLiteral("-9223372036854775808.0"));
        QCOMPARE(d("30.3").toDouble(), 30.3);
        // NaN and infinity give no decimal.
        QVERIFY(!Decimal::fromDouble(qQNaN()));
        QVERIFY(!Decimal::fromDouble(qInf()));
    }

    // The rule for doubles and the rule for decimals are one: a double's
    // shortest text and its money text are those of the decimal it reads as.
    void agreesWithTheDoubleTexts()
    {
        // The fixed seed 7 makes the 2000 random values the same on every run.
        std::mt19937 rng(7);
        std::uniform_real_distribution<double> spread(-5000.0, 5000.0);
        // Hand-picked values include money ties (0.125, 1.005, 9.995), the inexact double sum 0.1
        // + 0.2, a repeating third and 1e21.
        QList<double> values = {0.0, 0.125, 1.005, -0.125, 9.995, 0.1 + 0.2, 1e6, 1.0 / 3, -0.001, 2.5, 1e21};
        for (int i = 0; i < 2000; ++i)
            values.append(std::round(spread(rng) * 1000) / 1000 + 0.0); // never -0.0
        for (double v : values) {
            // fromDouble must succeed for each finite value in the list.
            const Decimal exact = Decimal::fromDouble(v).value();
            QCOMPARE(exact.text(), NumberText::shortest(v));
            QCOMPARE(exact.money(), MoneyText::twoDecimals(v));
        }
    }
};

QTEST_MAIN(TestDecimal)
#include "tst_Decimal.moc"
