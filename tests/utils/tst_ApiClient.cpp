/*
 * Tests the client's request layer and its debug log. Each network test starts its own
 * TinyHttpServer and points TestServices at its root. It then posts through ApiClient with a
 * throwaway QObject as context and checks both the reply and what the server recorded. Data-driven
 * tests pair a _data slot that fills rows with a slot of the same name that fetches them. The log
 * tests call DebugLog directly and read back its recent lines, after registering the secrets that
 * must be hidden.
 */
#include "ApiClient.h"
#include "AppServices.h"
#include "DebugLog.h"
#include "TestServices.h"
#include "TinyHttpServer.h"

#include "SlicedJson.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <QJsonArray>
#include <QUrlQuery>
#include <algorithm>
#include <optional>

namespace {
// Posts and waits for the reply (or for `waitMs` to pass without one).
std::optional<ApiReply> postAndWait(const QString &script, const FormFields &fields, const QObject *context,
                                    int waitMs = 5000, ApiClient::Timeout timeout = ApiClient::Timeout::Data,
                                    ApiClient::ReplySize size = ApiClient::ReplySize::Small)
{
    // Stays empty when no reply comes within waitMs, so a test can tell a missing reply from a
    // failed one.
    std::optional<ApiReply> got;
    ApiClient::post(script, fields, context, [&](const ApiReply &r) { got = r; }, timeout, size);
    (void)QTest::qWaitFor([&] { return got.has_value(); }, waitMs);
    return got;
}

// Decodes a form body the way a server does: "+" is a space.
QList<QPair<QString, QString>> serverDecode(const QByteArray &body)
{
    QList<QPair<QString, QString>> out;
    // Splits on '&' before looking for '=', so an '&' or '=' encoded inside a value survives:
    // amp=x%26y%3Dz gives (amp, x&y=z).
    for (const QByteArray &pair : body.split('&')) {
        const int eq = pair.indexOf('=');
        auto decode = [](QByteArray part) {
            // '+' becomes a space before percent-decoding, so an encoded plus (%2B) comes back as
            // a plus.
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
        // The values are chosen to break naive form encoding: a plus, '&' and '=', accented and
        // euro characters, a base64 value with '+', '/' and '=', an empty value and a space. The
        // server-side decoding must return all of them unchanged and in order.
        const FormFields fields = {{"email", "a+b@x.com"},     {"amp", "x&y=z"},       {"name", "Château Müller €"},
                                   {"imgData", base64},        {"empty", ""},          {"space", "two words"}};
        QObject ctx;
        const auto reply = postAndWait("login.php", fields, &ctx);
        QVERIFY(reply && reply->succeeded());
        QCOMPARE(server.requests.size(), 1);
        QCOMPARE(server.requests[0].method, QByteArray("POST"));
        // The script name is appended to the host root after a fixed API prefix.
        QCOMPARE(server.requests[0].path, QByteArray("/API/VESTRA/KORBE/API/login.php"));
        QCOMPARE(serverDecode(server.requests[0].body), fields);
        // startsWith leaves room for a charset parameter after the type.
        QVERIFY(server.requests[0].headers.value("content-type").startsWith("application/x-www-form-urlencoded"));
    }

    void scriptPathIsJoinedAsText()
    {
        TinyHttpServer server;
        TestServices env(server.root());
        QObject ctx;
        QVERIFY(postAndWait("/invoices/getInvoiceItems.php", {}, &ctx));
        // The path is joined as plain text, so a leading slash gives a double slash; nothing
        // normalises it.
        QCOMPARE(server.requests[0].path, QByteArray("/API/VESTRA/KORBE/API//invoices/getInvoiceItems.php"));
    }

    void charsetDecoding_data()
    {
        // Each row pairs a Content-Type with raw body bytes and the name the reply must yield.
        // Without a charset the body is read as UTF-8. ISO-8859-1 and windows-1252 are honoured,
        // the quoted form included.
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
        // One bad byte costs one character, not the reply.
        const QString replaced = QStringLiteral("Caf\uFFFD Bar");
        // 0xE9 on its own is not valid UTF-8, so it becomes one U+FFFD. In the cut-sequence row,
        // 0xC3 is followed by a space instead of a continuation byte and also gives one U+FFFD.
        QTest::newRow("bad byte in utf-8") << QByteArray("application/json; charset=utf-8")
                                           << QByteArray("{\"status\":true,\"name\":\"Caf\xE9 Bar\"}") << replaced;
        QTest::newRow("bad byte, no charset") << QByteArray("application/json")
                                              << QByteArray("{\"status\":true,\"name\":\"Caf\xE9 Bar\"}") << replaced;
        QTest::newRow("cut sequence in utf-8") << QByteArray("application/json; charset=utf-8")
                                               << QByteArray("{\"status\":true,\"name\":\"Caf\xC3 Bar\"}") << replaced;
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

        // Long replies are parsed a slice at a time from the same bytes.
        std::optional<vessa::BoxValue> sliced;
        bool parsed = false;
        // A second request to the same server with the same answer. This time the raw result goes
        // through utf8Body() into the sliced parser, which must reach the same name as
        // reply->text() did.
        ApiClient::postRaw("x.php", {}, &ctx, [&](const HttpResult &http) {
            SlicedJson::parse(http.utf8Body(), &ctx, [&](std::optional<vessa::BoxValue> doc) {
                sliced = std::move(doc);
                parsed = true;
            });
        });
        // Keeps the event loop running until the sliced parse calls back.
        QTRY_VERIFY(parsed);
        QVERIFY(sliced && sliced->isMap());
        QCOMPARE(QString::fromUtf8(sliced->asMap().get("name").textString()), name);
    }

    void textHeadAndLengthAreThoseOfTheWholeText_data()
    {
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        const QByteArray json("application/json; charset=utf-8");
        QTest::newRow("ascii") << json << QByteArray("{\"status\":true}");
        QTest::newRow("two and three bytes") << json << QByteArray("Caf\xC3\xA9 \xE2\x82\xAC 5");
        QTest::newRow("surrogate pairs") << json << QByteArray("a\xF0\x9F\x98\x80" "b\xF0\x9F\x98\x80\xF0\x9F\x98\x80");
        QTest::newRow("byte order mark") << json << QByteArray("\xEF\xBB\xBF{\"a\":\"\xC3\xA9\"}");
        QTest::newRow("byte order mark alone") << json << QByteArray("\xEF\xBB\xBF");
        QTest::newRow("byte order mark inside") << json << QByteArray("ab\xEF\xBB\xBF" "cd");
        // The length is passed because the text holds a NUL byte, which would otherwise end the
        // literal early.
        QTest::newRow("nul and noncharacter") << json << QByteArray("a\0b\xEF\xBF\xBF" "c", 7);
        QTest::newRow("empty") << json << QByteArray();
        QTest::newRow("bad byte") << json << QByteArray("Caf\xE9 Bar");
        QTest::newRow("cut sequence at the end") << QByteArray("application/json") << QByteArray("ab\xE2\x82");
        QTest::newRow("windows-1252") << QByteArray("text/html; charset=windows-1252") << QByteArray("\x80 5 \xE9");
        QTest::newRow("latin-1") << QByteArray("text/html; charset=ISO-8859-1") << QByteArray("Caf\xE9");
    }

    void textHeadAndLengthAreThoseOfTheWholeText()
    {
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        // No server here: the result is filled by hand.
        HttpResult r;
        r.status = 200;
        r.contentType = contentType;
        r.body = body;
        const QString whole = r.text();
        // textLength and textHead must agree with the fully decoded text. This covers surrogate
        // pairs, byte order marks, bad bytes and a sequence cut at the end, so decoding only a
        // head never counts or splits characters differently.
        QCOMPARE(r.textLength(), whole.size());
        // Counts up to two past the end must still give the whole text, as QString::left does.
        for (qsizetype count = 0; count <= whole.size() + 2; ++count)
            QVERIFY2(r.textHead(count) == whole.left(count), qPrintable(QString::number(count)));
    }

    void failureKinds_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("isJson");
        QTest::addColumn<bool>("succeeded");
        // Success needs HTTP 200, a JSON object and a status that is the boolean true. A string
        // "true" or an absent status still parses as JSON but fails. A JSON array counts as not
        // JSON at all.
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
        // A failure always carries a description and a success never does.
        QCOMPARE(reply->describeFailure().isEmpty(), succeeded);
    }

    void redirectsAreNotFollowed_data()
    {
        QTest::addColumn<int>("status");
        for (int status : {301, 302, 303, 307, 308})
            QTest::newRow(qPrintable(QString::number(status))) << status;
    }

    void redirectsAreNotFollowed()
    {
        QFETCH(int, status);
        TinyHttpServer elsewhere;
        TinyHttpServer server;
        server.answer.status = status;
        // Location names a second live server, so a followed redirect would show up in
        // elsewhere.requests.
        server.answer.headers = {{"Location", elsewhere.root().toUtf8() + "API/VESTRA/KORBE/API/login.php"}};
        TestServices env(server.root());
        QObject ctx;
        const auto reply = postAndWait("login.php", {{"email", "a@b.c"}, {"token", "t0k3n"}}, &ctx);
        QVERIFY(reply);
        // Gives any follow-up request time to arrive before the counts are checked.
        QTest::qWait(100);
        QCOMPARE(elsewhere.requests.size(), 0); // nothing went to the other address
        QCOMPARE(server.requests.size(), 1);
        QVERIFY(reply->arrived());
        QCOMPARE(reply->status(), status);
        // The redirect's own body, the server's default success JSON, must not be taken as the
        // answer.
        QVERIFY(reply->http.body.isEmpty()); // its body is not taken as the answer
        QVERIFY(!reply->succeeded());
        QVERIFY(!reply->describeFailure().isEmpty());
    }

    void aPostReachesTheServerAtMostOnce_data()
    {
        QTest::addColumn<bool>("keptAlive");
        QTest::newRow("reset on a new connection") << false;
        QTest::newRow("reset on a kept-alive connection") << true;
    }

    void aPostReachesTheServerAtMostOnce()
    {
        QFETCH(bool, keptAlive);
        TinyHttpServer server;
        TinyHttpServer::Answer first;
        first.keepAlive = true;
        TinyHttpServer::Answer cut;
        cut.reset = true;
        // With keptAlive, a first reply leaves its connection open, so the reset hits the second
        // post on a reused connection instead of a fresh one.
        if (keptAlive)
            server.queue << first;
        server.queue << cut;
        TestServices env(server.root());
        QObject ctx;
        if (keptAlive)
            QVERIFY(postAndWait("x.php", {{"n", "1"}}, &ctx)->succeeded());
        const auto reply = postAndWait("invoices/createInvoice.php", {{"n", "2"}}, &ctx);
        QVERIFY(reply);
        QVERIFY(!reply->arrived());
        QCOMPARE(reply->http.failure, HttpResult::Failure::Transport);
        QTest::qWait(300);
        // Counts by body, so only the n=2 post is counted; the 300 ms wait above leaves time for
        // any second copy to arrive.
        const auto sent = std::count_if(server.requests.begin(), server.requests.end(),
                                        [](const TinyHttpServer::Request &r) { return r.body == "n=2"; });
        QCOMPARE(sent, 1);
        // The next press goes out again as a new post.
        QVERIFY(postAndWait("invoices/createInvoice.php", {{"n", "3"}}, &ctx)->succeeded());
    }

    // A reply that stops before its announced end is no reply: the action
    // fails as a transport failure, not as a broken body.
    void aReplyCutShortIsATransportFailure_data()
    {
        QTest::addColumn<bool>("withReset");
        QTest::newRow("closed") << false;
        QTest::newRow("reset") << true;
    }

    void aReplyCutShortIsATransportFailure()
    {
        QFETCH(bool, withReset);
        TinyHttpServer server;
        server.answer.body = R"({"status":true,"accData":[{"n":"1"},{"n":"2"}]})";
        // Only the first 20 body bytes are sent while the whole length is announced. The closed
        // row then ends the connection normally; the reset row resets it 50 ms later.
        server.answer.cutAfter = 20;
        server.answer.cutWithReset = withReset;
        TestServices env(server.root());
        QObject ctx;
        const auto reply = postAndWait("invoices/getOpenOrders.php", {}, &ctx);
        QVERIFY(reply);
        QVERIFY(!reply->arrived());
        QCOMPARE(reply->http.failure, HttpResult::Failure::Transport);
        QVERIFY(reply->http.body.isEmpty());
        QVERIFY(!reply->describeFailure().isEmpty());
    }

    void replySizeLimits_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("withLength");
        QTest::addColumn<bool>("big");
        QTest::addColumn<bool>("arrives");
        QTest::newRow("under the limit") << 900 << true << false << true;
        QTest::newRow("over it, length given") << 5000 << true << false << false;
        QTest::newRow("over it, no length") << 5000 << false << false << false;
        QTest::newRow("big list under its limit") << 5000 << false << true << true;
        QTest::newRow("big list over its limit") << 40000 << false << true << false;
        QTest::newRow("big list over its limit, length given") << 40000 << true << true << false;
    }

