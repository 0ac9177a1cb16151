/*
 * Checks RetailTax::compute, which takes a product, its customers and an optional array of tax
 * rate rows. It returns the city, county and state taxes both as text for the cart and as numbers,
 * together with ok, error, a retailer flag and a note. One fixed table of rates covers city 11,
 * county 21 and state 31. The data rows vary the alcohol, liquor type, bottle size and customer to
 * pin down which tax column is chosen and which rate row matches. The other tests cover the notes,
 * the inputs that cannot be worked out, and a rate column that is not a number.
 */
#include "screens/macOs/invoice_screens/dailogs/RetailTax.h"

#include "NumberText.h"

#include <QTest>

namespace {
// All fields are strings, as in the downloaded TaxRegionsData.
QJsonObject row(const char *id, const char *ttype, const char *size, const char *t1, const char *t2, const char *t3)
{
    return {{"taxID", id}, {"ttype", ttype}, {"size", size}, {"tax1", t1}, {"tax2", t2}, {"tax3", t3}};
}

// City 11, county 21, state 31; the NONE regions (taxID "0") have no rows.
const QJsonArray rates = {
    row("11", "WINE", "750ML", "0.1", "0.2", "0.3"),
    row("11", "Sparkling wine, Beer", "1750", "9", "9", "9"),   // second match for 750: never used
    row("21", "wine", "375,750", "1.25", "1.5", "1.75"),
    row("31", "Beer", "750", "5", "6", "7"),                    // wrong type for wine
    row("31", "Spirit, Wine", "1000, 750", "2", "3", "4"),
};

// By default the customer sits in all three regions of the rate table.
QJsonObject customer(const char *type, const char *city = "11", const char *county = "21", const char *state = "31")
{
    return {{"custId_SID", "7"}, {"custType", type}, {"taxCityID", city}, {"taxCountyID", county}, {"taxStateID", state}};
}

// By default the product is a 750 Wine with 12 bottles a case.
QJsonObject product(const char *alcohol, const char *ltype = "Wine", const char *size = "750")
{
    return {{"alcohol", alcohol}, {"ltype", ltype}, {"Bottlesize", size}, {"caseqty", "12"}};
}
} // namespace

class TestRetailTax : public QObject
{
    Q_OBJECT

private slots:
    void taxes_data()
    {
        QTest::addColumn<QJsonObject>("product");
        QTest::addColumn<QJsonObject>("customer");
        QTest::addColumn<QStringList>("texts"); // city, county, state as the cart gets them
        QTest::addColumn<QStringList>("shown"); // as the read-only fields show them
        QTest::addColumn<bool>("retailer");

        // With alcohol 13.99, under 14, tax1 is used. The city takes 0.1 from the first row of
        // region 11, the county takes 1.25, and the state skips the Beer row and takes 2 from
        // "Spirit, Wine", shown as "2.0".
        QTest::newRow("below 14 takes tax1") << product("13.99") << customer("Retailer")
                                             << QStringList{"0.1", "1.25", "2.0"} << QStringList{"0.1", "1.25", "2.0"} << true;
        // The rows from 14 up to 20.5 all take tax2, and 21 takes tax3. Together they fix where
        // each column starts.
        QTest::newRow("14 takes tax2") << product("14") << customer("Retailer") << QStringList{"0.2", "1.5", "3.0"}
                                       << QStringList{"0.2", "1.5", "3.0"} << true;
        QTest::newRow("20 takes tax2") << product("20") << customer("Retailer") << QStringList{"0.2", "1.5", "3.0"}
                                       << QStringList{"0.2", "1.5", "3.0"} << true;
        QTest::newRow("20.5 takes tax2") << product("20.5") << customer("Retailer") << QStringList{"0.2", "1.5", "3.0"}
                                         << QStringList{"0.2", "1.5", "3.0"} << true;
        QTest::newRow("21 takes tax3") << product("21") << customer("Retailer") << QStringList{"0.3", "1.75", "4.0"}
                                       << QStringList{"0.3", "1.75", "4.0"} << true;
        // Negative alcohol picks no column, so every region gives "0.0".
        QTest::newRow("below 0 takes none") << product("-1") << customer("Retailer") << QStringList{"0.0", "0.0", "0.0"}
                                            << QStringList{"0.0", "0.0", "0.0"} << true;
        QTest::newRow("size 750 matches 750ML before 1750")
            << product("5") << customer("Retailer") << QStringList{"0.1", "1.25", "2.0"}
            << QStringList{"0.1", "1.25", "2.0"} << true;
        // "750ml" matches neither "750ML" nor "375,750" nor "1000, 750", so every region pays
        // nothing.
        QTest::newRow("size is case-sensitive and exact text")
            << product("5", "Wine", "750ml") << customer("Retailer") << QStringList{"0.0", "0.0", "0.0"}
            << QStringList{"0.0", "0.0", "0.0"} << true;
        // Only state row "Spirit, Wine" names spirit. The city's "WINE" and the county's "wine" do
        // not, so they give 0.
        QTest::newRow("type ignores case, contained in ttype")
            << product("5", "SPIRIT") << customer("Retailer", "11", "21", "31") << QStringList{"0.0", "0.0", "2.0"}
            << QStringList{"0.0", "0.0", "2.0"} << true;
        // With an empty type, the state takes the Beer row, the first row for its region and size,
        // which gives 5 instead of 2.
        QTest::newRow("empty type matches the first row of region and size")
            << product("5", "", "750") << customer("Retailer") << QStringList{"0.1", "1.25", "5.0"}
            << QStringList{"0.1", "1.25", "5.0"} << true;
        // A city of "0" and an empty county pay nothing, while the state is still taxed.
        QTest::newRow("NONE regions pay nothing")
            << product("5") << customer("Retailer", "0", "", "31") << QStringList{"0.0", "0.0", "2.0"}
            << QStringList{"0.0", "0.0", "2.0"} << true;
        // Regions 99 and 98 have no rows in the table, so only the county is taxed.
        QTest::newRow("a region without rows pays nothing")
            << product("5") << customer("Retailer", "99", "21", "98") << QStringList{"0.0", "1.25", "0.0"}
            << QStringList{"0.0", "1.25", "0.0"} << true;
        // A non-retailer gets unformatted "0" texts, while the shown numbers still read "0.0".
        QTest::newRow("distributor pays nothing") << product("13") << customer("Distributor")
                                                  << QStringList{"0", "0", "0"} << QStringList{"0.0", "0.0", "0.0"} << false;
        // The custType match is case-sensitive.
        QTest::newRow("lower-case retailer is not a retailer")
            << product("13") << customer("retailer") << QStringList{"0", "0", "0"} << QStringList{"0.0", "0.0", "0.0"}
            << false;
    }
    void taxes()
    {
        QFETCH(QJsonObject, product);
        QFETCH(QJsonObject, customer);
        QFETCH(QStringList, texts);
        QFETCH(QStringList, shown);
        QFETCH(bool, retailer);
        // The customer is passed as a list of one.
        const auto r = RetailTax::compute(product, {customer}, rates);
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(r.retailer, retailer);
        QCOMPARE((QStringList{r.cityText, r.countyText, r.stateText}), texts);
        // The numbers go through NumberText::shortest, as the read-only fields show them.
        QCOMPARE((QStringList{NumberText::shortest(r.city), NumberText::shortest(r.county), NumberText::shortest(r.state)}),
                 shown);
    }

