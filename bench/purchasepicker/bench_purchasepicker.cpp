// The purchase picker over the stand-in's large data set (20,000 products at
// 1x), opened on the vendor with the most products, at 1/4, 1 and 4 times
// its size, each round a fresh process:
// - the reply: from its first byte through the request layer to the
//   vendor's grid drawn (target under 200 ms), with the window's longest stop;
// - a search keystroke and a category chip to the grid painted.
//   bench_purchasepicker [rounds] [--sizes 0.25,1,4]

#include "BenchFigures.h"
#include "BenchRuns.h"
#include "BenchWindow.h"
#include "BenchStandin.h"
#include "DemoStandin.h"
#include "Navigator.h"
#include "PurchaseOrders.h"
#include "ReplyWatch.h"
#include "ScreenLoader.h"
#include "functions/BoxAccess.h"
#include "screens/macOs/invoice_screens/ProductGridModel.h"
#include "screens/macOs/purchase_screens/AddPurchaseItemsActivity.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <memory>
#include <vessa/vessa.h>

namespace {
using BenchFigures::ms;

int oneRound(double size)
{
    BenchRuns::RoundApp app("bench_purchasepicker");
    QTemporaryDir storeHome;
    vessa::Vessa().init(storeHome.path().toStdString());
    DemoStandin standin;
    if (!BenchStandin::startLarge(standin, size, QStringLiteral("1")))
        return 1;
    StandinProcess &server = standin.server;
    const AccountContext &ctx = standin.ctx;
    // The categories are in the main box, as after a dashboard load.
    StandinProcess::Fields f = PurchaseOrders::session(ctx);
    f += {{"action", "1"}, {"type", "0"}};
    const QJsonValue cats = server.post(QStringLiteral("downloadAllData.php"), f).value("catList");
    QObject anchor;
    bool opened = false;
    BoxAccess::open(QStringLiteral("DovrelantBox"), &anchor, [&] { opened = true; }, {});
    (void)QTest::qWaitFor([&] { return opened; }, 5000);
    BoxAccess::put(QStringLiteral("DovrelantBox"), QStringLiteral("catList"), cats);

    const QString vendor = PurchaseOrders::busiestVendor(server, ctx);
    const QString order = PurchaseOrders::create(server, ctx, vendor, QStringLiteral("PO-BENCH"));
    BenchWindow::MainWindow window;

    BenchWindow::ReplyWatch reply(QStringLiteral("customSync/syncvaratiesAll.php"));
    BenchWindow::StopWatch stops;
    auto *screen = new AddPurchaseItemsActivity(ctx, order, vendor);
    std::unique_ptr<BenchWindow::PaintWatch> painted;
    QObject::connect(screen, &AddPurchaseItemsActivity::gridReady,
                     [&] { painted = std::make_unique<BenchWindow::PaintWatch>(screen->grid()->viewport()); });
    QElapsedTimer wait;
    wait.start();
    window.nav.push(screen);
    bool stopping = false;
    while (!(painted && painted->paints > 0 && !screen->loader()->isLoading()) && wait.elapsed() < 60000) {
        if (!stopping && reply.arrived()) {
            stops.start();
            stopping = true;
        }
        QCoreApplication::processEvents();
    }
    const double drawn = reply.sinceFirstByte();
    const double longest = stops.stop();
    std::fprintf(stderr, "%d products, %d of them the vendor's\n", screen->model()->loadedCount(),
                 screen->model()->rowCount());
    BenchRuns::figure("reply's first byte -> grid drawn, ms", drawn);
    BenchRuns::figure("reply's first byte -> grid drawn: longest stop, ms", longest);

    double worstKey = 0;
    for (const QString &text : {QStringLiteral("pi"), QStringLiteral("10")}) {
        screen->searchField()->setText(text.left(1));
        QApplication::processEvents();
        QElapsedTimer k;
        k.start();
        screen->searchField()->setText(text);
        screen->grid()->viewport()->repaint();
        worstKey = std::max(worstKey, ms(k));
    }
    QElapsedTimer c;
    c.start();
    screen->_onTapItem(1);
    screen->grid()->viewport()->repaint();
    BenchRuns::figure("search keystroke -> grid painted, ms", worstKey);
    BenchRuns::figure("category chip -> grid painted, ms", ms(c));
    window.nav.pop();
    QApplication::processEvents();
    return 0;
}
} // namespace

int main(int argc, char **argv)
{
    using On = BenchRuns::Target::On;
    return BenchRuns::main(argc, argv, {0.25, 1, 4},
                           {{QStringLiteral("reply's first byte -> grid drawn, ms"), 200, On::Median},
                            {QStringLiteral("search keystroke -> grid painted, ms"), 50, On::Max}},
                           oneRound);
}
