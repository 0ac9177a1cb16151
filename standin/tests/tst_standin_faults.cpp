// The test-control protocol: every fault kind, the request record, reset and
// fixture rows; and the plain routes (doubled slash, pictures, pages).

#include "StandinProcess.h"

#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QtTest>

using Fields = StandinProcess::Fields;
using Options = QMap<QString, QString>;

class TestStandinFaults : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void replyEdits_data();
    void replyEdits();
    void onceFaultAppliesOnce();
    void failureStatusSkipsTheScript();
    void delayAnswersLate();
    void hangKeepsConnectionOpen();
    void versionAndChatFaults();
    void requestRecordKeepsOrder();
    void doubledSlashReachesScript();
    void upsertChecksTableAndColumns();
    void controlRoutesNeedTheFlag();
    void picturesAndPages();

private:
    StandinProcess m_server;
    QPair<QString, QString> m_demo;
    Fields session() const
    {
        return {{"userNum", m_demo.first}, {"accNum", "1001"}, {"token", m_demo.second}, {"action", "1"},
                {"udid", "test-udid"}};
    }
};

void TestStandinFaults::initTestCase()
{
    QVERIFY(m_server.start());
    m_demo = m_server.signIn("demo@dovrelant.test");
    QVERIFY(!m_demo.second.isEmpty());
}

void TestStandinFaults::init()
{
    QVERIFY(m_server.reset());
}

void TestStandinFaults::replyEdits_data()
{
    QTest::addColumn<Options>("options");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QString>("check"); // what to look for in the body
    QTest::newRow("remove key") << Options{{"removeKey", "accData"}} << 200
                                << QByteArray("application/json") << "no accData";
    QTest::newRow("set key") << Options{{"setKey", "status"}, {"value", "\"pass\""}} << 200
                             << QByteArray("application/json") << "status pass";
    QTest::newRow("set list") << Options{{"setKey", "accData"}, {"value", "[]"}} << 200
                              << QByteArray("application/json") << "empty accData";
    QTest::newRow("raw body") << Options{{"body", "<html>oops"}, {"contentType", "text/html"}} << 200
                              << QByteArray("text/html") << "<html>oops";
    QTest::newRow("status with body") << Options{{"status", "503"}, {"body", "busy"}} << 503
                                      << QByteArray("application/json") << "busy";
    QTest::newRow("success status keeps reply") << Options{{"status", "201"}} << 201
                                                << QByteArray("application/json") << "has accData";
}

void TestStandinFaults::replyEdits()
{
    QFETCH(Options, options);
    QFETCH(int, status);
    QFETCH(QByteArray, contentType);
    QFETCH(QString, check);
    QVERIFY(m_server.setFault("invoices/getOpenOrders.php", options));
    QNetworkAccessManager net;
    QNetworkRequest req(QUrl(m_server.apiBase() + "invoices/getOpenOrders.php"));
    req.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
    QNetworkReply *reply = net.post(req, StandinProcess::encodeForm(session()));
    QTRY_VERIFY(reply->isFinished());
    QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), status);
    QCOMPARE(reply->header(QNetworkRequest::ContentTypeHeader).toByteArray(), contentType);
    const QByteArray body = reply->readAll();
    const QJsonObject o = QJsonDocument::fromJson(body).object();
    if (check == "no accData") {
        QVERIFY(!o.contains("accData"));
        QCOMPARE(o.value("status"), QJsonValue(true));
    } else if (check == "status pass") {
        QCOMPARE(o.value("status"), QJsonValue("pass"));
    } else if (check == "empty accData") {
        QCOMPARE(o.value("accData"), QJsonValue(QJsonArray()));
    } else if (check == "has accData") {
        QVERIFY(!o.value("accData").toArray().isEmpty());
    } else {
        QCOMPARE(body, check.toUtf8());
    }
    delete reply;
}

void TestStandinFaults::onceFaultAppliesOnce()
{
    QVERIFY(m_server.setFault("invoices/getOpenOrders.php", {{"status", "500"}, {"once", "1"}}));
    QCOMPARE(m_server.postRaw(m_server.apiBase() + "invoices/getOpenOrders.php", session()).status, 500);
    QCOMPARE(m_server.postRaw(m_server.apiBase() + "invoices/getOpenOrders.php", session()).status, 200);
}

