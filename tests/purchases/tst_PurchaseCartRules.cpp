/*
 * Checks purchase cart rules that need no server: how PurchaseCartLine::build turns eight typed
 * texts and a product record into a line of seventeen text fields, exact grand totals, picking
 * lines by order and product, the cases-and-bottles rule, the texts of a cart card and the order
 * status table. Most checks are data driven, each _data function feeding rows to the test of the
 * same name. product and line build the same sample line with a few values that vary; stored makes
 * a line straight from the texts a box could hold.
 */
#include "screens/macOs/purchase_screens/PurchaseOrderStatus.h"
#include "screens/macOs/purchase_screens/local/PurchaseCartRules.h"
#include "screens/macOs/purchase_screens/local/PurchaseItemsInAddListView.h"

#include <QJsonDocument>
#include <QTest>

using Entry = PurchaseCartRules::Entry;

namespace {
// The product record build reads account, name, variety, image and case size from; caseqty can
// vary per test.
QJsonObject product(const char *caseqty = "12")
{
    return {{"varietyNum_SID", "501"}, {"accNum", "1001"}, {"name", "Chateau Nord"}, {"variety", "Reserve"},
            {"img", "brand_1.png"},     {"caseqty", caseqty}};
}

PurchaseCartLine line(const QString &order, const QString &temp, const char *bottles = "24.0",
                      const char *price = "10.0", const char *caseqty = "12")
{
    // The eight texts are order, variety id, bottles, a fixed "120.0", price, tax1, tax2 (empty
    // here) and tax3; the last two arguments are the temporary number and the creation time.
    return PurchaseCartLine::build({order, "501", bottles, "120.0", price, "0", "", "1.5"}, product(caseqty), temp,
                                   "2025-01-15 10:20:30");
}

// A card line with the stored texts a box could hold.
PurchaseCartLine stored(const QString &qty, const QString &price, const QString &caseqty)
{
    // Only the three fields the card texts read are set.
    return PurchaseCartLine({{"qty", qty}, {"price", price}, {"caseqty", caseqty}});
}
} // namespace

class TestPurchaseCartRules : public QObject
{
    Q_OBJECT

private slots:
    void lineHasItsSeventeenKeysInOrder()
    {
        // Order "77" with temporary number "1736935230123".
        const PurchaseCartLine l = line("77", "1736935230123");
        QStringList keys;
        for (const auto &f : l.fields())
            keys << f.first;
        QCOMPARE(keys, (QStringList{"tempItemNumber", "accNum", "idpo_SID", "varietyNum_SID", "orderQty", "priceCase",
                                    "price", "product", "tax1", "tax2", "tax3", "img", "qty", "caseqty", "grandtotal",
                                    "createdAt", "updated_at"}));
        QCOMPARE(keys, PurchaseCartLine::fieldOrder());
        // The upload keeps that order too.
        const QByteArray json = CartFields::arrayToJson({l});
        int last = -1;
        for (const auto &k : keys) {
            // Searching for the quoted key with its colon keeps "qty" from matching inside
            // "orderQty" and "price" inside "priceCase".
            const int at = json.indexOf("\"" + k.toUtf8() + "\":");
            QVERIFY2(at > last, qPrintable(k));
            last = at;
        }
        const QJsonObject o = QJsonDocument::fromJson(json).array().first().toObject();
        QCOMPARE(o.value("accNum").toString(), QStringLiteral("1001"));
        // name and variety of the product, joined by a space.
        QCOMPARE(o.value("product").toString(), QStringLiteral("Chateau Nord Reserve"));
        QCOMPARE(o.value("orderQty").toString(), QStringLiteral("24.0"));
        QCOMPARE(o.value("qty").toString(), QStringLiteral("24.0"));
        QCOMPARE(o.value("tax2").toString(), QString()); // as typed, empty included
        QCOMPARE(o.value("tax3").toString(), QStringLiteral("1.5"));
        // 24.0 x 10.0 = 240.0, so tax3's 1.5 does not enter the total here.
        QCOMPARE(o.value("grandtotal").toString(), QStringLiteral("240.0"));
        QCOMPARE(o.value("createdAt").toString(), QStringLiteral("2025-01-15 10:20:30"));
        // A new line has the same update time as creation time.
        QCOMPARE(o.value("updated_at").toString(), o.value("createdAt").toString());
        // Every value is written as a JSON string, numbers included.
        for (const auto &v : o)
            QVERIFY(v.isString());
    }

