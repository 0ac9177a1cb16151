// The stand-in's pieces on their own: the form decoder, the path router, the
// one-time codes with a controlled clock, version comparison, the picture
// folder's confinement and the request record's bounds.

#include "FormFields.h"
#include "OtpService.h"
#include "PictureFolder.h"
#include "RequestLog.h"
#include "Schema.h"
#include "ScriptPath.h"
#include "Sql.h"
#include "VersionCheck.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QtTest>

class TestStandinUnits : public QObject
{
    Q_OBJECT

private slots:
    void formDecoding_data();
    void formDecoding();
    void formKeepsOrderAndRepeats();
    void routing_data();
    void routing();
    void otpLifecycle();
    void otpTryLimit();
    void otpNewCodeKillsOld();
    void versionCompare_data();
    void versionCompare();
    void pictureFolderConfinement();
    void requestRecordIsBounded();
};

using Fields = QList<QPair<QString, QString>>;

// An unescaped '+' becomes a space but %2B stays a plus, escapes decode as UTF-8 (%C3%A9 gives é),
// a bare key gets an empty value, and an escaped '&' or '=' does not split a pair.
void TestStandinUnits::formDecoding_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<Fields>("expected");
    QTest::newRow("plus is a space") << QByteArray("email=a+b%40x.com") << Fields{{"email", "a b@x.com"}};
    QTest::newRow("escaped plus stays") << QByteArray("imgData=ab%2Bcd%2F%3D%3D") << Fields{{"imgData", "ab+cd/=="}};
    QTest::newRow("non-ASCII") << QByteArray("name=Caf%C3%A9+%C3%91and%C3%BA") << Fields{{"name", "Café Ñandú"}};
    QTest::newRow("empty value and bare key")
        << QByteArray("a=&b&c=3") << Fields{{"a", ""}, {"b", ""}, {"c", "3"}};
    QTest::newRow("escaped key and ampersand")
        << QByteArray("k%20y=x%26y%3Dz") << Fields{{"k y", "x&y=z"}};
    QTest::newRow("empty body") << QByteArray() << Fields{};
}

// The whole ordered list is compared, so an extra or reordered pair fails as well as a wrong
// value.
void TestStandinUnits::formDecoding()
{
    QFETCH(QByteArray, body);
    QFETCH(Fields, expected);
    QCOMPARE(FormFields::decode(body).list(), expected);
}

// A repeated key is kept twice, not merged: seven pairs posted, seven come back, in posting order.
void TestStandinUnits::formKeepsOrderAndRepeats()
{
    const FormFields f = FormFields::decode("userNum=1&accNum=1001&token=t&action=1&udid=u&type=0&action=2");
    QCOMPARE(f.list().size(), 7);
    QCOMPARE(f.list().at(0).first, QStringLiteral("userNum"));
    QCOMPARE(f.list().at(5).first, QStringLiteral("type"));
    QCOMPARE(f.value("action"), QStringLiteral("1")); // the first of a repeated key
    QVERIFY(!f.contains("missing"));
    QCOMPARE(f.value("missing", "NULL"), QStringLiteral("NULL"));
}

// The name is the script path after the API base with a doubled slash dropped, the token between
// /bot and /sendMessage, the path under /IMGDATA/, the whole path for a page, or the word after
// /__control/; a token holding a slash routes nowhere.
void TestStandinUnits::routing_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("name");
    using K = ScriptPath::Kind;
    QTest::newRow("script") << "/API/VESTRA/KORBE/API/login.php" << int(K::Business) << "login.php";
    QTest::newRow("nested script") << "/API/VESTRA/KORBE/API/invoices/getOpenOrders.php" << int(K::Business)
                                   << "invoices/getOpenOrders.php";
    QTest::newRow("doubled slash") << "/API/VESTRA/KORBE/API//invoices/getInvoiceItems.php" << int(K::Business)
                                   << "invoices/getInvoiceItems.php";
    QTest::newRow("api base alone") << "/API/VESTRA/KORBE/API/" << int(K::None) << "";
    QTest::newRow("version") << "/API/dovrelant.php" << int(K::Version) << "";
    QTest::newRow("chat") << "/bot000000:demo-bot-token/sendMessage" << int(K::Chat) << "000000:demo-bot-token";
    QTest::newRow("chat with slash in token") << "/bota/b/sendMessage" << int(K::None) << "";
    QTest::newRow("picture") << "/IMGDATA/CUSTOMERS/cust_1.png" << int(K::Picture) << "CUSTOMERS/cust_1.png";
    QTest::newRow("reports") << "/reports/index.html" << int(K::Page) << "/reports/index.html";
    QTest::newRow("viewer") << "/reports-site/invoice/viewinvoice.php" << int(K::Page)
                            << "/reports-site/invoice/viewinvoice.php";
    QTest::newRow("control") << "/__control/fault" << int(K::Control) << "fault";
    QTest::newRow("elsewhere") << "/etc/passwd" << int(K::None) << "";
}

