// The stand-in's own limits: request bodies (and heads) over the limit are
// refused at once and never kept, so are bodies past what the server holds
// at once; the server's memory stays where it was or goes back to it, and
// the request record exists only under --control.

#include "RawConnections.h"
#include "StandinProcess.h"

#include <QElapsedTimer>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpSocket>
#include <QtTest>

using Fields = StandinProcess::Fields;

namespace {

// What the server answered on a connection of its own, before it closed it
// or `waitMs` passed.
QByteArray exchange(int port, const QByteArray &request, int waitMs = 3000)
{
    QTcpSocket socket;
    socket.connectToHost("127.0.0.1", quint16(port));
    if (!socket.waitForConnected(3000))
        return {};
    socket.write(request);
    QByteArray got;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < waitMs && socket.state() == QAbstractSocket::ConnectedState && !got.contains("\r\n\r\n{")) {
        socket.waitForReadyRead(50);
        got += socket.readAll();
    }
    return got + socket.readAll();
}

QByteArray loginHead(const QByteArray &extraHeaders)
{
    return "POST /API/VESTRA/KORBE/API/login.php HTTP/1.1\r\nHost: 127.0.0.1\r\n"
           "Content-Type: application/x-www-form-urlencoded\r\n"
           + extraHeaders + "\r\n";
}

} // namespace

class TestStandinLimits : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void refusedBeforeTheBodyComes_data();
    void refusedBeforeTheBodyComes();
    void bigPostKeepsNothing();
    void postUnderTheLimitIsServed();
    void noRecordWithoutControl();
    void bodiesHeldAtOnceAreCapped();
    void memoryGoesBackAfterManyBigBodies();

private:
    StandinProcess m_server;
    static constexpr int limit = 1000000;
};

void TestStandinLimits::initTestCase()
{
    QVERIFY(m_server.start({"--demo", "--max-body-bytes", QString::number(limit)}));
}

void TestStandinLimits::refusedBeforeTheBodyComes_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("answer");
    // Only the head is sent: the refusal must not wait for a body.
    QTest::newRow("declared length") << loginHead("Content-Length: 500000000\r\n") << QByteArray("HTTP/1.1 413 ");
    QTest::newRow("one byte over") << loginHead("Content-Length: " + QByteArray::number(limit + 1) + "\r\n")
                                   << QByteArray("HTTP/1.1 413 ");
    QByteArray chunked = loginHead("Transfer-Encoding: chunked\r\n");
    for (int i = 0; i < 20; ++i)
        chunked += "10000\r\n" + QByteArray(0x10000, 'a') + "\r\n";
    QTest::newRow("chunked") << chunked << QByteArray("HTTP/1.1 413 ");
    QTest::newRow("endless head") << loginHead("X-Fill: " + QByteArray(200000, 'h') + "\r\n")
                                  << QByteArray("HTTP/1.1 431 ");
}

void TestStandinLimits::refusedBeforeTheBodyComes()
{
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, answer);
    const QByteArray got = exchange(m_server.port(), request);
    QVERIFY2(got.startsWith(answer), got.left(200).constData());
    QVERIFY(got.contains("\"status\":false"));
    QVERIFY(m_server.requests("login.php").isEmpty()); // the server never saw it
    QCOMPARE(m_server.post("login.php", {{"email", "demo@dovrelant.test"}}).value("status"), QJsonValue(true));
    QVERIFY(m_server.reset());
}

void TestStandinLimits::bigPostKeepsNothing()
{
    const qint64 before = RawConnections::memoryKb(m_server.processId(), "VmHWM");
    QVERIFY(before > 0);
    QNetworkAccessManager net;
    QNetworkRequest req(QUrl(m_server.apiBase() + "login.php"));
    req.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
    QNetworkReply *reply = net.post(req, "email=demo%40dovrelant.test&x=" + QByteArray(60 << 20, 'a'));
    QEventLoop loop;
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    loop.exec();
    QVERIFY(reply->isFinished());
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // The refusal comes while the client still sends; Qt reports it or the
    // closed connection, never a success.
    QVERIFY2(status == 413 || (status == 0 && reply->error() != QNetworkReply::NoError), qPrintable(reply->errorString()));
    delete reply;
    const qint64 grown = RawConnections::memoryKb(m_server.processId(), "VmHWM") - before;
    QVERIFY2(grown < 8 * 1024, qPrintable(QStringLiteral("the server's peak grew by %1 kB").arg(grown)));
    QVERIFY(m_server.requests("login.php").isEmpty());
    QCOMPARE(m_server.post("login.php", {{"email", "demo@dovrelant.test"}}).value("status"), QJsonValue(true));
    QVERIFY(m_server.reset());
}

void TestStandinLimits::postUnderTheLimitIsServed()
{
    const QString filler(limit - 2000, u'a');
    const auto r = m_server.post("login.php", {{"email", "demo@dovrelant.test"}, {"x", filler}});
    QCOMPARE(r.value("status"), QJsonValue(true));
    QCOMPARE(m_server.requests("login.php").value(0).value(1).second.size(), filler.size());
    QVERIFY(m_server.reset());
}

