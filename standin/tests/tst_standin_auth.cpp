// Sign-in through the running stand-in: codes, tokens bound to user and
// device, account membership, the version check and the chat API.

#include "StandinProcess.h"

#include <QtTest>

using Fields = StandinProcess::Fields;

// One server, started with demo data and server version 2.1, serves every case. The demo user
// signs in once, and init calls reset before each test function.
class TestStandinAuth : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void loginIssuesCodeOnConsole();
    void unknownEmailRefused();
    void codeIsSingleUseAndTriesAreLimited();
    void codeExpires();
    void getAccountsListsMemberships();
    void tokenAndMembershipChecks_data();
    void tokenAndMembershipChecks();
    void versionCheck_data();
    void versionCheck();
    void chatApi();

private:
    Fields session(const QString &accNum) const;
    StandinProcess m_server;
    QPair<QString, QString> m_demo;
};

void TestStandinAuth::initTestCase()
{
    // versionCheck expects "2.1" back in every row, so it must match the version given here.
    QVERIFY(m_server.start({"--demo", "--server-version", "2.1"}));
    // m_demo holds the user number first and the token second.
    m_demo = m_server.signIn("demo@dovrelant.test");
    QVERIFY(!m_demo.second.isEmpty());
}

void TestStandinAuth::init()
{
    // The case fails at once if reset reports failure.
    QVERIFY(m_server.reset());
}

Fields TestStandinAuth::session(const QString &accNum) const
{
    // tokenAndMembershipChecks shows that another udid is refused, so every session request keeps
    // this one.
    return {{"userNum", m_demo.first}, {"accNum", accNum}, {"token", m_demo.second}, {"action", "1"},
            {"udid", "test-udid"}};
}

void TestStandinAuth::loginIssuesCodeOnConsole()
{
    // The address is sent in mixed case. lastOtp is asked in lower case, while the console line
    // echoes the address as sent.
    const QJsonObject r = m_server.post("login.php", {{"email", "Demo@Dovrelant.test"}});
    QCOMPARE(r.value("status"), QJsonValue(true));
    QCOMPARE(r.value("userNum"), QJsonValue("1"));
    QCOMPARE(r.value("name"), QJsonValue("Demo User"));
    const QString code = m_server.lastOtp("demo@dovrelant.test");
    QVERIFY(QRegularExpression("^\\d{4}$").match(code).hasMatch());
    // QTRY_VERIFY polls, since the console line may appear after the reply has arrived.
    QTRY_VERIFY(m_server.consoleLines().contains("One-time code for Demo@Dovrelant.test: " + code));
}

void TestStandinAuth::unknownEmailRefused()
{
    const QJsonObject r = m_server.post("login.php", {{"email", "stranger@nowhere.test"}});
    QCOMPARE(r.value("status"), QJsonValue(false));
    QVERIFY(!r.value("message").toString().isEmpty());
    // An unknown address gets no code at all.
    QCOMPARE(m_server.lastOtp("stranger@nowhere.test"), QString());
}

void TestStandinAuth::codeIsSingleUseAndTriesAreLimited()
{
    const auto verify = [&](const QString &code) {
        // All tries use user "2" on device "dev-2".
        return m_server.post("VerifyOtp.php", {{"udid", "dev-2"}, {"code", code}, {"userNum", "2"}});
    };
    QVERIFY(m_server.post("login.php", {{"email", "crew@dovrelant.test"}}).value("status").toBool());
    const QString code = m_server.lastOtp("crew@dovrelant.test");
    const QJsonObject ok = verify(code);
    QCOMPARE(ok.value("status"), QJsonValue(true));
    // A token is 64 characters long.
    QCOMPARE(ok.value("token").toString().size(), 64);
    QCOMPARE(verify(code).value("status"), QJsonValue(false)); // used once

    QVERIFY(m_server.post("login.php", {{"email", "crew@dovrelant.test"}}).value("status").toBool());
    const QString next = m_server.lastOtp("crew@dovrelant.test");
    // wrongNext always differs from next: it is "0000" unless next is "0000", and then "1111".
    const QString wrongNext = next == "0000" ? "1111" : "0000";
    for (int i = 0; i < 5; ++i)
        QCOMPARE(verify(wrongNext).value("status"), QJsonValue(false));
    // After five wrong tries even the right code is refused.
    QCOMPARE(verify(next).value("status"), QJsonValue(false)); // dead after five wrong tries
}

void TestStandinAuth::codeExpires()
{
    StandinProcess shortLived;
    // A separate server with a one-second code lifetime, so the 1200 ms wait below puts the code
    // past it.
    QVERIFY(shortLived.start({"--demo", "--otp-ttl-seconds", "1"}));
    QVERIFY(shortLived.post("login.php", {{"email", "demo@dovrelant.test"}}).value("status").toBool());
    const QString code = shortLived.lastOtp("demo@dovrelant.test");
    QTest::qWait(1200);
    const QJsonObject r = shortLived.post("VerifyOtp.php", {{"udid", "u"}, {"code", code}, {"userNum", "1"}});
    QCOMPARE(r.value("status"), QJsonValue(false));
    QVERIFY(r.value("message").toString().contains("expired"));
}

