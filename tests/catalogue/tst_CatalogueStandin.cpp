// The stand-in's catalogue scripts: what they take, refuse and keep.

#include "StandinProcess.h"

#include <QBuffer>
#include <QImage>
#include <QtTest>

using Fields = StandinProcess::Fields;

// One server process and one signed-in demo account serve all cases, and every request is an
// ordered list of fields.
class TestCatalogueStandin : public QObject
{
    Q_OBJECT

    StandinProcess server;
    // first is the user number and second the token, in the order session() uses them.
    QPair<QString, QString> demo;

    // The fields go in the order userNum, accNum, token, udid. Index 2 is the token, and inserting
    // at index 3 puts a field between the token and udid.
    Fields session(const QString &acc = "1001") const
    {
        return {{"userNum", demo.first}, {"accNum", acc}, {"token", demo.second}, {"udid", "test-udid"}};
    }
    // Downloads every list for an account, with action 1 placed before udid and type 0 appended at
    // the end.
    QJsonObject all(const QString &acc = "1001")
    {
        Fields f = session(acc);
        f.insert(3, {"action", "1"});
        f.append(qMakePair(QStringLiteral("type"), QStringLiteral("0")));
        return server.post("downloadAllData.php", f);
    }
    // Reads key from the first element of the named list in a fresh download.
    QString firstId(const QString &list, const QString &key, const QString &acc = "1001")
    {
        return all(acc).value(list).toArray().first().toObject().value(key).toString();
    }
    // Overrides only replace values of keys already in the list; a key that is not present is
    // ignored.
    Fields product(const QString &item, QList<QPair<QString, QString>> overrides = {}) const
    {
        Fields f = session();
        f += Fields{{"itemNum_SID", item}, {"ItemNumberAssigned", "77"}, {"variety", "Test"}, {"vintage", "2020"},
                    {"ltype", "Wine"}, {"Bottlesize", "750"}, {"caseqty", "12"}, {"alcohol", "13"},
                    {"priceBottle", "9.5"}, {"priceCase", "100"}, {"priceTvCase", "0"}, {"priceTvBottle", "0"},
                    {"priceHvCase", "0"}, {"priceHvBottle", "0"}, {"warehouseLocation", "A1"},
                    {"manageStock", "1"}, {"barcodecase", "1"}, {"barcodebottle", "2"}, {"WHBin2", "0"},
                    {"WHBin3", "0"}, {"bottleCost", "1"}, {"caseCost", "2"}, {"landedCaseCost", "3"}};
        for (const auto &o : overrides)
            for (auto &p : f)
                if (p.first == o.first)
                    p.second = o.second;
        return f;
    }
    // An 8x8 solid red PNG in base64, the form an imgData field takes.
    static QString pngBase64()
    {
        QImage img(8, 8, QImage::Format_RGB32);
        img.fill(Qt::red);
        QByteArray bytes;
        QBuffer buf(&bytes);
        img.save(&buf, "PNG");
        return QString::fromLatin1(bytes.toBase64());
    }

private slots:
    void initTestCase()
    {
        QVERIFY(server.start());
        // signIn returns the user number and token; an empty token means the sign-in failed.
        demo = server.signIn("demo@dovrelant.test");
        QVERIFY(!demo.second.isEmpty());
    }

    void everyScriptChecksTheSessionAndTheAccount()
    {
        // An item that belongs to account 1002, used from a 1001 session, must be refused.
        const QString foreignItem = firstId("itemsData", "ItemNum_SID", "1002");
        Fields badToken = session();
        // Index 2 is the token field.
        badToken[2].second = "wrong";
        QCOMPARE(server.post("inventory/addnewCat.php", badToken + Fields{{"catName", "X"}}).value("status"),
                 QJsonValue(false));
        Fields linkFields = session();
        linkFields += Fields{{"action", "1"}, {"itemNum", foreignItem}};
        QCOMPARE(server.post("inventory/getCatData.php", linkFields).value("status"), QJsonValue(false));
        QCOMPARE(server.post("inventory/addvarity.php", product(foreignItem)).value("status"), QJsonValue(false));
        // An unknown account number must be refused even with a valid token.
        QCOMPARE(server.post("inventory/addnewCat.php", session("999999") + Fields{{"catName", "X"}}).value("status"),
                 QJsonValue(false));
    }

