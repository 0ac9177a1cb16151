// The demo data set and the dashboard's scripts: shapes, counts and rules.

#include "StandinProcess.h"

#include <QSet>
#include <QtTest>

using Fields = StandinProcess::Fields;

// Every slot shares one server and the one sign-in from initTestCase. There is no init(), so
// invoices created by the createInvoice and totals slots stay on the server for the slots that
// follow them.
class TestStandinData : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void downloadHasEveryListAndFigure();
    void everyRecordFieldIsText();
    void oneNoneRegionPerType();
    void catalogueShape();
    void openOrders();
    void purchasesByType_data();
    void purchasesByType();
    void createInvoiceMakesAnOpenInvoice();
    void createInvoiceRefusesForeignCustomer();
    void totalsAreExactDecimals();
    void accountsKeepTheirOwnData();
    void demoIsDeterministic();

private:
    // Builds the form fields most scripts here take: the demo user's number and token from
    // initTestCase, account 1001 unless another is given, action "1" and a fixed device id.
    Fields session(const QString &accNum = "1001") const
    {
        return {{"userNum", m_demo.first}, {"accNum", accNum}, {"token", m_demo.second}, {"action", "1"},
                {"udid", "test-udid"}};
    }
    // Posts downloadAllData.php with type "0" for the given (user number, token) pair and account,
    // and returns the parsed reply. The server is a parameter so that demoIsDeterministic can use
    // a second process.
    QJsonObject download(StandinProcess &server, const QPair<QString, QString> &who, const QString &acc = "1001");

    StandinProcess m_server;
    // m_demo holds the user number and session token from signIn. m_all is the one full download
    // of account 1001, taken in initTestCase and read by most later slots.
    QPair<QString, QString> m_demo;
    QJsonObject m_all;
};

QJsonObject TestStandinData::download(StandinProcess &server, const QPair<QString, QString> &who, const QString &acc)
{
    return server.post("downloadAllData.php", {{"userNum", who.first}, {"accNum", acc}, {"token", who.second},
                                               {"action", "1"}, {"udid", "test-udid"}, {"type", "0"}});
}

void TestStandinData::initTestCase()
{
    // The process must be running before signIn and every post. An empty token means sign-in
    // failed, and every later slot would only see refusals.
    QVERIFY(m_server.start());
    m_demo = m_server.signIn("demo@dovrelant.test");
    QVERIFY(!m_demo.second.isEmpty());
    // Taken once, before any slot creates an invoice, so the lists and figures in m_all show the
    // demo data as the server starts with it.
    m_all = download(m_server, m_demo);
    QCOMPARE(m_all.value("status"), QJsonValue(true));
}

void TestStandinData::downloadHasEveryListAndFigure()
{
    // Each of these lists must be present as a non-empty JSON array. The key is the failure
    // message, so a missing list is named in the output.
    for (const char *list : {"itemsData", "varatiesData", "catList", "customersData", "vendorsData", "taxRegions",
                             "taxRegionsData"})
        QVERIFY2(m_all.value(list).isArray() && !m_all.value(list).toArray().isEmpty(), list);
    for (const char *figure : {"salesCount", "RecPayCount", "PendingPayCount", "invoicesCount", "purchasesCount"})
        QVERIFY2(m_all.value(figure).isString(), figure);
    const double sales = m_all.value("salesCount").toString().toDouble();
    const double received = m_all.value("RecPayCount").toString().toDouble();
    const double due = m_all.value("PendingPayCount").toString().toDouble();
    QVERIFY(sales > 0 && due > 0);
    // Sales must split into received plus still due, within one cent for rounding. For example,
    // sales 120.50 with received 80.25 and due 40.25 passes, but due 40.20 fails.
    QVERIFY(qAbs(sales - received - due) < 0.01);
    QVERIFY(m_all.value("invoicesCount").toString().toInt() >= 500);
}

void TestStandinData::everyRecordFieldIsText()
{
    // Walks every top-level array in the download whatever its key, so a list added later is
    // checked too. Scalar figures are skipped.
    for (auto it = m_all.begin(); it != m_all.end(); ++it) {
        if (!it.value().isArray())
            continue;
        for (const QJsonValue &row : it.value().toArray()) {
            const QJsonObject o = row.toObject();
            QVERIFY(!o.isEmpty());
            // Every field of every row must be a JSON string. The failure names it as list.field,
            // for example customersData.custType.
            for (auto f = o.begin(); f != o.end(); ++f)
                QVERIFY2(f.value().isString(), qPrintable(it.key() + "." + f.key()));
        }
    }
    // Open orders come from their own script rather than the download, so their rows get the same
    // check here.
    for (const QJsonValue &row : m_server.post("invoices/getOpenOrders.php", session()).value("accData").toArray())
        for (const QJsonValue &v : row.toObject())
            QVERIFY(v.isString());
}

