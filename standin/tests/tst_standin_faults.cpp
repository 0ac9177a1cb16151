// The test-control protocol: every fault kind, the request record, reset and
// fixture rows; and the plain routes (doubled slash, pictures, pages).

#include "RawConnections.h"
#include "StandinProcess.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QNetworkProxy>
#include <QTemporaryDir>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QScopeGuard>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#ifdef Q_OS_UNIX
#include <signal.h>
#endif

using Fields = StandinProcess::Fields;
using Options = QMap<QString, QString>;

class TestStandinFaults : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before any test. It starts the server and keeps the signed-in user number and
    // token for session(); in QtTest, a failure here skips every test.
    void initTestCase();
    // QtTest calls this before each test function and before each data row, so every row starts
    // with no faults and an empty request record.
    void init();
    void replyEdits_data();
    void replyEdits();
    void onceFaultAppliesOnce();
    void failureStatusSkipsTheScript();
    void delayAnswersLate();
    void hangKeepsConnectionOpen();
    void versionAndChatFaults();
    void resetLosesTheAnswerNotTheWork();
    void dripSendsTheWholeAnswerSlowly();
    void oversizePadsTheRealAnswer();
    void redirectPointsElsewhere();
    void rawBytesReachTheClient();
    void pictureFaults();
    void controlResetReleasesHeldAnswers();
    void resetComesAfterRequestsSentBeforeIt();
    void malformedFaultsAreRefused_data();
    void malformedFaultsAreRefused();
    void requestRecordKeepsOrder();
    void controlRoutesAnswerOnlyTheirOwner_data();
    void controlRoutesAnswerOnlyTheirOwner();
    void doubledSlashReachesScript();
    void upsertChecksTableAndColumns();
    void controlRoutesNeedTheFlag();
    void givenSecretAndOwnerOnlyFiles();
    void picturesAndPages();

private:
    // The one server process all tests share, started in initTestCase and reset before each test.
    StandinProcess m_server;
    // The user number (first) and token (second) returned by signIn, placed into session().
    QPair<QString, QString> m_demo;
    // Sends `request` on a connection of its own; what came back before the
    // server closed it (or `waitMs` passed), and whether it closed.
    QPair<QByteArray, bool> rawExchange(const QByteArray &request, int waitMs = 3000);
    // The first answer to `request` on a connection of its own, head and body.
    QByteArray firstAnswer(const QByteArray &request);
    // Builds a complete HTTP/1.1 POST as raw bytes, with Content-Length taken from the encoded
    // form, for tests that talk over plain sockets. `script` is relative to the fixed API prefix
    // in the path.
    QByteArray post(const QString &script, const Fields &fields) const
    {
        const QByteArray body = StandinProcess::encodeForm(fields);
        return "POST /API/VESTRA/KORBE/API/" + script.toUtf8() + " HTTP/1.1\r\nHost: 127.0.0.1\r\n"
               "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: "
               + QByteArray::number(body.size()) + "\r\n\r\n" + body;
    }
    // Counts the accData entries that getInvoices.php returns for type 1. Tests compare it before
    // and after a request to tell whether the create script ran.
    int openInvoices()
    {
        return m_server.post("invoices/getInvoices.php", session() << Field("type", "1")).value("accData").toArray().size();
    }
    using Field = QPair<QString, QString>;
    // Session fields plus the customer, invoice type and sales rep fields that createInvoice.php
    // takes.
    Fields createInvoice() const
    {
        return session() << Field("custId_SID", "1") << Field("invType", "I") << Field("salerep", "Demo User");
    }
    // The order of these fields is fixed: requestRecordKeepsOrder indexes into it and expects the
    // token at index 2.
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
    // An empty token means the sign-in failed and session() would carry no working credentials.
    QVERIFY(!m_demo.second.isEmpty());
}

void TestStandinFaults::init()
{
    QVERIFY(m_server.reset());
}

void TestStandinFaults::replyEdits_data()
{
    // Each row holds the fault options for getOpenOrders.php, the status and Content-Type the
    // client must get, and a key naming the body check that replyEdits makes.
    QTest::addColumn<Options>("options");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QString>("check"); // what to look for in the body
    // removeKey drops one key from the script's real JSON reply, and the rest of that reply, such
    // as status true, stays.
    QTest::newRow("remove key") << Options{{"removeKey", "accData"}} << 200
                                << QByteArray("application/json") << "no accData";
    // The value is read as JSON text, so "\"pass\"" becomes a JSON string and "[]" in the next row
    // becomes an empty array.
    QTest::newRow("set key") << Options{{"setKey", "status"}, {"value", "\"pass\""}} << 200
                             << QByteArray("application/json") << "status pass";
    QTest::newRow("set list") << Options{{"setKey", "accData"}, {"value", "[]"}} << 200
                              << QByteArray("application/json") << "empty accData";
    // body replaces the whole reply with the given text, and contentType replaces the Content-Type
    // header.
    QTest::newRow("raw body") << Options{{"body", "<html>oops"}, {"contentType", "text/html"}} << 200
                              << QByteArray("text/html") << "<html>oops";
    // A status given with a body sends that body unchanged, while the Content-Type stays
    // application/json.
    QTest::newRow("status with body") << Options{{"status", "503"}, {"body", "busy"}} << 503
                                      << QByteArray("application/json") << "busy";
    // A success status alone changes only the status line; the script still runs and its reply is
    // kept.
    QTest::newRow("success status keeps reply") << Options{{"status", "201"}} << 201
                                                << QByteArray("application/json") << "has accData";
}