void TestStandinLimits::noRecordWithoutControl()
{
    QProcess plain;
    const int port = StandinProcess::startPlain(plain, {"--port", "0"});
    QVERIFY(port > 0);
    const QString api = QStringLiteral("http://127.0.0.1:%1/API/VESTRA/KORBE/API/").arg(port);
    StandinProcess client;
    const QString filler(4 << 20, u'a');
    client.postRaw(api + "login.php", {{"email", "nobody@x.test"}, {"x", filler}});
    const qint64 warm = RawConnections::memoryKb(plain.processId(), "VmRSS");
    // Kept, 24 more such posts would hold some 200 MB as text.
    for (int i = 0; i < 24; ++i)
        QCOMPARE(client.postRaw(api + "login.php", {{"email", "nobody@x.test"}, {"x", filler}}).status, 200);
    const qint64 grown = RawConnections::memoryKb(plain.processId(), "VmRSS") - warm;
    QVERIFY2(grown < 40 * 1024, qPrintable(QStringLiteral("the server grew by %1 kB").arg(grown)));
    plain.terminate();
    QVERIFY(plain.waitForFinished(5000));
}

void TestStandinLimits::bodiesHeldAtOnceAreCapped()
{
    // Four bodies of 900,000 bytes fill the 4,000,000 the server holds at
    // once: each is on its way, not yet whole.
    constexpr qint64 big = 900000;
    RawConnections held;
    for (int i = 0; i < 4; ++i)
        QVERIFY(held.open(m_server.port(), RawConnections::loginPost(big, 1000))->waitForBytesWritten(3000));
    // A fifth is refused once the server has seen the four.
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            RawConnections fifth;
            fifth.open(m_server.port(), RawConnections::loginPost(big, 1000));
            return QTest::qWaitFor([&] { return fifth.status(0) != 0; }, 300) && fifth.status(0) == 503
                   && fifth.answers[0].contains("Retry-After: 1") && fifth.answers[0].contains("\"status\":false");
        }(),
        10000);
    for (size_t i = 0; i < 4; ++i)
        QCOMPARE(held.status(i), 0);
    // A small post still fits; one of the four done makes room for another big one.
    QCOMPARE(m_server.post("login.php", {{"email", "demo@dovrelant.test"}}).value("status"), QJsonValue(true));
    held.sockets[0]->write(RawConnections::loginPost(big, big).mid(RawConnections::loginPost(big, 1000).size()));
    QTRY_COMPARE_WITH_TIMEOUT(held.status(0), 200, 10000);
    RawConnections later;
    later.open(m_server.port(), RawConnections::loginPost(big, big));
    QTRY_COMPARE_WITH_TIMEOUT(later.status(0), 200, 10000);
    for (size_t i = 1; i < 4; ++i)
        QCOMPARE(held.status(i), 0);
    // Connections that go away give back what they held.
    held.sockets.clear();
    RawConnections after;
    for (int i = 0; i < 4; ++i)
        after.open(m_server.port(), RawConnections::loginPost(big, big));
    for (size_t i = 0; i < 4; ++i)
        QTRY_COMPARE_WITH_TIMEOUT(after.status(i), 200, 10000);
    QVERIFY(m_server.reset());
}

void TestStandinLimits::memoryGoesBackAfterManyBigBodies()
{
    // The default limits: 16 MiB a body, 64 MiB held at once.
    QProcess plain;
    const int port = StandinProcess::startPlain(plain, {"--port", "0"});
    QVERIFY(port > 0);
    constexpr qint64 big = 15 << 20;
    const QByteArray request = RawConnections::loginPost(big, big);
    {
        RawConnections warm;
        warm.open(port, request);
        QTRY_COMPARE_WITH_TIMEOUT(warm.status(0), 200, 20000);
    }
    const qint64 before = RawConnections::memoryKb(plain.processId(), "VmRSS");
    RawConnections twenty;
    for (int i = 0; i < 20; ++i)
        twenty.open(port, request);
    int served = 0, refused = 0;
    for (size_t i = 0; i < 20; ++i) {
        QTRY_VERIFY_WITH_TIMEOUT(twenty.status(i) != 0, 60000);
        served += twenty.status(i) == 200;
        refused += twenty.status(i) == 503;
    }
    QCOMPARE(served + refused, 20);
    QVERIFY2(refused > 0, "twenty bodies of 15 MB at once are more than the server holds");
    const qint64 peak = RawConnections::memoryKb(plain.processId(), "VmHWM");
    // The HTTP server keeps a connection's last request until the next one:
    // the clients are done and go. Held, the twenty took some 450 MB more;
    // now the server is back near where it was.
    twenty.sockets.clear();
    QTRY_VERIFY2_WITH_TIMEOUT(RawConnections::memoryKb(plain.processId(), "VmRSS") - before < 24 * 1024,
                              qPrintable(QStringLiteral("before %1 kB, peak %2 kB, now %3 kB")
                                             .arg(before).arg(peak).arg(RawConnections::memoryKb(plain.processId(), "VmRSS"))),
                              10000);
    plain.terminate();
    QVERIFY(plain.waitForFinished(5000));
}

QTEST_GUILESS_MAIN(TestStandinLimits)
#include "tst_standin_limits.moc"