// Rows that route nowhere carry an empty name that is never compared.
void TestStandinUnits::routing()
{
    QFETCH(QString, path);
    QFETCH(int, kind);
    QFETCH(QString, name);
    const ScriptPath p = ScriptPath::parse(path);
    QCOMPARE(int(p.kind), kind);
    if (kind != int(ScriptPath::Kind::None))
        QCOMPARE(p.name, name);
}

namespace {

// An in-memory database with the schema and one user, and a clock the test moves.
struct OtpFixture
{
    // Each fixture takes a fresh connection name from the shared counter, since Qt keys database
    // connections by name across the whole process.
    OtpFixture() : db(QSqlDatabase::addDatabase("QSQLITE", QStringLiteral("otp%1").arg(++serial)))
    {
        db.setDatabaseName(":memory:");
        if (db.open())
            Schema::create(db);
        Sql::exec(db, "INSERT INTO users (userNum, email, name) VALUES (7, 'u@x.test', 'U')");
    }
    // The handle is emptied before removeDatabase, as Qt warns when a connection is removed while
    // a QSqlDatabase still refers to it.
    ~OtpFixture()
    {
        const QString name = db.connectionName();
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
    }
    // A four-digit wrong guess: 0000, or 1111 when the code itself is 0000.
    static QString other(const QString &code) { return code == "0000" ? "1111" : "0000"; }

    static inline int serial = 0;
    QSqlDatabase db;
    // Milliseconds, while the service takes its lifetime in seconds: the lifetime of 600 is
    // reached by adding 600'000.
    qint64 now = 1'700'000'000'000;
};

} // namespace

void TestStandinUnits::otpLifecycle()
{
    OtpFixture f;
    OtpService otp(f.db, 600, [&] { return f.now; });
    QCOMPARE(otp.verify(7, "1234"), OtpService::Result::NoCode);

    const QString code = otp.issue(7);
    QVERIFY(QRegularExpression("^\\d{4}$").match(code).hasMatch());
    // Neither stored column may hold the plain code, and the stored hash is 64 characters long.
    QVERIFY2(!Sql::scalar(f.db, "SELECT 1 FROM otp_codes WHERE codeHash = ? OR salt = ?", {code, code}).isValid(),
             "the code must not be stored in clear");
    QCOMPARE(Sql::scalar(f.db, "SELECT length(codeHash) FROM otp_codes").toInt(), 64);
    // At 599 of 600 seconds the code still passes; once accepted it is gone, so repeating it gives
    // NoCode.
    f.now += 599'000;
    QCOMPARE(otp.verify(7, code), OtpService::Result::Accepted);
    QCOMPARE(otp.verify(7, code), OtpService::Result::NoCode); // used once

    // Issued at +599'000 and checked at +1'199'000, an age of exactly the 600'000 ms lifetime,
    // which already counts as expired.
    const QString late = otp.issue(7);
    f.now += 600'000;
    QCOMPARE(otp.verify(7, late), OtpService::Result::Expired);
}

// After maxWrongTries wrong guesses even the right code is Exhausted; a new code restarts the
// count, so one guess fewer still lets the right code through.
void TestStandinUnits::otpTryLimit()
{
    OtpFixture f;
    OtpService otp(f.db, 600, [&] { return f.now; });
    const QString code = otp.issue(7);
    for (int i = 0; i < OtpService::maxWrongTries; ++i)
        QCOMPARE(otp.verify(7, OtpFixture::other(code)), OtpService::Result::Wrong);
    QCOMPARE(otp.verify(7, code), OtpService::Result::Exhausted);

    const QString fresh = otp.issue(7);
    for (int i = 0; i < OtpService::maxWrongTries - 1; ++i)
        QCOMPARE(otp.verify(7, OtpFixture::other(fresh)), OtpService::Result::Wrong);
    QCOMPARE(otp.verify(7, fresh), OtpService::Result::Accepted);
}

