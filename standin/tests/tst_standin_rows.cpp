// The big lists are written as JSON text straight from SQLite. They must read
// exactly as the records built through QJsonObject did: same texts, same
// escaping, same member order. Each case compares the two byte for byte.

#include "RecordRows.h"
#include "ScriptReply.h"
#include "Sql.h"

#include <QJsonDocument>
#include <QSqlDatabase>
#include <QtTest>

// Each test slot gets a fresh in-memory SQLite connection from init. It compares the bytes
// RecordRows::jsonArray writes straight from SQLite with what viaRecordRows builds through
// QJsonObject.
class TestStandinRows : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void valuesMatchRecordRows_data();
    void valuesMatchRecordRows();
    void columnNamesAndOrder();
    void boundTextsSelectRows();
    void replyMembersInObjectOrder();

private:
    // This is the reference path: it runs the query through Sql::exec, with values bound to its
    // `?` placeholders, then turns it into an array with RecordRows::array. Every comparison in
    // this class uses these bytes as the expected side.
    static QByteArray viaRecordRows(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {});
    QSqlDatabase m_db;
};

namespace {
// Counter that gives each test's connection its own name ("rows1", "rows2", ...), so addDatabase
// never reuses a name that is still registered.
int serial = 0;
}

void TestStandinRows::init()
{
    // Qt Test calls init before every test slot, so each test starts with an empty table t.
    m_db = QSqlDatabase::addDatabase("QSQLITE", QStringLiteral("rows%1").arg(++serial));
    // ":memory:" gives each connection a private database, which disappears when the connection
    // closes.
    m_db.setDatabaseName(":memory:");
    QVERIFY(m_db.open());
    // `v` has no type affinity, so integers, reals, texts and blobs stay what they are.
    Sql::exec(m_db, "CREATE TABLE t (id INTEGER PRIMARY KEY, v, txt TEXT NOT NULL DEFAULT '')");
}

void TestStandinRows::cleanup()
{
    // The name is read first because m_db is reset before removeDatabase runs.
    const QString name = m_db.connectionName();
    m_db.close();
    // Releasing this handle before removeDatabase matters: Qt warns when a connection is removed
    // while a QSqlDatabase still refers to it.
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(name);
}

QByteArray TestStandinRows::viaRecordRows(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    QSqlQuery q = Sql::exec(db, sql, values);
    // Compact output has no whitespace, so it can be compared byte for byte with the fast path's
    // text.
    return QJsonDocument(RecordRows::array(q)).toJson(QJsonDocument::Compact);
}

void TestStandinRows::valuesMatchRecordRows_data()
{
    // `expr` is what the INSERT stores; a `?` in it binds `value`.
    QTest::addColumn<QString>("expr");
    QTest::addColumn<QVariant>("value");
    // Collects U+0000 through U+001F, each of which JSON must write as an escape.
    QString controls;
    for (char16_t c = 0; c < 0x20; ++c)
        controls += QChar(c);
    // Wraps text so every text row's value column holds a QString QVariant.
    const auto text = [](const QString &s) { return QVariant(s); };
    QTest::newRow("plain") << "?" << text("Cabernet Sauvignon 750ml");
    QTest::newRow("empty") << "?" << text("");
    QTest::newRow("quotes and backslashes") << "?" << text(R"(say "hi" \ C:\path\ \"x\")");
    QTest::newRow("every control character") << "?" << text(controls + QChar(0x7f) + "end");
    QTest::newRow("accents") << "?" << text(u"Café Ñandú Größe Œuvre"_qs);
    QTest::newRow("CJK, symbols, emoji") << "?" << text(u"葡萄酒 € ™ \u2028\u2029 🍷🍇"_qs);
    // Unpaired surrogate halves check that both paths render invalid UTF-16 the same way.
    QTest::newRow("lone surrogates") << "?" << text(QString(QChar(0xd800)) + "a" + QChar(0xdc01) + QChar(0xdbff));
    QTest::newRow("byte-order mark and NUL") << "?" << text(QString(QChar(0xfeff)) + QChar(0) + "x");
    // Rows whose expr has no `?` bind nothing, so their value column is left as an empty QVariant.
    QTest::newRow("NULL") << "NULL" << QVariant();
    QTest::newRow("integer") << "?" << QVariant(qint64(42));
    QTest::newRow("negative integer") << "?" << QVariant(qint64(-7));
    // The 64-bit integer limits check that both paths agree at the ends of the range.
    QTest::newRow("largest integer") << "?" << QVariant(std::numeric_limits<qint64>::max());
    QTest::newRow("smallest integer") << "?" << QVariant(std::numeric_limits<qint64>::min());
    // 2.675 has no exact binary form, so any difference in how the two paths print reals shows
    // here.
    QTest::newRow("real rounds half") << "?" << QVariant(2.675);
    QTest::newRow("real negative") << "?" << QVariant(-0.005);
    QTest::newRow("real whole") << "?" << QVariant(3.0);
    QTest::newRow("real huge") << "?" << QVariant(1e300);
    // The literal is stored without binding, and SQLite reads it as an infinite real, which JSON
    // cannot write as a number.
    QTest::newRow("real infinite") << "9e999" << QVariant();
    QTest::newRow("computed real") << "CAST('12.5' AS REAL) - 0.25" << QVariant();
    // The cast yields a text value whose bytes are not valid UTF-8.
    QTest::newRow("text of invalid UTF-8") << "CAST(x'41c328ff' AS TEXT)" << QVariant();
    // A blob literal stays a blob because `v` has no affinity.
    QTest::newRow("blob") << "x'68c3a9226869'" << QVariant();
    // A quoted literal stays text, so its leading zeros survive.
    QTest::newRow("number kept as text") << "'007'" << QVariant();
}