    void replySizeLimits()
    {
        QFETCH(int, size);
        QFETCH(bool, withLength);
        QFETCH(bool, big);
        QFETCH(bool, arrives);
        TinyHttpServer server;
        const QByteArray head = "{\"status\":true,\"pad\":\"";
        // Pads the body to exactly `size` bytes: the 22-byte head, the padding, then two closing
        // characters. For 900: 22 + 876 + 2.
        server.answer.body = head + QByteArray(size - head.size() - 2, 'x') + "\"}";
        server.answer.noLength = !withLength;
        TestServices env(server.root());
        // With limits of 1000 and 10000 bytes, a small reply of 5000 fails whether or not its
        // length is announced. A big reply of 5000 passes, and one of 40000 fails.
        env.services().settings().replyLimitBytes = 1000;
        env.services().settings().bigReplyLimitBytes = 10000;
        QObject ctx;
        const auto reply = postAndWait("x.php", {}, &ctx, 5000, ApiClient::Timeout::Data,
                                       big ? ApiClient::ReplySize::Big : ApiClient::ReplySize::Small);
        QVERIFY(reply);
        QCOMPARE(reply->arrived(), arrives);
        QCOMPARE(reply->succeeded(), arrives);
        if (!arrives) {
            QCOMPARE(reply->http.failure, HttpResult::Failure::Transport);
            QVERIFY(reply->http.body.isEmpty());
            // A reply refused for its size fails as transport, with no body kept and "longer than"
            // in the error text.
            QVERIFY2(reply->http.errorText.contains("longer than"), qPrintable(reply->http.errorText));
        }
    }

