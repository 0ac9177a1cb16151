// Runs every registered fault row under every fault kind (FaultRow.h says
// how rows are written). `--shard i/n` runs every n-th case from the i-th, so
// ctest runs the cases in several processes side by side; `--cases REGEX`
// only the cases whose "row | kind" name matches.
#include "FaultRow.h"

#include "BottomBar.h"
#include "DebugLog.h"
#include "DemoStandin.h"
#include "AppServices.h"
#include "Navigator.h"
#include "OverlayDialog.h"
#include "PrefKeys.h"
#include "Preferences.h"
#include "PrintService.h"
#include "TinyHttpServer.h"
#include "Toast.h"
#include "WindowSettle.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include "vessa/vessa.h"

#include <cstdio>

namespace {

using Options = QMap<QString, QString>;

// Short enough to keep the run quick, long enough for the other requests of
// a loader on a busy machine.
constexpr int shortDataTimeoutMs = 1000;
// A turn of the event loop longer than this is a blocked window.
constexpr int longestTurnMs = 2000;

// The longest time between two ticks of a fast timer: how long the window's
// thread was away. The time the thread stood ready while other programs had
// the processors is left out, so a busy machine does not pass for a blocked
// window.
class TurnWatch : public QObject
{
public:
    TurnWatch()
    {
        m_clock.start();
        m_queued = queuedNs();
        m_timer.setInterval(20);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            const qint64 queued = queuedNs();
            const qint64 away = m_clock.restart() - (queued - m_queued) / 1000000;
            m_queued = queued;
            m_longest = qMax(m_longest, away);
        });
        m_timer.start();
    }
    qint64 longestMs() const { return m_longest; }

private:
    // Nanoseconds this thread has waited for a processor, from the kernel's
    // scheduler statistics (0 where there are none).
    static qint64 queuedNs()
    {
        std::FILE *f = std::fopen("/proc/thread-self/schedstat", "r");
        if (!f)
            return 0;
        long long running = 0, waiting = 0;
        const bool read = std::fscanf(f, "%lld %lld", &running, &waiting) == 2;
        std::fclose(f);
        return read ? waiting : 0;
    }

    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_queued = 0;
    qint64 m_longest = 0;
};

// The client's reply limits, set low for the run so an oversize reply stays
// small (the demo's biggest list is a few MB).
void lowerReplyLimits(AppSettings &s)
{
    s.replyLimitBytes = 2LL << 20;
    s.bigReplyLimitBytes = 32LL << 20;
}

} // namespace

class FaultHarness : public QObject
{
    Q_OBJECT

public:
    FaultHarness(int shard, int shards, QRegularExpression cases)
        : m_shard(shard), m_shards(shards), m_cases(std::move(cases))
    {
    }

private slots:
    void initTestCase();
    void cleanup();
    void everyRequestUnderEveryFault_data();
    void everyRequestUnderEveryFault();

private:
    Options faultFor(FaultKind kind, const FaultRun &run) const;
    qint64 replyLimit(bool big) const;

    int m_shard, m_shards;
    QRegularExpression m_cases;
    QTemporaryDir m_storeHome;
    DemoStandin m_demo;
    TinyHttpServer m_elsewhere; // the other host a redirect points to
    QWidget m_window;
    Navigator *m_nav = nullptr;
};

void FaultHarness::initTestCase()
{
    vessa::Vessa().init(m_storeHome.path().toStdString());
    QVERIFY(m_demo.start({QStringLiteral("--demo")}, QStringLiteral("1")));
    QVERIFY(m_demo.downloadReferenceData());
    lowerReplyLimits(services().settings());
    // The log is read back by the checks, not printed; the token is one of
    // its secrets, as after the program's own sign-in.
    DebugLog::setSink([](const QString &) {});
    DebugLog::addSecret(m_demo.ctx.token);
    // No print dialog: what would be printed is kept for the checks.
    PrintService::setHandler([](const PrintService::Request &r, PrintService::Finished done) {
        FaultBench::printed().append(r.bytes(r.pageSize));
        done(true);
    });
    auto *layout = new QVBoxLayout(&m_window);
    layout->setContentsMargins(0, 0, 0, 0);
    m_nav = new Navigator(&m_window);
    Navigator::setMain(m_nav);
    layout->addWidget(m_nav);
    m_window.resize(1280, 800);
    m_window.show();
}

void FaultHarness::cleanup()
{
    services().settings().dataTimeoutMs = AppSettings().dataTimeoutMs;
    // A sign-in row stores this machine's identifier; every other request
    // goes out as the device the demo user signed in on.
    services().preferences().setString(PrefKeys::userUDID, QStringLiteral("test-udid"));
    qDeleteAll(m_window.findChildren<Toast *>());
    if (BottomBar *bar = BottomBar::current(&m_window))
        delete bar;
    for (OverlayDialog *d : m_nav->dialogs())
        d->reject();
    m_nav->replaceStack(new QWidget);
    QTest::qWait(20);
}

void FaultHarness::everyRequestUnderEveryFault_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("kind");
    int index = 0;
    for (int row = 0; row < FaultRows::all().size(); ++row) {
        for (FaultKind kind : FaultKinds::all) {
            const QString name = FaultRows::all().at(row).name + " | " + FaultKinds::name(kind);
            if (index++ % m_shards != m_shard - 1 || !m_cases.match(name).hasMatch())
                continue;
            QTest::addRow("%s", qPrintable(name)) << row << int(kind);
        }
    }
}