    void grandTotalIsExact_data()
    {
        QTest::addColumn<QString>("bottles");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("grandtotal");
        QTest::newRow("10.1 x 3") << "3.0" << "10.1" << "30.3";
        QTest::newRow("10 x 30") << "30.0" << "10.0" << "300.0";
        QTest::newRow("cents") << "27.0" << "19.99" << "539.73";
        QTest::newRow("fraction of a bottle") << "2.5" << "0.1" << "0.25";
        QTest::newRow("free") << "12.0" << "0.0" << "0.0";
    }
    void grandTotalIsExact()
    {
        QFETCH(QString, bottles);
        QFETCH(QString, price);
        QFETCH(QString, grandtotal);
        // Temporary number "1" and time "s"; only the total is checked.
        const auto l = PurchaseCartLine::build({"77", "501", bottles, "1.0", price, "0", "0", "0"}, product(), "1", "s");
        QCOMPARE(l.value("grandtotal"), grandtotal);
    }

    void missingProductKeysReadNullAndBadNumbersWriteNothing()
    {
        // An empty product record: each missing key is written as the text "null", and product
        // joins two of them.
        const auto l = PurchaseCartLine::build({"77", "501", "6.0", "1.0", "2.0", "0", "0", "0"}, QJsonObject{}, "1", "s");
        QCOMPARE(l.value("accNum"), QStringLiteral("null"));
        QCOMPARE(l.value("product"), QStringLiteral("null null"));
        QCOMPARE(l.value("caseqty"), QStringLiteral("null"));
        // Bottles that are not a number, or an empty price, give an invalid line rather than a
        // line with a bad total.
        QVERIFY(!PurchaseCartLine::build({"77", "501", "six", "1.0", "2.0", "0", "0", "0"}, product(), "1", "s").isValid());
        QVERIFY(!PurchaseCartLine::build({"77", "501", "6.0", "1.0", "", "0", "0", "0"}, product(), "1", "s").isValid());
    }

    void linesOfAnOrderAndOfAProduct()
    {
        // Keys 0 to 3; key 3 is product 502 in order 77, key 1 belongs to order 78.
        const QList<Entry> box = {{0, line("77", "100")}, {1, line("78", "101")}, {2, line("77", "102")},
                                  {3, PurchaseCartLine::build({"77", "502", "1.0", "1", "1", "0", "0", "0"}, product(), "103", "s")}};
        QList<qint64> keys;
        for (const auto &e : PurchaseCartRules::linesOf(box, "77"))
            keys << e.key;
        // linesOf keeps box order and includes every product of the order.
        QCOMPARE(keys, (QList<qint64>{0, 2, 3}));
        QCOMPARE(PurchaseCartRules::keysOfProduct(box, "77", "501"), (QList<qint64>{0, 2}));
        // keysOfProduct matches order and product together; 502 exists only in order 77.
        QCOMPARE(PurchaseCartRules::keysOfProduct(box, "78", "502"), QList<qint64>{});
    }

    void quantityRule_data()
    {
        QTest::addColumn<QString>("cases");
        QTest::addColumn<QString>("bottles");
        QTest::addColumn<QString>("perCase");
        QTest::addColumn<QString>("written"); // empty: nothing written
        QTest::newRow("2 cases and 3 bottles") << "2" << "3" << "12" << "27.0";
        QTest::newRow("1.5 cases") << "1.5" << "0" << "12" << "18.0";
        QTest::newRow("half a case is no case") << "0.5" << "3" << "12" << "3.0";
        QTest::newRow("bottles alone") << "0" << "7" << "6" << "7.0";
        QTest::newRow("one case") << "1" << "0" << "6" << "6.0";
        QTest::newRow("nothing") << "0" << "0" << "12" << "";
        QTest::newRow("half a bottle") << "0" << "0.5" << "12" << "";
        QTest::newRow("cases of a case size 0") << "2" << "0" << "0" << "";
        QTest::newRow("cases of size 0 and bottles") << "2" << "4" << "0" << "4.0";
        QTest::newRow("half-bottle case size") << "1" << "0" << "0.5" << "";
        QTest::newRow("fractional bottles kept") << "0" << "1.5" << "12" << "1.5";
    }
    void quantityRule()
    {
        QFETCH(QString, cases);
        QFETCH(QString, bottles);
        QFETCH(QString, perCase);
        QFETCH(QString, written);
        // Every text in the table parses, so dereferencing is safe.
        const auto q = PurchaseCartRules::bottlesToAdd(*Decimal::parse(cases), *Decimal::parse(bottles),
                                                      *Decimal::parse(perCase));
        // An empty expectation stands for no value at all.
        QCOMPARE(q ? q->text() : QString(), written);
    }