void TestStandinFaults::failureStatusSkipsTheScript()
{
    Fields create = session();
    create << QPair<QString, QString>("custId_SID", "1") << QPair<QString, QString>("invType", "I")
           << QPair<QString, QString>("salerep", "Demo User");
    const int before = m_server.post("invoices/getOpenOrders.php", session()).value("accData").toArray().size();
    QVERIFY(m_server.setFault("invoices/createInvoice.php", {{"status", "500"}, {"once", "1"}}));
    const auto failed = m_server.postRaw(m_server.apiBase() + "invoices/createInvoice.php", create);
    QCOMPARE(failed.status, 500);
    QCOMPARE(QJsonDocument::fromJson(failed.body).object().value("status"), QJsonValue(false));
    QCOMPARE(m_server.post("invoices/getOpenOrders.php", session()).value("accData").toArray().size(), before);
}

void TestStandinFaults::delayAnswersLate()
{
    QVERIFY(m_server.setFault("invoices/getOpenOrders.php", {{"delayMs", "400"}}));
    QElapsedTimer t;
    t.start();
    const auto r = m_server.postRaw(m_server.apiBase() + "invoices/getOpenOrders.php", session());
    QVERIFY(t.elapsed() >= 380);
    QCOMPARE(r.status, 200);
    QCOMPARE(QJsonDocument::fromJson(r.body).object().value("status"), QJsonValue(true));
}

void TestStandinFaults::hangKeepsConnectionOpen()
{
    QVERIFY(m_server.setFault("login.php", {{"hang", "1"}}));
    QNetworkAccessManager net;
    QNetworkRequest req(QUrl(m_server.apiBase() + "login.php"));
    req.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
    QNetworkReply *reply = net.post(req, "email=demo%40dovrelant.test");
    QTest::qWait(500);
    QVERIFY(!reply->isFinished());
    reply->abort(); // the client gives up; the server must carry on
    delete reply;
    QVERIFY(m_server.reset());
    QCOMPARE(m_server.post("login.php", {{"email", "demo@dovrelant.test"}}).value("status"), QJsonValue(true));

    // A late answer whose client has already gone is dropped quietly.
    QVERIFY(m_server.setFault("login.php", {{"delayMs", "300"}, {"once", "1"}}));
    QNetworkReply *late = net.post(req, "email=demo%40dovrelant.test");
    QTest::qWait(100);
    late->abort();
    delete late;
    QTest::qWait(400);
    QCOMPARE(m_server.post("login.php", {{"email", "demo@dovrelant.test"}}).value("status"), QJsonValue(true));
    QVERIFY(m_server.isRunning());
}

void TestStandinFaults::versionAndChatFaults()
{
    QVERIFY(m_server.setFault("version", {{"removeKey", "appversion"}, {"setKey", "status"}, {"value", "true"}}));
    const auto v = m_server.postRaw(m_server.hostRoot() + "API/dovrelant.php",
                                    {{"passkey", "dovrelant-demo-passkey"}, {"appversion", "1"}});
    const QJsonObject o = QJsonDocument::fromJson(v.body).object();
    QCOMPARE(o.value("status"), QJsonValue(true));
    QVERIFY(!o.contains("appversion"));

    QVERIFY(m_server.setFault("chat", {{"status", "502"}}));
    QCOMPARE(m_server.postRaw(m_server.hostRoot() + "bot000000:demo-bot-token/sendMessage",
                              {{"chat_id", "-1001234567890"}, {"text", "x"}})
                 .status,
             502);
    QCOMPARE(m_server.chatMessages().size(), 0); // a failed call delivered nothing
}

void TestStandinFaults::requestRecordKeepsOrder()
{
    m_server.post("login.php", {{"email", "a+b@x.test"}});
    m_server.post("invoices/getOpenOrders.php", session());
    m_server.post("login.php", {{"email", "demo@dovrelant.test"}, {"extra", ""}});
    const auto logins = m_server.requests("login.php");
    QCOMPARE(logins.size(), 2);
    QCOMPARE(logins.at(0), (Fields{{"email", "a+b@x.test"}}));
    QCOMPARE(logins.at(1), (Fields{{"email", "demo@dovrelant.test"}, {"extra", ""}}));
    QCOMPARE(m_server.requests().size(), 3);
    QCOMPARE(m_server.requests("invoices/getOpenOrders.php").at(0), session());
    QVERIFY(m_server.reset());
    QCOMPARE(m_server.requests().size(), 0);
}

void TestStandinFaults::doubledSlashReachesScript()
{
    const auto r = m_server.postRaw(m_server.apiBase() + "/invoices/getOpenOrders.php", session());
    QCOMPARE(r.status, 200);
    QCOMPARE(QJsonDocument::fromJson(r.body).object().value("status"), QJsonValue(true));
    QCOMPARE(m_server.requests("invoices/getOpenOrders.php").size(), 1);
    QCOMPARE(m_server.requests("/invoices/getOpenOrders.php").size(), 1);
    QCOMPARE(m_server.postRaw(m_server.apiBase() + "invoices/noSuchScript.php", session()).status, 404);
}