    void notes()
    {
        // The rates are left out entirely; a non-retailer still gives ok.
        const auto other = RetailTax::compute(product("13"), {customer("retailer")}, std::nullopt);
        QVERIFY(other.ok); // the main box is not needed for a non-retailer
        QCOMPARE(other.note, QStringLiteral("Tax is not applicable for this customer. because this customer is not a "
                                            "retailer. customer type is retailer"));
        const auto retail = RetailTax::compute(product("13"), {customer("Retailer")}, rates);
        QCOMPARE(retail.note, QStringLiteral("Tax is applicable for this customer. because this customer is a retailer."));
    }

    // Where a retail line would silently go untaxed, no taxes are offered.
    void cannotWorkOut_data()
    {
        QTest::addColumn<QJsonObject>("product");
        QTest::addColumn<QList<QJsonObject>>("customers");
        QTest::addColumn<bool>("hasRows");
        // Each row lacks something a retail tax needs: a customer, a customer type, the rate rows,
        // or an alcohol value that reads as a number ("nan" counts as not one).
        QTest::newRow("no customer") << product("13") << QList<QJsonObject>{} << true;
        QTest::newRow("customer without type") << product("13") << QList<QJsonObject>{{{"custId_SID", "7"}}} << true;
        QTest::newRow("no TaxRegionsData") << product("13") << QList<QJsonObject>{customer("Retailer")} << false;
        QTest::newRow("alcohol not a number") << product("strong") << QList<QJsonObject>{customer("Retailer")} << true;
        QTest::newRow("alcohol nan") << product("nan") << QList<QJsonObject>{customer("Retailer")} << true;
    }
    void cannotWorkOut()
    {
        QFETCH(QJsonObject, product);
        QFETCH(QList<QJsonObject>, customers);
        QFETCH(bool, hasRows);
        const auto r = RetailTax::compute(product, customers, hasRows ? std::optional<QJsonArray>(rates) : std::nullopt);
        QVERIFY(!r.ok);
        QVERIFY(!r.error.isEmpty());
    }

    void brokenRateColumn()
    {
        // A tax1 of "abc" fails for alcohol 5, which uses tax1. Alcohol 15 uses tax2, which is a
        // number.
        const QJsonArray broken = {row("11", "wine", "750", "abc", "1", "1")};
        QVERIFY(!RetailTax::compute(product("5"), {customer("Retailer")}, broken).ok);
        // A broken column that the product's class does not use is harmless.
        QVERIFY(RetailTax::compute(product("15"), {customer("Retailer")}, broken).ok);
    }
};

// There are no widgets, so only a core application is made.
QTEST_GUILESS_MAIN(TestRetailTax)
#include "tst_RetailTax.moc"