void TestStandinData::oneNoneRegionPerType()
{
    // none counts the rows named "NONE" for each regionType. ids gathers every taxID for the
    // reference checks below.
    QMap<QString, int> none;
    QSet<QString> ids;
    for (const QJsonValue &r : m_all.value("taxRegions").toArray()) {
        const QJsonObject o = r.toObject();
        ids.insert(o.value("taxID").toString());
        QVERIFY(QStringList({"1", "2", "3"}).contains(o.value("regionType").toString()));
        if (o.value("regionName") == QJsonValue("NONE"))
            ++none[o.value("regionType").toString()];
    }
    // There must be exactly one NONE region for each of the three types, and none under any other
    // type.
    QCOMPARE(none, (QMap<QString, int>{{"1", 1}, {"2", 1}, {"3", 1}}));
    // Every row of taxRegionsData must point to a region listed in taxRegions.
    for (const QJsonValue &r : m_all.value("taxRegionsData").toArray())
        QVERIFY(ids.contains(r.toObject().value("taxID").toString()));
    // Customers name regions of the account, or "0"/empty for none.
    for (const QJsonValue &c : m_all.value("customersData").toArray())
        for (const char *key : {"taxCityID", "taxCountyID", "taxStateID"}) {
            const QString id = c.toObject().value(key).toString();
            QVERIFY2(id.isEmpty() || id == "0" || ids.contains(id), key);
        }
}

void TestStandinData::catalogueShape()
{
    const QJsonArray categories = m_all.value("catList").toArray();
    const QJsonArray brands = m_all.value("itemsData").toArray();
    const QJsonArray products = m_all.value("varatiesData").toArray();
    const QJsonArray customers = m_all.value("customersData").toArray();
    // These are lower bounds only, so the demo data may grow without breaking the checks.
    QVERIFY(categories.size() >= 24);
    QVERIFY(brands.size() >= 200);
    QVERIFY(products.size() >= 2000);
    QVERIFY(customers.size() >= 200);

    // Maps brand id to brand name, so each product's name can be checked against its brand below.
    QMap<QString, QString> brandNames;
    for (const QJsonValue &b : brands) {
        const QJsonObject o = b.toObject();
        brandNames.insert(o.value("ItemNum_SID").toString(), o.value("name").toString());
        for (const char *key : {"ItemNum_SID", "name", "fastcode", "img", "vendorID_SID", "producer"})
            QVERIFY2(o.contains(key), key);
    }
    for (const QJsonValue &p : products) {
        const QJsonObject o = p.toObject();
        for (const char *key : {"varietyNum_SID", "itemNum_SID", "ItemNumberAssigned", "name", "variety", "vintage",
                                "ltype", "Bottlesize", "caseqty", "alcohol", "onhand", "priceBottle", "priceCase",
                                "priceHvBottle", "priceHvCase", "priceTvBottle", "priceTvCase", "warehouseLocation",
                                "WHBin2", "WHBin3", "barcodecase", "barcodebottle", "bottleCost", "caseCost",
                                "landedCaseCost", "manageStock"})
            QVERIFY2(o.contains(key), key);
        // A product's name is its brand's name. itemNum_SID on the product (lower-case i) looks up
        // ItemNum_SID on the brand. An unknown brand id yields an empty string, which fails unless
        // the product's own name is empty too.
        QCOMPARE(o.value("name").toString(), brandNames.value(o.value("itemNum_SID").toString()));
        // caseqty must parse as a positive integer; text that does not parse gives 0 and fails.
        QVERIFY(o.value("caseqty").toString().toInt() > 0);
    }
    // The data must hold at least one of each case a screen filters on: an inactive category
    // (status other than "1"), a disabled customer (custStatus "2"), a retailer and a
    // non-retailer, and a vendor with a licence number.
    int inactive = 0, disabled = 0, retail = 0, other = 0;
    for (const QJsonValue &c : categories)
        inactive += c.toObject().value("status") != QJsonValue("1");
    for (const QJsonValue &c : customers) {
        disabled += c.toObject().value("custStatus") == QJsonValue("2");
        (c.toObject().value("custType") == QJsonValue("Retailer") ? retail : other)++;
    }
    QVERIFY(inactive > 0);
    QVERIFY(disabled > 0);
    QVERIFY(retail > 0 && other > 0);
    bool licNumber = false;
    for (const QJsonValue &v : m_all.value("vendorsData").toArray())
        licNumber |= !v.toObject().value("licNumber").toString().isEmpty();
    QVERIFY(licNumber);
}

