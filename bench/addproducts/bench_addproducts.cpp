// Add Products over the stand-in's large data set (20,000 products at 1x),
// at 1/4, 1 and 4 times its size, each round a fresh process and a fresh
// stand-in, input sent and frames read through the X server:
// - the opening: from the click to the last frame of the grid, the
//   stand-in's answers included, and from the product reply's first byte
//   (target under 200 ms);
// - the keystrokes: every key typed into the search field, as a user types,
//   to the last frame it caused (target: every one under 16 ms).
//   bench_addproducts [rounds] [--sizes 0.25,1,4] [--heap-off-too]

#include "ApiReply.h"
#include "BenchFigures.h"
#include "BenchRuns.h"
#include "BenchWindow.h"
#include "ReplyWatch.h"
#include "XProbe.h"
#include "BenchStandin.h"
#include "DemoStandin.h"
#include "Navigator.h"
#include "ScreenLoader.h"
#include "screens/macOs/invoice_screens/AddInvoiceItems.h"
#include "screens/macOs/invoice_screens/ProductGridModel.h"

#include <QApplication>
#include <QPointer>
#include <cstdlib>
#include <memory>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>
#include <cstdio>

namespace {
using BenchFigures::ms;

// The process's resident memory, in MB.
double residentMb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    return 0;
}

// Add Products as the user waits for it: from the click that opens it
// (through the X server) through the stand-in's answer, the request layer,
// the reading of the list, the model and the invoice's status request that
// follows, to the last frame; with the window's longest stop from the
// reply's first byte on.
void openToGrid(const AccountContext &ctx, Navigator &nav)
{
    XProbe &x = BenchWindow::probe();
    BenchWindow::ReplyWatch reply(QStringLiteral("customSync/syncvaratiesAll.php"));
    BenchWindow::StopWatch stops;
    QPointer<AddInvoiceItems> screen;
    bool stopping = false;
    const qint64 clicked = BenchWindow::openByClick(nav, [&] {
        screen = new AddInvoiceItems(ctx, QStringLiteral("1"));
        return screen.data();
    });
    if (clicked < 0) {
        std::fprintf(stderr, "the launcher did not show\n");
        std::exit(1);
    }
    const qint64 last = x.lastFrame(clicked, BenchWindow::quietMs, 60000, [&] {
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
        std::fprintf(stderr, "Add Products did not open\n");
        std::exit(1);
    }
    std::fprintf(stderr, "%d products\n", screen->model()->loadedCount());
    BenchRuns::figure("click -> last frame of the grid, ms", XProbe::ms(clicked, last));
    BenchRuns::figure("reply's first byte -> last frame of the grid, ms", fromFirstByte);
    BenchRuns::figure("reply's first byte -> last frame: longest stop, ms", longest);
    BenchRuns::figure("resident memory with the grid open, MB", residentMb());
    nav.pop();
    QApplication::processEvents();
}

// Keys typed into the search field of an open Add Products, each to the
// last frame it caused: words by name a letter at a time and taken back,
// and a fast code.
void keystrokes(const AccountContext &ctx, Navigator &nav)
{
    auto *screen = new AddInvoiceItems(ctx, QStringLiteral("1"));
    nav.push(screen);
    (void)BenchWindow::waitUntil([&] { return screen->grid() && !screen->loader()->isLoading(); }, 60000);
    (void)BenchWindow::probe().lastFrame(XProbe::now(), 300, 10000); // pictures and all
    QWidget *field = screen->searchField();
    QAbstractItemView *view = screen->grid();
    field->setFocus();
    BenchWindow::Typing typing;
    for (const char *word : {"merlot", "pinot", "sauvignon", "123", "45"})
        typing.word(field, view, word);
    std::fprintf(stderr, "%lld keystrokes\n", qlonglong(typing.ms.size()));
    BenchRuns::figure("keystroke -> last frame: worst, ms", typing.worst());
    BenchRuns::figure("keystroke -> last frame: median, ms", BenchRuns::median(typing.ms));
    BenchRuns::figure("keystrokes of 16 ms or more, %", typing.over(16));
    nav.pop();
    QApplication::processEvents();
}

int oneRound(double size)
{
    BenchRuns::RoundApp app("bench_addproducts");
    DemoStandin standin;
    if (!BenchStandin::startLarge(standin, size, QStringLiteral("3")))
        return 1;
    BenchWindow::MainWindow window;
    openToGrid(standin.ctx, window.nav);
    keystrokes(standin.ctx, window.nav);
    return 0;
}
} // namespace

int main(int argc, char **argv)
{
    using On = BenchRuns::Target::On;
    return BenchRuns::main(argc, argv, {0.25, 1, 4},
                           {{QStringLiteral("reply's first byte -> last frame of the grid, ms"), 200, On::Median},
                             {QStringLiteral("keystroke -> last frame: worst, ms"), 16, On::Max}},
                           oneRound);
}
