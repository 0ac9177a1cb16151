// Memory of one session through every section, as a user walks it, over the
// stand-in's large data set: signed in, the dashboard loaded, Add Products
// and the purchase picker with their grids, the customers, the invoices, a
// pick-sheet batch, the weekly report and the map, zoomed in and out by the
// wheel. After each section the process's resident memory (VmRSS) and its
// peak (VmHWM) are read; the targets are a peak under 250 MB over the whole
// session and the window waiting under 50 ms while the invoices home opens.
// Each round is a fresh process. The pick-sheet batch is stopped after 20
// seconds.
//   bench_session [rounds] [--sizes 1,4] [--heap-off-too]
#include "AppFonts.h"
#include "BenchRuns.h"
#include "BenchWindow.h"
#include "BenchStandin.h"
#include "DemoStandin.h"
#include "Navigator.h"
#include "PrintService.h"
#include "PurchaseOrders.h"
#include "ScreenLoader.h"
#include "screens/macOs/attendance_screens/devices/MapPage.h"
#include "screens/macOs/attendance_screens/report/WeeklyReport.h"
#include "screens/macOs/customers_screen/customerHomePage.h"
#include "screens/macOs/dashboard/PickSheetBatch.h"
#include "screens/macOs/dashboard/PickSheetProgressDialog.h"
#include "screens/macOs/dashboard/dashboardHome.h"
#include "screens/macOs/invoice_screens/AddInvoiceItems.h"
#include "screens/macOs/invoice_screens/InvoicesHomePage.h"
#include "screens/macOs/purchase_screens/AddPurchaseItemsActivity.h"
#include "widgets/map/MapView.h"
#include "XProbe.h"

#include "vessa/vessa.h"
#include "vessax.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <malloc.h>

namespace {
// VmRSS and VmHWM of this process, in MB.
std::pair<double, double> memoryMb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    double rss = 0, hwm = 0;
    if (f.open(QIODevice::ReadOnly))
        for (const QByteArray &line : f.readAll().split('\n')) {
            const double kb = line.mid(6).trimmed().split(' ').value(0).toDouble();
            if (line.startsWith("VmRSS:"))
                rss = kb / 1024;
            else if (line.startsWith("VmHWM:"))
                hwm = kb / 1024;
        }
    return {rss, hwm};
}

// The screen's loads are over (every loader of it done) and the window has
// had a moment to paint and to take what the loads brought.
void settle(QWidget *screen, int timeoutMs = 20000)
{
    QElapsedTimer t;
    t.start();
    QTest::qWait(200);
    while (t.elapsed() < timeoutMs) {
        const auto loaders = screen->findChildren<ScreenLoader *>();
        if (std::none_of(loaders.cbegin(), loaders.cend(), [](ScreenLoader *l) { return l->isLoading(); }))
            break;
        QTest::qWait(20);
    }
    if (t.elapsed() >= timeoutMs)
        std::fprintf(stderr, "%s still loading after %d ms\n", screen->metaObject()->className(), timeoutMs);
    QTest::qWait(300);
}

void section(const char *name)
{
    const auto [rss, hwm] = memoryMb();
    static QElapsedTimer since;
    if (!since.isValid())
        since.start();
    const struct mallinfo2 heap = mallinfo2();
    std::fprintf(stderr, "%-28s resident %7.1f MB, peak %7.1f MB (%lld s); heap: %.1f MB in use, %.1f MB free, %.1f MB mapped apart\n",
                 name, rss, hwm, since.elapsed() / 1000, heap.uordblks / 1048576.0, heap.fordblks / 1048576.0,
                 heap.hblkhd / 1048576.0);
    BenchRuns::figure(QByteArray("resident after ").append(name).append(", MB").constData(), rss);
}