void TestStandinFaults::replyEdits()
{
    QFETCH(Options, options);
    QFETCH(int, status);
    QFETCH(QByteArray, contentType);
    QFETCH(QString, check);
    // The fault is keyed by the script path relative to the API base.
    QVERIFY(m_server.setFault("invoices/getOpenOrders.php", options));
    QNetworkAccessManager net;
    QNetworkRequest req(QUrl(m_server.apiBase() + "invoices/getOpenOrders.php"));
    req.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
    QNetworkReply *reply = net.post(req, StandinProcess::encodeForm(session()));
    // QTRY_VERIFY spins the event loop until the reply is done, up to its default timeout.
    QTRY_VERIFY(reply->isFinished());
    QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), status);
    QCOMPARE(reply->header(QNetworkRequest::ContentTypeHeader).toByteArray(), contentType);
    const QByteArray body = reply->readAll();
    const QJsonObject o = QJsonDocument::fromJson(body).object();
    // The check string picks the assertion; a check not named in these branches is the exact
    // expected body.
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
    // once makes the fault apply to the next matching request only, so the second call gets the
    // script's normal 200.
    QVERIFY(m_server.setFault("invoices/getOpenOrders.php", {{"status", "500"}, {"once", "1"}}));
    QCOMPARE(m_server.postRaw(m_server.apiBase() + "invoices/getOpenOrders.php", session()).status, 500);
    QCOMPARE(m_server.postRaw(m_server.apiBase() + "invoices/getOpenOrders.php", session()).status, 200);
}

void TestStandinFaults::failureStatusSkipsTheScript()
{
    Fields create = session();
    create << QPair<QString, QString>("custId_SID", "1") << QPair<QString, QString>("invType", "I")
           << QPair<QString, QString>("salerep", "Demo User");
    // The getOpenOrders count taken before lets the comparison at the end show that the create
    // script did not run.
    const int before = m_server.post("invoices/getOpenOrders.php", session()).value("accData").toArray().size();
    QVERIFY(m_server.setFault("invoices/createInvoice.php", {{"status", "500"}, {"once", "1"}}));
    const auto failed = m_server.postRaw(m_server.apiBase() + "invoices/createInvoice.php", create);
    QCOMPARE(failed.status, 500);
    // The failure status comes with a JSON body whose status is false.
    QCOMPARE(QJsonDocument::fromJson(failed.body).object().value("status"), QJsonValue(false));
    QCOMPARE(m_server.post("invoices/getOpenOrders.php", session()).value("accData").toArray().size(), before);
}

void TestStandinFaults::delayAnswersLate()
{
    // delayMs holds the answer back; the check against 380 leaves 20 ms of slack for timer
    // resolution.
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
    // hang makes the server take the request but send nothing back.
    QVERIFY(m_server.setFault("login.php", {{"hang", "1"}}));
    QNetworkAccessManager net;
    QNetworkRequest req(QUrl(m_server.apiBase() + "login.php"));
    req.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
    QNetworkReply *reply = net.post(req, "email=demo%40dovrelant.test");
    // 500 ms later the reply is still open, which is what hang promises.
    QTest::qWait(500);
    QVERIFY(!reply->isFinished());
    reply->abort(); // the client gives up; the server must carry on
    delete reply;
    // Reset clears the hang fault, and the login that follows shows the server still answers after
    // the aborted connection.
    QVERIFY(m_server.reset());
    QCOMPARE(m_server.post("login.php", {{"email", "demo@dovrelant.test"}}).value("status"), QJsonValue(true));

    // A late answer whose client has already gone is dropped quietly.
    QVERIFY(m_server.setFault("login.php", {{"delayMs", "300"}, {"once", "1"}}));
    // The client aborts at 100 ms, before the 300 ms delay ends. The 400 ms wait lets the late
    // answer fall due on a connection that is already closed.
    QNetworkReply *late = net.post(req, "email=demo%40dovrelant.test");
    QTest::qWait(100);
    late->abort();
    delete late;
    QTest::qWait(400);
    QCOMPARE(m_server.post("login.php", {{"email", "demo@dovrelant.test"}}).value("status"), QJsonValue(true));
    // The process must still be up after trying to answer a client that had gone.
    QVERIFY(m_server.isRunning());
}

void TestStandinFaults::versionAndChatFaults()
{
    // "version" and "chat" are named routes rather than script paths. Several edits can combine in
    // one fault: here one key is removed and another is set.
    QVERIFY(m_server.setFault("version", {{"removeKey", "appversion"}, {"setKey", "status"}, {"value", "true"}}));
    // The version route sits under the host root, not under the API base.
    const auto v = m_server.postRaw(m_server.hostRoot() + "API/dovrelant.php",
                                    {{"passkey", "dovrelant-demo-passkey"}, {"appversion", "1"}});
    const QJsonObject o = QJsonDocument::fromJson(v.body).object();
    QCOMPARE(o.value("status"), QJsonValue(true));
    QVERIFY(!o.contains("appversion"));

    // Status 502 on the chat route; the count below shows that no message was stored for the
    // failed call.
    QVERIFY(m_server.setFault("chat", {{"status", "502"}}));
    QCOMPARE(m_server.postRaw(m_server.hostRoot() + "bot000000:demo-bot-token/sendMessage",
                              {{"chat_id", "-1001234567890"}, {"text", "x"}})
                 .status,
             502);
    QCOMPARE(m_server.chatMessages().size(), 0); // a failed call delivered nothing
}