    void longRepliesArriveWhole()
    {
        // Long enough to be parsed off the window's thread.
        TinyHttpServer server;
        QByteArray rows;
        // 20000 rows of {"n":"i"} joined by commas; the last must read 19999, so no row was lost.
        for (int i = 0; i < 20000; ++i)
            rows += (i ? "," : "") + QByteArray("{\"n\":\"") + QByteArray::number(i) + "\"}";
        server.answer.body = R"({"status":true,"accData":[)" + rows + "]}";
        TestServices env(server.root());
        QObject ctx;
        const auto reply = postAndWait("invoices/getOpenOrders.php", {}, &ctx, 5000, ApiClient::Timeout::Data,
                                       ApiClient::ReplySize::Big);
        QVERIFY(reply && reply->succeeded());
        const QJsonArray list = reply->json.value("accData").toArray();
        QCOMPARE(list.size(), 20000);
        QCOMPARE(list.last().toObject().value("n").toString(), QStringLiteral("19999"));
    }

    void refusedConnection()
    {
        quint16 port;
        {
            // The probe takes a free port and gives it up when it goes out of scope, leaving a
            // port with no listener to connect to.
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
        // The server never answers, so only the 300 ms data timeout can end the request, well
        // inside the 5000 ms wait.
        env.services().settings().dataTimeoutMs = 300;
        QObject ctx;
        QElapsedTimer clock;
        clock.start();
        const auto reply = postAndWait("x.php", {}, &ctx, 5000);
        QVERIFY(reply);
        QVERIFY(reply->timedOut());
        // Not before its limit: a coarse timer may end up to 5 % early, and
        // both clocks count whole milliseconds.
        QVERIFY2(clock.elapsed() >= 280, qPrintable(QString::number(clock.elapsed())));
    }

    void noTimeoutWaits()
    {
        TinyHttpServer server;
        server.answer.hang = true;
        TestServices env(server.root());
        env.services().settings().dataTimeoutMs = 100;
        QObject ctx;
        // Timeout::None must ignore the 100 ms data limit set above; the 800 ms wait is eight
        // times that limit.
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
        // The context is deleted before any event has run, so when the reply comes back its
        // context is already gone.
        delete ctx;
        QTRY_COMPARE_WITH_TIMEOUT(server.requests.size(), 1, 10000); // the request still went out
        QTest::qWait(200); // time for the reply
        QCOMPARE(server.requests.size(), 1);
        QVERIFY(!called);
    }

    void secretsNeverReachTheLogInAnyForm_data()
    {
        QTest::addColumn<QString>("written");
        // The secret is tok+en/sé==.
        QTest::newRow("plain") << QStringLiteral("tok+en/sé==");
        QTest::newRow("percent-encoded") << QStringLiteral("tok%2Ben%2Fs%C3%A9%3D%3D");
        QTest::newRow("percent-encoded, small hex") << QStringLiteral("tok%2ben%2fs%c3%a9%3d%3d");
        QTest::newRow("JSON, slash escaped") << QStringLiteral("tok+en\\/sé==");
        QTest::newRow("JSON, unicode escaped") << QStringLiteral("tok+en/s\\u00e9==");
        QTest::newRow("JSON, both") << QStringLiteral("tok+en\\/s\\u00e9==");
        QTest::newRow("JSON, both, capital hex") << QStringLiteral("tok+en\\/s\\u00E9==");
    }

    void secretsNeverReachTheLogInAnyForm()
    {
        QFETCH(QString, written);
        DebugLog::addSecret(QStringLiteral("tok+en/sé=="));
        DebugLog::write(QStringLiteral("reply {\"token\":\"") + written + QStringLiteral("\",\"status\":true}"));
        const QString line = DebugLog::recentLines().constLast();
        QVERIFY2(!line.contains(written), qPrintable(line));
        // Only the value becomes three asterisks; the rest of the JSON is kept as written.
        QCOMPARE(line, QStringLiteral("reply {\"token\":\"***\",\"status\":true}"));
    }

    // A key that names a token keeps its value out of the log however the
    // two are written, whether or not the value is a known secret; a known
    // secret stays out in any case and escape.
    void tokenValuesNeverReachTheLog_data()
    {
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("logged");
        // Rows cover token keys in any case or escape, JSON held inside a string, form text, other
        // keys that end in a token name, and numeric values.
        QTest::newRow("JSON") << "{\"token\":\"q7w8e9r0\",\"status\":true}" << "{\"token\":\"***\",\"status\":true}";
        QTest::newRow("key upper-cased") << "{\"TOKEN\": \"q7w8e9r0\"}" << "{\"TOKEN\": \"***\"}";
        QTest::newRow("key escaped") << "{\"\\u0074oken\":\"q7w8e9r0\"}" << "{\"\\u0074oken\":\"***\"}";
        QTest::newRow("value escaped") << "{\"token\":\"\\u0071\\u0037w8e9r0\"}" << "{\"token\":\"***\"}";
        QTest::newRow("JSON inside a text") << "{\"body\":\"{\\\"token\\\":\\\"q7w8e9r0\\\"}\"}" << "{\"body\":\"{\\\"token\\\":\\\"***\\\"}\"}";
        QTest::newRow("form text") << "userNum=1&token=q7w8e9r0&udid=x" << "userNum=1&token=***&udid=x";
        QTest::newRow("form text, key percent-encoded") << "userNum=1&%74oken=q7w8e9r0" << "userNum=1&%74oken=***";
        QTest::newRow("another token's key") << "{\"access_Token\":\"q7w8e9r0\"}" << "{\"access_Token\":\"***\"}";
        QTest::newRow("a number") << "{\"token\":12345678}" << "{\"token\":***}";
        // The registered secret is lower-case, so this row shows it is found in another case even
        // where no key names it.
        QTest::newRow("the secret upper-cased, under no key") << "refused: 5EC12E7AB1" << "refused: ***";
        QTest::newRow("the secret escaped, under no key") << "refused: \\u0035\\u0065c12e7ab1" << "refused: ***";
        // A key name in running text is not treated as a key, so the line is kept as written.
        QTest::newRow("a word that is no key") << "the token expired" << "the token expired";
    }
    void tokenValuesNeverReachTheLog()
    {
        QFETCH(QString, written);
        QFETCH(QString, logged);
        DebugLog::addSecret(QStringLiteral("5ec12e7ab1"));
        DebugLog::write(written);
        QCOMPARE(DebugLog::recentLines().constLast(), logged);
    }

    void longLinesAreCutAndTheLogIsBounded()
    {
        DebugLog::addSecret(QStringLiteral("sekrit-token-123"));
        // A secret right across the cut is redacted whole, not half shown.
        const QString body = QString(DebugLog::lineLimit - 5, QLatin1Char('a')) + QStringLiteral("sekrit-token-123")
                             + QString(200000, QLatin1Char('b'));
        DebugLog::write(body);
        const QString line = DebugLog::recentLines().constLast();
        // The cut line stays within lineLimit plus a short marker that contains "cut".
        QVERIFY(line.size() < DebugLog::lineLimit + 100);
        QVERIFY(line.contains(QStringLiteral("cut")));
        // "aaa***" shows the secret was replaced before the cut, so no head of it is left.
        QVERIFY(line.contains(QStringLiteral("aaa***")));
        QVERIFY(!line.contains(QStringLiteral("sekr")));

        // 1500 full-length lines overflow recentCharLimit: older lines are dropped and the newest
        // is kept whole.
        for (int i = 0; i < 1500; ++i)
            DebugLog::write(QString(DebugLog::lineLimit, QLatin1Char('x')));
        qsizetype kept = 0;
        for (const QString &l : DebugLog::recentLines())
            kept += l.size();
        QVERIFY(kept <= DebugLog::recentCharLimit);
        QCOMPARE(DebugLog::recentLines().constLast(), QString(DebugLog::lineLimit, QLatin1Char('x')));
    }

    void aLineGivenByItsHeadIsWrittenAsTheWholeLine_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("headSize");
        QTest::addColumn<bool>("wholeAsked");
        const QString secret = QStringLiteral("sekrit-token-123");
        const int limit = int(DebugLog::lineLimit);
        const QString longLine = QString(limit - 5, QLatin1Char('a')) + secret + QString(50000, QLatin1Char('b'));
        // headSize is how much of the line writeHead gets; wholeAsked says whether it must call
        // back for the whole line. The short row's line is 34 characters, so a 40-character head
        // already holds all of it.
        QTest::newRow("short line") << QStringLiteral("reply {\"token\":\"") + secret + QStringLiteral("\"}")
                                    << 40 << false;
        QTest::newRow("long line, head past the cut") << QString(50000, QLatin1Char('c')) << limit + 100 << false;
        QTest::newRow("secret across the cut") << longLine << limit + 100 << false;
        // The secret runs from limit - 5 to limit + 11, so a head of limit + 2 ends inside it and
        // cannot be logged from the head alone.
        QTest::newRow("secret running past the head") << longLine << limit + 2 << true;
        // A head that ends before the cut cannot show where the line ends, so the whole line is
        // needed.
        QTest::newRow("head short of the cut") << QString(50000, QLatin1Char('c')) << limit - 1 << true;
    }

