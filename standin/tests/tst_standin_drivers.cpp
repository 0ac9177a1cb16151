// The driver scripts (lists by status, enable and disable, add and update
// with their refusals) and the map services beside them: tiles drawn per
// z/x/y, the geocoder's reverse and search with their decoding, and the
// faults and request record both share with the scripts.

#include "StandinProcess.h"

#include <QBuffer>
#include <QImage>
#include <QtTest>

using Fields = StandinProcess::Fields;

// One server process is started and signed into once. init() calls reset() before every slot, so a
// driver disabled, added or renamed in one slot does not carry into the next, and neither does the
// request record.
class TestStandinDrivers : public QObject
{
    Q_OBJECT

    StandinProcess m_server;
    QPair<QString, QString> m_demo;

    // Session fields for account 1001, with any extra fields appended after them. No action field
    // is sent unless the caller adds one.
    Fields session(Fields more = {}) const
    {
        Fields f = {{"userNum", m_demo.first}, {"accNum", "1001"}, {"token", m_demo.second}, {"udid", "test-udid"}};
        f.append(more);
        return f;
    }
    // Returns the accData list of getDrivers.php for one status: "0" for active, "1" for disabled.
    // A refused request gives an empty array.
    QJsonArray drivers(const QString &status)
    {
        return m_server.post("drivers/getDrivers.php", session({{"action", "1"}, {"status", status}}))
            .value("accData")
            .toArray();
    }
    // Searches the list for the given status (active by default) by display name. An empty object
    // means no such driver under that status.
    QJsonObject driverNamed(const QString &name, const QString &status = "0")
    {
        for (const QJsonValue &v : drivers(status))
            if (v.toObject().value("driverName").toString() == name)
                return v.toObject();
        return {};
    }
    QString url(const QString &path) const { return m_server.hostRoot() + path; }
    // Fetches a path under the server's host root and parses the body as JSON; a body that is not
    // JSON gives a null document. status is filled in only when the caller passes a pointer.
    QJsonDocument getJson(const QString &path, int *status = nullptr)
    {
        const auto r = m_server.get(url(path));
        if (status)
            *status = r.status;
        return QJsonDocument::fromJson(r.body);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_server.start());
        m_demo = m_server.signIn("demo@dovrelant.test");
        QVERIFY(!m_demo.second.isEmpty());
    }
    // QtTest runs this before each slot, and before each row of a data-driven slot.
    void init() { QVERIFY(m_server.reset()); }

    void listsHoldOneStatusAndTextValues()
    {
        const QJsonArray active = drivers("0");
        // The demo data holds ten active and two disabled drivers for account 1001.
        QCOMPARE(active.size(), 10);
        QCOMPARE(drivers("1").size(), 2);
        const QStringList keys{"driver_ID", "driverName", "driverEmail", "driverPhone", "driverCarNo", "driverImg",
                               "driverStatus", "driverLastOnline", "driverLati", "driverLogi"};
        int withoutPosition = 0;
        for (const QJsonValue &v : active) {
            const QJsonObject d = v.toObject();
            // Each driver has exactly the ten listed keys, no more, and every value is a JSON
            // string, coordinates included.
            QCOMPARE(QStringList(d.keys()).size(), keys.size());
            for (const QString &k : keys)
                QVERIFY2(d.value(k).isString(), qPrintable(k));
            QCOMPARE(d.value("driverStatus").toString(), QString("0"));
            // A driver with no position has an empty latitude and is skipped. Exactly one such
            // driver exists.
            if (d.value("driverLati").toString().isEmpty()) {
                ++withoutPosition;
                continue;
            }
            // Round the maps' opening centre.
            QVERIFY(qAbs(d.value("driverLati").toString().toDouble() - 50.5) < 0.05);
            QVERIFY(qAbs(d.value("driverLogi").toString().toDouble() - 30.51) < 0.1);
        }
        QCOMPARE(withoutPosition, 1);
        // Only statuses "0" and "1" exist. "2" is refused rather than answered with an empty list.
        QCOMPARE(m_server.post("drivers/getDrivers.php", session({{"action", "1"}, {"status", "2"}})).value("status"),
                 QJsonValue(false));
    }

    void enableAndDisableTravelInAction()
    {
        const QString id = driverNamed("Jamie Stone").value("driver_ID").toString();
        QVERIFY(!id.isEmpty());
        // Action "1" disables the driver, moving it from the status 0 list to the status 1 list.
        // "2" is refused, and "0" brings the driver back.
        QVERIFY(m_server.post("drivers/enableDisableDriver.php", session({{"driver_ID", id}, {"action", "1"}}))
                    .value("status")
                    .toBool());
        QVERIFY(driverNamed("Jamie Stone").isEmpty());
        QVERIFY(!driverNamed("Jamie Stone", "1").isEmpty());
        QVERIFY(!m_server.post("drivers/enableDisableDriver.php", session({{"driver_ID", id}, {"action", "2"}}))
                     .value("status")
                     .toBool());
        QVERIFY(m_server.post("drivers/enableDisableDriver.php", session({{"driver_ID", id}, {"action", "0"}}))
                    .value("status")
                    .toBool());
        QVERIFY(!driverNamed("Jamie Stone").isEmpty());
    }

    void addAndUpdateRefuseEmptyFields_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("emptied");
        // Two scripts by four fields gives eight rows, each emptying one field.
        for (const char *script : {"drivers/addNewDriver.php", "drivers/updateDriverDetails.php"})
            for (const char *key : {"driverName", "driverEmail", "driverPhone", "driverCarNo"})
                QTest::addRow("%s %s", script, key) << script << key;
    }
    void addAndUpdateRefuseEmptyFields()
    {
        QFETCH(QString, script);
        QFETCH(QString, emptied);
        const QJsonArray before = drivers("0");
        Fields f = session();
        for (const char *key : {"driverName", "driverEmail", "driverPhone", "driverCarNo"})
            f.append({key, key == emptied ? QString() : QString("x")});
        // A real driver_ID is sent so the update script has a target, and the refusal must come
        // from the empty field alone.
        f.append({"driver_ID", before.first().toObject().value("driver_ID").toString()});
        const QJsonObject r = m_server.post(script, f);
        QCOMPARE(r.value("status"), QJsonValue(false));
        // The message names the emptied field, and the active list is unchanged afterwards, so a
        // refused add or update writes nothing.
        QVERIFY(r.value("message").toString().contains(emptied));
        QCOMPARE(drivers("0"), before);
    }

    void addThenUpdateADriver()
    {
        const QJsonObject added = m_server.post("drivers/addNewDriver.php",
                                                session({{"driverName", "Nia Okafor"}, {"driverEmail", "nia@x.test"},
                                                         {"driverPhone", " 555 "}, {"driverCarNo", "NO-1"}}));
        QVERIFY(added.value("status").toBool());
        const QJsonObject nia = driverNamed("Nia Okafor");
        // The phone is stored as sent, spaces included, and a newly added driver has no position.
        QCOMPARE(nia.value("driverPhone").toString(), QString(" 555 "));
        QCOMPARE(nia.value("driverLati").toString(), QString());
        const QJsonObject updated = m_server.post(
            "drivers/updateDriverDetails.php",
            session({{"driverName", "Nia O."}, {"driverEmail", "nia@y.test"}, {"driverPhone", "1"}, {"driverCarNo", "NO-2"},
                     {"driver_ID", nia.value("driver_ID").toString()}}));
        QVERIFY(updated.value("status").toBool());
        const QJsonObject after = driverNamed("Nia O.");
        QCOMPARE(after.value("driverEmail").toString(), QString("nia@y.test"));
        QCOMPARE(after.value("driverCarNo").toString(), QString("NO-2"));
    }

    // Encodes an 8 by 8 solid image as PNG in memory, giving real picture bytes for the upload
    // scripts.
    static QByteArray png()
    {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }

    void aPhotoIsStoredUnderANameOfTheServersOwnAndServed()
    {
        const QJsonObject sam = driverNamed("Sam Frost");
        const QString id = sam.value("driver_ID").toString();
        const QByteArray bytes = png();
        const QJsonObject r =
            m_server.post("drivers/updateDriverImg.php", session({{"imgData", QString::fromLatin1(bytes.toBase64())}, {"driver_ID", id}}));
        QCOMPARE(r.value("status"), QJsonValue(true));
        const QString name = driverNamed("Sam Frost").value("driverImg").toString();
        // The server chooses the file name itself: it differs from the old one, starts with
        // driver_1001_ for the account and ends in .png.
        QVERIFY(name != sam.value("driverImg").toString());
        QVERIFY2(name.startsWith("driver_1001_") && name.endsWith(".png"), qPrintable(name));
        // The stored file is served under IMGDATA/DRIVER/, byte for byte as uploaded.
        const auto served = m_server.get(url("IMGDATA/DRIVER/" + name));
        QCOMPARE(served.status, 200);
        QCOMPARE(served.body, bytes);
    }

    void aPhotoThatIsNoPictureIsRefused_data()
    {
        QTest::addColumn<QString>("imgData");
        QTest::addColumn<QString>("message");
        // Three refusals, each with its own message: text that is not Base64, Base64 of bytes that
        // are not an image, and 5 MB plus one byte (5,242,881 bytes) before encoding.
        QTest::newRow("not Base64") << "not*base64!" << "The photo is not Base64";
        QTest::newRow("text") << QString::fromLatin1(QByteArray("plain text").toBase64()) << "The photo is not a picture";
        QTest::newRow("over 5 MB") << QString::fromLatin1(QByteArray(5 * 1024 * 1024 + 1, 'x').toBase64())
                                   << "The photo is too large";
    }
    void aPhotoThatIsNoPictureIsRefused()
    {
        QFETCH(QString, imgData);
        QFETCH(QString, message);
        const QJsonObject sam = driverNamed("Sam Frost");
        const QJsonObject r = m_server.post("drivers/updateDriverImg.php",
                                            session({{"imgData", imgData}, {"driver_ID", sam.value("driver_ID").toString()}}));
        QCOMPARE(r.value("status"), QJsonValue(false));
        QCOMPARE(r.value("message").toString(), message);
        // After a refusal, the driver's photo name is the one it had before.
        QCOMPARE(driverNamed("Sam Frost").value("driverImg"), sam.value("driverImg"));
    }

    void anotherAccountsDriverIsNoDriver()
    {
        // The demo user is Sales in 1002: a driver of 1002 is not one of 1001's.
        const QJsonArray north = m_server.post("drivers/getDrivers.php",
                                               Fields{{"userNum", m_demo.first}, {"accNum", "1002"}, {"token", m_demo.second},
                                                      {"action", "1"}, {"udid", "test-udid"}, {"status", "0"}})
                                     .value("accData")
                                     .toArray();
        QVERIFY(!north.isEmpty());
        const QString foreign = north.first().toObject().value("driver_ID").toString();
        for (const char *script :
             {"drivers/enableDisableDriver.php", "drivers/updateDriverDetails.php", "drivers/updateDriverImg.php"}) {
            // Every field any of the three scripts takes is filled in, with action "1" and a valid
            // PNG. The only thing wrong is the driver_ID from account 1002, and each script must
            // answer with the same message.
            const QJsonObject r = m_server.post(script, session({{"driverName", "x"}, {"driverEmail", "x"}, {"driverPhone", "x"},
                                                                 {"driverCarNo", "x"}, {"driver_ID", foreign}, {"action", "1"},
                                                                 {"imgData", QString::fromLatin1(png().toBase64())}}));
            QCOMPARE(r.value("message").toString(), QString("No such driver in this account"));
        }
    }

    void tilesAreDrawnPerTileAndMissOutsideTheWorld_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        // At zoom z there are 2^z tiles per axis, indexed 0 to 2^z - 1. At z19 that is 0 to
        // 524287; at z5 it is 0 to 31, so column 32 is past the edge. Zoom 20, a negative index
        // and a non-numeric y all give 404.
        QTest::newRow("the maps' start") << "tiles/13/4790/2760.png" << 200;
        QTest::newRow("the world at z0") << "tiles/0/0/0.png" << 200;
        QTest::newRow("last tile of z19") << "tiles/19/524287/524287.png" << 200;
        QTest::newRow("column past the edge") << "tiles/5/32/0.png" << 404;
        QTest::newRow("zoom 20") << "tiles/20/0/0.png" << 404;
        QTest::newRow("negative") << "tiles/5/-1/0.png" << 404;
        QTest::newRow("not a tile") << "tiles/5/1/x.png" << 404;
    }
    void tilesAreDrawnPerTileAndMissOutsideTheWorld()
    {
        QFETCH(QString, path);
        QFETCH(int, status);
        const auto r = m_server.get(url(path));
        QCOMPARE(r.status, status);
        if (status != 200)
            return;
        QImage tile;
        // A served tile must decode as a 256 by 256 PNG.
        QVERIFY(tile.loadFromData(r.body, "PNG"));
        QCOMPARE(tile.size(), QSize(256, 256));
    }

    void neighbouringTilesDifferAndEveryTileIsRecorded()
    {
        const QByteArray a = m_server.get(url("tiles/13/4790/2760.png")).body;
        const QByteArray b = m_server.get(url("tiles/13/4791/2760.png")).body;
        // Neighbouring columns give different images, and asking for the same tile twice gives the
        // same bytes, so each tile is drawn from its coordinates.
        QVERIFY(a != b);
        QCOMPARE(m_server.get(url("tiles/13/4790/2760.png")).body, a);
        const auto record = m_server.requests("tiles");
        // Three requests give three entries in order. The second is the 4791 tile, recorded with
        // the path after "tiles/".
        QCOMPARE(record.size(), 3);
        QCOMPARE(record[1], (Fields{{"path", "13/4791/2760.png"}}));
    }

    void reverseGivesTheNearestPlace_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("name");
        // Each position lies nearest the named place. The third row sends the minus sign
        // percent-encoded as %2D, which must be decoded before the number is read.
        QTest::newRow("Obolon") << "format=json&lat=50.5&lon=30.51"
                                << "Café Mlyn, Heroiv Stalinhradu Avenue, Obolon, Kyiv, 04210, Ukraine";
        QTest::newRow("Portland") << "format=json&lat=45.5231&lon=-122.6765"
                                  << "Main Warehouse, 12 Harbour Road, Portland, OR 97201, United States";
        QTest::newRow("percent-encoded minus") << "format=json&lat=45.5289&lon=%2D122.6768"
                                               << "Portland Union Station, NW 6th Avenue, Portland, OR 97209, United States";
    }
    void reverseGivesTheNearestPlace()
    {
        QFETCH(QString, query);
        QFETCH(QString, name);
        int status = 0;
        const QJsonObject place = getJson("nominatim/reverse?" + query, &status).object();
        QCOMPARE(status, 200);
        QCOMPARE(place.value("display_name").toString(), name);
        // lat and lon come back as JSON strings.
        QVERIFY(place.value("lat").isString() && place.value("lon").isString());
    }

    void reverseRefusesAPositionThatIsNone()
    {
        int status = 0;
        // A latitude that is not a number gives 400 and no place.
        const QJsonObject r = getJson("nominatim/reverse?format=json&lat=north&lon=1", &status).object();
        QCOMPARE(status, 400);
        QVERIFY(!r.contains("display_name"));
    }

    void searchDecodesTheQueryAndMatchesAnyCase_data()
    {
        QTest::addColumn<QByteArray>("q");
        QTest::addColumn<QString>("received");
        QTest::addColumn<int>("found");
        // %2B decodes to a literal plus, while a raw + means a space. %26 stays inside q instead
        // of splitting the query, so q is "a&b", which matches nothing. Matching ignores case, and
        // non-ASCII text arrives as UTF-8 percent escapes.
        QTest::newRow("plus sign") << QByteArray("wine%20%2B%20spirits") << "wine + spirits" << 1;
        QTest::newRow("a raw plus is a space") << QByteArray("Mlyn,+Heroiv") << "Mlyn, Heroiv" << 1;
        QTest::newRow("any case") << QByteArray("PORTLAND") << "PORTLAND" << 3;
        QTest::newRow("non-ASCII") << QByteArray("%D0%BA%D0%B8%D1%97%D0%B2") << "київ" << 1;
        QTest::newRow("at most five") << QByteArray("kyiv") << "kyiv" << 5;
        QTest::newRow("ampersand inside q") << QByteArray("a%26b") << "a&b" << 0;
    }
    void searchDecodesTheQueryAndMatchesAnyCase()
    {
        QFETCH(QByteArray, q);
        QFETCH(QString, received);
        QFETCH(int, found);
        const QJsonDocument doc =
            getJson("nominatim/search?q=" + QString::fromLatin1(q) + "&format=json&addressdetails=1&limit=5");
        QVERIFY(doc.isArray());
        // found is the exact count expected; for kyiv it is five, the limit sent.
        QCOMPARE(doc.array().size(), found);
        for (const QJsonValue &v : doc.array()) {
            QVERIFY(v.toObject().value("display_name").toString().contains(received, Qt::CaseInsensitive));
            QVERIFY(v.toObject().value("lat").isString());
        }
        const auto record = m_server.requests("nominatim/search");
        // One entry per row, holding the decoded q and the other parameters in the order they were
        // sent.
        QCOMPARE(record.size(), 1);
        QCOMPARE(record[0], (Fields{{"q", received}, {"format", "json"}, {"addressdetails", "1"}, {"limit", "5"}}));
    }

    void theGeocoderTakesTheScriptsFaults()
    {
        // A fault set with once applies only to the next request to that service, so this reverse
        // lookup gets 500. removeKey drops that key from the reply, and from every element of a
        // search array.
        QVERIFY(m_server.setFault("nominatim/reverse", {{"status", "500"}, {"once", "1"}}));
        QCOMPARE(m_server.get(url("nominatim/reverse?format=json&lat=50.5&lon=30.5")).status, 500);
        QVERIFY(m_server.setFault("nominatim/reverse", {{"removeKey", "display_name"}, {"once", "1"}}));
        const QJsonObject bare = getJson("nominatim/reverse?format=json&lat=50.5&lon=30.5").object();
        QVERIFY(!bare.contains("display_name") && bare.contains("lat"));
        QVERIFY(m_server.setFault("nominatim/search", {{"removeKey", "lat"}, {"once", "1"}}));
        const QJsonArray places = getJson("nominatim/search?q=kyiv&format=json").array();
        QCOMPARE(places.size(), 5);
        for (const QJsonValue &v : places)
            QVERIFY(!v.toObject().contains("lat") && v.toObject().contains("display_name"));
        QVERIFY(m_server.setFault("tiles", {{"status", "500"}, {"once", "1"}}));
        QCOMPARE(m_server.get(url("tiles/5/1/1.png")).status, 500);
        // The tile fault was used up by the previous request, so the same tile is served normally
        // again.
        QCOMPARE(m_server.get(url("tiles/5/1/1.png")).status, 200);
    }
};

QTEST_MAIN(TestStandinDrivers)
#include "tst_standin_drivers.moc"
