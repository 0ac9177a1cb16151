// The dashboard load over the stand-in's large data set (20,000 products,
// 5,003 customers, 3,000 open orders at 1x), at 1/4, 1 and 4 times its size,
// each round a fresh process with an empty box, as after a click on the
// account: from the dashboard shown (its first request goes out) to its
// grids shown and painted (target under 400 ms), and the window's longest
// stop meanwhile (target under 50 ms).
//   dashboard_bench [rounds] [--sizes 0.25,1,4]
#include "AppFonts.h"
#include "BenchRuns.h"
#include "BenchWindow.h"
#include "BenchStandin.h"
#include "DemoStandin.h"
#include "Navigator.h"
#include "ScreenLoader.h"
#include "screens/macOs/dashboard/OrderGridView.h"
#include "screens/macOs/dashboard/dashboardHome.h"

#include "vessa/vessa.h"
#include "vessax.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

namespace {
int oneRound(double size)
{
    BenchRuns::RoundApp app("dashboard_bench");
    QTemporaryDir home;
    // As the client starts the store: its file work on the window's thread.
    (void)vessax::VessaX::initVestraAt(home.path(), vessa::Vessa());
    DemoStandin standin;
    if (!BenchStandin::startLarge(standin, size, QStringLiteral("1"), true))
        return 1;
    // The names the dashboard shows in its header.
    AccountContext account = standin.ctx;
    account.accName = QStringLiteral("Dovrelant Cellars");
    account.userName = QStringLiteral("Bench");
    BenchWindow::MainWindow window;
    AppFonts::load(); // the client loads its fonts at start-up, long before an account is chosen

    BenchWindow::StopWatch stops;
    QElapsedTimer clock;
    stops.start();
    clock.start();
    auto *dash = new dashboardHome(account);
    window.nav.replaceStack(dash); // shown: the load, and its first request, start here
    std::unique_ptr<BenchWindow::PaintWatch> painted;
    OrderGridView *grid = nullptr;
    while (clock.elapsed() < 60000) {
        QCoreApplication::processEvents();
        if (!grid && !dash->loadArea()->isLoading())
            if ((grid = dash->findChild<OrderGridView *>()))
                painted = std::make_unique<BenchWindow::PaintWatch>(grid->viewport());
        if (painted && painted->paints > 0)
            break;
    }
    const double total = clock.nsecsElapsed() / 1e6;
    const double longest = stops.stop();
    if (!painted || painted->paints == 0) {
        std::fprintf(stderr, "the dashboard did not load\n");
        return 1;
    }
    std::fprintf(stderr, "%d open orders\n", grid->model()->rowCount());
    BenchRuns::figure("dashboard shown -> grids painted, ms", total);
    BenchRuns::figure("dashboard load: longest stop, ms", longest);
    return 0;
}
} // namespace

int main(int argc, char **argv)
{
    using On = BenchRuns::Target::On;
    return BenchRuns::main(argc, argv, {0.25, 1, 4},
                           {{QStringLiteral("dashboard shown -> grids painted, ms"), 400, On::Median},
                            {QStringLiteral("dashboard load: longest stop, ms"), 50, On::Max}},
                           oneRound);
}
