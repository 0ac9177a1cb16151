// The attendance set-up scripts: lists by status with every value a text,
// adds and updates with their refusals, enable and disable, and the session
// and account checks.

#include "StandinProcess.h"

#include <QtTest>

using Fields = StandinProcess::Fields;

class TestStandinRoster : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void listsHoldOneStateAndTextValues_data();
    void listsHoldOneStateAndTextValues();
    void refusals_data();
    void refusals();
    void sessionAndAccountChecks();
    void deviceLifecycle();
    void locationEnableDisable();

private:
    // The order is fixed: 0 userNum, 1 accNum, 2 token, 3 udid, then the extra fields.
    // sessionAndAccountChecks edits entries by index, so reordering this list breaks those checks.
    Fields session(Fields more = {}) const
    {
        Fields f = {{"userNum", m_demo.first}, {"accNum", "1001"}, {"token", m_demo.second}, {"udid", "test-udid"}};
        f.append(more);
        return f;
    }
    // Asks for one status with action 1 and returns accData; a reply without that key gives an
    // empty array, which the callers read as "no rows".
    QJsonArray list(const QString &script, const QString &status)
    {
        const QJsonObject r = m_server.post(script, session({{"action", "1"}, {"status", status}}));
        return r.value("accData").toArray();
    }
    QString firstId(const QString &script, const QString &key, const QString &status)
    {
        return list(script, status).first().toObject().value(key).toString();
    }

    StandinProcess m_server;
    // First is the user number and second the session token, both from signIn; an empty token
    // means later posts would be refused as "Invalid session".
    QPair<QString, QString> m_demo;
};

void TestStandinRoster::initTestCase()
{
    QVERIFY(m_server.start());
    m_demo = m_server.signIn("demo@dovrelant.test");
    // Every later slot needs this token, so a failed sign-in stops the run here.
    QVERIFY(!m_demo.second.isEmpty());
}

void TestStandinRoster::listsHoldOneStateAndTextValues_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("keys");
    QTest::newRow("shifts") << "roster/getShifts.php" << QStringList{"shiftNameID", "ShiftName", "status"};
    QTest::newRow("locations") << "roster/getAttendanceLocations.php"
                               << QStringList{"locationID", "placeName", "latitude", "longitude", "accuracy", "status"};
    QTest::newRow("devices") << "roster/listAllDevices.php"
                             << QStringList{"deviceNum", "deviceName", "deviceEmail", "timeZone", "status",
                                            "def_shiftID", "locationID", "locationReq"};
}

void TestStandinRoster::listsHoldOneStateAndTextValues()
{
    QFETCH(QString, script);
    QFETCH(QStringList, keys);
    // Status "0" holds active rows and "1" disabled ones, as deviceLifecycle shows by moving a
    // device from one to the other.
    for (const QString status : {"0", "1"}) {
        const QJsonArray rows = list(script, status);
        QVERIFY2(!rows.isEmpty(), qPrintable(status)); // the demo has both states
        for (const QJsonValue &row : rows) {
            const QJsonObject o = row.toObject();
            // The key count must match exactly, so a row with any field beyond the expected ones
            // fails even when every listed key is present.
            QCOMPARE(o.keys().size(), keys.size());
            for (const QString &k : keys)
                QVERIFY2(o.value(k).isString(), qPrintable(k));
            // Each row must echo the filter as text, so a row of the other state in the list is
            // caught.
            QCOMPARE(o.value("status").toString(), status);
        }
    }
    // A status outside 0 and 1 must list nothing rather than fall back to either state.
    QVERIFY(list(script, "7").isEmpty());
}