    // Each row replaces one field of an otherwise valid product with a value the script must
    // refuse.
    void productRefusals_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("empty item number") << "ItemNumberAssigned" << "";
        // A single space counts as an empty name.
        QTest::newRow("empty name") << "variety" << " ";
        QTest::newRow("empty vintage") << "vintage" << "";
        QTest::newRow("case size 0") << "caseqty" << "0";
        QTest::newRow("case size decimal") << "caseqty" << "12.0";
        QTest::newRow("case size text") << "caseqty" << "twelve";
        QTest::newRow("two points") << "priceBottle" << "1.2.3";
        // Exponent notation is not accepted as a price.
        QTest::newRow("price letters") << "priceHvCase" << "9e9";
        QTest::newRow("negative price") << "priceTvBottle" << "-1";
    }
    void productRefusals()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        const QString item = firstId("itemsData", "ItemNum_SID");
        // The count before the post proves that a refused product is not stored.
        const int before = all().value("varatiesData").toArray().size();
        QCOMPARE(server.post("inventory/addvarity.php", product(item, {{key, value}})).value("status"), QJsonValue(false));
        QCOMPARE(all().value("varatiesData").toArray().size(), before);
    }

    void productIsStoredAndUpdated()
    {
        const QString item = firstId("itemsData", "ItemNum_SID");
        const QJsonObject added = server.post("inventory/addvarity.php", product(item, {{"barcodecase", "5550001"}}));
        QCOMPARE(added.value("status"), QJsonValue(true));
        const QString id = added.value("varietyNum_SID").toString();
        Fields edit = product(item, {{"priceCase", "120.50"}});
        // Index 5 falls after the four session fields and itemNum_SID.
        edit.insert(5, {"varietyNum_SID", id});
        QCOMPARE(server.post("inventory/updatevarity.php", edit).value("status"), QJsonValue(true));
        bool found = false;
        for (const QJsonValue &v : all().value("varatiesData").toArray()) {
            const QJsonObject p = v.toObject();
            if (p.value("varietyNum_SID").toString() != id)
                continue;
            found = true;
            // The price comes back exactly as sent, "120.50", without being normalised.
            QCOMPARE(p.value("priceCase").toString(), QStringLiteral("120.50"));
            // The update sent the default barcodecase "1", so it replaced the 5550001 given when
            // the product was added.
            QCOMPARE(p.value("barcodecase").toString(), QStringLiteral("1"));
        }
        QVERIFY(found);
    }

    void linksAreIdempotent()
    {
        const QString item = firstId("itemsData", "ItemNum_SID");
        const QString cat = firstId("catList", "categoryNum_SID");
        // Status "0" links the item to the category and "7" removes the link; each answer is the
        // script's status.
        auto assign = [&](const QString &status) {
            Fields f = session();
            f.insert(3, {"action", "2"});
            f += Fields{{"ItemNum_SID", item}, {"categoryNum_SID", cat}, {"status", status}};
            return server.post("inventory/assigncatitem.php", f).value("status");
        };
        auto linked = [&] {
            Fields f = session();
            f.insert(3, {"action", "1"});
            f.append(qMakePair(QStringLiteral("itemNum"), item));
            int n = 0;
            for (const QJsonValue &l : server.post("inventory/getCatData.php", f).value("itemsCatData").toArray())
                n += l.toObject().value("categoryNum_SID").toString() == cat;
            return n;
        };
        // Linking twice returns true both times and leaves a single link.
        QCOMPARE(assign("0"), QJsonValue(true));
        QCOMPARE(assign("0"), QJsonValue(true));
        QCOMPARE(linked(), 1);
        QCOMPARE(assign("7"), QJsonValue(true));
        QCOMPARE(assign("7"), QJsonValue(true));
        QCOMPARE(linked(), 0);
        // Status 3 is refused.
        QCOMPARE(assign("3"), QJsonValue(false));
    }

    void brandLogoIsNamedAndServedByTheServer()
    {
        const QString vendor = firstId("vendorsData", "vendorID_SID");
        Fields f = session();
        f += Fields{{"vendorID_SID", vendor}, {"name", "Logo Test"}, {"fastcode", "123"}, {"imgData", pngBase64()}};
        QCOMPARE(server.post("inventory/addItem.php", f).value("status"), QJsonValue(true));
        QString img;
        for (const QJsonValue &v : all().value("itemsData").toArray())
            if (v.toObject().value("name").toString() == "Logo Test")
                img = v.toObject().value("img").toString();
        // The stored name starts with "brand_" and has no slash, so it is a bare file name under
        // IMGDATA.
        QVERIFY(img.startsWith("brand_") && !img.contains('/'));
        const auto got = server.get(server.hostRoot() + "IMGDATA/" + img);
        QCOMPARE(got.status, 200);
        // The served bytes must decode as an image.
        QVERIFY(!QImage::fromData(got.body).isNull());

        // The last field is imgData; replacing it with base64 text that is not an image makes the
        // add fail.
        f.last().second = QString::fromLatin1(QByteArray("not a picture").toBase64());
        QCOMPARE(server.post("inventory/addItem.php", f).value("status"), QJsonValue(false));
    }

    void categoryRenameAndDisable()
    {
        const QJsonObject added = server.post("inventory/addnewCat.php", session() + Fields{{"catName", "Orange"}});
        QCOMPARE(added.value("status"), QJsonValue(true));
        const QString id = added.value("categoryNum_SID").toString();
        QCOMPARE(server.post("inventory/updateCatName.php",
                             session() + Fields{{"catName", "Amber"}, {"categoryNum_SID", id}})
                     .value("status"),
                 QJsonValue(true));
        Fields disable = session();
        // Action 2 placed before udid, together with the category id, disables the category.
        disable.insert(3, {"action", "2"});
        disable.append(qMakePair(QStringLiteral("categoryNum_SID"), id));
        QCOMPARE(server.post("inventory/updateCatName.php", disable).value("status"), QJsonValue(true));
        for (const QJsonValue &c : all().value("catList").toArray())
            if (c.toObject().value("categoryNum_SID").toString() == id) {
                QCOMPARE(c.toObject().value("categoryName").toString(), QStringLiteral("Amber"));
                // A disabled category keeps its new name and has status "0".
                QCOMPARE(c.toObject().value("status").toString(), QStringLiteral("0"));
            }
    }
};

// Runs without a GUI application object, since these cases create no widgets.
QTEST_GUILESS_MAIN(TestCatalogueStandin)
#include "tst_CatalogueStandin.moc"
