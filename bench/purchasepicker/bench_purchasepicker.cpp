// The purchase picker over the stand-in's large data set (20,000 products at
// 1x), opened on the vendor with the most products, at 1/4, 1 and 4 times
// its size, each round a fresh process and a fresh stand-in, input sent and
// frames read through the X server:
// - the opening: from the click to the last frame of the vendor's grid, the
//   stand-in's answer included, and from the reply's first byte (target
//   under 200 ms), with the window's longest stop from that byte on;
// - search keystrokes and a category chip, each to the last frame it caused.
//   bench_purchasepicker [rounds] [--sizes 0.25,1,4]

#include "BenchFigures.h"
#include "BenchRuns.h"
#include "BenchWindow.h"
#include "XProbe.h"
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
#include <QPointer>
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

    XProbe &x = BenchWindow::probe();
    BenchWindow::ReplyWatch reply(QStringLiteral("customSync/syncvaratiesAll.php"));
    BenchWindow::StopWatch stops;
    QPointer<AddPurchaseItemsActivity> screen;
    const qint64 clicked = BenchWindow::openByClick(window.nav, [&] {
        screen = new AddPurchaseItemsActivity(ctx, order, vendor);
        return screen.data();
    });
    bool stopping = false;
    const qint64 last = clicked < 0 ? -1 : x.lastFrame(clicked, BenchWindow::quietMs, 60000, [&] {
        if (!stopping && reply.arrived()) {
            stops.start();
            stopping = true;
        }
        return screen && screen->grid() && !screen->loader()->isLoading();
    });
    const double longest = stops.stop();
    // The stand-in's own time left out: from the reply's first byte.
    const double fromFirstByte = reply.arrived() ? reply.sinceFirstByte() - XProbe::ms(last, XProbe::now()) : -1;
    if (last < 0 || !screen) {
        std::fprintf(stderr, "the purchase picker did not open\n");
        return 1;
    }
    std::fprintf(stderr, "%d products, %d of them the vendor's\n", screen->model()->loadedCount(),
                 screen->model()->rowCount());
    BenchRuns::figure("click -> last frame of the grid, ms", XProbe::ms(clicked, last));
    BenchRuns::figure("reply's first byte -> last frame of the grid, ms", fromFirstByte);
    BenchRuns::figure("reply's first byte -> last frame: longest stop, ms", longest);

    BenchWindow::Typing typing;
    for (const char *word : {"pi", "10"})
        typing.word(screen->searchField(), screen->grid(), word);
    ChipRow *chips = screen->chips();
    double chip = -1;
    if (chips && chips->count() > 1) {
        const qint64 tapped = x.click(chips->viewport()->mapToGlobal(chips->chipRect(1).center()));
        chip = XProbe::ms(tapped, x.lastFrame(tapped, BenchWindow::quietMs, 5000));
    }
    BenchRuns::figure("search keystroke -> last frame: worst, ms", typing.worst());
    BenchRuns::figure("category chip -> last frame, ms", chip);
    window.nav.pop();
    QApplication::processEvents();
    return 0;
}
} // namespace

int main(int argc, char **argv)
{
    using On = BenchRuns::Target::On;
    return BenchRuns::main(argc, argv, {0.25, 1, 4},
                           {{QStringLiteral("reply's first byte -> last frame of the grid, ms"), 200, On::Median},
                            {QStringLiteral("search keystroke -> last frame: worst, ms"), 50, On::Max}},
                           oneRound);
}
