#include "ApiClient.h"
#include "AppServices.h"
#include "DebugLog.h"
#include "TestServices.h"
#include "TinyHttpServer.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <QUrlQuery>
#include <optional>

namespace {
// Posts and waits for the reply (or for `waitMs` to pass without one).
std::optional<ApiReply> postAndWait(const QString &script, const FormFields &fields, const QObject *context,
                                    int waitMs = 5000, ApiClient::Timeout timeout = ApiClient::Timeout::Data)
{
    std::optional<ApiReply> got;
    ApiClient::post(script, fields, context, [&](const ApiReply &r) { got = r; }, timeout);
    (void)QTest::qWaitFor([&] { return got.has_value(); }, waitMs);
    return got;
}

// Decodes a form body the way a server does: "+" is a space.
QList<QPair<QString, QString>> serverDecode(const QByteArray &body)
{
    QList<QPair<QString, QString>> out;
    for (const QByteArray &pair : body.split('&')) {
        const int eq = pair.indexOf('=');
        auto decode = [](QByteArray part) {
            part.replace('+', ' ');
            return QString::fromUtf8(QByteArray::fromPercentEncoding(part));
        };
        out.append({decode(pair.left(eq)), decode(pair.mid(eq + 1))});
    }
    return out;
}
} // namespace

class TestApiClient : public QObject
{
    Q_OBJECT

private slots:
    void fieldsArriveInOrderAndIntact()
    {
        TinyHttpServer server;
        TestServices env(server.root());
        const QString base64 = QStringLiteral("iVBORw0KGgo+AAAA/NSUhEUgAA==");
        const FormFields fields = {{"email", "a+b@x.com"},     {"amp", "x&y=z"},       {"name", "Château Müller €"},
                                   {"imgData", base64},        {"empty", ""},          {"space", "two words"}};
        QObject ctx;
        const auto reply = postAndWait("login.php", fields, &ctx);
        QVERIFY(reply && reply->succeeded());
        QCOMPARE(server.requests.size(), 1);
        QCOMPARE(server.requests[0].method, QByteArray("POST"));
        QCOMPARE(server.requests[0].path, QByteArray("/API/VESTRA/KORBE/API/login.php"));
        QCOMPARE(serverDecode(server.requests[0].body), fields);
        QVERIFY(server.requests[0].headers.value("content-type").startsWith("application/x-www-form-urlencoded"));
    }

    void scriptPathIsJoinedAsText()
    {
        TinyHttpServer server;
        TestServices env(server.root());
        QObject ctx;
        QVERIFY(postAndWait("/invoices/getInvoiceItems.php", {}, &ctx));
        QCOMPARE(server.requests[0].path, QByteArray("/API/VESTRA/KORBE/API//invoices/getInvoiceItems.php"));
    }

    void charsetDecoding_data()
    {
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("name");
        QTest::newRow("utf-8") << QByteArray("application/json; charset=utf-8")
                               << QByteArray("{\"status\":true,\"name\":\"Caf\xC3\xA9\"}") << QStringLiteral("Café");
        QTest::newRow("no charset") << QByteArray("application/json")
                                    << QByteArray("{\"status\":true,\"name\":\"Caf\xC3\xA9\"}") << QStringLiteral("Café");
        QTest::newRow("latin-1") << QByteArray("text/html; charset=ISO-8859-1")
                                 << QByteArray("{\"status\":true,\"name\":\"Caf\xE9\"}") << QStringLiteral("Café");
        QTest::newRow("windows-1252") << QByteArray("text/html; charset=\"windows-1252\"")
                                      << QByteArray("{\"status\":true,\"name\":\"\x80 5\"}") << QStringLiteral("€ 5");
    }

    void charsetDecoding()
    {
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(QString, name);
        TinyHttpServer server;
        server.answer.contentType = contentType;
        server.answer.body = body;
        TestServices env(server.root());
        QObject ctx;
        const auto reply = postAndWait("x.php", {}, &ctx);
        QVERIFY(reply && reply->succeeded());
        QCOMPARE(reply->text("name"), name);
    }

