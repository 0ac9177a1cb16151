// Dashboard load with the stand-in's large data set (20,000 products, 5,000
// customers, thousands of open orders): time from the first request to the
// grids shown, and the longest stretch the event loop was blocked meanwhile.
// Run: QT_QPA_PLATFORM=offscreen build/bench/dashboard/dashboard_bench [rounds]
#include "HeapTuning.h"
#include "Navigator.h"
#include "ScreenLoader.h"
#include "DemoStandin.h"
#include "screens/macOs/dashboard/OrderGridView.h"
#include "screens/macOs/dashboard/dashboardHome.h"

#include "vessa.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdio>

int main(int argc, char **argv)
{
    HeapTuning::preferHugePages(); // as the client does
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    QTemporaryDir home;
    vessa::Vessa().init(home.path().toStdString());
    DemoStandin standin;
    if (!standin.start({QStringLiteral("--demo"), QStringLiteral("--large")}, QStringLiteral("1"))) {
        std::fprintf(stderr, "stand-in did not start or did not sign the demo user in\n");
        return 1;
    }
    StandinProcess &server = standin.server;
    // The names the dashboard shows in its header.
    AccountContext account = standin.ctx;
    account.accName = QStringLiteral("Dovrelant Cellars");
    account.userName = QStringLiteral("Bench");

    {
        QElapsedTimer raw;
        raw.start();
        const auto r = server.postRaw(server.apiBase() + QStringLiteral("downloadAllData.php"),
                                      {{"userNum", account.userNum}, {"accNum", "1001"}, {"token", account.token}, {"action", "1"},
                                       {"udid", "test-udid"}, {"type", "0"}});
        std::printf("server alone: downloadAllData.php answers %lld bytes in %lld ms\n",
                    static_cast<long long>(r.body.size()), static_cast<long long>(raw.elapsed()));
    }

    Navigator nav;
    nav.resize(1920, 1080);
    nav.show();

    double worstTotal = 0, worstBlock = 0, sumTotal = 0;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer clock;
        QElapsedTimer sinceTick;
        qint64 longestBlock = 0;
        QTimer ticker;
        ticker.setInterval(2);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            longestBlock = std::max(longestBlock, sinceTick.elapsed());
            sinceTick.restart();
        });
        sinceTick.start();
        ticker.start();
        clock.start();
        auto *dash = new dashboardHome(account);
        nav.replaceStack(dash); // shown: the load, and its first request, start here
        const bool done = QTest::qWaitFor(
            [&] { return !dash->loadArea()->isLoading() && dash->findChild<OrderGridView *>() &&
                         dash->findChild<OrderGridView *>()->isVisible(); },
            60000);
        QCoreApplication::processEvents(); // the first paint of the grids
        const double total = clock.nsecsElapsed() / 1e6;
        longestBlock = std::max(longestBlock, sinceTick.elapsed());
        ticker.stop();
        if (!done) {
            std::fprintf(stderr, "round %d: the dashboard did not load\n", round + 1);
            return 1;
        }
        std::printf("round %d: load %.0f ms, longest block %lld ms, %d open orders\n", round + 1, total,
                    static_cast<long long>(longestBlock), dash->findChild<OrderGridView *>()->model()->rowCount());
        worstTotal = std::max(worstTotal, total);
        worstBlock = std::max(worstBlock, double(longestBlock));
        sumTotal += total;
    }
    std::printf("dashboard load over %d rounds: mean %.0f ms, worst %.0f ms (target < 1500); longest block %.0f ms "
                "(target < 200)\n",
                rounds, sumTotal / rounds, worstTotal, worstBlock);
    return worstTotal < 1500 && worstBlock < 200 ? 0 : 2;
}