void TestStandinRoster::refusals_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<Fields>("fields");
    QTest::addColumn<QString>("result");
    const Fields goodDevice = {{"deviceNum", "555001"}, {"deviceEmail", "a@b.test"}, {"deviceName", "Gate"},
                               {"locationReq", "1"}, {"locationID", "1"}, {"def_shiftID", "1"}};
    // Copies the valid device and replaces only the named key's value. For example,
    // device("locationID", "") sends an empty location and expects the location refusal.
    auto device = [&](const QString &key, const QString &value) {
        Fields f = goodDevice;
        for (auto &p : f)
            if (p.first == key)
                p.second = value;
        return f;
    };
    const Fields goodPlace = {{"placeName", "Yard"}, {"latitude", "45.5"}, {"longitude", "-122.6"}, {"accuracy", "50"}};
    auto place = [&](const QString &key, const QString &value) {
        Fields f = goodPlace;
        for (auto &p : f)
            if (p.first == key)
                p.second = value;
        return f;
    };
    // Demo: shift 1 "Morning" active, 4 "Night" disabled; location 1 active, 3 disabled; device 100101 exists.
    QTest::newRow("empty shift") << "roster/addNewShift.php" << Fields{{"shiftname", "   "}} << "The shift name is empty";
    // The demo shift is "Morning", so this refusal shows that names are compared without regard to
    // case, while the message echoes the spelling that was sent.
    QTest::newRow("duplicate shift") << "roster/addNewShift.php" << Fields{{"shiftname", "MORNING"}}
                                     << "A shift named MORNING already exists";
    QTest::newRow("duplicate device") << "roster/addNewDevice.php" << device("deviceNum", "100101")
                                      << "Device number 100101 already exists";
    QTest::newRow("number not digits") << "roster/addNewDevice.php" << device("deviceNum", "12a")
                                       << "The device number must be made of digits";
    QTest::newRow("unknown location") << "roster/addNewDevice.php" << device("locationID", "999")
                                      << "The location is unknown or not active";
    QTest::newRow("disabled location") << "roster/addNewDevice.php" << device("locationID", "3")
                                       << "The location is unknown or not active";
    QTest::newRow("no location") << "roster/addNewDevice.php" << device("locationID", "")
                                 << "The location is unknown or not active";
    QTest::newRow("disabled shift") << "roster/addNewDevice.php" << device("def_shiftID", "4")
                                    << "The default shift is unknown or not active";
    QTest::newRow("shift of another account") << "roster/addNewDevice.php" << device("def_shiftID", "6")
                                              << "The default shift is unknown or not active";
    // The update script must refuse an unknown number rather than create the device.
    QTest::newRow("update missing device") << "roster/updateAttendanceDevice.php" << device("deviceNum", "999999")
                                           << "Device not found";
    // This starts from the existing device 100101 so that the number check passes and only the
    // disabled shift 4 can cause the refusal.
    QTest::newRow("update to disabled shift") << "roster/updateAttendanceDevice.php"
                                              << [&] { Fields f = device("deviceNum", "100101");
                                                       for (auto &p : f) if (p.first == "def_shiftID") p.second = "4";
                                                       return f; }()
                                              << "The default shift is unknown or not active";
    QTest::newRow("toggle missing device") << "roster/enableDisableDevice.php"
                                           << Fields{{"deviceNum", "999999"}, {"status", "1"}} << "Device not found";
    QTest::newRow("empty place") << "roster/addNewLocation.php" << place("placeName", " ") << "The place name is empty";
    // 90.5 and -180.1 lie just past the bounds; "north" checks that text which is not a number
    // gets the same message as a value out of range.
    QTest::newRow("latitude 90.5") << "roster/addNewLocation.php" << place("latitude", "90.5")
                                   << "The latitude must be a number from -90 to 90";
    QTest::newRow("latitude text") << "roster/addNewLocation.php" << place("latitude", "north")
                                   << "The latitude must be a number from -90 to 90";
    QTest::newRow("longitude -180.1") << "roster/addNewLocation.php" << place("longitude", "-180.1")
                                      << "The longitude must be a number from -180 to 180";
    QTest::newRow("toggle missing location") << "roster/enableDisableLocation.php"
                                             << Fields{{"locationID", "999"}, {"status", "0"}} << "Location not found";
}

void TestStandinRoster::refusals()
{
    QFETCH(QString, script);
    QFETCH(Fields, fields);
    QFETCH(QString, result);
    // The fields are wrapped in a valid session so that the script gets past the session check to
    // its own validation; the result text must match exactly.
    const QJsonObject r = m_server.post(script, session(fields));
    QCOMPARE(r.value("status"), QJsonValue(false));
    QCOMPARE(r.value("result").toString(), result);
}

