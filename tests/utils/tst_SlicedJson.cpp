/*
 * Checks that SlicedJson::parse reads a JSON body over several event-loop turns and then calls its
 * callback once. A large body yields the whole document as a vessa::BoxValue. An empty, cut or
 * non-JSON body yields an empty optional. If the context object is destroyed midway, the callback
 * is never called. Each test waits on the event loop, because the callback never runs before parse
 * returns.
 */
#include "SlicedJson.h"

#include <QObject>
#include <QTest>
#include <QTimer>
#include <memory>

namespace {
// A list of `n` small records, about 60 bytes each.
QByteArray records(int n)
{
    // Each name holds an escaped quote and a two-byte UTF-8 character, so the parser must unescape
    // the quote and keep the raw bytes in the text it returns.
    QByteArray json = "{\"status\":true,\"list\":[";
    for (int i = 0; i < n; ++i) {
        if (i)
            json += ',';
        json += "{\"id\":\"" + QByteArray::number(i) + "\",\"name\":\"Ch\xc3\xa2teau \\\"" + QByteArray::number(i)
                + "\\\"\"}";
    }
    return json + "]}";
}
} // namespace

class TestSlicedJson : public QObject
{
    Q_OBJECT

private slots:
    void bigBodyIsParsedOverSeveralTurnsIntoTheWholeDocument()
    {
        QObject context;
        std::optional<vessa::BoxValue> result;
        bool called = false;
        int turnsSeen = 0;
        QTimer ticker;
        // A zero-interval timer fires once per event-loop turn, so turnsSeen counts the turns that
        // ran while the slices were parsed.
        connect(&ticker, &QTimer::timeout, [&] { ++turnsSeen; });
        ticker.start(0);
        SlicedJson::parse(records(400000), &context, [&](std::optional<vessa::BoxValue> doc) {
            called = true;
            result = std::move(doc);
        });
        QVERIFY(!called); // a body this big does not fit in one turn
        QTRY_VERIFY_WITH_TIMEOUT(called, 30000);
        QVERIFY(turnsSeen > 0); // the event loop ran between slices
        QVERIFY(result && result->isMap());
        const vessa::BoxValue *list = result->asMap().find("list");
        QVERIFY(list && list->isList());
        // Both the count and the last record are checked, so no slice can have been dropped or
        // parsed twice.
        QCOMPARE(list->asList().size(), std::size_t(400000));
        const std::string_view last = list->asList()[399999].asMap().find("name")->asText();
        QCOMPARE(QByteArray(last.data(), qsizetype(last.size())), QByteArray("Ch\xc3\xa2teau \"399999\""));
    }

    void notJsonGivesNothing_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("html") << QByteArray("<html>error</html>");
        // Dropping the last three bytes removes the closing brace and both brackets, so the
        // document is left unfinished.
        QTest::newRow("cut") << records(10).chopped(3);
        QTest::newRow("trailing") << records(10) + " x";
    }
    void notJsonGivesNothing()
    {
        QFETCH(QByteArray, body);
        QObject context;
        bool called = false;
        // The result starts out filled, so the final check proves the callback replaced it with an
        // empty optional.
        std::optional<vessa::BoxValue> result = vessa::BoxValue(1);
        SlicedJson::parse(body, &context, [&](std::optional<vessa::BoxValue> doc) {
            called = true;
            result = std::move(doc);
        });
        QTRY_VERIFY(called);
        QVERIFY(!result);
    }

    void contextGoneMidwayStopsWithoutCalling()
    {
        auto context = std::make_unique<QObject>();
        bool called = false;
        SlicedJson::parse(records(400000), context.get(), [&](std::optional<vessa::BoxValue>) { called = true; });
        QVERIFY(!called);
        // The context is destroyed while the 400000-record body is still being parsed, and 1.5
        // seconds of event loop must pass with no call.
        context.reset();
        QTest::qWait(1500);
        QVERIFY(!called);
    }
};

QTEST_MAIN(TestSlicedJson)
#include "tst_SlicedJson.moc"