QByteArray TestStandinFaults::firstAnswer(const QByteArray &request)
{
    // RawConnections opens one socket per request and collects what comes back; index 0 is this
    // request's answer.
    RawConnections one;
    one.open(m_server.port(), request);
    (void)QTest::qWaitFor([&] { return one.complete(0); }, StandinProcess::callTimeoutMs);
    // The wait's result is ignored. On a timeout the partial answer, possibly empty, is returned
    // and the caller's own check fails on it.
    return one.answers[0];
}

QPair<QByteArray, bool> TestStandinFaults::rawExchange(const QByteArray &request, int waitMs)
{
    QTcpSocket socket;
    socket.connectToHost("127.0.0.1", quint16(m_server.port()));
    // With no connection after 3 s, the result is a default pair: an empty answer and closed
    // false.
    if (!socket.waitForConnected(3000))
        return {};
    socket.write(request);
    QByteArray got;
    QElapsedTimer t;
    t.start();
    // Reads in 50 ms slices until the server closes the connection or waitMs passes. A server that
    // keeps the connection alive makes this loop run the full waitMs.
    while (t.elapsed() < waitMs && socket.state() == QAbstractSocket::ConnectedState) {
        socket.waitForReadyRead(50);
        got += socket.readAll();
    }
    // A last read picks up bytes that arrived together with the close.
    got += socket.readAll();
    // closed is true once the socket has left ConnectedState, because the server closed or reset
    // it.
    return {got, socket.state() != QAbstractSocket::ConnectedState};
}

void TestStandinFaults::resetLosesTheAnswerNotTheWork()
{
    const int before = openInvoices();
    // The reset fault lets the script run and then drops the connection instead of answering.
    QVERIFY(m_server.setFault("invoices/createInvoice.php", {{"reset", "1"}, {"once", "1"}}));
    // post() supplies the Content-Length, so the server can read the whole form from the raw
    // socket.
    const auto [got, closed] = rawExchange(post("invoices/createInvoice.php", createInvoice()));
    QVERIFY(closed);
    QCOMPARE(got, QByteArray()); // not one byte of an answer
    QCOMPARE(openInvoices(), before + 1); // the server did the work

    // Later: the connection first stays open, then goes without an answer.
    QVERIFY(m_server.setFault("login.php", {{"reset", "1"}, {"delayMs", "300"}, {"once", "1"}}));
    QElapsedTimer t;
    t.start();
    const auto late = rawExchange(post("login.php", {{"email", "demo@dovrelant.test"}}));
    QVERIFY(late.second);
    QVERIFY(late.first.isEmpty());
    // 280 of the 300 ms delay: the connection is dropped only after the delay has passed, not at
    // once.
    QVERIFY(t.elapsed() >= 280);
}

void TestStandinFaults::dripSendsTheWholeAnswerSlowly()
{
    // The normal reply comes first and serves as the reference for byte-for-byte equality.
    const QByteArray plain = m_server.postRaw(m_server.apiBase() + "getAccounts.php", session()).body;
    // More than 200 bytes means several pieces. For example, 1000 bytes gives 1000 / 50 = 20
    // pieces at 20 ms each, so at least 400 ms.
    QVERIFY(plain.size() > 200);
    QVERIFY(m_server.setFault("getAccounts.php", {{"dripBytes", "50"}, {"dripMs", "20"}}));
    QElapsedTimer t;
    t.start();
    const auto r = m_server.postRaw(m_server.apiBase() + "getAccounts.php", session());
    // The drip changes only the pace: status and bytes are the same as in the plain reply.
    QCOMPARE(r.status, 200);
    QCOMPARE(r.body, plain);
    // Head and body in pieces of 50 bytes, one every 20 ms.
    QVERIFY2(t.elapsed() >= (plain.size() / 50) * 20, qPrintable(QString::number(t.elapsed())));
    // The connection is still good for the next request.
    QVERIFY(m_server.reset());
    // After reset removes the drip fault, the same request returns the same bytes again.
    QCOMPARE(m_server.postRaw(m_server.apiBase() + "getAccounts.php", session()).body, plain);
}

void TestStandinFaults::oversizePadsTheRealAnswer()
{
    // 40 MiB, that is 41943040 bytes; the whole body, JSON and padding together, must come to
    // exactly this size.
    const qint64 size = 40 * 1024 * 1024;
    QVERIFY(m_server.setFault("invoices/getOpenOrders.php", {{"oversizeBytes", QString::number(size)}}));
    const auto r = m_server.postRaw(m_server.apiBase() + "invoices/getOpenOrders.php", session());
    QCOMPARE(r.status, 200);
    QCOMPARE(r.body.size(), size);
    const QJsonObject o = QJsonDocument::fromJson(r.body).object();
    QCOMPARE(o.value("status"), QJsonValue(true));
    // The real reply is still inside the padded body, accData included.
    QVERIFY(!o.value("accData").toArray().isEmpty());
    // The padding string holds only 'x': its length equals its count of 'x'.
    QCOMPARE(o.value("padding").toString().size(), o.value("padding").toString().count('x'));

    // A picture is padded with bytes after its own.
    QVERIFY(m_server.setFault("IMGDATA/COMPANY/cellars.png", {{"oversizeBytes", "3000000"}}));
    // A picture's own bytes come first, so its start signature is unchanged, and padding follows
    // up to 3000000 bytes.
    const auto logo = m_server.get(m_server.hostRoot() + "IMGDATA/COMPANY/cellars.png");
    QCOMPARE(logo.body.size(), 3000000);
    QVERIFY(logo.body.startsWith("\x89PNG"));
}