void TestStandinRows::valuesMatchRecordRows()
{
    QFETCH(QString, expr);
    QFETCH(QVariant, value);
    // A value list is bound only when the expression has a placeholder; otherwise the list stays
    // empty to match zero placeholders.
    Sql::exec(m_db, "INSERT INTO t (v) VALUES (" + expr + ")", expr.contains('?') ? QVariantList{value} : QVariantList{});
    const QString sql = "SELECT id, v, txt FROM t";
    // The table now holds one row: id 1, the stored `v`, and txt defaulted to ''.
    const QByteArray fast = RecordRows::jsonArray(m_db, sql);
    QCOMPARE(fast, viaRecordRows(m_db, sql));
    // Equal bytes alone would pass if both paths were malformed in the same way, so the fast text
    // is also parsed.
    QJsonParseError error;
    QJsonDocument::fromJson(fast, &error);
    QCOMPARE(error.error, QJsonParseError::NoError);
}

void TestStandinRows::columnNamesAndOrder()
{
    // Two rows, the second with a NULL `v`, so every query below sees both a text and a NULL.
    Sql::exec(m_db, "INSERT INTO t (v, txt) VALUES ('a', 'b'), (NULL, 'c')");
    // Members come out sorted as QJsonObject sorts them (upper case first); a
    // repeated name holds its last column; an empty result is an empty array.
    const QStringList queries = {
        R"(SELECT txt AS zeta, v AS Alpha, id AS beta, id AS _x, txt AS "Q", v AS "" FROM t)",
        "SELECT *, txt AS v, v AS licNumber FROM t ORDER BY id DESC",
        R"(SELECT v AS "x.y", t.txt, txt AS "qu""ote", COUNT(*) FROM t GROUP BY id)",
        "SELECT * FROM t WHERE id < 0",
    };
    // The queries cover aliases of mixed case, underscore, quoted and empty names; repeated names;
    // names with a dot or a doubled quote; an unnamed COUNT(*); and a result with no rows.
    for (const QString &sql : queries)
        QCOMPARE(RecordRows::jsonArray(m_db, sql), viaRecordRows(m_db, sql));
}

void TestStandinRows::boundTextsSelectRows()
{
    // The second text holds a quote and SQL, written here as a literal with the quote doubled.
    Sql::exec(m_db, "INSERT INTO t (v, txt) VALUES (1, 'Café'), (2, 'x''); DROP TABLE t; --'), (3, '')");
    const QString sql = "SELECT id FROM t WHERE txt = ? OR id = ? ORDER BY id";
    // The four lists match rows by text, by a text that looks like SQL, by an empty QString beside
    // qint64 id 1, and by the real 2.0 against an integer id.
    for (const QVariantList &values : {QVariantList{u"Café"_qs, 0}, QVariantList{"x'); DROP TABLE t; --", 9},
                                       QVariantList{QString(), qint64(1)}, QVariantList{"none", 2.0}})
        QCOMPARE(RecordRows::jsonArray(m_db, sql, values), viaRecordRows(m_db, sql, values));
    // The count is still 3, which shows the bound text never ran as SQL.
    QCOMPARE(Sql::scalar(m_db, "SELECT COUNT(*) FROM t").toInt(), 3);
    // A query naming an unknown column makes jsonArray throw instead of returning text.
    QVERIFY_THROWS_EXCEPTION(std::exception, RecordRows::jsonArray(m_db, "SELECT nothing FROM t"));
}

void TestStandinRows::replyMembersInObjectOrder()
{
    // `v` gets an integer and a real, and txt gets a quote that must be escaped.
    Sql::exec(m_db, u"INSERT INTO t (v, txt) VALUES (1, 'é\"'), (2.5, '')"_qs);
    const QString sql = "SELECT * FROM t";
    // The rows are parsed back into a QJsonArray so the expected object can hold them as a value.
    const QJsonArray rows = QJsonDocument::fromJson(viaRecordRows(m_db, sql)).array();

    // The expected object has status true beside the two given members, so this comparison
    // requires success to supply that member.
    ScriptReply fast = ScriptReply::success({{"salesCount", "1.00"}, {"zz", "last"}});
    // insertJsonText takes JSON text that is already serialized. It must place that text among the
    // members in the same sorted order QJsonObject uses.
    fast.insertJsonText("itemsData", RecordRows::jsonArray(m_db, sql));
    fast.insertJsonText("catList", "[]");
    QJsonObject built{{"salesCount", "1.00"}, {"zz", "last"}, {"status", true}, {"itemsData", rows},
                      {"catList", QJsonArray()}};
    QCOMPARE(fast.body(), QJsonDocument(built).toJson(QJsonDocument::Compact));

    // A fault's removeKey and setKey act on listed members as on the others.
    fast.remove("itemsData");
    fast.insert("catList", "spoiled");
    fast.insertJsonText("status", "false");
    built.remove("itemsData");
    built.insert("catList", "spoiled");
    built.insert("status", false);
    QCOMPARE(fast.body(), QJsonDocument(built).toJson(QJsonDocument::Compact));
}

QTEST_GUILESS_MAIN(TestStandinRows)
#include "tst_standin_rows.moc"
