// The attendance staff and worked-shift scripts: staff lists, add and update
// with their refusals, enable and disable, the records by staff and dates,
// a staff photo, a shift's photos, the report's data, and the control route that stands in
// for the clock-in devices.

#include "StandinProcess.h"

#include <QBuffer>
#include <QImage>
#include <QJsonDocument>
#include <QtTest>

using Fields = StandinProcess::Fields;

// Every slot talks to one StandinProcess, started once and signed in as the demo user in
// initTestCase. Qt Test runs the slots in declaration order, and the server's data is shared, so
// staff, photos and shifts added by one slot are still there for the later ones.
class TestStandinStaff : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void staffListsHoldOneStateAndTextValues();
    void addAndUpdateRefusals_data();
    void addAndUpdateRefusals();
    void addUpdateAndDisable();
    void photoIsStoredAndServed();
    void photoRefusals_data();
    void photoRefusals();
    void rosterByActionAndDates_data();
    void rosterByActionAndDates();
    void rosterRefusals_data();
    void rosterRefusals();
    void controlAddsShiftsWithPhotos();
    void reportData();

private:
    // Puts the four session fields every script checks first, then appends the extra fields in the
    // order given.
    Fields session(Fields more = {}) const
    {
        Fields f = {{"userNum", m_demo.first}, {"accNum", "1001"}, {"token", m_demo.second}, {"udid", "test-udid"}};
        f.append(more);
        return f;
    }
    // Builds the 11 fields that addStaff and updateStaff read. For example, ("Quilla", "5222",
    // "19.5") gives lname "Tester" and Name "Quilla Tester", while an empty first name leaves Name
    // as a single space.
    static Fields staffFields(const QString &first, const QString &code, const QString &wage)
    {
        // No first name: no last name either, so the whole name is blank.
        const QString last = first.isEmpty() ? QString() : QString("Tester");
        return {{"fname", first},   {"lname", last},         {"Name", first + " " + last}, {"staffCode", code},
                {"dob", "1990-3-5"}, {"mobile", "5550100"},   {"email", "t@staff.test"},   {"staffType", "1"},
                {"gender", "M"},     {"perHourWage", wage},   {"maxShiftLen", "10"}};
    }
    // Status "0" and "1" select the two staff lists; an absent accData member gives an empty
    // array.
    QJsonArray staff(const QString &status)
    {
        return m_server.post("roster/getStaff.php", session({{"action", "1"}, {"status", status}})).value("accData").toArray();
    }
    // Both lists are searched, so disabled members are found too. The first name match wins, and
    // an empty QString means no match.
    QString staffNumOf(const QString &name)
    {
        for (const QString status : {"0", "1"})
            for (const QJsonValue &v : staff(status))
                if (v.toObject().value("Name").toString() == name)
                    return v.toObject().value("staffNum").toString();
        return {};
    }
    // The staffNum "none" is sent when a query is not for one member.
    QJsonArray roster(const QString &action, const QString &from, const QString &to, const QString &staffNum = "none")
    {
        return m_server
            .post("roster/getRoster.php", session({{"action", action}, {"from", from}, {"to", to}, {"staffNum", staffNum}}))
            .value("roster")
            .toArray();
    }
    // Searches only the status "0" list and returns the whole row, Img included.
    QJsonObject staffNamed(const QString &name)
    {
        for (const QJsonValue &v : staff("0"))
            if (v.toObject().value("Name").toString() == name)
                return v.toObject();
        return {};
    }
    // Encodes an 8x8 solid image as PNG in memory, giving a small valid picture for uploads.
    static QByteArray png()
    {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::darkMagenta);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }
    // The control route lives under hostRoot, not apiBase, and takes no session fields.
    QJsonObject control(const Fields &fields)
    {
        return QJsonDocument::fromJson(m_server.postRaw(m_server.hostRoot() + "__control/roster", fields).body).object();
    }

    StandinProcess m_server;
    QPair<QString, QString> m_demo;
};

void TestStandinStaff::initTestCase()
{
    QVERIFY(m_server.start());
    m_demo = m_server.signIn("demo@dovrelant.test");
    QVERIFY(!m_demo.second.isEmpty());
}

// Each row in both lists must have exactly these 12 members, every one a string (numbers
// included), and a status equal to the list it came from. Both lists must be non-empty in the demo
// data.
void TestStandinStaff::staffListsHoldOneStateAndTextValues()
{
    const QStringList keys = {"staffNum", "Name", "fname", "lname", "dob", "mobile", "email", "staffCode",
                              "perHourWage", "maxShiftLen", "Img", "status"};
    for (const QString status : {"0", "1"}) {
        const QJsonArray rows = staff(status);
        QVERIFY2(!rows.isEmpty(), qPrintable(status));
        for (const QJsonValue &row : rows) {
            const QJsonObject o = row.toObject();
            QCOMPARE(o.keys().size(), keys.size());
            for (const QString &k : keys)
                QVERIFY2(o.value(k).isString(), qPrintable(k));
            QCOMPARE(o.value("status").toString(), status);
        }
    }
}

