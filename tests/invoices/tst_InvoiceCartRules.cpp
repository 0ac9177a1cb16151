/*
 * Unit tests for the pure cart rules, with no server or box. InvoiceCartLine::build turns an Input
 * and a product object into a line of named text fields in fieldOrder, and toJson and arrayToJson
 * write those fields byte for byte in that order. planWrite decides whether a line is added, an
 * existing one replaced, or the write refused, and linesOf and keysOfProduct filter box entries by
 * invoice and product. The helpers fix one product with variety 501, so only quantity, invoice,
 * tax and stock vary. ItemsInAddListView::casesAndBottles is checked for the way it shows a
 * quantity as cases and bottles.
 */
#include "screens/macOs/invoice_screens/local/InvoiceCartRules.h"
#include "screens/macOs/invoice_screens/local/ItemsInAddListView.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace InvoiceCartRules;

namespace {
QJsonObject product(const char *manageStock = "1", const char *onhand = "10")
{
    return {{"varietyNum_SID", "501"}, {"accNum", "77"}, {"name", "Chateau Nord"}, {"variety", "Reserve"},
            {"vintage", "2019"},       {"ltype", "Wine"},  {"Bottlesize", "750"},    {"caseqty", "12"},
            {"img", "p501.png"},       {"manageStock", manageStock}, {"onhand", onhand}};
}

// Input fields in order: invoice, variety 501, qty, the texts "120.0" and "10.0", then the same
// tax text three times.
InvoiceCartLine::Input input(const char *qty, const char *inv = "9001", const char *tax = "0")
{
    return {inv, "501", qty, "120.0", "10.0", tax, tax, tax};
}

// Supplies new temp item numbers to planWrite: "1000", "1001" and so on, one per call.
struct Counter
{
    int n = 0;
    QString operator()() { return QString::number(1000 + n++); }
};
} // namespace

class TestInvoiceCartRules : public QObject
{
    Q_OBJECT

private slots:
    void lineKeepsItsFieldOrderInJson()
    {
        // The fourth argument shows up as tempItemNumber. accNum comes from the product and
        // invID_SID from the input.
        const auto line = InvoiceCartLine::build(input("27.0", "9001", "1.25"), product(), nullptr, "1700000000123",
                                                 "2024-05-01 10:20:30");
        QCOMPARE(line.fields().size(), 23);
        QStringList keys;
        for (const auto &f : line.fields())
            keys << f.first;
        QCOMPARE(keys, InvoiceCartLine::fieldOrder());
        QCOMPARE(InvoiceCartLine::fieldOrder().first(), QStringLiteral("tempItemNumber"));
        QCOMPARE(InvoiceCartLine::fieldOrder().last(), QStringLiteral("updated_at"));

        const QByteArray json = InvoiceCartLine::arrayToJson({line});
        QVERIFY(json.startsWith(R"([{"tempItemNumber":"1700000000123","accNum":"77","invID_SID":"9001",)"));
        int last = -1;
        // QJsonObject sorts its keys, so only the raw bytes can show the order. Each key must
        // appear after the previous one.
        for (const auto &k : InvoiceCartLine::fieldOrder()) {
            const int at = json.indexOf("\"" + k.toUtf8() + "\":");
            QVERIFY2(at > last, qPrintable(k));
            last = at;
        }
        const auto parsed = QJsonDocument::fromJson(json).array().first().toObject();
        QCOMPARE(parsed.value("product").toString(), QStringLiteral("Chateau Nord Reserve"));
        QCOMPARE(parsed.value("qty").toString(), QStringLiteral("27.0"));
        // With qty 27 and tax 1.25, t1 is 27 × 1.25 = 33.75 and gtotal is 27 × 10.0 = 270.0.
        // grandTotal is 270 + 3 × 33.75 = 371.25, since the three tax fields are equal.
        QCOMPARE(parsed.value("t1").toString(), QStringLiteral("33.75"));
        QCOMPARE(parsed.value("gtotal").toString(), QStringLiteral("270.0"));
        QCOMPARE(parsed.value("grandTotal").toString(), QStringLiteral("371.25"));
        QCOMPARE(parsed.value("createdAt").toString(), parsed.value("updated_at").toString());
    }

    void nonRetailerLine()
    {
        const auto line = InvoiceCartLine::build(input("6"), product(), nullptr, "1", "t");
        // With tax "0", tax1 keeps the text as given, while the computed t1 is written with one
        // decimal, "0.0".
        QCOMPARE(line.value("tax1"), QStringLiteral("0"));
        QCOMPARE(line.value("t1"), QStringLiteral("0.0"));
        QCOMPARE(line.value("grandTotal"), line.value("gtotal"));
    }

    void productWithoutAField()
    {
        QJsonObject p = product();
        p.remove("img");
        // A field the product lacks is kept as the text "null" rather than dropped.
        QCOMPARE(InvoiceCartLine::build(input("6"), p, nullptr, "1", "t").value("img"), QStringLiteral("null"));
    }

