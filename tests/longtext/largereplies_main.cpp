// Replies of hundreds of megabytes, within the client's limit for a big list,
// keep the window: the invoice list of a status, and the reference download
// while Customers opens. Each is parsed off the window's thread and the
// window takes the finished result; its thread never goes more than 50 ms
// without a turn of its event loop (LoopHolds: its own CPU clock, so a
// loaded machine is not mistaken for a hold).
//
// The server runs on a thread of its own, so sending the megabytes is none
// of the window's work, and sends at a fast network's pace.
#include "LoopHolds.h"

#include "AccountContext.h"
#include "Navigator.h"
#include "ScreenLoader.h"
#include "TestServices.h"
#include "SYNC/downloadDataClass.h"
#include "functions/BoxAccess.h"
#include "screens/macOs/customers_screen/ListCustomers.h"
#include "screens/macOs/invoice_screens/ListInvoices.h"
#include "widgets/CardList.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QTest>
#include <QThread>
#include <QVBoxLayout>

#include <memory>

namespace {
constexpr double holdLimitMs = 50;
constexpr qint64 replyBytes = 200LL * 1024 * 1024;

// A record of about a kilobyte, as the server keeps them.
QByteArray record(const char *kind, int i, const QByteArray &more)
{
    QByteArray r = "{";
    r += more;
    r += ",\"name\":\"" + QByteArray(kind) + ' ' + QByteArray::number(i) + '"';
    for (int f = 0; f < 12; ++f)
        r += ",\"note" + QByteArray::number(f) + "\":\"" + QByteArray(64, char('a' + f)) + '"';
    r += '}';
    return r;
}

// `key` holding records up to `bytes`, as a list of a reply.
QByteArray listOf(const char *key, const char *kind, qint64 bytes,
                  const std::function<QByteArray(int)> &fields)
{
    QByteArray out = QByteArray("\"") + key + "\":[";
    out.reserve(bytes + 4096);
    for (int i = 0; out.size() < bytes; ++i) {
        if (i)
            out += ',';
        out += record(kind, i, fields(i));
    }
    return out + ']';
}

// A server on a thread of its own that answers every request with `body`,
// sent at a fast network's pace (a megabyte every 10 ms, 100 MB/s): the
// megabytes come in as they would from a server, not all in one burst.
class PacedServer
{
public:
    explicit PacedServer(QByteArray body) : m_body(std::move(body))
    {
        m_thread.start();
        m_context.moveToThread(&m_thread);
        QMetaObject::invokeMethod(&m_context, [this] { listen(); }, Qt::BlockingQueuedConnection);
    }
    ~PacedServer()
    {
        QMetaObject::invokeMethod(&m_context, [this] { delete m_server; }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }
    QString root() const { return QStringLiteral("http://127.0.0.1:%1/").arg(m_port); }

private:
    void listen()
    {
        m_server = new QTcpServer;
        m_server->listen(QHostAddress::LocalHost, 0);
        m_port = m_server->serverPort();
        QObject::connect(m_server, &QTcpServer::newConnection, m_server, [this] {
            while (QTcpSocket *socket = m_server->nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                auto request = std::make_shared<QByteArray>();
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, request] {
                    request->append(socket->readAll());
                    const qsizetype headerEnd = request->indexOf("\r\n\r\n");
                    if (headerEnd < 0)
                        return;
                    const QByteArray header = request->left(headerEnd).toLower();
                    const qsizetype at = header.indexOf("content-length:");
                    const qsizetype length = at < 0 ? 0 : header.mid(at + 15, header.indexOf('\n', at) - at - 15).trimmed().toLongLong();
                    if (request->size() < headerEnd + 4 + length)
                        return;
                    request->clear();
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json; charset=utf-8\r\nContent-Length: "
                                  + QByteArray::number(m_body.size()) + "\r\nConnection: close\r\n\r\n");
                    send(socket, 0);
                });
            }
        });
    }
    void send(QTcpSocket *socket, qsizetype from)
    {
        constexpr qsizetype chunk = 1 << 20;
        if (from >= m_body.size()) {
            socket->disconnectFromHost();
            return;
        }
        socket->write(m_body.constData() + from, qMin(chunk, m_body.size() - from));
        QTimer::singleShot(10, socket, [this, socket, from] { send(socket, from + chunk); });
    }

    const QByteArray m_body;
    QThread m_thread;
    QObject m_context;
    QTcpServer *m_server = nullptr;
    quint16 m_port = 0;
};

AccountContext account()
{
    AccountContext c;
    c.accNum = QStringLiteral("1001");
    c.userNum = QStringLiteral("7");
    c.token = QStringLiteral("token");
    c.accountLevel = QStringLiteral("1");
    return c;
}
} // namespace

class LargeRepliesKeepTheWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<QWidget> m_window;
    LoopHolds m_holds;

    QWidget *freshWindow()
    {
        m_window = std::make_unique<QWidget>();
        m_window->setLayout(new QVBoxLayout);
        m_window->layout()->setContentsMargins(0, 0, 0, 0);
        m_window->resize(1280, 800);
        m_window->show();
        return QTest::qWaitForWindowExposed(m_window.get()) ? m_window.get() : nullptr;
    }

    // Empty when the window's thread kept turning, else what held it.
    QString held(const char *what) const
    {
        qInfo("%s: the window's thread held at most %.1f ms", what, m_holds.longestMs());
        if (m_holds.longestMs() <= holdLimitMs)
            return {};
        return QStringLiteral("%1 held the window's thread %2 ms (%3 ms by the wall)")
            .arg(QLatin1String(what))
            .arg(m_holds.longestMs(), 0, 'f', 0)
            .arg(m_holds.longestWallMs(), 0, 'f', 0);
    }

private slots:
    void cleanup() { m_window.reset(); }

    // The open invoices, 200 MB of them: listed, painted, filtered by a chip.
    void anInvoiceListOf200MB()
    {
        QByteArray body = "{\"status\":true,";
        body += listOf("accData", "Invoice", replyBytes, [](int i) {
            return "\"invID_SID\":\"" + QByteArray::number(i) + "\",\"invSystemStatus\":\"1\",\"custId_SID\":\""
                   + QByteArray::number(i % 50) + "\",\"custname\":\"Customer " + QByteArray::number(i % 50)
                   + "\",\"invoiceNum\":\"INV-" + QByteArray::number(i) + "\",\"odate\":\"2026-12-01\",\"totalBal\":\"10.00\"";
        });
        body += '}';
        PacedServer server(std::move(body));
        TestServices env(server.root());
        bool open = false;
        QObject context;
        BoxAccess::open(QStringLiteral("DovrelantBox"), &context, [&] { open = true; }, {});
        QTRY_VERIFY(open);
        QJsonArray customers;
        for (int c = 0; c < 50; ++c)
            customers.append(QJsonObject{{QStringLiteral("custId_SID"), QString::number(c)},
                                         {QStringLiteral("name"), QStringLiteral("Customer %1").arg(c)}});
        BoxAccess::put(QStringLiteral("DovrelantBox"), QStringLiteral("customers"), customers);
        QWidget *window = freshWindow();
        QVERIFY(window);

        m_holds.start();
        auto *list = new ListInvoices(account(), QStringLiteral("1"));
        window->layout()->addWidget(list);
        const bool loaded = QTest::qWaitFor([&] { return list->cards() && !list->loader()->isLoading(); }, 120000);
        window->grab();
        m_holds.stop();
        QVERIFY(loaded);
        QVERIFY(list->cards()->count() > 100000);
        QVERIFY2(held("the list's load").isEmpty(), qPrintable(held("the list's load")));

        m_holds.start();
        list->_onTapItem(1);
        window->grab();
        m_holds.stop();
        QVERIFY(list->shownInvoices().size() > 2000);
        QVERIFY2(held("a chip's filter").isEmpty(), qPrintable(held("a chip's filter")));
    }

    // The reference download, 200 MB of it, comes in while Customers opens
    // and lists the customers it brought.
    void aReferenceDownloadOf200MBWhileCustomersOpens()
    {
        const auto none = [](int) { return QByteArray("\"x\":0"); };
        QByteArray body = "{\"status\":true,\"taxRegions\":[],\"taxRegionsData\":[],\"salesCount\":1,\"RecPayCount\":1,"
                          "\"PendingPayCount\":1,\"invoicesCount\":1,\"purchasesCount\":1,";
        body += listOf("itemsData", "Item", 1 << 20, none) + ',';
        body += listOf("vendorsData", "Vendor", 1 << 20, none) + ',';
        body += listOf("catList", "Category", 1 << 20, none) + ',';
        body += listOf("varatiesData", "Variety", 1 << 20, none) + ',';
        body += listOf("customersData", "Customer", replyBytes - body.size(), [](int i) {
            return "\"custId_SID\":\"" + QByteArray::number(i) + "\",\"custStatus\":\"1\",\"phone\":\"555-"
                   + QByteArray::number(i) + "\",\"addr\":\"1 Long Road\",\"city\":\"Harbour\",\"custType\":\"Retail\"";
        });
        body += '}';
        PacedServer server(std::move(body));
        TestServices env(server.root());
        QWidget *window = freshWindow();
        QVERIFY(window);
        const AccountContext ctx = account();

        m_holds.start();
        bool downloaded = false;
        QObject context;
        downloadDataClass().downloadDataFromServer(ctx.accNum, ctx.userNum, ctx.token, &context,
                                                   [&](bool, SyncOutcome) { downloaded = true; });
        CustomerListPage *list = new ListCustomers(ctx);
        window->layout()->addWidget(list);
        const bool ended = QTest::qWaitFor([&] { return downloaded; }, 120000);
        // Opened again once the download is in: the list reads what it brought.
        delete list;
        list = new ListCustomers(ctx);
        window->layout()->addWidget(list);
        const bool listed = QTest::qWaitFor([&] { return !list->loader()->isLoading() && list->loadedCount() > 0; }, 120000);
        window->grab();
        m_holds.stop();
        QVERIFY(ended);
        QVERIFY(listed);
        QVERIFY(list->loadedCount() > 100000);
        QVERIFY2(held("the download and the list").isEmpty(), qPrintable(held("the download and the list")));
    }
};

QTEST_MAIN(LargeRepliesKeepTheWindow)
#include "largereplies_main.moc"
