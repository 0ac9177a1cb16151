// Customers, routes and the links of customers and drivers to routes: the
// scripts' rules and the demo data they start from; and the bounds every
// picture upload keeps to.

#include "StandinProcess.h"

#include <QBuffer>
#include <QJsonDocument>
#include <QImage>
#include <QSet>
#include <QtTest>

using Fields = StandinProcess::Fields;

namespace {
// A plain 24 x 24 picture of one colour, encoded as PNG. Two colours give different bytes, which
// the logo test relies on.
QByteArray png(const QColor &colour)
{
    QImage img(24, 24, QImage::Format_RGB32);
    img.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "PNG");
    return bytes;
}

// A picture of that size, encoded small however many pixels it has.
QByteArray picture(int width, int height, const char *format = "PNG")
{
    // One-bit pixels, all zero, compress to few bytes, so even 5000 x 5000 stays under the 200 KB
    // that the bounds test checks.
    QImage img(width, height, QImage::Format_Mono);
    img.fill(0);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, format);
    return bytes;
}

// Collects one key's value from each row as text; a row lacking the key gives an empty text.
QStringList ids(const QJsonArray &rows, const char *key)
{
    QStringList out;
    for (const QJsonValue &r : rows)
        out << r.toObject().value(QLatin1String(key)).toString();
    return out;
}
} // namespace

// One server serves every case with no reset between them. So cases add their own customers and
// routes, and check only what they added or lower bounds.
class TestStandinCustomers : public QObject
{
    Q_OBJECT

    StandinProcess m_server;
    // The demo user's number first, the token second.
    QPair<QString, QString> m_demo;
    QString m_foreignCustomer, m_foreignRoute, m_foreignDriver;