    void jsonEscapesTexts()
    {
        QJsonObject p = product();
        p["variety"] = "Cuvée \"A\"\\B";
        // Parsing the bytes back proves the quote and backslash were escaped. The product text
        // joins name and variety with a space.
        const QByteArray json = InvoiceCartLine::build(input("6"), p, nullptr, "1", "t").toJson();
        QCOMPARE(QJsonDocument::fromJson("[" + json + "]").array().first().toObject().value("product").toString(),
                 QStringLiteral("Chateau Nord Cuvée \"A\"\\B"));
    }

    // The upload is these bytes exactly: the server sees every escape.
    void uploadedTextBytes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("plain") << QStringLiteral("Chateau Nord") << QByteArray("\"Chateau Nord\"");
        QTest::newRow("empty") << QString() << QByteArray("\"\"");
        // The slash stays as it is; only the quote and the backslash are escaped.
        QTest::newRow("quote, backslash, slash") << QStringLiteral("a\"b\\c/d") << QByteArray("\"a\\\"b\\\\c/d\"");
        QTest::newRow("short escapes") << QStringLiteral("\b\f\n\r\t") << QByteArray("\"\\b\\f\\n\\r\\t\"");
        QTest::newRow("other controls") << QString(QChar(0)) + QChar(1) + QChar(0x1f) << QByteArray("\"\\u0000\\u0001\\u001f\"");
        // DEL, U+2028 and all text beyond ASCII are written as raw UTF-8, unescaped.
        QTest::newRow("delete") << QString(QChar(0x7f)) << QByteArray("\"\x7f\"");
        // The e after \xa9 is written as \x65, because a letter right after a hex escape would be
        // read as part of it.
        QTest::newRow("accented") << QStringLiteral("Cuvée") << QByteArray("\"Cuv\xc3\xa9\x65\"");
        QTest::newRow("line separator") << QString(QChar(0x2028)) << QByteArray("\"\xe2\x80\xa8\"");
        QTest::newRow("outside the BMP") << QString::fromUtf8("\xf0\x9f\x8d\xb7") << QByteArray("\"\xf0\x9f\x8d\xb7\"");
        // Not UTF-8, so the cart box cannot keep it: it is stored, and sent, as '?'.
        QTest::newRow("lone high surrogate") << QString(QChar(0xd83c)) << QByteArray("\"?\"");
        QTest::newRow("lone low surrogate") << QString(QChar(0xdf77)) + 'x' << QByteArray("\"?x\"");
    }
    void uploadedTextBytes()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, json);
        // The text is both a value and a field name here, so the check covers keys being escaped
        // the same way as values.
        const InvoiceCartLine line({{QStringLiteral("product"), text}, {text, QStringLiteral("1")}});
        QCOMPARE(line.toJson(), "{\"product\":" + json + ',' + json + ":\"1\"}");
    }

    void uploadedArrayBytes()
    {
        // An empty list still gives the brackets.
        QCOMPARE(InvoiceCartLine::arrayToJson({}), QByteArray("[]"));
        const InvoiceCartLine a({{"qty", "2"}, {"accNum", "77"}});
        const InvoiceCartLine b({{"zeta", "1"}, {"alpha", "2"}});
        // Fields keep the order they were given rather than being sorted, and lines are joined by
        // a bare comma.
        QCOMPARE(InvoiceCartLine::arrayToJson({a, b}), QByteArray("[{\"qty\":\"2\",\"accNum\":\"77\"},{\"zeta\":\"1\",\"alpha\":\"2\"}]"));
        const auto built = InvoiceCartLine::build(input("6"), product(), nullptr, "1", "t");
        QByteArray expected = "{";
        // No value of a built line needs escaping, so each field is simply quoted in order. back()
        // then turns the last comma into the closing brace.
        for (const auto &f : built.fields())
            expected += '"' + f.first.toUtf8() + "\":\"" + f.second.toUtf8() + "\",";
        expected.back() = '}';
        QCOMPARE(built.toJson(), expected);
    }

    void stock_data()
    {
        QTest::addColumn<QString>("manageStock");
        QTest::addColumn<QString>("onhand");
        QTest::addColumn<QString>("qty");
        QTest::addColumn<int>("outcome");
        // A qty equal to onhand is allowed; only a qty above onhand is refused.
        QTest::newRow("up to stock") << "1" << "10" << "10.0" << int(Outcome::Added);
        QTest::newRow("above stock") << "1" << "10" << "10.5" << int(Outcome::StockRefused);
        // With manageStock "0" stock is not looked at, even when onhand is no number.
        QTest::newRow("not counted") << "0" << "10" << "500.0" << int(Outcome::Added);
        QTest::newRow("not counted, stock broken") << "0" << "x" << "5.0" << int(Outcome::Added);
        QTest::newRow("counted, stock broken") << "1" << "nan" << "5.0" << int(Outcome::StockUnknown);
        QTest::newRow("qty no number") << "1" << "10" << "abc" << int(Outcome::InvalidInput);
    }
    void stock()
    {
        QFETCH(QString, manageStock);
        QFETCH(QString, onhand);
        QFETCH(QString, qty);
        QFETCH(int, outcome);
        Counter c;
        // planWrite runs on an empty box here, so a write can only be an add, never a put.
        const auto plan = planWrite({}, input(qty.toLatin1()), product(manageStock.toLatin1(), onhand.toLatin1()), c, "t");
        QCOMPARE(int(plan.outcome), outcome);
        // Every outcome other than Added leaves add empty, so a refused or invalid write stores
        // nothing.
        QCOMPARE(plan.add.has_value(), outcome == int(Outcome::Added));
        QVERIFY(plan.puts.isEmpty());
    }

    void replaceKeepsKeyAndTakesNewNumber()
    {
        Counter c;
        // std::ref hands planWrite this one Counter rather than a copy, so later calls keep
        // counting on from it.
        const auto first = planWrite({}, input("8.0"), product(), std::ref(c), "t1");
        QVERIFY(first.add);
        // Key 1 holds a line of invoice 9002 for the same product, which the replace must leave
        // alone.
        QList<Entry> box = {{0, *first.add}, {1, InvoiceCartLine::build(input("3.0", "9002"), product(), nullptr, "x", "t")}};
        QJsonObject renamed = product();
        renamed["name"] = "Renamed";
        const auto plan = planWrite(box, input("6.0"), renamed, std::ref(c), "t2");
        QCOMPARE(plan.outcome, Outcome::Replaced);
        QVERIFY(!plan.add);
        // There is exactly one put, on key 0. The line keeps its box key but takes the new qty, a
        // new createdAt and a fresh tempItemNumber.
        QCOMPARE(plan.puts.size(), 1);
        QCOMPARE(plan.puts[0].key, Key(0));
        const auto &line = plan.puts[0].line;
        QCOMPARE(line.value("qty"), QStringLiteral("6.0"));
        QCOMPARE(line.value("product"), QStringLiteral("Chateau Nord Reserve")); // the earlier line's texts
        QCOMPARE(line.value("createdAt"), QStringLiteral("t2"));
        QVERIFY(line.value("tempItemNumber") != first.add->tempItemNumber());

        // Above stock: the earlier line stays as it was.
        const auto refused = planWrite(box, input("11.0"), product(), std::ref(c), "t3");
        QCOMPARE(refused.outcome, Outcome::StockRefused);
        QVERIFY(refused.puts.isEmpty());
    }

    void linesOfAnInvoiceAndOfAProduct()
    {
        QList<Entry> box;
        for (int i = 0; i < 3; ++i)
            box.append({Key(i), InvoiceCartLine::build(input("1"), product(), nullptr, QString::number(500 + i), "t")});
        box.append({Key(3), InvoiceCartLine::build(input("1", "9002"), product(), nullptr, "503", "t")});
        // Every key of the product on that invoice is returned, duplicates included. Key 3 belongs
        // to invoice 9002 and is left out.
        QCOMPARE(keysOfProduct(box, "9001", "501"), (QList<Key>{0, 1, 2}));
        QCOMPARE(linesOf(box, "9002").size(), 1);
        QCOMPARE(linesOf(box, "9003").size(), 0);
    }

    void casesAndBottles_data()
    {
        QTest::addColumn<QString>("qty");
        QTest::addColumn<QString>("caseqty");
        QTest::addColumn<QString>("shown");
        // With caseqty 12, a qty of 2.5 rounds to 3 bottles, shown as 0 cases and 3 bottles. A qty
        // of 27 gives 2 cases and 3 bottles.
        QTest::newRow("2.5 rounds to 3") << "2.5" << "12" << "0/3";
        QTest::newRow("27") << "27.0" << "12" << "2/3";
        QTest::newRow("negative") << "-14" << "12" << "-1/10";
        // A caseqty of 0, a caseqty written with a decimal part, or a qty that is no number gives
        // no value. It shows here as an empty text through value_or.
        QTest::newRow("case 0") << "5" << "0" << "";
        QTest::newRow("case 12.0") << "5" << "12.0" << "";
        QTest::newRow("qty broken") << "x" << "12" << "";
    }
    void casesAndBottles()
    {
        QFETCH(QString, qty);
        QFETCH(QString, caseqty);
        QFETCH(QString, shown);
        QCOMPARE(ItemsInAddListView::casesAndBottles(qty, caseqty).value_or(QString()), shown);
    }
};

QTEST_GUILESS_MAIN(TestInvoiceCartRules)
#include "tst_InvoiceCartRules.moc"