void TestStandinStaff::addAndUpdateRefusals_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("wage");
    // Each row breaks one rule; reason only needs to appear somewhere in the refusal's text.
    QTest::addColumn<QString>("reason"); // a part of the refusal's `result`
    QTest::newRow("empty name") << "" << "5111" << "20" << "name";
    QTest::newRow("code below 1000") << "Zed" << "0999" << "20" << "1000 to 9999";
    QTest::newRow("code of five digits") << "Zed" << "10000" << "20" << "1000 to 9999";
    QTest::newRow("code with a letter") << "Zed" << "12a4" << "20" << "1000 to 9999";
    QTest::newRow("code of a demo member") << "Zed" << "4821" << "20" << "already used";
    QTest::newRow("negative wage") << "Zed" << "5111" << "-1" << "wage";
    QTest::newRow("wage in words") << "Zed" << "5111" << "twenty" << "wage";
    QTest::newRow("empty wage") << "Zed" << "5111" << "" << "wage";
}

void TestStandinStaff::addAndUpdateRefusals()
{
    QFETCH(QString, first);
    QFETCH(QString, code);
    QFETCH(QString, wage);
    QFETCH(QString, reason);
    // The status "0" list is saved as text so the test can show that neither refused call changed
    // it.
    const QString before = QJsonDocument(staff("0")).toJson();
    const QJsonObject added = m_server.post("roster/addStaff.php", session(staffFields(first, code, wage)));
    QCOMPARE(added.value("status"), QJsonValue(false));
    QVERIFY2(added.value("result").toString().contains(reason), qPrintable(added.value("result").toString()));
    // Updates go to an existing member. A member's own code is no clash, so the clash case swaps
    // in another member's code for the update.
    Fields update = {{"staffNum", staffNumOf("Joan Baker")}};
    update.append(staffFields(first, code == "4821" ? "3170" : code, wage)); // 3170 is Anna Cole's
    const QJsonObject updated = m_server.post("roster/updateStaff.php", session(update));
    QCOMPARE(updated.value("status"), QJsonValue(false));
    // The list is identical after both refusals.
    QCOMPARE(QString(QJsonDocument(staff("0")).toJson()), before);
}

void TestStandinStaff::addUpdateAndDisable()
{
    // Adding with a new code succeeds; the new member's Name is "Quill Tester".
    QVERIFY(m_server.post("roster/addStaff.php", session(staffFields("Quill", "5222", "18.25"))).value("status").toBool());
    const QString num = staffNumOf("Quill Tester");
    QVERIFY(!num.isEmpty());
    // Its own code is no clash; a decimal wage is kept as sent.
    Fields update = {{"staffNum", num}};
    update.append(staffFields("Quilla", "5222", "19.5"));
    QVERIFY(m_server.post("roster/updateStaff.php", session(update)).value("status").toBool());
    // The renamed member keeps the same staffNum.
    QCOMPARE(staffNumOf("Quilla Tester"), num);
    // Status "1" moves the member to the disabled list, which the loop below searches.
    QVERIFY(m_server.post("roster/enableDisableStaff.php", session({{"staffNum", num}, {"status", "1"}}))
                .value("status")
                .toBool());
    bool disabled = false;
    for (const QJsonValue &v : staff("1"))
        disabled = disabled || v.toObject().value("staffNum").toString() == num;
    QVERIFY(disabled);
    // An unknown number is refused with this exact text.
    const QJsonObject unknown = m_server.post("roster/enableDisableStaff.php", session({{"staffNum", "999999"}, {"status", "0"}}));
    QCOMPARE(unknown.value("result").toString(), QString("Staff not found"));
}

void TestStandinStaff::photoIsStoredAndServed()
{
    // The row is read before the upload so its old Img name can be compared with the new one.
    const QJsonObject anna = staffNamed("Anna Cole");
    const QByteArray bytes = png();
    const QJsonObject r = m_server.post(
        "roster/updateStaffImg.php",
        session({{"imgData", QString::fromLatin1(bytes.toBase64())}, {"staffNum", anna.value("staffNum").toString()}}));
    QCOMPARE(r.value("status"), QJsonValue(true));
    const QString name = staffNamed("Anna Cole").value("Img").toString();
    // The upload must give a new file name with the account prefix and a .png ending.
    QVERIFY(name != anna.value("Img").toString());
    QVERIFY2(name.startsWith("staff_1001_") && name.endsWith(".png"), qPrintable(name));
    // At the address the client builds, two slashes and all, and at the plain one.
    for (const QString folder : {"IMGDATA//STAFF/hdthumb/", "IMGDATA/STAFF/hdthumb/"}) {
        const auto served = m_server.get(m_server.hostRoot() + folder + name);
        QCOMPARE(served.status, 200);
        QCOMPARE(served.body, bytes);
    }
}

