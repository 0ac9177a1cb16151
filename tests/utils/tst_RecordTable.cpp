#include "BodyFeed.h"
#include "JsonText.h"
#include "RecordTable.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

// The table read from a body must say what QJsonDocument says of it, whether
// the fast reader takes the body or hands it to the full parse.
namespace {
// JSON written with ' for its quotes, for legibility.
QByteArray j(const char *text)
{
    return QByteArray(text).replace(char(39), '"');
}

const RecordTable::Columns columns = {{QStringLiteral("code"), false}, {QStringLiteral("name"), true}};

// `bytes` appended to a feed as a reply appends them, `n` at a time.
void feedIn(BodyFeed &feed, const char *bytes, qsizetype n)
{
    feed.append(n, [&](char *to, qsizetype want) {
        std::copy(bytes, bytes + want, to);
        return want;
    });
}

// The body handed to a stream's reader as a reply hands it: `chunk` bytes at
// a time into one buffer of the announced size, then ended; each piece only
// once the reader has read all before it, so it runs out exactly there.
std::optional<RecordTable::Split> streamed(const QByteArray &body, qsizetype chunk)
{
    RecordTable::Stream stream(QStringLiteral("list"), columns);
    BodyFeed &feed = *stream.feed();
    feed.begin(body.size(), true);
    for (qsizetype at = 0; at < body.size(); at += chunk) {
        feedIn(feed, body.constData() + at, std::min(chunk, body.size() - at));
        feed.waitForReaderAt(feed.size());
    }
    return stream.take(feed.end());
}
} // namespace

class TestRecordTable : public QObject
{
    Q_OBJECT