void TestStandinFaults::redirectPointsElsewhere()
{
    // The other host only records: a client that follows the redirect shows here.
    QTcpServer other;
    // Listening without a port picks a free one, which serverPort reads back.
    QVERIFY(other.listen(QHostAddress::LocalHost));
    int reached = 0;
    // Counts any connection to the other host; a client that followed the redirect would raise it.
    connect(&other, &QTcpServer::newConnection, this, [&] { ++reached; });
    const QString elsewhere = QStringLiteral("http://127.0.0.1:%1/steal").arg(other.serverPort());
    const int before = openInvoices();
    // A redirect fault answers with 307 when no status is given, with Location holding the target.
    QVERIFY(m_server.setFault("invoices/createInvoice.php", {{"redirect", elsewhere}}));
    // The 500 ms limit stops the read even if the connection stays open after the answer.
    const auto [got, closed] = rawExchange(post("invoices/createInvoice.php", createInvoice()), 500);
    QVERIFY2(got.startsWith("HTTP/1.1 307"), got.constData());
    QVERIFY(got.contains("\r\nLocation: " + elsewhere.toUtf8() + "\r\n"));
    QCOMPARE(openInvoices(), before); // a redirect answers instead of the script
    // Zero shows that the raw exchange did not follow the Location.
    QCOMPARE(reached, 0);

    // A status given with the redirect replaces the default 307.
    QVERIFY(m_server.setFault("login.php", {{"redirect", elsewhere}, {"status", "301"}}));
    QVERIFY(rawExchange(post("login.php", {{"email", "x@y.test"}}), 500).first.startsWith("HTTP/1.1 301"));
}

void TestStandinFaults::rawBytesReachTheClient()
{
    // A byte that a QString option could not carry unchanged, which is why the fault takes the
    // body as Base64.
    const QByteArray bad("{\"status\":true,\"accData\":[{\"Name\":\"Caf\xe9\"}]}");
    QVERIFY(m_server.setFault("getAccounts.php", {{"bodyBase64", QString::fromLatin1(bad.toBase64())}}));
    QCOMPARE(m_server.postRaw(m_server.apiBase() + "getAccounts.php", session()).body, bad);

    // One bad byte inside a name of the real reply; the rest as it was.
    QVERIFY(m_server.reset());
    const QByteArray plain = m_server.postRaw(m_server.apiBase() + "getAccounts.php", session()).body;
    // insertBase64 puts the decoded bytes just after the first place where `after` occurs in the
    // real reply.
    QVERIFY(m_server.setFault("getAccounts.php", {{"insertBase64", QByteArray("\xff").toBase64()}, {"after", "\"Name\":\""}}));
    const QByteArray spoiled = m_server.postRaw(m_server.apiBase() + "getAccounts.php", session()).body;
    // 8 is the length of the marker "Name":" so the byte lands right after the opening quote of
    // the first name.
    const qsizetype at = plain.indexOf("\"Name\":\"") + 8;
    QCOMPARE(spoiled, QByteArray(plain).insert(at, '\xff'));
}

void TestStandinFaults::pictureFaults()
{
    const QString root = m_server.hostRoot() + "IMGDATA/";
    // A fault on a folder path ending in a slash covers the pictures under it: both customer
    // pictures fail, while the company folder is untouched.
    QVERIFY(m_server.setFault("IMGDATA/CUSTOMERS/", {{"status", "500"}}));
    QCOMPARE(m_server.get(root + "CUSTOMERS/cust_1.png").status, 500);
    QCOMPARE(m_server.get(root + "CUSTOMERS/cust_2.png").status, 500);
    QCOMPARE(m_server.get(root + "COMPANY/cellars.png").status, 200);
    // The picture's own fault wins over its folder's.
    QVERIFY(m_server.setFault("IMGDATA/CUSTOMERS/cust_2.png", {{"bodyBase64", QByteArray("not a png").toBase64()}}));
    // The folder's 500 does not apply, because the picture's own fault answers 200 with the
    // replacement bytes.
    const auto spoiled = m_server.get(root + "CUSTOMERS/cust_2.png");
    QCOMPARE(spoiled.status, 200);
    QCOMPARE(spoiled.body, QByteArray("not a png"));
    // "IMGDATA/" is every picture.
    QVERIFY(m_server.setFault("IMGDATA/", {{"status", "404"}, {"once", "1"}}));
    // The once fault is spent by the first request, and the second request gets the picture.
    QCOMPARE(m_server.get(root + "brand_1.png").status, 404);
    QCOMPARE(m_server.get(root + "brand_1.png").status, 200);
    // Picture requests are recorded like scripts, by their path.
    QCOMPARE(m_server.requests("IMGDATA/brand_1.png").size(), 2);
    QCOMPARE(m_server.requests("IMGDATA/CUSTOMERS/cust_1.png").size(), 1);
}

void TestStandinFaults::controlResetReleasesHeldAnswers()
{
    QNetworkAccessManager net;
    // Posts a form body to an API script and returns the pending reply without waiting.
    auto send = [&](const QString &script, const QByteArray &body) {
        QNetworkRequest req(QUrl(m_server.apiBase() + script));
        req.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
        return net.post(req, body);
    };
    QVERIFY(m_server.setFault("login.php", {{"hang", "1"}}));
    // One byte a second keeps this answer unfinished far longer than the test waits.
    QVERIFY(m_server.setFault("invoices/getOpenOrders.php", {{"dripBytes", "1"}, {"dripMs", "1000"}}));
    QNetworkReply *hanging = send("login.php", "email=demo%40dovrelant.test");
    QNetworkReply *dripping = send("invoices/getOpenOrders.php", StandinProcess::encodeForm(session()));
    // Waits until both requests are in the record, so the server is holding both before the reset.
    QTRY_COMPARE(m_server.requests().size(), 2);
    // A further 200 ms shows that neither request finishes on its own.
    QTest::qWait(200);
    QVERIFY(!hanging->isFinished() && !dripping->isFinished());
    // The reset through the control route must bring both held answers to an end.
    QVERIFY(m_server.reset());
    QTRY_VERIFY(hanging->isFinished());
    QTRY_VERIFY(dripping->isFinished());
    // The hanging request is closed with a 503 status.
    QCOMPARE(hanging->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 503);
    delete hanging;
    delete dripping;
    // The hang fault is gone after the reset, so login answers normally.
    QCOMPARE(m_server.post("login.php", {{"email", "demo@dovrelant.test"}}).value("status"), QJsonValue(true));
}