void TestStandinStaff::photoRefusals_data()
{
    QTest::addColumn<QString>("imgData");
    // An empty staffNum is filled in at run time with the demo member's number.
    QTest::addColumn<QString>("staffNum"); // empty: Anna Cole's
    QTest::addColumn<QString>("result");
    const QString picture = QString::fromLatin1(png().toBase64());
    QTest::newRow("not Base64") << "not*base64!" << "" << "The photo is not Base64";
    QTest::newRow("no picture") << QString::fromLatin1(QByteArray("plain text").toBase64()) << "" << "The photo is not a picture";
    // The raw data is one byte past 5 MiB before Base64 encoding.
    QTest::newRow("over 5 MB") << QString::fromLatin1(QByteArray(5 * 1024 * 1024 + 1, 'x').toBase64()) << ""
                               << "The photo is too large";
    QTest::newRow("no such member") << picture << "999999" << "Staff not found";
    // A number that is not numeric gets the same answer as an unknown one.
    QTest::newRow("no number") << picture << "abc" << "Staff not found";
}

void TestStandinStaff::photoRefusals()
{
    QFETCH(QString, imgData);
    QFETCH(QString, staffNum);
    QFETCH(QString, result);
    const QJsonObject anna = staffNamed("Anna Cole");
    const QJsonObject r = m_server.post(
        "roster/updateStaffImg.php",
        session({{"imgData", imgData}, {"staffNum", staffNum.isEmpty() ? anna.value("staffNum").toString() : staffNum}}));
    QCOMPARE(r.value("status"), QJsonValue(false));
    QCOMPARE(r.value("result").toString(), result);
    // After every refusal the member's Img is unchanged.
    QCOMPARE(staffNamed("Anna Cole").value("Img"), anna.value("Img"));
}

void TestStandinStaff::rosterByActionAndDates_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("staff"); // a name, or empty for everyone
    QTest::addColumn<int>("count");
    // The demo week, 6 to 12 January 2025: 30 shifts by eight members, 6 on the Monday.
    QTest::newRow("all staff, the week") << "CDATE" << "2025-01-06" << "2025-01-12" << "" << 30;
    // In this data the DATE and CDATE actions give the same week.
    QTest::newRow("first load's action") << "DATE" << "2025-01-06" << "2025-01-12" << "" << 30;
    QTest::newRow("one member") << "SDATE" << "2025-01-06" << "2025-01-12" << "Joan Baker" << 5;
    QTest::newRow("one day") << "CDATE" << "2025-01-06" << "2025-01-06" << "" << 6;
    // A start after the end gives an empty list, not a refusal.
    QTest::newRow("start after end") << "CDATE" << "2025-01-12" << "2025-01-06" << "" << 0;
    QTest::newRow("the shift in progress") << "SDATE" << "2025-01-15" << "2025-01-15" << "Maria Lopez" << 1;
}

void TestStandinStaff::rosterByActionAndDates()
{
    QFETCH(QString, action);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, staff);
    QFETCH(int, count);
    // With no name given, "none" asks for everyone.
    const QString num = staff.isEmpty() ? QString("none") : staffNumOf(staff);
    const QJsonArray rows = roster(action, from, to, num);
    QCOMPARE(rows.size(), count);
    for (const QJsonValue &v : rows) {
        const QJsonObject r = v.toObject();
        for (const QString k : {"staffNum", "Name", "jobNumber", "startTime", "endTime", "breaksLen", "jobStatus"})
            QVERIFY2(r.value(k).isString(), qPrintable(k));
        // The first 10 characters of startTime are the date, and yyyy-mm-dd strings sort like
        // dates. For example, "2025-01-08 09:00" gives "2025-01-08", which falls inside the week's
        // bounds.
        QVERIFY(r.value("startTime").toString().left(10) >= from && r.value("startTime").toString().left(10) <= to);
        if (!staff.isEmpty())
            QCOMPARE(r.value("Name").toString(), staff);
    }
}

void TestStandinStaff::rosterRefusals_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("staffNum");
    QTest::newRow("unknown action") << "WEEK" << "2025-01-06" << "none";
    QTest::newRow("no date") << "CDATE" << "" << "none";
    QTest::newRow("a date of another form") << "CDATE" << "06/01/2025" << "none";
    // Each row breaks one rule: an unknown action, no start date, a date in another form, or SDATE
    // with no member number.
    QTest::newRow("one member without a number") << "SDATE" << "2025-01-06" << "none";
}