    void aLineGivenByItsHeadIsWrittenAsTheWholeLine()
    {
        QFETCH(QString, line);
        QFETCH(int, headSize);
        QFETCH(bool, wholeAsked);
        DebugLog::addSecret(QStringLiteral("sekrit-token-123"));
        DebugLog::write(line);
        // Writing the line in full gives the text that writeHead must reproduce.
        const QString expected = DebugLog::recentLines().constLast();
        int asked = 0;
        DebugLog::writeHead(line.left(headSize), line.size(), [&] {
            ++asked;
            return line;
        });
        QCOMPARE(DebugLog::recentLines().constLast(), expected);
        QCOMPARE(asked, wholeAsked ? 1 : 0);
    }

    void secretsNeverReachTheLog()
    {
        TinyHttpServer server;
        TestServices env(server.root());
        DebugLog::addSecret(QStringLiteral("tok+en/secret=="));
        DebugLog::clearRecent();
        // The same secret appears twice: plain inside JSON, and percent-encoded in a path with
        // "bot" right before it. Both must be hidden.
        DebugLog::write(QStringLiteral("reply {\"token\":\"tok+en/secret==\"} at /bottok%2Ben%2Fsecret%3D%3D/x"));
        const QString line = DebugLog::recentLines().constLast();
        QVERIFY(!line.contains(QStringLiteral("tok+en/secret==")));
        QVERIFY(!line.contains(QStringLiteral("tok%2Ben%2Fsecret%3D%3D")));
        QVERIFY(line.contains(QStringLiteral("***")));
        // The build's bot token and pass key are secrets from the start.
        DebugLog::write(env.services().settings().chatBotToken + env.services().settings().versionPasskey);
        // Two secrets written back to back become two runs of three asterisks.
        QCOMPARE(DebugLog::recentLines().constLast(), QStringLiteral("******"));
    }

    void sessionFieldsUseNullWithoutDevice()
    {
        TinyHttpServer server;
        TestServices env(server.root());
        // AccountContext is filled by position. The expected fields show that sessionFields sends
        // userNum 42, accNum 7 and token t0k, and sends udid as the text NULL.
        const AccountContext ctx{"7", "Cellars", "Ann", "42", "t0k", "1"};
        const FormFields expected = {{"userNum", "42"}, {"accNum", "7"}, {"token", "t0k"}, {"udid", "NULL"}};
        QCOMPARE(ApiClient::sessionFields(ctx), expected);
    }
};

// QTEST_MAIN supplies main(), which creates the application object and runs each private slot as a
// test.
QTEST_MAIN(TestApiClient)
#include "tst_ApiClient.moc"