void TestStandinFaults::resetComesAfterRequestsSentBeforeIt()
{
#ifndef Q_OS_UNIX
    QSKIP("holds the server still with SIGSTOP");
#else
    // A client that goes away can leave requests on its kept-alive
    // connections that the server has not read yet when the next test's
    // reset comes on a connection of its own: the server is held still while
    // they and then the reset are sent. They are answered, and none of them
    // is in the record the reset begins.
    const QByteArray head = " HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(m_server.port()) + "\r\n";
    // Control requests carry the secret header, and the Host carries the port;
    // controlRoutesAnswerOnlyTheirOwner shows that both are required.
    const QByteArray secret = "X-Control-Secret: " + m_server.controlSecret() + "\r\n";
    // A GET for a tile path that differs with each i, so the requests can be told apart.
    auto tile = [&](int i) { return "GET /tiles/13/4790/" + QByteArray::number(2760 + i) + ".png" + head + "\r\n"; };
    // Blocks until the socket's buffer is written out, waiting up to 3 s at each step; returns
    // true when nothing is left to write.
    auto sent = [](QTcpSocket *s) {
        while (s->bytesToWrite() > 0 && s->waitForBytesWritten(3000)) {
        }
        return s->bytesToWrite() == 0;
    };
    // control holds the one connection used for control routes; early holds the kept-alive
    // connections that will carry requests in flight.
    RawConnections control, early;
    // The first request on each connection makes the server accept it, and the connection stays
    // open to be reused.
    control.open(m_server.port(), "GET /__control/requests" + head + secret + "\r\n");
    constexpr int kept = 4;
    for (int i = 0; i < kept; ++i)
        early.open(m_server.port(), tile(i));
    // Waits for all first answers so that each connection is known to be live before the server is
    // frozen.
    QVERIFY(QTest::qWaitFor([&] {
        bool all = control.complete(0);
        for (int i = 0; i < kept; ++i)
            all = early.complete(size_t(i)) && all;
        return all;
    }, StandinProcess::callTimeoutMs));
    // Clears the first answers so that later reads see only the answers to the next requests.
    control.answers[0].clear();
    for (QByteArray &a : early.answers)
        a.clear();

    // SIGSTOP freezes the server process, so nothing sent from here on is read until SIGCONT.
    const qint64 pid = m_server.processId();
    QVERIFY(pid > 0 && ::kill(pid_t(pid), SIGSTOP) == 0);
    // If a QVERIFY below returns early, the guard still resumes the server, so later tests do not
    // meet a frozen process.
    auto resume = qScopeGuard([pid] { ::kill(pid_t(pid), SIGCONT); });
    // Second requests on the kept-alive connections, written out in full while the server cannot
    // read.
    for (int i = 0; i < kept; ++i) {
        early.sockets[size_t(i)]->write(tile(i));
        QVERIFY(sent(early.sockets[size_t(i)].get()));
    }
    // And one on a connection the server has yet to take.
    QTcpSocket *fresh = early.open(m_server.port(), tile(kept));
    QVERIFY(fresh->waitForConnected(3000) && sent(fresh));
    // The reset is sent last, on the control connection, after every tile request.
    control.sockets[0]->write("POST /__control/reset" + head + secret + "Content-Length: 0\r\n\r\n");
    QVERIFY(sent(control.sockets[0].get()));
    ::kill(pid_t(pid), SIGCONT);
    // The server was resumed by hand just above; dismiss stops the guard from sending a second
    // SIGCONT.
    resume.dismiss();

    QTRY_VERIFY_WITH_TIMEOUT(control.complete(0), StandinProcess::callTimeoutMs);
    QCOMPARE(control.status(0), 200);
    // i runs up to kept, so the fresh connection's answer is checked too.
    for (int i = 0; i <= kept; ++i)
        QTRY_COMPARE(early.status(size_t(i)), 200);
    // Each tile was answered, yet none is in the record that the reset began.
    QCOMPARE(m_server.requests("tiles").size(), 0);
#endif
}

void TestStandinFaults::malformedFaultsAreRefused_data()
{
    // Each row is a fault that setFault must refuse.
    QTest::addColumn<Options>("options");
    // dripBytes and dripMs only work as a pair; either one alone is refused, as the next row shows
    // for the other.
    QTest::newRow("drip without pace") << Options{{"dripBytes", "10"}};
    QTest::newRow("pace without drip") << Options{{"dripMs", "10"}};
    // insertBase64 and after also only work as a pair.
    QTest::newRow("bytes without place") << Options{{"insertBase64", "/w=="}};
    QTest::newRow("place without bytes") << Options{{"after", "x"}};
    QTest::newRow("body not Base64") << Options{{"bodyBase64", "*not*"}};
    // A CR LF inside a header value would start a new header, so the value is refused.
    QTest::newRow("header split") << Options{{"contentType", "text/plain\r\nSet-Cookie: a=b"}};
    QTest::newRow("redirect split") << Options{{"redirect", "http://x/\r\nX: y"}};
    // A redirect needs a redirect status, so 200 together with it is refused.
    QTest::newRow("redirect with 200") << Options{{"redirect", "http://x/"}, {"status", "200"}};
    QTest::newRow("oversize zero") << Options{{"oversizeBytes", "0"}};
}