void TestStandinRoster::sessionAndAccountChecks()
{
    Fields wrongToken = session({{"action", "1"}, {"status", "0"}});
    // Index 2 is the token; a wrong token must give "Invalid session" even though user and account
    // are right.
    wrongToken[2].second = "0000";
    QJsonObject r = m_server.post("roster/getShifts.php", wrongToken);
    QCOMPARE(r.value("status"), QJsonValue(false));
    QCOMPARE(r.value("result").toString(), QString("Invalid session"));
    Fields otherAccount = session({{"shiftname", "Intruder"}});
    // Index 1 is accNum. The token is valid here but the account is not the user's, so the refusal
    // is about access, not the session.
    otherAccount[1].second = "9999";
    r = m_server.post("roster/addNewShift.php", otherAccount);
    QCOMPARE(r.value("status"), QJsonValue(false));
    QCOMPARE(r.value("result").toString(), QString("No access to this account"));
}

void TestStandinRoster::deviceLifecycle()
{
    // A number with leading zeros stays a text; the device is found by it.
    const Fields add = {{"deviceNum", "000777"}, {"deviceEmail", "front@b.test"}, {"deviceName", "Front Desk"},
                        {"locationReq", "0"}, {"locationID", "1"}, {"def_shiftID", "2"}};
    QCOMPARE(m_server.post("roster/addNewDevice.php", session(add)).value("status"), QJsonValue(true));
    auto find = [&](const QString &status) {
        for (const QJsonValue &v : list("roster/listAllDevices.php", status))
            if (v.toObject().value("deviceNum") == QJsonValue("000777"))
                return v.toObject();
        return QJsonObject();
    };
    // A new device lands under status "0", the active list.
    QCOMPARE(find("0").value("deviceName").toString(), QString("Front Desk"));
    QCOMPARE(find("0").value("locationReq").toString(), QString("0"));

    Fields update = add;
    // Index 2 is deviceName and index 3 is locationReq, following the order of add; deviceNum at
    // index 0 stays the same, so the update finds the same device.
    update[2].second = "Back Desk";
    update[3].second = "1";
    QCOMPARE(m_server.post("roster/updateAttendanceDevice.php", session(update)).value("status"), QJsonValue(true));
    QCOMPARE(find("0").value("deviceName").toString(), QString("Back Desk"));
    QCOMPARE(find("0").value("locationReq").toString(), QString("1"));

    QCOMPARE(m_server.post("roster/enableDisableDevice.php", session({{"deviceNum", "000777"}, {"status", "1"}}))
                 .value("status"),
             QJsonValue(true));
    // After the toggle to status "1" the device must leave the active list and appear only under
    // "1", keeping its updated name.
    QVERIFY(find("0").isEmpty());
    QCOMPARE(find("1").value("deviceName").toString(), QString("Back Desk"));
}

void TestStandinRoster::locationEnableDisable()
{
    const QJsonObject added = m_server.post(
        "roster/addNewLocation.php",
        session({{"placeName", "Cellar Door"}, {"latitude", "-33.9"}, {"longitude", "151.2"}, {"accuracy", "25.5"}}));
    QCOMPARE(added.value("status"), QJsonValue(true));
    // The add reply is not read for an id, so the new location is found by its name in the active
    // list.
    QString id;
    for (const QJsonValue &v : list("roster/getAttendanceLocations.php", "0"))
        if (v.toObject().value("placeName") == QJsonValue("Cellar Door"))
            id = v.toObject().value("locationID").toString();
    // An empty id means the added location never showed up as active.
    QVERIFY(!id.isEmpty());
    QCOMPARE(m_server.post("roster/enableDisableLocation.php", session({{"locationID", id}, {"status", "1"}})).value("status"),
             QJsonValue(true));
    bool disabled = false;
    // The location counts as disabled only if its id now appears in the status "1" list.
    for (const QJsonValue &v : list("roster/getAttendanceLocations.php", "1"))
        disabled = disabled || v.toObject().value("locationID").toString() == id;
    QVERIFY(disabled);
}

QTEST_GUILESS_MAIN(TestStandinRoster)
#include "tst_standin_roster.moc"