qint64 FaultHarness::replyLimit(bool big) const
{
    const AppSettings &s = services().settings();
    return big ? s.bigReplyLimitBytes : s.replyLimitBytes;
}

Options FaultHarness::faultFor(FaultKind kind, const FaultRun &run) const
{
    if (run.faults.contains(kind))
        return run.faults.value(kind);
    switch (kind) {
    case FaultKind::Http500:
        return {{"status", "500"}};
    case FaultKind::StatusFalse:
        return {{"body", R"({"status":false,"message":"Refused by the server"})"}};
    case FaultKind::NotJson:
        return {{"body", "<html><body>Service Unavailable</body></html>"}, {"contentType", "text/html"}};
    case FaultKind::WrongType:
        return {{"setKey", "status"}, {"value", "\"true\""}};
    case FaultKind::Timeout:
        return {{"hang", "1"}};
    case FaultKind::Reset:
        return {{"reset", "1"}};
    case FaultKind::Redirect:
        return {{"redirect", m_elsewhere.root() + "API/VESTRA/KORBE/API/elsewhere.php"}};
    case FaultKind::InvalidUtf8:
        if (!run.utf8After.isEmpty())
            return {{"insertBase64", QByteArray("\xff").toBase64()}, {"after", QString::fromUtf8(run.utf8After)}};
        // A member of its own at the front of the reply's object.
        return {{"insertBase64", QByteArray("\"note\":\"caf\xe9\",").toBase64()}, {"after", "{"}};
    case FaultKind::Oversize:
        return {{"oversizeBytes", QString::number(replyLimit(run.bigReply) + (1 << 20))}};
    }
    return {};
}

void FaultHarness::everyRequestUnderEveryFault()
{
    QFETCH(int, row);
    QFETCH(int, kind);
    const FaultRow &r = FaultRows::all().at(row);
    const auto k = FaultKind(kind);
    StandinProcess &server = m_demo.server;
    QVERIFY(server.reset());
    m_elsewhere.requests.clear();
    DebugLog::clearRecent();

    FaultBench bench{*m_nav, server, m_demo.ctx};
    const std::optional<FaultRun> run = r.setup(bench);
    QVERIFY2(run, "the row's screen could not be opened without a fault");
    Options fault = faultFor(k, *run);
    if (run->onlyOnce)
        fault.insert("once", "1");
    if (!fault.contains("setKey"))
        fault.insert(run->replyEdit);
    QVERIFY(server.setFault(r.script, fault));
    if (k == FaultKind::Timeout)
        services().settings().dataTimeoutMs = shortDataTimeoutMs;
    const qsizetype before = server.requests(r.script).size();

    TurnWatch turns;
    run->act();
    QVERIFY2(QTest::qWaitFor([&] { return server.requests(r.script).size() > before; }, 10000),
             "the action never posted its request");
    bool ended = true;
    if (k == FaultKind::Timeout && run->noTimeout)
        QTest::qWait(shortDataTimeoutMs + 500); // still waiting, as the Part says
    else if (run->done)
        ended = QTest::qWaitFor(run->done, 20000);
    else
        ended = WindowSettle::settle(&m_window, 20000, true);
    const qint64 longest = turns.longestMs();
    services().settings().dataTimeoutMs = AppSettings().dataTimeoutMs;

    QStringList problems;
    if (!ended)
        problems << "the action did not end";
    else if (const QString why = run->check(k); !why.isEmpty())
        problems << why;
    if (longest >= longestTurnMs)
        problems << QStringLiteral("the window stood still for %1 ms").arg(longest);
    if (k == FaultKind::Redirect && !m_elsewhere.requests.isEmpty())
        problems << "the client sent the request to the host the redirect named";
    if (k == FaultKind::Reset && run->posts > 0) {
        const qsizetype posts = server.requests(r.script).size() - before;
        if (posts > run->posts)
            problems << QStringLiteral("one action posted %1 times").arg(posts);
    }
    for (const QString &line : DebugLog::recentLines())
        if (line.contains(m_demo.ctx.token))
            problems << "the sign-in token reached the debug log";
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join("; ")));
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QStringList args = app.arguments();
    int shard = 1, shards = 1;
    const qsizetype at = args.indexOf(QStringLiteral("--shard"));
    if (at > 0 && at + 1 < args.size()) {
        const QStringList parts = args.at(at + 1).split(u'/');
        shard = parts.value(0).toInt();
        shards = parts.value(1).toInt();
        args.remove(at, 2);
    }
    QRegularExpression cases(QStringLiteral("."));
    const qsizetype only = args.indexOf(QStringLiteral("--cases"));
    if (only > 0 && only + 1 < args.size()) {
        cases.setPattern(args.at(only + 1));
        args.remove(only, 2);
    }
    if (shards < 1 || shard < 1 || shard > shards || !cases.isValid()) {
        std::fprintf(stderr, "usage: dovfaults [--shard i/n] [--cases REGEX] [QtTest options]\n");
        return 2;
    }
    FaultHarness harness(shard, shards, cases);
    return QTest::qExec(&harness, args);
}

#include "FaultHarness.moc"
