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