void TestStandinFaults::malformedFaultsAreRefused()
{
    QFETCH(Options, options);
    QVERIFY(!m_server.setFault("login.php", options));
    // A refused fault leaves nothing in place, so login still answers normally.
    QCOMPARE(m_server.post("login.php", {{"email", "demo@dovrelant.test"}}).value("status"), QJsonValue(true));
}

void TestStandinFaults::requestRecordKeepsOrder()
{
    // The plus sign checks that form encoding and decoding keep the address as it was sent.
    m_server.post("login.php", {{"email", "a+b@x.test"}});
    m_server.post("invoices/getOpenOrders.php", session());
    // An empty field is recorded with its empty value, not dropped.
    m_server.post("login.php", {{"email", "demo@dovrelant.test"}, {"extra", ""}});
    const auto logins = m_server.requests("login.php");
    // Filtering by path returns only the two login posts, in the order they were sent.
    QCOMPARE(logins.size(), 2);
    QCOMPARE(logins.at(0), (Fields{{"email", "a+b@x.test"}}));
    QCOMPARE(logins.at(1), (Fields{{"email", "demo@dovrelant.test"}, {"extra", ""}}));
    // Without a path, the record holds all three requests.
    QCOMPARE(m_server.requests().size(), 3);
    // Whoever reads the record must not get a key to the account.
    Fields redacted = session();
    // Index 2 of session() is the token; in the record it is replaced by redactedToken.
    redacted[2].second = StandinProcess::redactedToken;
    QCOMPARE(m_server.requests("invoices/getOpenOrders.php").at(0), redacted);
    // The raw body of the control route is checked as well, not only the record as parsed by the
    // helper.
    QVERIFY(!m_server.get(m_server.hostRoot() + "__control/requests").body.contains(m_demo.second.toUtf8()));
    // What signs no one in is kept as sent.
    Fields stale = session();
    // A token that signs no one in is recorded as sent, so only a live token is replaced.
    stale[2].second = QString(64, u'0');
    m_server.post("invoices/getOpenOrders.php", stale);
    QCOMPARE(m_server.requests("invoices/getOpenOrders.php").at(1), stale);
    QVERIFY(m_server.reset());
    // Reset empties the record.
    QCOMPARE(m_server.requests().size(), 0);
}

void TestStandinFaults::controlRoutesAnswerOnlyTheirOwner_data()
{
    QTest::addColumn<QByteArray>("request"); // PORT and SECRET are filled in
    QTest::addColumn<int>("status");
    // An OTP lookup serves as the probe request: only a request that passes every check gets 200.
    const QByteArray otp = "GET /__control/otp?email=demo%40dovrelant.test HTTP/1.1\r\n";
    const QByteArray own = "Host: 127.0.0.1:PORT\r\n";
    const QByteArray secret = "X-Control-Secret: SECRET\r\n";
    // Builds a POST to the upsert route; `more` adds headers before the blank line that ends the
    // head.
    const auto upsert = [](const QByteArray &type, const QByteArray &body, const QByteArray &more = {}) {
        return "POST /__control/upsert HTTP/1.1\r\nHost: 127.0.0.1:PORT\r\nContent-Type: " + type
               + "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n" + more + "\r\n" + body;
    };
    const QByteArray user = R"({"email":"intruder@x.test","name":"Intruder","status":"1"})";
    // A form body that would add a users row if the request were let through.
    const QByteArray form = "table=users&row=" + user.toPercentEncoding();
    // The server's own address and port in Host, plus the secret: this is the only row that is let
    // through.
    QTest::newRow("the owner") << otp + own + secret + "\r\n" << 200;
    QTest::newRow("a foreign Host") << otp + "Host: evil.test:PORT\r\n" + secret + "\r\n" << 403;
    // localhost is refused even though it names this machine; only the literal address with the
    // port passes.
    QTest::newRow("localhost for Host") << otp + "Host: localhost:PORT\r\n" + secret + "\r\n" << 403;
    QTest::newRow("no port in Host") << otp + "Host: 127.0.0.1\r\n" + secret + "\r\n" << 403;
    // Two Host headers are refused even when one of them is right.
    QTest::newRow("two Hosts") << otp + own + "Host: evil.test\r\n" + secret + "\r\n" << 403;
    QTest::newRow("no Host") << otp + secret + "\r\n" << 403;
    // Any Origin header leads to a refusal, including the value null.
    QTest::newRow("an Origin") << otp + own + secret + "Origin: http://evil.test\r\n\r\n" << 403;
    QTest::newRow("a null Origin") << otp + own + secret + "Origin: null\r\n\r\n" << 403;
    QTest::newRow("no secret") << otp + own + "\r\n" << 403;
    QTest::newRow("a wrong secret") << otp + own + "X-Control-Secret: 0123\r\n\r\n" << 403;
    QTest::newRow("the secret twice") << otp + own + secret + "X-Control-Secret: 0123\r\n\r\n" << 403;
    // The secret counts only as a header, not as a query parameter.
    QTest::newRow("the secret in the query")
        << "GET /__control/otp?email=demo%40dovrelant.test&secret=SECRET HTTP/1.1\r\n" + own + "\r\n" << 403;
    // These upsert rows carry no secret header, so each is refused whatever its content type.
    QTest::newRow("a cross-site form") << upsert("application/x-www-form-urlencoded", form) << 403;
    QTest::newRow("a form with the secret as a field")
        << upsert("application/x-www-form-urlencoded", form + "&X-Control-Secret=SECRET") << 403;
    QTest::newRow("a multipart form")
        << upsert("multipart/form-data; boundary=b",
                  "--b\r\nContent-Disposition: form-data; name=\"table\"\r\n\r\nusers\r\n--b\r\n"
                  "Content-Disposition: form-data; name=\"row\"\r\n\r\n" + user + "\r\n--b--\r\n")
        << 403;
    QTest::newRow("a text/plain form") << upsert("text/plain", form) << 403;
    // Even with the right secret, an Origin header gets the request refused.
    QTest::newRow("a form with the secret, from a page")
        << upsert("application/x-www-form-urlencoded", form, secret + "Origin: http://evil.test\r\n") << 403;
}