    void failureKinds_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("isJson");
        QTest::addColumn<bool>("succeeded");
        QTest::newRow("ok") << 200 << QByteArray(R"({"status":true})") << true << true;
        QTest::newRow("refused") << 200 << QByteArray(R"({"status":false})") << true << false;
        QTest::newRow("status as text") << 200 << QByteArray(R"({"status":"true"})") << true << false;
        QTest::newRow("status missing") << 200 << QByteArray(R"({"accData":[]})") << true << false;
        QTest::newRow("not json") << 200 << QByteArray("<html>Fatal error</html>") << false << false;
        QTest::newRow("json array") << 200 << QByteArray("[1,2]") << false << false;
        QTest::newRow("http 500") << 500 << QByteArray(R"({"status":true})") << true << false;
        QTest::newRow("http 404") << 404 << QByteArray("") << false << false;
    }

    void failureKinds()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, isJson);
        QFETCH(bool, succeeded);
        TinyHttpServer server;
        server.answer.status = status;
        server.answer.body = body;
        TestServices env(server.root());
        QObject ctx;
        const auto reply = postAndWait("x.php", {}, &ctx);
        QVERIFY(reply);
        QVERIFY(reply->arrived());
        QCOMPARE(reply->status(), status);
        QCOMPARE(reply->isJson, isJson);
        QCOMPARE(reply->succeeded(), succeeded);
        QCOMPARE(reply->describeFailure().isEmpty(), succeeded);
    }

    void refusedConnection()
    {
        quint16 port;
        {
            QTcpServer probe;
            probe.listen(QHostAddress::LocalHost, 0);
            port = probe.serverPort();
        }
        TestServices env(QStringLiteral("http://127.0.0.1:%1/").arg(port));
        QObject ctx;
        const auto reply = postAndWait("x.php", {}, &ctx);
        QVERIFY(reply);
        QVERIFY(!reply->arrived());
        QCOMPARE(reply->http.failure, HttpResult::Failure::Transport);
        QVERIFY(!reply->succeeded());
    }

    void overallTimeout()
    {
        TinyHttpServer server;
        server.answer.hang = true;
        TestServices env(server.root());
        env.services().settings().dataTimeoutMs = 300;
        QObject ctx;
        QElapsedTimer clock;
        clock.start();
        const auto reply = postAndWait("x.php", {}, &ctx, 5000);
        QVERIFY(reply);
        QVERIFY(reply->timedOut());
        QVERIFY(clock.elapsed() < 4000);
    }

    void noTimeoutWaits()
    {
        TinyHttpServer server;
        server.answer.hang = true;
        TestServices env(server.root());
        env.services().settings().dataTimeoutMs = 100;
        QObject ctx;
        const auto reply = postAndWait("x.php", {}, &ctx, 800, ApiClient::Timeout::None);
        QVERIFY(!reply); // still waiting: requests without a limit do not give up
    }

    void replyAfterContextIsGoneIsDropped()
    {
        TinyHttpServer server;
        TestServices env(server.root());
        bool called = false;
        auto *ctx = new QObject;
        ApiClient::post("x.php", {}, ctx, [&](const ApiReply &) { called = true; });
        delete ctx;
        (void)QTest::qWaitFor([&] { return !server.requests.isEmpty(); }, 3000);
        QTest::qWait(200);
        QCOMPARE(server.requests.size(), 1); // the request still went out
        QVERIFY(!called);
    }

    void secretsNeverReachTheLog()
    {
        TinyHttpServer server;
        TestServices env(server.root());
        DebugLog::addSecret(QStringLiteral("tok+en/secret=="));
        DebugLog::clearRecent();
        DebugLog::write(QStringLiteral("reply {\"token\":\"tok+en/secret==\"} at /bottok%2Ben%2Fsecret%3D%3D/x"));
        const QString line = DebugLog::recentLines().constLast();
        QVERIFY(!line.contains(QStringLiteral("tok+en/secret==")));
        QVERIFY(!line.contains(QStringLiteral("tok%2Ben%2Fsecret%3D%3D")));
        QVERIFY(line.contains(QStringLiteral("***")));
        // The build's bot token and pass key are secrets from the start.
        DebugLog::write(env.services().settings().chatBotToken + env.services().settings().versionPasskey);
        QCOMPARE(DebugLog::recentLines().constLast(), QStringLiteral("******"));
    }

    void sessionFieldsUseNullWithoutDevice()
    {
        TinyHttpServer server;
        TestServices env(server.root());
        const AccountContext ctx{"7", "Cellars", "Ann", "42", "t0k", "1"};
        const FormFields expected = {{"userNum", "42"}, {"accNum", "7"}, {"token", "t0k"}, {"udid", "NULL"}};
        QCOMPARE(ApiClient::sessionFields(ctx), expected);
    }
};

QTEST_MAIN(TestApiClient)
#include "tst_ApiClient.moc"