    // The signed-in fields; acc picks the account the request acts for.
    Fields session(const QString &acc = QStringLiteral("1001")) const
    {
        return {{"userNum", m_demo.first}, {"accNum", acc}, {"token", m_demo.second}, {"udid", "test-udid"}};
    }
    QJsonObject post(const QString &script, const Fields &extra, const QString &acc = QStringLiteral("1001"))
    {
        // The session fields come first and the extra fields after them.
        return m_server.post(script, session(acc) + extra);
    }
    QJsonObject download(const QString &acc = QStringLiteral("1001"))
    {
        // A full download of the account. customer, firstId and taxId each make one, so every call
        // to them costs a whole download.
        return post("downloadAllData.php", {{"action", "1"}, {"type", "0"}}, acc);
    }
    QJsonObject customer(const QString &id)
    {
        for (const QJsonValue &c : download().value("customersData").toArray())
            if (c.toObject().value("custId_SID") == QJsonValue(id))
                return c.toObject();
        // An empty object when the id is not among the account's customers.
        return {};
    }
    QString firstId(const char *list, const char *key, const QString &acc = QStringLiteral("1001"))
    {
        // The first row's value, or an empty text if the list is empty.
        return download(acc).value(QLatin1String(list)).toArray().at(0).toObject().value(QLatin1String(key)).toString();
    }
    QString taxId(const QString &type, bool none)
    {
        for (const QJsonValue &r : download().value("taxRegions").toArray()) {
            const QJsonObject o = r.toObject();
            // none selects between the region named "NONE" and any other region of that type; the
            // first match in download order wins.
            if (o.value("regionType") == QJsonValue(type) && (o.value("regionName") == QJsonValue("NONE")) == none)
                return o.value("taxID").toString();
        }
        return {};
    }
    static Fields customerFields(const QString &name)
    {
        // Every value is text, and addedCustomerIsDownloadedAsSent expects each one back
        // unchanged.
        return {{"name", name},          {"addr", "1 Quay"},      {"addr2", "Unit 2"},    {"city", "Portland"},
                {"st", "OR"},            {"zip", "97201"},        {"country", "USA"},     {"phone", "5035550101"},
                {"phone2", ""},          {"email", "q@x.test"},   {"licNum", "L-1"},      {"LicExpiry", "2026-05-01"},
                {"contactNumber", "55"}, {"contactPerson", "Kim"}, {"cookId", ""},        {"fein", "12-3"},
                {"custType", "Distributor"}, {"county", "Multnomah"}, {"payment_process", "CARD"},
                {"taxCityID", ""},       {"taxStateID", "0"},     {"taxCountyID", ""},    {"cust_hold", "Yes"}};
    }
    static Fields with(Fields fields, const QString &key, const QString &value)
    {
        // Replaces the value of every entry with that key. An absent key leaves the list as it was
        // and adds nothing.
        for (auto &f : fields)
            if (f.first == key)
                f.second = value;
        return fields;
    }
    QString firstOf(const QString &script, const Fields &extra, const char *key)
    {
        // Empty when the reply holds no rows.
        return post(script, extra).value("accData").toArray().at(0).toObject().value(QLatin1String(key)).toString();
    }
    QString digest()
    {
        // Reads a digest of the server's data from the control path; comparing two readings shows
        // whether a request changed anything.
        return QJsonDocument::fromJson(m_server.get(m_server.hostRoot() + "__control/digest").body)
            .object().value("digest").toString();
    }
    QString addCustomer(const QString &name)
    {
        // Empty when the add is refused, since the reply then has no custId_SID.
        return post("customers/addNewCust.php", customerFields(name)).value("custId_SID").toString();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_server.start());
        m_demo = m_server.signIn("demo@dovrelant.test");
        QVERIFY(!m_demo.second.isEmpty());
        // The demo user is in both accounts; the other account's rows must stay out of reach.
        m_foreignCustomer = firstId("customersData", "custId_SID", "1002");
        // With custId_SID "0", accData lists the account's routes, as
        // demoHasEveryCaseTheScreensShow counts them.
        m_foreignRoute = post("routes/getRoutes.php", {{"action", "1"}, {"custId_SID", "0"}}, "1002")
                             .value("accData").toArray().at(0).toObject().value("routeID").toString();
        QVERIFY(!m_foreignCustomer.isEmpty() && !m_foreignRoute.isEmpty());
    }

    void demoHasEveryCaseTheScreensShow()
    {
        const QJsonObject all = download();
        QSet<QString> statuses;
        int noPhone = 0, noAddr2 = 0, noPicture = 0;
        for (const QJsonValue &v : all.value("customersData").toArray()) {
            const QJsonObject c = v.toObject();
            statuses.insert(c.value("custStatus").toString());
            // Each customer with an empty field adds one to its count.
            noPhone += c.value("phone").toString().isEmpty();
            noAddr2 += c.value("addr2").toString().isEmpty();
            noPicture += c.value("custImg").toString().isEmpty();
        }
        QVERIFY(statuses.contains("1") && statuses.contains("2"));
        // Statuses "1" and "2" alone give a size of 2, so a size of at least 3 proves a status
        // outside both.
        QVERIFY2(statuses.size() >= 3, "a status that is neither enabled nor disabled");
        QVERIFY(noPhone > 0 && noAddr2 > 0 && noPicture > 0);

        const QJsonObject routes = post("routes/getRoutes.php", {{"action", "1"}, {"custId_SID", "0"}});
        QVERIFY(routes.value("accData").toArray().size() >= 10);
        QVERIFY(ids(routes.value("accData").toArray(), "RouteName").contains("Harbour Loop"));
        const QString someCustomer = all.value("customersData").toArray().at(0).toObject().value("custId_SID").toString();
        // For a real demo customer, custData holds exactly one linked route.
        QCOMPARE(post("routes/getRoutes.php", {{"action", "1"}, {"custId_SID", someCustomer}})
                     .value("custData").toArray().size(), 1);
        const QJsonObject drivers = post("drivers/getRoutesAssignData.php", {{"action", "1"}, {"driver_ID", "1"}});
        QCOMPARE(drivers.value("status"), QJsonValue(true));
        QVERIFY(drivers.value("accData").toArray().size() >= 1);
        // allRoutes lists every route of the account, whatever the driver is linked to.
        QCOMPARE(drivers.value("allRoutes").toArray().size(), routes.value("accData").toArray().size());
    }

    void addedCustomerIsDownloadedAsSent()
    {
        const QString id = addCustomer("Quay Street Wines");
        QVERIFY(!id.isEmpty());
        const QJsonObject c = customer(id);
        // Each sent field comes back under the same key with the same value.
        for (const auto &f : customerFields("Quay Street Wines"))
            QCOMPARE(c.value(f.first), QJsonValue(f.second));
        // A new customer starts with status "1".
        QCOMPARE(c.value("custStatus"), QJsonValue("1"));
        // No value in the download may be a number or null; all must be strings.
        for (auto it = c.begin(); it != c.end(); ++it)
            QVERIFY2(it.value().isString(), qPrintable(it.key()));
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<Fields>("fields");
        const Fields good = customerFields("Refused Ltd");
        // The rows are built when this data function runs, so firstId and taxId send their
        // requests before refusals runs.
        QTest::newRow("add: empty name") << "customers/addNewCust.php" << with(good, "name", "");
        QTest::newRow("add: blank name") << "customers/addNewCust.php" << with(good, "name", "   ");
        // A non-NONE region of type "3" placed in the city slot must be refused.
        QTest::newRow("add: city region of a state") << "customers/addNewCust.php" << with(good, "taxCityID", taxId("3", false));
        QTest::newRow("add: unknown region") << "customers/addNewCust.php" << with(good, "taxCountyID", "99999");
        QTest::newRow("update: other account's customer")
            << "customers/updateCustomer.php" << Fields{{"custId_SID", m_foreignCustomer}} + good;
        QTest::newRow("update: unknown customer") << "customers/updateCustomer.php" << Fields{{"custId_SID", "999999"}} + good;
        QTest::newRow("update: empty name") << "customers/updateCustomer.php"
                                            << Fields{{"custId_SID", firstId("customersData", "custId_SID")}} + with(good, "name", "");
        QTest::newRow("status: other account's customer")
            << "customers/enable_disable.php" << Fields{{"action", "2"}, {"custId_SID", m_foreignCustomer}};
        // Only actions "1" and "2" are accepted elsewhere, so "3" must be refused.
        QTest::newRow("status: unknown action")
            << "customers/enable_disable.php" << Fields{{"action", "3"}, {"custId_SID", firstId("customersData", "custId_SID")}};
        QTest::newRow("route: empty name")
            << "routes/addNewRoute.php" << Fields{{"RouteName", ""}, {"RouteCity", "A"}, {"RouteState", "B"}};
        // A state of only spaces counts as empty, like the blank name row.
        QTest::newRow("route: empty state")
            << "routes/addNewRoute.php" << Fields{{"RouteName", "A"}, {"RouteCity", "B"}, {"RouteState", " "}};
        QTest::newRow("routes of an unknown customer") << "routes/getRoutes.php" << Fields{{"action", "1"}, {"custId_SID", "999999"}};
        QTest::newRow("link to another account's route")
            << "routes/assignRouteCustomer.php"
            << Fields{{"action", "2"}, {"custId_SID", firstId("customersData", "custId_SID")}, {"routeID", m_foreignRoute}, {"status", "0"}};
        QTest::newRow("link another account's customer")
            << "routes/assignRouteCustomer.php"
            << Fields{{"action", "2"}, {"custId_SID", m_foreignCustomer}, {"routeID", "1"}, {"status", "0"}};
        // The link status must be "0" or "1", the two values linksAreIdempotent uses.
        QTest::newRow("link state neither 0 nor 1")
            << "routes/assignRouteCustomer.php"
            << Fields{{"action", "2"}, {"custId_SID", firstId("customersData", "custId_SID")}, {"routeID", "1"}, {"status", "2"}};
        QTest::newRow("routes of an unknown driver") << "drivers/getRoutesAssignData.php" << Fields{{"action", "1"}, {"driver_ID", "999"}};
        QTest::newRow("driver to another account's route")
            << "drivers/assignDriverRoutes.php"
            << Fields{{"action", "2"}, {"driver_ID", "1"}, {"routeID", m_foreignRoute}, {"status", "0"}};
    }
    void refusals()
    {
        QFETCH(QString, script);
        QFETCH(Fields, fields);
        const QJsonObject r = post(script, fields);
        QCOMPARE(r.value("status"), QJsonValue(false));
        QVERIFY(!r.value("message").toString().isEmpty());
        // Not signed in: the same request with another token.
        Fields stranger = {{"userNum", m_demo.first}, {"accNum", "1001"}, {"token", "0000"}, {"udid", "test-udid"}};
        // stranger comes first, so the row's fields follow the session fields.
        QCOMPARE(m_server.post(script, stranger + fields).value("status"), QJsonValue(false));
    }

    void updateChangesEveryField()
    {
        const QString id = addCustomer("Before Update");
        // The name, address, city tax region and payment process all change, and each field must
        // come back as sent.
        Fields changed = with(with(customerFields("After Update"), "addr", "9 New Road"), "taxCityID", taxId("1", false));
        changed = with(changed, "payment_process", "NONE");
        QCOMPARE(post("customers/updateCustomer.php", Fields{{"custId_SID", id}} + changed).value("status"), QJsonValue(true));
        const QJsonObject c = customer(id);
        for (const auto &f : changed)
            QCOMPARE(c.value(f.first), QJsonValue(f.second));
    }

    void enableAndDisableAreIdempotent()
    {
        const QString id = addCustomer("Switched Off");
        // Repeating an action succeeds again, and custStatus always equals the last action sent.
        for (const char *action : {"2", "2", "1", "1", "2"}) {
            QCOMPARE(post("customers/enable_disable.php", {{"action", action}, {"custId_SID", id}}).value("status"),
                     QJsonValue(true));
            QCOMPARE(customer(id).value("custStatus"), QJsonValue(action));
        }
    }

    void logoIsStoredUnderANameOfTheServersOwn()
    {
        const QString id = addCustomer("Logo Shop");
        const QByteArray bytes = png(Qt::darkCyan);
        const QJsonObject r = post("customers/updateCustomerImg.php",
                                   {{"custId_SID", id}, {"imgData", QString::fromLatin1(bytes.toBase64())}});
        QCOMPARE(r.value("status"), QJsonValue(true));
        const QString name = customer(id).value("custImg").toString();
        // The server makes the name from the prefix, the account and the detected extension,
        // giving "cust_1001_...png", never from anything the request names.
        QVERIFY(name.startsWith("cust_1001_") && name.endsWith(".png"));
        // Stored logos are served byte for byte under IMGDATA/CUSTOMERS.
        const auto served = m_server.get(m_server.hostRoot() + "IMGDATA/CUSTOMERS/" + name);
        QCOMPARE(served.status, 200);
        QCOMPARE(served.body, bytes);
        // A second logo gets a name of its own; the first address keeps its picture.
        post("customers/updateCustomerImg.php", {{"custId_SID", id}, {"imgData", QString::fromLatin1(png(Qt::red).toBase64())}});
        QVERIFY(customer(id).value("custImg").toString() != name);
        // The first file stays and still holds the first picture.
        QCOMPARE(m_server.get(m_server.hostRoot() + "IMGDATA/CUSTOMERS/" + name).body, bytes);
    }

    void logoRefusals_data()
    {
        QTest::addColumn<QString>("imgData");
        QTest::addColumn<QString>("message");
        QTest::newRow("not Base64") << "not*base64!" << "The logo is not Base64";
        QTest::newRow("text, not a picture") << QString::fromLatin1(QByteArray("just some text").toBase64())
                                             << "The logo is not a picture";
        // One byte over the 5 MB limit. It is caught after decoding and before any picture check.
        QTest::newRow("over 5 MB") << QString::fromLatin1(QByteArray(5 * 1024 * 1024 + 1, 'x').toBase64())
                                   << "The logo is too large";
        // An empty field is refused as not Base64, not as not a picture.
        QTest::newRow("empty") << "" << "The logo is not Base64";
    }
    void logoRefusals()
    {
        QFETCH(QString, imgData);
        QFETCH(QString, message);
        const QString id = firstId("customersData", "custId_SID");
        const QString before = customer(id).value("custImg").toString();
        const QJsonObject r = post("customers/updateCustomerImg.php", {{"custId_SID", id}, {"imgData", imgData}});
        QCOMPARE(r.value("status"), QJsonValue(false));
        QCOMPARE(r.value("message").toString(), message);
        // A refused upload leaves the customer's picture name as it was.
        QCOMPARE(customer(id).value("custImg").toString(), before);
    }

    void everyPictureUploadKeepsToTheBounds_data()
    {
        QTest::addColumn<QString>("upload");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("kept");
        // 5000 x 5000 is 25,000,000 pixels, over 16,777,216, and both sides exceed 4096. 4097
        // fails on one side only. 4096 x 1 sits exactly on the side bound and is kept, since the
        // bound is inclusive. Each picture is tried on five upload paths, 20 rows in all.
        const struct
        {
            const char *name;
            QByteArray bytes;
            bool kept;
        } pictures[] = {
            // 5000 x 5000 passes Qt's own decoding limit and takes some 100 MB decoded.
            {"5000 x 5000 PNG", picture(5000, 5000), false},
            {"4097 x 1 PNG", picture(4097, 1), false},
            {"1 x 4097 JPEG", picture(1, 4097, "JPEG"), false},
            {"4096 x 1 PNG", picture(4096, 1), true},
        };
        for (const char *upload : {"customer logo", "driver photo", "staff photo", "brand logo", "clock-in photo"})
            for (const auto &p : pictures)
                QTest::addRow("%s, %s", upload, p.name) << QString::fromLatin1(upload) << p.bytes << p.kept;
    }
    void everyPictureUploadKeepsToTheBounds()
    {
        QFETCH(QString, upload);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, kept);
        // Every test picture is small in bytes, so any refusal must come from its pixel size and
        // not its byte size.
        QVERIFY(bytes.size() < 200 * 1024);
        const QString base64 = QString::fromLatin1(bytes.toBase64());
        // A kept picture must change the digest and a refused one must leave it as it was.
        const QString before = digest();
        QJsonObject r;
        if (upload == "customer logo") {
            r = post("customers/updateCustomerImg.php",
                     {{"custId_SID", firstId("customersData", "custId_SID")}, {"imgData", base64}});
        } else if (upload == "driver photo") {
            r = post("drivers/updateDriverImg.php",
                     {{"imgData", base64}, {"driver_ID", firstOf("drivers/getDrivers.php", {{"status", "0"}}, "driver_ID")}});
        } else if (upload == "staff photo") {
            r = post("roster/updateStaffImg.php",
                     {{"staffNum", firstOf("roster/getStaff.php", {{"status", "0"}}, "staffNum")}, {"imgData", base64}});
        } else if (upload == "brand logo") {
            // A brand logo travels with a new item, so a kept one also adds an item.
            r = post("inventory/addItem.php", {{"vendorID_SID", firstId("vendorsData", "vendorID_SID")},
                                               {"name", "Bounded"}, {"fastcode", "B1"}, {"imgData", base64}});
        } else {
            const QString staff = firstOf("roster/getStaff.php", {{"status", "0"}}, "staffNum");
            // The clock-in photo goes to the control path's roster entry as inPhoto, and its reply
            // is parsed from the raw body.
            r = QJsonDocument::fromJson(m_server.postRaw(m_server.hostRoot() + "__control/roster",
                                                         {{"accNum", "1001"}, {"staffNum", staff},
                                                          {"startTime", "2025-03-03 09:00:00"}, {"inPhoto", base64}})
                                            .body)
                    .object();
        }
        QCOMPARE(r.value("status"), QJsonValue(kept));
        if (kept) {
            QVERIFY(digest() != before);
            return;
        }
        // The control path answers in "result" and the scripts in "message"; either way the text
        // ends with the bounds' wording.
        const QString why = r.contains("result") ? r.value("result").toString() : r.value("message").toString();
        // The numbers in the text are maxSide and maxPixels, 4096 and 16777216.
        QVERIFY2(why.endsWith("is larger than 4096 pixels on a side or 16777216 pixels in all"), qPrintable(why));
        QCOMPARE(digest(), before);
    }

    void addedRouteIsListed()
    {
        const QJsonObject r = post("routes/addNewRoute.php", {{"RouteName", "Vine Run"}, {"RouteCity", "Salem"}, {"RouteState", "OR"}});
        QCOMPARE(r.value("status"), QJsonValue(true));
        const QJsonArray all = post("routes/getRoutes.php", {{"action", "1"}, {"custId_SID", "0"}}).value("accData").toArray();
        // A newly added route is listed last.
        const QJsonObject last = all.last().toObject();
        QCOMPARE(last.value("routeID"), r.value("routeID"));
        QCOMPARE(last.value("RouteName"), QJsonValue("Vine Run"));
        QCOMPARE(last.value("RouteCity"), QJsonValue("Salem"));
        QCOMPARE(last.value("RouteState"), QJsonValue("OR"));
        // The other account does not see it.
        QVERIFY(!ids(post("routes/getRoutes.php", {{"action", "1"}, {"custId_SID", "0"}}, "1002").value("accData").toArray(),
                     "routeID").contains(r.value("routeID").toString()));
    }

    void linksAreIdempotent_data()
    {
        QTest::addColumn<QString>("read");
        QTest::addColumn<QString>("toggle");
        QTest::addColumn<QString>("idField");
        QTest::addColumn<QString>("linkedKey");
        QTest::newRow("customer") << "routes/getRoutes.php" << "routes/assignRouteCustomer.php" << "custId_SID" << "custData";
        QTest::newRow("driver") << "drivers/getRoutesAssignData.php" << "drivers/assignDriverRoutes.php" << "driver_ID" << "accData";
    }
    void linksAreIdempotent()
    {
        QFETCH(QString, read);
        QFETCH(QString, toggle);
        QFETCH(QString, idField);
        QFETCH(QString, linkedKey);
        // Driver "5" is taken from the demo data, while a customer is added fresh.
        const QString id = idField == "custId_SID" ? addCustomer("Linked Cellar") : QStringLiteral("5");
        const QString route =
            post("routes/addNewRoute.php", {{"RouteName", "Link Test"}, {"RouteCity", "C"}, {"RouteState", "S"}})
                .value("routeID").toString();
        // The route ids linked to id, read from custData for a customer or from accData for a
        // driver.
        const auto linked = [&] { return ids(post(read, {{"action", "1"}, {idField, id}}).value(linkedKey).toArray(), "routeID"); };
        const QStringList before = linked();
        // Status "0" links, and sending it twice still leaves exactly one link to the route.
        for (const char *state : {"0", "0"}) {
            QCOMPARE(post(toggle, {{"action", "2"}, {idField, id}, {"routeID", route}, {"status", state}}).value("status"),
                     QJsonValue(true));
            QCOMPARE(linked().count(route), 1);
        }
        // Status "1" unlinks, and sending it twice brings the list back to what it was before.
        for (const char *state : {"1", "1"}) {
            QCOMPARE(post(toggle, {{"action", "2"}, {idField, id}, {"routeID", route}, {"status", state}}).value("status"),
                     QJsonValue(true));
            QCOMPARE(linked(), before);
        }
    }
};

QTEST_GUILESS_MAIN(TestStandinCustomers)
#include "tst_standin_customers.moc"