void TestStandinStaff::rosterRefusals()
{
    QFETCH(QString, action);
    QFETCH(QString, from);
    QFETCH(QString, staffNum);
    const QJsonObject r = m_server.post(
        "roster/getRoster.php", session({{"action", action}, {"from", from}, {"to", "2025-01-12"}, {"staffNum", staffNum}}));
    QCOMPARE(r.value("status"), QJsonValue(false));
    // A refusal must also give a non-empty reason.
    QVERIFY(!r.value("result").toString().isEmpty());
}

void TestStandinStaff::controlAddsShiftsWithPhotos()
{
    const QString num = staffNumOf("Sara Quinn");
    // A PNG the server already serves is used as the in-photo.
    const QByteArray png = m_server.get(m_server.hostRoot() + "IMGDATA/brand_1.png").body;
    QVERIFY(png.startsWith("\x89PNG"));
    // The control route adds a shift with start, end, breaks and an in-photo, and answers with its
    // jobNumber.
    const QJsonObject added = control({{"accNum", "1001"}, {"staffNum", num}, {"startTime", "2025-02-03 09:00:00"},
                                       {"endTime", "2025-02-03 12:00:00"}, {"breaksLen", "600"},
                                       {"inPhoto", QString::fromLatin1(png.toBase64())}});
    QVERIFY2(added.value("status").toBool(), QJsonDocument(added).toJson().constData());
    const QString job = added.value("jobNumber").toString();
    const QJsonArray rows = roster("SDATE", "2025-02-03", "2025-02-03", num);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().toObject().value("jobNumber").toString(), job);
    // A shift added through the control route is expected to read jobStatus "3".
    QCOMPARE(rows.first().toObject().value("jobStatus").toString(), QString("3"));

    // The photos are looked up by jobNumber, and the reply's response member is the number 200.
    const QJsonObject photos = m_server.post("roster/getAttendanceImgs.php", session({{"action", "DATE"}, {"jobNumber", job}}));
    QCOMPARE(photos.value("response"), QJsonValue(200));
    const QJsonArray list = photos.value("accData").toArray();
    // Only the in-photo was sent, so there is exactly one entry.
    QCOMPARE(list.size(), 1);
    // Served at the address the client builds, two slashes and all.
    const auto served = m_server.get(m_server.hostRoot() + "IMGDATA//ATTENDANCE/HD/" + list.first().toObject().value("data").toString());
    QCOMPARE(served.status, 200);
    QCOMPARE(served.body, png);

    // Another account's member, and a photo that is no picture, add nothing.
    QCOMPARE(control({{"accNum", "1002"}, {"staffNum", num}, {"startTime", "2025-02-04 09:00:00"}}).value("status"),
             QJsonValue(false));
    QCOMPARE(control({{"accNum", "1001"}, {"staffNum", num}, {"startTime", "2025-02-04 09:00:00"}, {"outPhoto", "bm90IGEgcGljdHVyZQ=="}})
                 .value("status"),
             QJsonValue(false));
    // Neither refused call left a shift on that day.
    QCOMPARE(roster("SDATE", "2025-02-04", "2025-02-04", num).size(), 0);
    // An unknown jobNumber is refused.
    QCOMPARE(m_server.post("roster/getAttendanceImgs.php", session({{"action", "DATE"}, {"jobNumber", "999999"}}))
                 .value("status"),
             QJsonValue(false));
}

void TestStandinStaff::reportData()
{
    // Empty dates are refused.
    const QJsonObject empty = m_server.post("roster/getReportData.php", session({{"from", ""}, {"to", ""}}));
    QCOMPARE(empty.value("status"), QJsonValue(false));
    const QJsonObject week = m_server.post("roster/getReportData.php", session({{"from", "2025-01-06"}, {"to", "2025-01-12"}}));
    QVERIFY(week.value("status").toBool());
    QStringList names;
    for (const QJsonValue &v : week.value("staffList").toArray())
        names << v.toObject().value("Name").toString();
    QVERIFY(names.contains("Liam Novak"));
    // The member left out here is a disabled one, so the report's staff list excludes disabled
    // staff.
    QVERIFY(!names.contains("Tess Walsh")); // disabled
    for (const QJsonValue &v : week.value("roster").toArray()) {
        const QString day = v.toObject().value("startTime").toString().left(10);
        QVERIFY(day >= "2025-01-06" && day <= "2025-01-12");
    }
    // The total matches the week's roster count, because the shifts added by the control test fall
    // outside this week.
    QCOMPARE(week.value("roster").toArray().size(), 30);
}

QTEST_GUILESS_MAIN(TestStandinStaff)
#include "tst_standin_staff.moc"