void TestStandinFaults::upsertChecksTableAndColumns()
{
    const QJsonObject ok = m_server.upsert("products", {{"accNum", 1001}, {"itemNum_SID", "1"}, {"variety", "Zero Case"},
                                                        {"caseqty", "0"}, {"onhand", "5"}});
    QCOMPARE(ok.value("status"), QJsonValue(true));
    const QString id = ok.value("id").toString();
    QVERIFY(!id.isEmpty());
    Fields fields = session();
    fields << QPair<QString, QString>("type", "0");
    const QJsonArray products = m_server.post("customSync/syncvaraties.php", fields).value("varatiesData").toArray();
    bool found = false;
    for (const QJsonValue &p : products)
        if (p.toObject().value("varietyNum_SID") == QJsonValue(id)) {
            found = true;
            QCOMPARE(p.toObject().value("caseqty"), QJsonValue("0"));
            QCOMPARE(p.toObject().value("variety"), QJsonValue("Zero Case"));
        }
    QVERIFY(found);

    QCOMPARE(m_server.upsert("sqlite_master", {{"name", "x"}}).value("status"), QJsonValue(false));
    QCOMPARE(m_server.upsert("products; DROP TABLE users", {{"variety", "x"}}).value("status"), QJsonValue(false));
    QCOMPARE(m_server.upsert("products", {{"variety\" , \"onhand", "x"}}).value("status"), QJsonValue(false));
    QCOMPARE(m_server.upsert("products", {{"variety", QJsonArray{1}}}).value("status"), QJsonValue(false));
    QVERIFY(!m_server.signIn("demo@dovrelant.test").second.isEmpty()); // users still there
}

void TestStandinFaults::controlRoutesNeedTheFlag()
{
    // StandinProcess always adds --control; a server started by hand without
    // it must not know the routes.
    QProcess plain;
    plain.start(QStringLiteral(DOVRELANT_STANDIN_PATH), {"--port", "0"});
    QVERIFY(plain.waitForStarted());
    QTRY_VERIFY(plain.canReadLine());
    const QByteArray line = plain.readLine().trimmed();
    QVERIFY(line.startsWith("LISTENING "));
    const QString root = QStringLiteral("http://127.0.0.1:%1/").arg(QString::fromLatin1(line.mid(10)));
    StandinProcess client;
    QCOMPARE(client.postRaw(root + "__control/reset", {}).status, 404);
    QCOMPARE(client.get(root + "__control/otp?email=demo%40dovrelant.test").status, 404);
    plain.terminate();
    QVERIFY(plain.waitForFinished(5000));
    QCOMPARE(plain.exitCode(), 0);
}

void TestStandinFaults::picturesAndPages()
{
    const auto logo = m_server.get(m_server.hostRoot() + "IMGDATA/COMPANY/cellars.png");
    QCOMPARE(logo.status, 200);
    QVERIFY(logo.body.startsWith("\x89PNG"));
    QCOMPARE(m_server.get(m_server.hostRoot() + "IMGDATA/CUSTOMERS/cust_1.png").status, 200);
    QCOMPARE(m_server.get(m_server.hostRoot() + "IMGDATA/brand_1.png").status, 200);
    QCOMPARE(m_server.get(m_server.hostRoot() + "IMGDATA/%2e%2e/standin.sqlite").status, 404);
    QCOMPARE(m_server.get(m_server.hostRoot() + "IMGDATA/nothing.png").status, 404);

    const auto reports = m_server.get(m_server.hostRoot() + "reports/index.html");
    QCOMPARE(reports.status, 200);
    QVERIFY(reports.body.contains("<html"));
    QCOMPARE(m_server.get(m_server.hostRoot() + "reports-site/").status, 200);
    const auto invoice = m_server.get(m_server.hostRoot() + "reports-site/invoice/viewinvoice.php?accNum=1001&i=1");
    QCOMPARE(invoice.status, 200);
    QVERIFY(invoice.body.contains("Invoice 100001"));
    const auto hostile =
        m_server.get(m_server.hostRoot() + "reports-site/invoice/viewinvoice.php?accNum=1001&i=%3Cscript%3E");
    QCOMPARE(hostile.status, 404);
    QVERIFY(!hostile.body.contains("<script>"));
}

QTEST_GUILESS_MAIN(TestStandinFaults)
#include "tst_standin_faults.moc"