void TestStandinData::openOrders()
{
    const QJsonObject r = m_server.post("invoices/getOpenOrders.php", session());
    QCOMPARE(r.value("status"), QJsonValue(true));
    const QJsonArray rows = r.value("accData").toArray();
    // Each open order must carry a non-empty id, number, customer, rep and balance.
    QVERIFY(rows.size() >= 100);
    QSet<QString> statuses;
    for (const QJsonValue &row : rows) {
        const QJsonObject o = row.toObject();
        statuses.insert(o.value("invSystemStatus").toString());
        for (const char *key : {"invID_SID", "invoiceNum", "custname", "salerep", "totalBal"})
            QVERIFY2(!o.value(key).toString().isEmpty(), key);
    }
    // The set of invSystemStatus values must equal exactly these six. A status added to or missing
    // from the data fails.
    QCOMPARE(statuses, (QSet<QString>{"1", "2", "6", "7", "8", "9"}));
}

void TestStandinData::purchasesByType_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("accepted");
    // Types "1" to "4" are accepted. A request without a type, and type "7", must come back with
    // status false.
    for (const char *t : {"1", "2", "3", "4"})
        QTest::newRow(t) << QString(t) << true;
    QTest::newRow("missing") << QString() << false;
    QTest::newRow("other") << QString("7") << false;
}

void TestStandinData::purchasesByType()
{
    QFETCH(QString, type);
    QFETCH(bool, accepted);
    // There is no action field here, unlike session(). type is appended only when the row has one,
    // so the "missing" row omits the field entirely rather than sending it empty.
    Fields fields = {{"userNum", m_demo.first}, {"accNum", "1001"}, {"token", m_demo.second}, {"udid", "test-udid"}};
    if (!type.isEmpty())
        fields << QPair<QString, QString>("type", type);
    const QJsonObject r = m_server.post("purchases/getPurchases.php", fields);
    QCOMPARE(r.value("status"), QJsonValue(accepted));
    if (!accepted)
        return;
    const QJsonArray rows = r.value("accData").toArray();
    QVERIFY(!rows.isEmpty());
    for (const QJsonValue &row : rows) {
        const QJsonObject o = row.toObject();
        // Every returned purchase carries the requested type as its status, so the list is
        // filtered rather than mixed.
        QCOMPARE(o.value("status"), QJsonValue(type));
        for (const char *key : {"idpo_SID", "poNum", "vendorID", "producer", "porep", "totalBal"})
            QVERIFY2(!o.value(key).toString().isEmpty(), key);
    }
}

void TestStandinData::createInvoiceMakesAnOpenInvoice()
{
    // The sixth customer of account 1001 in the download; totalsAreExactDecimals uses the same
    // one.
    const QString custId = m_all.value("customersData").toArray().at(5).toObject().value("custId_SID").toString();
    Fields fields = {{"userNum", m_demo.first}, {"accNum", "1001"}, {"token", m_demo.second}, {"custId_SID", custId},
                     {"udid", "test-udid"}, {"invType", "I"}, {"salerep", "Demo User"}};
    const QJsonObject r = m_server.post("invoices/createInvoice.php", fields);
    QCOMPARE(r.value("status"), QJsonValue(true));
    const QString id = r.value("newInvID").toString();
    const QString number = r.value("newInvNum").toString();
    QVERIFY(!id.isEmpty() && !number.isEmpty());
    const QJsonObject second = m_server.post("invoices/createInvoice.php", fields);
    // Invoice numbers are consecutive and compared as integers. If the first call returned 10500,
    // the second must return 10501.
    QCOMPARE(second.value("newInvNum").toString().toLongLong(), number.toLongLong() + 1);

    QJsonObject created;
    // The new invoice is found by id in the open orders list. If it is absent, created stays empty
    // and every comparison below fails.
    for (const QJsonValue &row : m_server.post("invoices/getOpenOrders.php", session()).value("accData").toArray())
        if (row.toObject().value("invID_SID") == QJsonValue(id))
            created = row.toObject();
    QCOMPARE(created.value("invSystemStatus"), QJsonValue("1"));
    QCOMPARE(created.value("custId_SID"), QJsonValue(custId));
    QCOMPARE(created.value("salerep"), QJsonValue("Demo User"));
    QCOMPARE(created.value("invoiceNum"), QJsonValue(number));
    // A new invoice has no lines yet, so its balance is "0.00", written with two decimals.
    QCOMPARE(created.value("totalBal"), QJsonValue("0.00"));
}