int oneRound(double size)
{
    BenchRuns::RoundApp app("bench_session");
    QTemporaryDir home;
    (void)vessax::VessaX::initVestraAt(home.path(), vessa::Vessa());
    AppFonts::load();
    DemoStandin standin;
    if (!BenchStandin::startLarge(standin, size, QStringLiteral("1"), true))
        return 1;
    PrintService::setHandler([](const PrintService::Request &, PrintService::Finished done) { done(false); });
    const AccountContext &ctx = standin.ctx;
    BenchWindow::MainWindow window;
    Navigator &nav = window.nav;
    section("sign-in");

    auto *dash = new dashboardHome(ctx);
    nav.replaceStack(dash);
    settle(dash);
    section("dashboard");

    auto *add = new AddInvoiceItems(ctx, QStringLiteral("1"));
    nav.push(add);
    settle(add);
    nav.pop();
    section("Add Products");

    const QString vendor = PurchaseOrders::busiestVendor(standin.server, ctx);
    const QString order = PurchaseOrders::create(standin.server, ctx, vendor, QStringLiteral("PO-SESSION"));
    auto *picker = new AddPurchaseItemsActivity(ctx, order, vendor);
    nav.push(picker);
    settle(picker);
    nav.pop();
    section("purchase picker");

    auto *customers = new customerHomePage(ctx);
    nav.replaceStack(customers);
    settle(customers);
    section("customers");

    // The home's building and its first turns: the window waits for both.
    BenchWindow::StopWatch watch;
    QElapsedTimer building;
    building.start();
    watch.start();
    auto *invoices = new InvoicesHomePage(ctx);
    nav.replaceStack(invoices);
    const double built = building.nsecsElapsed() / 1e6;
    settle(invoices);
    const double stopped = watch.stop();
    std::fprintf(stderr, "invoices home: built in %.1f ms, longest stop after %.1f ms\n", built, stopped);
    BenchRuns::figure("invoices: longest stop while the home opens, ms", std::max(built, stopped));
    section("invoices");

    auto *sheets = new dashboardHome(ctx);
    nav.replaceStack(sheets);
    settle(sheets);
    bool closed = false;
    if (PickSheetProgressDialog *batch = PickSheetBatch::start(ctx, sheets, [&] { closed = true; })) {
        QPointer<PickSheetProgressDialog> open(batch);
        // A batch of every open order takes minutes against the stand-in: its
        // first 20 seconds show what it holds.
        (void)QTest::qWaitFor([&] { return closed || !open || open->progress() >= 1.0; }, 20000);
        if (open)
            open->close();
        QTest::qWait(300);
    }
    section("pick sheets");

    auto *report = new WeeklyReport(ctx);
    nav.replaceStack(report);
    settle(report);
    section("weekly report");

    auto *map = new MapPage(ctx, MapView::openingCentre);
    nav.push(map);
    settle(map);
    // As a user looks round: zoomed in three levels and out again by the
    // wheel, each level's tiles fetched and shown.
    if (auto *view = map->findChild<MapView *>()) {
        XProbe &x = BenchWindow::probe();
        (void)BenchWindow::waitUntil([&] { return view->missingTiles() == 0; }, 10000);
        const QPoint centre = view->mapToGlobal(view->rect().center());
        for (int step : {1, 1, 1, -1, -1, -1}) {
            x.wheel(centre, step);
            QTest::qWait(50);
            (void)BenchWindow::waitUntil([&] { return view->missingTiles() == 0; }, 10000);
            (void)x.lastFrame(XProbe::now(), BenchWindow::quietMs, 5000);
        }
    } else {
        std::fprintf(stderr, "the map page shows no map\n");
    }
    nav.pop();
    section("map");
    const auto [rss, hwm] = memoryMb();
    BenchRuns::figure("peak of the session, MB", hwm);
    return 0;
}
} // namespace

int main(int argc, char **argv)
{
    return BenchRuns::main(argc, argv, {1},
                           {{QStringLiteral("peak of the session, MB"), 250, BenchRuns::Target::On::Max},
                            {QStringLiteral("resident after map, MB"), 250, BenchRuns::Target::On::Max},
                            {QStringLiteral("invoices: longest stop while the home opens, ms"), 50,
                             BenchRuns::Target::On::Max}},
                           oneRound);
}