void TestStandinFaults::controlRoutesAnswerOnlyTheirOwner()
{
    QFETCH(QByteArray, request);
    QFETCH(int, status);
    // Fills in the real port and secret, which the data rows cannot know in advance.
    request.replace("PORT", QByteArray::number(m_server.port())).replace("SECRET", m_server.controlSecret());
    // A digest of the server's data taken before the request; it must be the same afterwards, so a
    // refused or read-only request changed nothing.
    const QString digest = QJsonDocument::fromJson(m_server.get(m_server.hostRoot() + "__control/digest").body)
                               .object().value("digest").toString();
    const QByteArray got = firstAnswer(request);
    // The space after the number keeps a status from matching a longer number that starts the same
    // way.
    QVERIFY2(got.startsWith("HTTP/1.1 " + QByteArray::number(status) + ' '), got.constData());
    // The JSON body starts after the first blank line of the answer.
    const QJsonObject answer = QJsonDocument::fromJson(got.mid(got.indexOf("\r\n\r\n") + 4)).object();
    // Only the owner's answer carries a code string.
    QCOMPARE(answer.value("code").isString(), status == 200);
    // Each refusal carries a message that starts with "control routes ".
    if (status != 200)
        QVERIFY2(answer.value("message").toString().startsWith("control routes "), got.constData());
    QCOMPARE(QJsonDocument::fromJson(m_server.get(m_server.hostRoot() + "__control/digest").body)
                 .object().value("digest").toString(),
             digest);
}

void TestStandinFaults::doubledSlashReachesScript()
{
    // apiBase followed by a leading slash gives a doubled slash in the path.
    const auto r = m_server.postRaw(m_server.apiBase() + "/invoices/getOpenOrders.php", session());
    QCOMPARE(r.status, 200);
    QCOMPARE(QJsonDocument::fromJson(r.body).object().value("status"), QJsonValue(true));
    // The record finds the request under both spellings of the path.
    QCOMPARE(m_server.requests("invoices/getOpenOrders.php").size(), 1);
    QCOMPARE(m_server.requests("/invoices/getOpenOrders.php").size(), 1);
    // An unknown script under the API base answers 404.
    QCOMPARE(m_server.postRaw(m_server.apiBase() + "invoices/noSuchScript.php", session()).status, 404);
}

void TestStandinFaults::upsertChecksTableAndColumns()
{
    // Adds a row with caseqty "0" through upsert; the answer carries the new row's id.
    const QJsonObject ok = m_server.upsert("products", {{"accNum", 1001}, {"itemNum_SID", "1"}, {"variety", "Zero Case"},
                                                        {"caseqty", "0"}, {"onhand", "5"}});
    QCOMPARE(ok.value("status"), QJsonValue(true));
    const QString id = ok.value("id").toString();
    QVERIFY(!id.isEmpty());
    Fields fields = session();
    fields << QPair<QString, QString>("type", "0");
    // The sync script with type 0 lists varieties, and the new row must appear there with its
    // fields as stored.
    const QJsonArray products = m_server.post("customSync/syncvaraties.php", fields).value("varatiesData").toArray();
    bool found = false;
    for (const QJsonValue &p : products)
        if (p.toObject().value("varietyNum_SID") == QJsonValue(id)) {
            found = true;
            QCOMPARE(p.toObject().value("caseqty"), QJsonValue("0"));
            QCOMPARE(p.toObject().value("variety"), QJsonValue("Zero Case"));
        }
    QVERIFY(found);

    // A name for an internal SQLite table is refused.
    QCOMPARE(m_server.upsert("sqlite_master", {{"name", "x"}}).value("status"), QJsonValue(false));
    // A table name with SQL after it is refused.
    QCOMPARE(m_server.upsert("products; DROP TABLE users", {{"variety", "x"}}).value("status"), QJsonValue(false));
    // A column name containing quotes is refused.
    QCOMPARE(m_server.upsert("products", {{"variety\" , \"onhand", "x"}}).value("status"), QJsonValue(false));
    // An array as a value is refused.
    QCOMPARE(m_server.upsert("products", {{"variety", QJsonArray{1}}}).value("status"), QJsonValue(false));
    QVERIFY(!m_server.signIn("demo@dovrelant.test").second.isEmpty()); // users still there
}