void TestStandinData::createInvoiceRefusesForeignCustomer()
{
    // A customer of the other account, and one that does not exist.
    const auto north = download(m_server, m_demo, "1002");
    // The demo user can read account 1002, so its first customer is a real id that belongs to
    // another account.
    const QString foreign = north.value("customersData").toArray().at(0).toObject().value("custId_SID").toString();
    // Account 1001 must refuse each of these: another account's customer, an id with no customer
    // behind it, and an id that is not a number.
    for (const QString &cust : {foreign, QString("999999"), QString("abc")}) {
        const QJsonObject r = m_server.post("invoices/createInvoice.php",
                                            {{"userNum", m_demo.first}, {"accNum", "1001"}, {"token", m_demo.second},
                                             {"custId_SID", cust}, {"udid", "test-udid"}, {"invType", "I"},
                                             {"salerep", "Demo User"}});
        QCOMPARE(r.value("status"), QJsonValue(false));
    }
}

// Above about 10^15 a double has no cents: the lines are summed as decimals.
void TestStandinData::totalsAreExactDecimals()
{
    const QString custId = m_all.value("customersData").toArray().at(5).toObject().value("custId_SID").toString();
    const QJsonObject r = m_server.post("invoices/createInvoice.php",
                                        {{"userNum", m_demo.first}, {"accNum", "1001"}, {"token", m_demo.second},
                                         {"custId_SID", custId}, {"udid", "test-udid"}, {"invType", "I"},
                                         {"salerep", "Demo User"}});
    const QString id = r.value("newInvID").toString();
    QVERIFY(!id.isEmpty());
    // Lines are written straight into invoice_lines through upsert, with grand totals given as
    // text, one of them in exponent form. The expected sum is 1234567890123456.78 + 0.01 + 15 =
    // 1234567890123471.79.
    for (const char *total : {"1234567890123456.78", "0.01", "1.5e1"})
        QCOMPARE(m_server.upsert("invoice_lines", {{"invID_SID", id.toLongLong()}, {"accNum", 1001}, {"product", "Big"},
                                                   {"grandtotal", total}})
                     .value("status"),
                 QJsonValue(true));
    Fields which = session();
    which.append({"invID_SID", id});
    // The items script must accept the invoice with these lines before the balance is read from
    // the open orders list.
    QCOMPARE(m_server.post("invoices/getInvoiceItems.php", which).value("status"), QJsonValue(true));
    QString due;
    for (const QJsonValue &row : m_server.post("invoices/getOpenOrders.php", session()).value("accData").toArray())
        if (row.toObject().value("invID_SID") == QJsonValue(id))
            due = row.toObject().value("totalBal").toString();
    // Compared as text, so both the digits and the two-decimal form must match.
    QCOMPARE(due, QStringLiteral("1234567890123471.79"));
}

void TestStandinData::accountsKeepTheirOwnData()
{
    // Same user, other account: this must be a valid download, not a refusal.
    const QJsonObject north = download(m_server, m_demo, "1002");
    QCOMPARE(north.value("status"), QJsonValue(true));
    QSet<QString> cellars;
    for (const QJsonValue &c : m_all.value("customersData").toArray())
        cellars.insert(c.toObject().value("custId_SID").toString());
    const QJsonArray northCustomers = north.value("customersData").toArray();
    QVERIFY(!northCustomers.isEmpty());
    // Account 1002 has fewer customers than 1001, and none of its ids appear among 1001's, so
    // neither account's rows show up in the other.
    QVERIFY(northCustomers.size() < m_all.value("customersData").toArray().size());
    for (const QJsonValue &c : northCustomers)
        QVERIFY(!cellars.contains(c.toObject().value("custId_SID").toString()));
}

void TestStandinData::demoIsDeterministic()
{
    // A second, independent process. Its download must equal m_all key by key, so two starts give
    // the same demo data; m_all was taken before any invoice was created.
    StandinProcess again;
    QVERIFY(again.start());
    const QJsonObject other = download(again, again.signIn("demo@dovrelant.test"));
    for (const char *key : {"varatiesData", "customersData", "catList", "salesCount", "PendingPayCount"})
        QVERIFY2(other.value(key) == m_all.value(key), key);
}

QTEST_GUILESS_MAIN(TestStandinData)
#include "tst_standin_data.moc"
