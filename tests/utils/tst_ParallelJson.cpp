/*
 * Checks ParallelJson::read against a JsonSliceReader run once over the whole text: both must give
 * the same value, or the same FormatException message. The helpers build lists long enough to be
 * cut into slices, with element texts that mimic element ends, a name given twice, a number list
 * changing from integers to reals, and malformed, unterminated or trailing text.
 */
#include "ParallelJson.h"

#include "json_slice_reader.h"

#include <QTest>

#include <limits>

namespace {
vessa::BoxValue readWhole(const QByteArray &json)
{
    vessax::JsonSliceReader reader(json);
    // step is given the largest size_t budget and called until it reports the end; the loop needs
    // no body.
    while (!reader.step(std::numeric_limits<std::size_t>::max())) {
    }
    return reader.take();
}

// A long list of records, past the size that is cut into slices; `record`
// makes the i-th element's text.
QByteArray longList(int count, const std::function<QByteArray(int)> &record)
{
    QByteArray list("[");
    for (int i = 0; i < count; ++i) {
        if (i)
            list.append(i % 7 ? "," : ",\n ");
        list.append(record(i));
    }
    return list.append(']');
}

QByteArray product(int i)
{
    // The tags member ends with a string that holds a brace, a comma and an escaped quote, text
    // that looks like an element boundary.
    return "{\"code\":\"" + QByteArray::number(i) + "\",\"name\":\"Merlot " + QByteArray::number(i)
           + "\",\"price\":" + QByteArray::number(i * 0.25) + ",\"tags\":[1,2,{\"x\":\"},{\\\"\"}]}";
}
} // namespace

class TestParallelJson : public QObject
{
    Q_OBJECT

private slots:
    // Whatever the text, the document (or the error) is the one the reader
    // gives for the whole of it.
    void readsAsTheWholeTextReads_data()
    {
        QTest::addColumn<QByteArray>("json");
        const QByteArray products = longList(40000, product);
        QTest::newRow("long lists among small members")
            << "{\"count\":\"12\",\"items\":" + products + ",\"empty\":[],\"n\":-1.5e3,\"t\":true,\"z\":null,"
                   "\"customers\":" + longList(30000, [](int i) { return "{\"id\":" + QByteArray::number(i) + "}"; })
                   + "}";
        // Elements whose texts hold what looks like a cut: brackets, quotes
        // escaped, backslashes before a closing quote.
        QTest::newRow("texts that look like element ends")
            << "{\"a\":" + longList(40000, [](int i) {
                   return "{\"s\":\"" + QByteArray(i % 3 ? "},{\\\"k\\\":[" : "\\\\") + "\",\"i\":" + QByteArray::number(i) + "}";
               }) + "}";
        QTest::newRow("a name given twice") << "{\"a\":" + products + ",\"b\":1,\"a\":" + products + "}";
        QTest::newRow("lists of numbers: integers, then reals")
            << "{\"a\":" + longList(400000, [](int i) { return i < 200000 ? QByteArray::number(i) : QByteArray::number(i + 0.5); })
                   + "}";
        QTest::newRow("a list at the top") << products;
        QTest::newRow("malformed in the middle of a long list")
            << "{\"a\":" + products.left(products.size() / 2) + ",{\"x\":}" + products.mid(products.size() / 2 + 1) + "}";
        QTest::newRow("unterminated") << "{\"a\":" + products;
        QTest::newRow("trailing text") << "{\"a\":" + products + "} x";
        QTest::newRow("empty object") << QByteArray("{}");
    }
    void readsAsTheWholeTextReads()
    {
        QFETCH(QByteArray, json);
        std::optional<vessa::BoxValue> whole;
        QString wholeError;
        try {
            whole = readWhole(json);
        } catch (const vessa::FormatException &e) {
            wholeError = QString::fromUtf8(e.what());
        }
        std::optional<vessa::BoxValue> parallel;
        QString parallelError;
        try {
            parallel = ParallelJson::read(json, 4);
        } catch (const vessa::FormatException &e) {
            parallelError = QString::fromUtf8(e.what());
        }
        // Error texts are compared first; both stay empty when both reads succeed.
        QCOMPARE(parallelError, wholeError);
        QCOMPARE(parallel.has_value(), whole.has_value());
        if (whole)
            QVERIFY(*parallel == *whole);
    }
};

QTEST_GUILESS_MAIN(TestParallelJson)
#include "tst_ParallelJson.moc"