void TestStandinFaults::controlRoutesNeedTheFlag()
{
    // StandinProcess always adds --control; a server started by hand without
    // it must not know the routes.
    QProcess plain;
    // startPlain starts the server with only the given arguments and returns the port it listens
    // on.
    const int port = StandinProcess::startPlain(plain, {"--port", "0"});
    QVERIFY(port > 0);
    const QString root = QStringLiteral("http://127.0.0.1:%1/").arg(port);
    // This StandinProcess is never started; it is used only for its request helpers.
    StandinProcess client;
    // Without --control, the control paths are unknown, so they answer 404 rather than 403.
    QCOMPARE(client.postRaw(root + "__control/reset", {}).status, 404);
    QCOMPARE(client.get(root + "__control/otp?email=demo%40dovrelant.test").status, 404);
    plain.terminate();
    QVERIFY(plain.waitForFinished(5000));
    // terminate must end the process cleanly, with exit code 0.
    QCOMPARE(plain.exitCode(), 0);
}

void TestStandinFaults::givenSecretAndOwnerOnlyFiles()
{
    // Owner, group and others (Qt also reports the running user's own bits).
    const auto mode = [](const QString &path) { return QFileInfo(path).permissions() & 0x7077; };
    const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    const auto ownerFolder = ownerOnly | QFileDevice::ExeOwner;
    // The shared server's database can be read and written by its owner only.
    QCOMPARE(mode(m_server.databasePath()), ownerOnly);

    QTemporaryDir dir;
    // Two folder levels that do not exist yet, so the server has to create them.
    const QString db = dir.filePath("made/here/standin.sqlite");
    QProcess given;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The control secret comes from the environment instead of being generated.
    env.insert("DOVRELANT_CONTROL_SECRET", "given-secret-42");
    given.setProcessEnvironment(env);
    // The first line is LISTENING: a given secret is not printed.
    const int port = StandinProcess::startPlain(given, {"--control", "--port", "0", "--db", db});
    QVERIFY(port > 0);
    // Each created folder, and the files folder next to the database, is owner-only with the
    // search bit set.
    for (const QString &path : {dir.filePath("made"), dir.filePath("made/here"), dir.filePath("made/here/standin-files")})
        QCOMPARE(mode(path), ownerFolder);
    QCOMPARE(mode(db), ownerOnly);
    QNetworkAccessManager net;
    net.setProxy(QNetworkProxy::NoProxy);
    // The right secret first, then the same secret with its last character cut off, which must be
    // refused.
    for (const QByteArray &secret : {QByteArray("given-secret-42"), QByteArray("given-secret-4")}) {
        QNetworkRequest req(QUrl(QStringLiteral("http://127.0.0.1:%1/__control/digest").arg(port)));
        req.setRawHeader("X-Control-Secret", secret);
        QNetworkReply *reply = net.get(req);
        QTRY_VERIFY(reply->isFinished());
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), secret.endsWith("42") ? 200 : 403);
        delete reply;
    }
    given.terminate();
    QVERIFY(given.waitForFinished(5000));

    // A database an older build left readable by others is tightened.
    const QString old = dir.filePath("old.sqlite");
    // A copy of the database with group and other read bits added.
    QFile(db).copy(old);
    QVERIFY(QFile::setPermissions(old, ownerOnly | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    QProcess receiving;
    // A one-off command run on the old file; running it is enough for the file's permissions to be
    // tightened.
    receiving.start(QStringLiteral(DOVRELANT_STANDIN_PATH), {"--db", old, "--receive-purchase", "PO-NONE"});
    QVERIFY(receiving.waitForFinished(10000));
    // The group and other bits are gone after the run.
    QCOMPARE(mode(old), ownerOnly);
}

void TestStandinFaults::picturesAndPages()
{
    const auto logo = m_server.get(m_server.hostRoot() + "IMGDATA/COMPANY/cellars.png");
    QCOMPARE(logo.status, 200);
    QVERIFY(logo.body.startsWith("\x89PNG"));
    QCOMPARE(m_server.get(m_server.hostRoot() + "IMGDATA/CUSTOMERS/cust_1.png").status, 200);
    QCOMPARE(m_server.get(m_server.hostRoot() + "IMGDATA/brand_1.png").status, 200);
    // An encoded step up out of the picture folder answers 404.
    QCOMPARE(m_server.get(m_server.hostRoot() + "IMGDATA/%2e%2e/standin.sqlite").status, 404);
    // A picture that does not exist answers 404.
    QCOMPARE(m_server.get(m_server.hostRoot() + "IMGDATA/nothing.png").status, 404);

    const auto reports = m_server.get(m_server.hostRoot() + "reports/index.html");
    QCOMPARE(reports.status, 200);
    QVERIFY(reports.body.contains("<html"));
    // A folder URL on the pages site answers 200.
    QCOMPARE(m_server.get(m_server.hostRoot() + "reports-site/").status, 200);
    // The invoice page is rendered from the data, and its body must name invoice 100001 for the
    // i=1 request.
    const auto invoice = m_server.get(m_server.hostRoot() + "reports-site/invoice/viewinvoice.php?accNum=1001&i=1");
    QCOMPARE(invoice.status, 200);
    QVERIFY(invoice.body.contains("Invoice 100001"));
    // A non-numeric invoice id answers 404, and the id is not echoed back into the page.
    const auto hostile =
        m_server.get(m_server.hostRoot() + "reports-site/invoice/viewinvoice.php?accNum=1001&i=%3Cscript%3E");
    QCOMPARE(hostile.status, 404);
    QVERIFY(!hostile.body.contains("<script>"));
}

// Runs the tests without a GUI application object; the included moc file holds the Q_OBJECT code
// for this class.
QTEST_GUILESS_MAIN(TestStandinFaults)
#include "tst_standin_faults.moc"