    void cardTexts_data()
    {
        QTest::addColumn<QString>("qty");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("caseqty");
        QTest::addColumn<QString>("priceLine");
        QTest::addColumn<QString>("quantity");
        QTest::newRow("whole bottles") << "24.0" << "10.0" << "12" << "10.0 X 24.0 = 240.00" << "2/0";
        QTest::newRow("remainder") << "30.0" << "10.0" << "12" << "10.0 X 30.0 = 300.00" << "2/6";
        QTest::newRow("half a bottle rounds up") << "24.5" << "10.0" << "12" << "10.0 X 24.5 = 250.00" << "2/1";
        QTest::newRow("exact cents") << "3.0" << "10.1" << "6" << "10.1 X 3.0 = 30.30" << "0/3";
        QTest::newRow("price keeps its point") << "1.0" << "120" << "6" << "120.0 X 1.0 = 120.00" << "0/1";
        // A case size of 0, not whole or "null" shows the stored quantity as it is.
        QTest::newRow("case size 0") << "24.0" << "10.0" << "0" << "10.0 X 24.0 = 240.00" << "24.0";
        QTest::newRow("case size not whole") << "24.0" << "10.0" << "12.5" << "10.0 X 24.0 = 240.00" << "24.0";
        QTest::newRow("case size missing") << "24.0" << "10.0" << "null" << "10.0 X 24.0 = 240.00" << "24.0";
        // A quantity that is no number leaves the total as "?".
        QTest::newRow("quantity no number") << "lots" << "10.0" << "12" << "10.0 X lots = ?" << "lots";
        // 1e30 x 1 is written out in full with two decimals, and the price "1" becomes "1.0".
        QTest::newRow("huge quantity") << "1e30" << "1" << "12" << "1.0 X 1e30 = 1000000000000000000000000000000.00"
                                      << "1e30";
    }
    void cardTexts()
    {
        QFETCH(QString, qty);
        QFETCH(QString, price);
        QFETCH(QString, caseqty);
        QFETCH(QString, priceLine);
        QFETCH(QString, quantity);
        const PurchaseCartLine l = stored(qty, price, caseqty);
        QCOMPARE(PurchaseItemsInAddListView::priceLine(l), priceLine);
        QCOMPARE(PurchaseItemsInAddListView::quantityText(l), quantity);
    }

    void statusTable_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QString>("card");
        QTest::addColumn<bool>("opensPicker");
        QTest::newRow("1") << "1" << "Open Purchases" << "Open" << true;
        QTest::newRow("2") << "2" << "Pending Receiving" << "Pending" << false;
        QTest::newRow("3") << "3" << "Pending Payment" << "Payment Pending" << false;
        QTest::newRow("4") << "4" << "Completed Orders" << "Completed" << false;
        QTest::newRow("any other") << "7" << "Completed Orders" << "Completed" << false;
        QTest::newRow("not text 1") << "01" << "Completed Orders" << "Completed" << false;
    }
    void statusTable()
    {
        QFETCH(QString, code);
        QFETCH(QString, tab);
        QFETCH(QString, card);
        QFETCH(bool, opensPicker);
        const auto &info = PurchaseOrderStatus::of(code);
        QCOMPARE(info.tabTitle, tab);
        QCOMPARE(info.cardText, card);
        QCOMPARE(info.opens == PurchaseOrderStatus::Opens::Picker, opensPicker);
        // The table holds four entries; fallback codes add none.
        QCOMPARE(PurchaseOrderStatus::all().size(), 4);
    }
};

QTEST_MAIN(TestPurchaseCartRules)
#include "tst_PurchaseCartRules.moc"
