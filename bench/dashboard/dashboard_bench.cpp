// The dashboard as a user opens it, over the stand-in's large data set
// (20,000 products, 5,003 customers, 3,000 open orders at 1x), at 1/4, 1 and
// 4 times its size, each round a fresh process with an empty box and a fresh
// stand-in that has only signed the user in and listed the accounts: from
// the click on the account's card (sent through the X server) to the last
// frame the load draws (target under 400 ms), and the window's longest stop
// meanwhile (target under 50 ms). Then a refresh, from its click the same
// way.
//   dashboard_bench [rounds] [--sizes 0.25,1,4] [--heap-off-too]
// BENCH_TRACE=1 prints when each request went out and ended.
#include "AppFonts.h"
#include "AppServices.h"
#include "BenchRuns.h"
#include "BenchStandin.h"
#include "BenchWindow.h"
#include "DemoStandin.h"
#include "HttpClient.h"
#include "Navigator.h"
#include "PrefKeys.h"
#include "Preferences.h"
#include "ScreenLoader.h"
#include "XProbe.h"
#include "screens/macOs/dashboard/OrderGridView.h"
#include "screens/macOs/dashboard/dashboardHome.h"
#include "screens/macOs/extra_screens/AccountList.h"
#include "screens/macOs/extra_screens/AccountSelector.h"

#include "vessa/vessa.h"
#include "vessax.h"

#include <QApplication>
#include <QChildEvent>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <cstdio>

namespace {
// When each request went out and when its reply ended, from `since`.
class RequestTrace : public QObject
{
public:
    explicit RequestTrace(qint64 since) : m_since(since)
    {
        m_manager = services().http().manager();
        m_manager->installEventFilter(this);
        connect(m_manager, &QNetworkAccessManager::finished, this, [this](QNetworkReply *reply) {
            std::fprintf(stderr, "  %-36s ended at %7.1f ms\n", qPrintable(reply->url().path().section(u'/', -2)),
                         XProbe::ms(m_since, XProbe::now()));
        });
    }
    ~RequestTrace() override
    {
        if (m_manager)
            m_manager->removeEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_manager && event->type() == QEvent::ChildAdded) {
            const qint64 at = XProbe::now();
            QPointer<QObject> child = static_cast<QChildEvent *>(event)->child();
            QTimer::singleShot(0, this, [this, child, at] {
                if (auto *reply = qobject_cast<QNetworkReply *>(child.data()))
                    std::fprintf(stderr, "  %-36s sent at  %7.1f ms\n",
                                 qPrintable(reply->url().path().section(u'/', -2)), XProbe::ms(m_since, at));
            });
        }
        return false;
    }

private:
    qint64 m_since;
    QPointer<QNetworkAccessManager> m_manager;
};

// The dashboard on the window's stack, loaded, its grid in place.
bool loaded(Navigator &nav)
{
    auto *dash = qobject_cast<dashboardHome *>(nav.current());
    return dash && !dash->loadArea()->isLoading() && dash->findChild<OrderGridView *>();
}

// From `input` to the last frame of the dashboard's load it starts.
struct Load
{
    double ms = -1, longestStop = 0;
};
Load timeLoad(Navigator &nav, const std::function<qint64()> &input)
{
    XProbe &x = BenchWindow::probe();
    BenchWindow::StopWatch stops;
    stops.start();
    const qint64 sent = input();
    std::unique_ptr<RequestTrace> trace;
    if (qEnvironmentVariableIsSet("BENCH_TRACE"))
        trace = std::make_unique<RequestTrace>(sent);
    // A load is never done before its input has been handled: the stack
    // still shows the last one until then.
    QPointer<QWidget> before = nav.current();
    const qint64 last = x.lastFrame(sent, BenchWindow::quietMs, 60000,
                                    [&] { return nav.current() != before && loaded(nav); });
    Load load;
    load.longestStop = stops.stop();
    load.ms = XProbe::ms(sent, last);
    return load;
}

int oneRound(double size)
{
    BenchRuns::RoundApp app("dashboard_bench");
    QTemporaryDir home;
    (void)vessax::VessaX::initVestraAt(home.path(), vessa::Vessa());
    AppFonts::load(); // as the client does at start-up
    DemoStandin standin;
    if (!BenchStandin::startLarge(standin, size, QStringLiteral("1"), true))
        return 1;
    // Signed in, as the account selector finds it.
    Preferences &prefs = services().preferences();
    prefs.setString(PrefKeys::userNum, standin.ctx.userNum);
    prefs.setString(PrefKeys::token, standin.ctx.token);
    prefs.setString(PrefKeys::userName, QStringLiteral("Bench"));
    BenchWindow::MainWindow window;
    XProbe &x = BenchWindow::probe();

    window.nav.replaceStack(new AccountSelector);
    AccountList *accounts = nullptr;
    (void)BenchWindow::waitUntil([&] {
        accounts = window.nav.findChild<AccountList *>();
        return accounts && accounts->count() > 0;
    }, 30000);
    if (!accounts) {
        std::fprintf(stderr, "the account selector listed no account\n");
        return 1;
    }
    int row = 0;
    while (row < accounts->count() && accounts->account(row).value(QStringLiteral("accNum")).toVariant().toString() != standin.ctx.accNum)
        ++row;
    if (row == accounts->count()) {
        std::fprintf(stderr, "account %s is not listed\n", qPrintable(standin.ctx.accNum));
        return 1;
    }
    (void)x.lastFrame(XProbe::now(), BenchWindow::quietMs, 10000); // the list as the user sees it
    const QPoint card = accounts->viewport()->mapToGlobal(accounts->cardRect(row).center());

    const Load opened = timeLoad(window.nav, [&] { return x.click(card); });
    if (opened.ms < 0 || !loaded(window.nav)) {
        std::fprintf(stderr, "the dashboard did not load\n");
        return 1;
    }
    auto *dash = qobject_cast<dashboardHome *>(window.nav.current());
    std::fprintf(stderr, "%d open orders\n", dash->findChild<OrderGridView *>()->model()->rowCount());
    BenchRuns::figure("dashboard: click -> last frame, ms", opened.ms);
    BenchRuns::figure("dashboard: longest stop meanwhile, ms", opened.longestStop);

    // The refresh button: the same load again, over a box that has it all.
    auto *refresh = dash->findChild<QToolButton *>(QStringLiteral("refreshButton"));
    if (refresh) {
        const QPoint at = refresh->mapToGlobal(refresh->rect().center());
        // The button reloads in place: done once the load area has loaded anew.
        BenchWindow::StopWatch stops;
        stops.start();
        bool started = false;
        const auto watching = QObject::connect(refresh, &QToolButton::clicked, [&] { started = true; });
        const qint64 sent = x.click(at);
        const qint64 last = x.lastFrame(sent, BenchWindow::quietMs, 60000,
                                        [&] { return started && loaded(window.nav); });
        QObject::disconnect(watching);
        BenchRuns::figure("dashboard: refresh click -> last frame, ms", XProbe::ms(sent, last));
        BenchRuns::figure("dashboard: refresh's longest stop, ms", stops.stop());
    }
    return 0;
}
} // namespace

int main(int argc, char **argv)
{
    using On = BenchRuns::Target::On;
    return BenchRuns::main(argc, argv, {0.25, 1, 4},
                           {{QStringLiteral("dashboard: click -> last frame, ms"), 400, On::Median},
                            {QStringLiteral("dashboard: longest stop meanwhile, ms"), 50, On::Max},
                            {QStringLiteral("dashboard: refresh click -> last frame, ms"), 400, On::Median}},
                           oneRound);
}