// A second issue replaces the first, which then counts as Wrong; two equal random codes cannot be
// told apart, so the test is skipped rather than failed.
void TestStandinUnits::otpNewCodeKillsOld()
{
    OtpFixture f;
    OtpService otp(f.db, 600, [&] { return f.now; });
    const QString first = otp.issue(7);
    QString second = otp.issue(7);
    if (first == second)
        QSKIP("two equal random codes; nothing to tell apart");
    QCOMPARE(otp.verify(7, first), OtpService::Result::Wrong);
    QCOMPARE(otp.verify(7, second), OtpService::Result::Accepted);
}

// compare yields -1, 0 or 1, or no value for text or empty input (written as 2); parts compare as
// numbers, so 1.10 beats 1.9, and 2.0 equals 2.
void TestStandinUnits::versionCompare_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("expected"); // 2 means no answer
    QTest::newRow("equal") << "1" << "1" << 0;
    QTest::newRow("older") << "1" << "2" << -1;
    QTest::newRow("newer dotted") << "1.10" << "1.9" << 1;
    QTest::newRow("trailing zero") << "2.0" << "2" << 0;
    QTest::newRow("text") << "abc" << "1" << 2;
    QTest::newRow("empty") << "" << "1" << 2;
}

void TestStandinUnits::versionCompare()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, expected);
    const auto r = VersionCheck::compare(a, b);
    QCOMPARE(r ? *r : 2, expected);
}

// a.png lies inside the root; secret.txt lies outside it, and link.png sits inside the root but
// points at it.
void TestStandinUnits::pictureFolderConfinement()
{
    QTemporaryDir dir;
    const QString root = dir.filePath("IMGDATA");
    QDir().mkpath(root + "/CUSTOMERS");
    QFile f(root + "/CUSTOMERS/a.png");
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("png");
    f.close();
    QFile secret(dir.filePath("secret.txt"));
    QVERIFY(secret.open(QIODevice::WriteOnly));
    secret.write("secret");
    secret.close();
    QFile::link(dir.filePath("secret.txt"), root + "/link.png");

    PictureFolder pictures(root);
    QVERIFY(!pictures.resolve("CUSTOMERS/a.png").isEmpty());
    QVERIFY(!pictures.resolve("/CUSTOMERS//a.png").isEmpty());
    QCOMPARE(pictures.serve("CUSTOMERS/a.png").body, QByteArray("png"));
    // Each must resolve to nothing and be served as 404: escapes by .., a ./ segment, a link out
    // of the root, a folder, a missing or empty name, and an escape spelled with backslashes.
    for (const char *bad : {"../secret.txt", "CUSTOMERS/../../secret.txt", "./CUSTOMERS/a.png", "link.png",
                            "CUSTOMERS", "missing.png", "", "CUSTOMERS\\..\\..\\secret.txt"}) {
        QVERIFY2(pictures.resolve(bad).isEmpty(), bad);
        QCOMPARE(pictures.serve(bad).status, 404);
    }
}

// After maxEntries + 5 adds numbered from 0, the oldest five are gone and the first left is number
// 5; an empty script name to toJson lists every script.
void TestStandinUnits::requestRecordIsBounded()
{
    RequestLog log;
    for (qsizetype i = 0; i < RequestLog::maxEntries + 5; ++i)
        log.add(QStringLiteral("login.php"), FormFields({{QStringLiteral("n"), QString::number(i)}}));
    QCOMPARE(log.size(), RequestLog::maxEntries);
    // The oldest went first.
    QCOMPARE(log.toJson(QString()).at(0).toObject().value("fields").toArray().at(0).toArray().at(1), QJsonValue("5"));

    // Big posts: bounded in bytes, the newest always kept.
    log.clear();
    // 4 << 20 = 4'194'304 UTF-16 characters at 2 bytes each, 8 MiB per post, hence the factor 2 in
    // the checks below.
    const QString big(qsizetype(4) << 20, u'a'); // 8 MiB as text
    for (int i = 0; i < 20; ++i)
        log.add(QStringLiteral("inventory/addItem.php"), FormFields({{QStringLiteral("imgData"), big}}));
    // The posts kept fit in maxBytes, yet at most one fewer than would fit is kept: were maxBytes
    // 64 MiB, 7 or 8 of them.
    QVERIFY(log.size() * big.size() * 2 <= RequestLog::maxBytes);
    QVERIFY(log.size() >= RequestLog::maxBytes / (big.size() * 2) - 1);
    // A small post after the cap is reached is still kept, and filtering by its script finds it
    // alone.
    log.add(QStringLiteral("login.php"), FormFields({{QStringLiteral("email"), QStringLiteral("x")}}));
    QCOMPARE(log.toJson(QStringLiteral("login.php")).size(), 1);
}

QTEST_GUILESS_MAIN(TestStandinUnits)
#include "tst_standin_units.moc"