void TestStandinAuth::getAccountsListsMemberships()
{
    const QJsonObject r = m_server.post("getAccounts.php", {{"userNum", m_demo.first}, {"token", m_demo.second},
                                                            {"udid", "test-udid"}});
    QCOMPARE(r.value("status"), QJsonValue(true));
    const QJsonArray accounts = r.value("accData").toArray();
    // The demo user belongs to two accounts: level "1" in 1001 and level "3" in the second.
    QCOMPARE(accounts.size(), 2);
    const QJsonObject first = accounts.at(0).toObject();
    QCOMPARE(first.value("Name"), QJsonValue("Dovrelant Cellars"));
    QCOMPARE(first.value("accNum"), QJsonValue("1001"));
    QCOMPARE(first.value("accountLevel"), QJsonValue("1"));
    QVERIFY(first.value("addr").isString());
    QCOMPARE(first.value("companyLogo"), QJsonValue("cellars.png"));
    QCOMPARE(accounts.at(1).toObject().value("accountLevel"), QJsonValue("3"));

    // Signed in but member of nothing: an empty list.
    const auto nobody = m_server.signIn("nobody@dovrelant.test");
    // A user with no membership gets status true and an empty list rather than a refusal.
    const QJsonObject none = m_server.post("getAccounts.php", {{"userNum", nobody.first}, {"token", nobody.second},
                                                               {"udid", "test-udid"}});
    QCOMPARE(none.value("status"), QJsonValue(true));
    QCOMPARE(none.value("accData").toArray().size(), 0);
}

void TestStandinAuth::tokenAndMembershipChecks_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("accepted");
    // Seven rows for each of three scripts, 21 in all.
    const QStringList scripts = {"downloadAllData.php", "customSync/syncvaraties.php", "invoices/getOpenOrders.php"};
    for (const QString &s : scripts) {
        const QByteArray tag = s.toLatin1();
        // The empty field name matches no entry in the replacing loop, so this row sends the
        // session unchanged.
        QTest::newRow(tag + " as sent") << s << "" << "" << true;
        // 1002 is the demo user's other account, so it is accepted.
        QTest::newRow(tag + " other account") << s << "accNum" << "1002" << true;
        QTest::newRow(tag + " foreign account") << s << "accNum" << "9999" << false;
        QTest::newRow(tag + " wrong token") << s << "token" << "deadbeef" << false;
        // The literal text "NULL" is refused like any other wrong token.
        QTest::newRow(tag + " NULL token") << s << "token" << "NULL" << false;
        QTest::newRow(tag + " other device") << s << "udid" << "another-machine" << false;
        QTest::newRow(tag + " other user") << s << "userNum" << "2" << false;
    }
}

void TestStandinAuth::tokenAndMembershipChecks()
{
    QFETCH(QString, script);
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(bool, accepted);
    Fields fields = session("1001");
    // type "0" is appended after the session fields, so no row alters it.
    fields << QPair<QString, QString>("type", "0");
    // Only the chosen field changes; the others keep their session values.
    for (auto &f : fields)
        if (f.first == field)
            f.second = value;
    const QJsonObject r = m_server.post(script, fields);
    QCOMPARE(r.value("status"), QJsonValue(accepted));
    if (!accepted)
        QVERIFY(!r.value("message").toString().isEmpty());
}

void TestStandinAuth::versionCheck_data()
{
    QTest::addColumn<QString>("passkey");
    QTest::addColumn<QString>("appversion");
    QTest::addColumn<QString>("status");
    QTest::newRow("same version") << "dovrelant-demo-passkey" << "2.1" << "pass";
    // "3" counts as 3.0 and so is newer than 2.1.
    QTest::newRow("newer build") << "dovrelant-demo-passkey" << "3" << "pass";
    QTest::newRow("older build") << "dovrelant-demo-passkey" << "1" << "update";
    QTest::newRow("wrong pass key") << "guess" << "2.1" << "denied";
}

void TestStandinAuth::versionCheck()
{
    QFETCH(QString, passkey);
    QFETCH(QString, appversion);
    QFETCH(QString, status);
    // Posted raw, so the HTTP status and the JSON body are checked directly.
    const auto r = m_server.postRaw(m_server.hostRoot() + "API/dovrelant.php",
                                    {{"passkey", passkey}, {"appversion", appversion}});
    QCOMPARE(r.status, 200);
    const QJsonObject o = QJsonDocument::fromJson(r.body).object();
    QCOMPARE(o.value("status"), QJsonValue(status));
    // Every reply, denied ones included, carries the server's version.
    QCOMPARE(o.value("appversion"), QJsonValue("2.1"));
}

void TestStandinAuth::chatApi()
{
    const QString url = m_server.hostRoot() + "bot000000:demo-bot-token/sendMessage";
    const auto delivered = m_server.postRaw(url, {{"chat_id", "-1001234567890"}, {"text", "Invoice 1 + 2 ✓"}});
    QCOMPARE(delivered.status, 200);
    QCOMPARE(QJsonDocument::fromJson(delivered.body).object().value("ok"), QJsonValue(true));
    // chat_id "NULL" is refused with 400, yet the second recorded message below shows it is still
    // kept.
    const auto unknown = m_server.postRaw(url, {{"chat_id", "NULL"}, {"text", "HI TEST MESSAGE"}});
    QCOMPARE(unknown.status, 400);
    QCOMPARE(QJsonDocument::fromJson(unknown.body).object().value("ok"), QJsonValue(false));
    // A wrong bot token gives 401, and this request is not among the two messages counted below.
    const auto badToken = m_server.postRaw(m_server.hostRoot() + "bot1:wrong/sendMessage",
                                           {{"chat_id", "-1001234567890"}, {"text", "x"}});
    QCOMPARE(badToken.status, 401);

    const QJsonArray messages = m_server.chatMessages();
    QCOMPARE(messages.size(), 2);
    QCOMPARE(messages.at(0).toObject().value("text"), QJsonValue("Invoice 1 + 2 ✓"));
    QCOMPARE(messages.at(1).toObject().value("chat_id"), QJsonValue("NULL"));
}

QTEST_GUILESS_MAIN(TestStandinAuth)
#include "tst_standin_auth.moc"