    void compareWithFullParse(const QByteArray &body)
    {
        const RecordTable::Split split = RecordTable::split(body, QStringLiteral("list"), columns);
        QJsonParseError err{};
        const QJsonDocument doc = QJsonDocument::fromJson(body, &err);
        const bool isJson = err.error == QJsonParseError::NoError && doc.isObject();
        QCOMPARE(split.isJson, isJson);
        if (!isJson)
            return;
        QJsonObject rest = doc.object();
        const QJsonValue list = rest.value(QStringLiteral("list"));
        QCOMPARE(split.listIsArray, list.isArray());
        QCOMPARE(bool(split.table), list.isArray());
        if (list.isArray())
            rest.insert(QStringLiteral("list"), QJsonArray());
        QCOMPARE(split.rest, rest);
        if (!list.isArray())
            return;
        const QJsonArray records = list.toArray();
        QCOMPARE(split.table->size(), records.size());
        for (int i = 0; i < records.size(); ++i) {
            const QJsonObject record = records.at(i).toObject();
            QCOMPARE(split.table->record(i), record);
            QCOMPARE(split.table->text(0, i), JsonText::of(record, QStringLiteral("code")));
            QCOMPARE(split.table->text(1, i), JsonText::of(record, QStringLiteral("name")).toLower());
        }
    }

private slots:
    void readsAsTheFullParseDoes_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("plain records") << j("{'status':true,'list':[{'code':'12','name':'Pinot NOIR'},"
                                                     "{'code':'7','name':'Ch\\u00e2teau'}],'n':2}");
        QTest::newRow("spaces everywhere")
            << QByteArray(" \r\n{ \"list\" :\t[ { \"code\" : \"1\" , \"name\" : \"A\" } ] , \"status\" : true }\n");
        QTest::newRow("escapes, numbers, null, nested values")
            << j("{'list':[{'code':12,'name':'Say \\'Hi\\'\\n','x':{'y':[1,2.5,-0.1e3]}},"
                          "{'code':null,'name':true},{'code':1.5},{}],'status':false}");
        QTest::newRow("escaped surrogate pair") << j("{'list':[{'name':'Wine \\ud83c\\udf77'}]}");
        QTest::newRow("UTF-8 names lowered") << QByteArray("{\"list\":[{\"name\":\"\xc3\x89LAN \xc3\x96ST\"}]}");
        QTest::newRow("elements that are not objects") << j("{'list':[1,'two',null,[3],{'code':'4'}]}");
        QTest::newRow("empty list") << j("{'list':[],'status':true}");
        QTest::newRow("a key met twice in a record") << j("{'list':[{'code':'1','code':'2'}]}");
        QTest::newRow("the list's key met twice") << j("{'list':[{'code':'1'}],'list':[{'code':'2'}]}");
        QTest::newRow("a key spelt with an escape") << j("{'list':[{'c\\u006fde':'1'}],'li\\u0073t':5}");
        QTest::newRow("huge number") << j("{'list':[{'code':1e400}]}");
        QTest::newRow("long integer") << j("{'list':[{'code':123456789012345678901234}]}");
        QTest::newRow("list not an array") << j("{'status':true,'list':{'code':'1'}}");
        QTest::newRow("no list") << j("{'status':true}");
        QTest::newRow("array at the top") << j("[{'list':[]}]");
        QTest::newRow("cut short") << j("{'list':[{'code':'1'},{'code':");
        QTest::newRow("garbage after") << j("{'list':[]} x");
        QTest::newRow("trailing comma") << j("{'list':[{'code':'1'},]}");
        QTest::newRow("bad escape") << j("{'list':[{'code':'\\q'}]}");
        QTest::newRow("leading zero") << j("{'list':[{'code':01}]}");
        QTest::newRow("raw control character") << QByteArray("{\"list\":[{\"code\":\"a\tb\"}]}");
        QTest::newRow("empty body") << QByteArray();
    }
    void readsAsTheFullParseDoes()
    {
        QFETCH(QByteArray, body);
        compareWithFullParse(body);
    }

    // Read while it arrives, in pieces cut anywhere (inside a key, an escape,
    // a number, a UTF-8 sequence): the same table, or none, and the caller
    // then splits the whole body; never a different answer.
    void readsAsItArrivesAsWhole_data() { readsAsTheFullParseDoes_data(); }
    void readsAsItArrivesAsWhole()
    {
        QFETCH(QByteArray, body);
        const RecordTable::Split whole = RecordTable::split(body, QStringLiteral("list"), columns);
        // Where the pieces are cut never decides whether it is taken.
        const bool takenInOnePiece = bool(streamed(body, body.size() + 1));
        for (const qsizetype chunk : {qsizetype(1), qsizetype(3), qsizetype(7)}) {
            const std::optional<RecordTable::Split> s = streamed(body, chunk);
            QCOMPARE(bool(s), takenInOnePiece);
            if (!s)
                continue;
            QCOMPARE(s->isJson, whole.isJson);
            QCOMPARE(s->rest, whole.rest);
            QVERIFY(s->table && whole.table);
            QCOMPARE(s->table->size(), whole.table->size());
            for (int i = 0; i < whole.table->size(); ++i) {
                QCOMPARE(s->table->record(i), whole.table->record(i));
                QCOMPARE(s->table->text(0, i), whole.table->text(0, i));
                QCOMPARE(s->table->text(1, i), whole.table->text(1, i));
            }
        }
    }

    // What the stream must take (a plain list, whatever the pieces) and what
    // it must leave to the usual path: bytes that are not UTF-8, which the
    // usual path replaces before it parses.
    void streamTakesPlainListsOnly_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("taken");
        QTest::newRow("plain") << j("{'status':true,'list':[{'code':'1','name':'A'},{'code':'2','name':'B'}]}")
                               << true;
        QTest::newRow("UTF-8 names") << QByteArray("{\"list\":[{\"name\":\"\xc3\x89LAN\"}]}") << true;
        QTest::newRow("a byte that is not UTF-8") << QByteArray("{\"list\":[{\"name\":\"caf\xe9\"}]}") << false;
        QTest::newRow("a sequence cut short") << QByteArray("{\"list\":[{\"name\":\"\xc3\"}]}") << false;
        QTest::newRow("cut short") << j("{'list':[{'code':'1'}") << false;
    }
    void streamTakesPlainListsOnly()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, taken);
        for (const qsizetype chunk : {qsizetype(1), qsizetype(5), body.size()})
            QCOMPARE(bool(streamed(body, chunk)), taken);
    }

    // A body that moved or was dropped while it was read (it outgrew its
    // announced length, the reply failed) is never the stream's to answer,
    // and a body other than the one it read is refused too.
    void abandonedOrOtherBodyIsNotTaken()
    {
        const QByteArray body = j("{'list':[{'code':'1','name':'A'},{'code':'2','name':'B'}]}");
        {
            // Announced too short: the bytes move once they outgrow it.
            RecordTable::Stream stream(QStringLiteral("list"), columns);
            stream.feed()->begin(10, true);
            feedIn(*stream.feed(), body.constData(), 10);
            stream.feed()->waitForReaderAt(10);
            feedIn(*stream.feed(), body.constData() + 10, body.size() - 10);
            const QByteArray whole = stream.feed()->end();
            QCOMPARE(whole, body);
            QVERIFY(!stream.take(whole));
        }
        {
            // Dropped halfway (the reply failed).
            RecordTable::Stream stream(QStringLiteral("list"), columns);
            stream.feed()->begin(body.size(), true);
            feedIn(*stream.feed(), body.constData(), 10);
            stream.feed()->abandon();
            QVERIFY(!stream.take(body));
        }
        {
            RecordTable::Stream stream(QStringLiteral("list"), columns);
            stream.feed()->begin(body.size(), true);
            feedIn(*stream.feed(), body.constData(), body.size());
            const QByteArray whole = stream.feed()->end();
            QVERIFY(stream.take(QByteArray(whole.constData(), whole.size())) == std::nullopt);
        }
        {
            // Never begun for a reader (no length announced, another charset).
            RecordTable::Stream stream(QStringLiteral("list"), columns);
            feedIn(*stream.feed(), body.constData(), body.size());
            QVERIFY(!stream.take(stream.feed()->end()));
        }
    }

    // A list handed over already parsed gives the same table.
    void fromArrayMatchesTheRecords()
    {
        const QJsonArray records = QJsonDocument::fromJson(j("[{'code':'1','name':'Big Red','price':1e300},"
                                                           "7,{'name':'x\\'y'}]"))
                                       .array();
        const auto table = RecordTable::fromArray(records, columns);
        QCOMPARE(table->size(), 3);
        QCOMPARE(table->record(0), records.at(0).toObject());
        QCOMPARE(table->record(1), QJsonObject());
        QCOMPARE(table->text(1, 0), QStringLiteral("big red"));
        QCOMPARE(table->text(0, 2), QStringLiteral("null"));
        QCOMPARE(table->text(1, 2), QStringLiteral("x\"y"));
        QCOMPARE(table->record(3), QJsonObject());
    }
};

QTEST_GUILESS_MAIN(TestRecordTable)
#include "tst_RecordTable.moc"
