// Add Products over the stand-in's large data set (20,000 products at 1x),
// at 1/4, 1 and 4 times its size, each round a fresh process:
// - the reply: from its first byte to the grid drawn (target under 200 ms);
// - the keystrokes: every key typed into the search field, as a user types,
//   until the window has painted the grid it gives (target: every one under
//   16 ms).
//   bench_addproducts [rounds] [--sizes 0.25,1,4]

#include "ApiReply.h"
#include "BenchFigures.h"
#include "BenchRuns.h"
#include "BenchWindow.h"
#include "ReplyWatch.h"
#include "BenchStandin.h"
#include "DemoStandin.h"
#include "Navigator.h"
#include "ScreenLoader.h"
#include "screens/macOs/invoice_screens/AddInvoiceItems.h"
#include "screens/macOs/invoice_screens/ProductGridModel.h"

#include <QApplication>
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

// The products' reply as the user waits for it: from its first byte through
// the request layer, the reading of the list and the model, to the grid
// drawn and flushed; with the window's longest stop meanwhile.
void replyToGrid(const AccountContext &ctx, Navigator &nav)
{
    BenchWindow::ReplyWatch reply(QStringLiteral("customSync/syncvaratiesAll.php"));
    BenchWindow::StopWatch stops;
    auto *screen = new AddInvoiceItems(ctx, QStringLiteral("1"));
    std::unique_ptr<BenchWindow::PaintWatch> painted;
    QObject::connect(screen, &AddInvoiceItems::gridReady,
                     [&] { painted = std::make_unique<BenchWindow::PaintWatch>(screen->grid()->viewport()); });
    QElapsedTimer wait;
    wait.start();
    nav.push(screen);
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
    std::fprintf(stderr, "%d products\n", screen->model()->loadedCount());
    BenchRuns::figure("reply's first byte -> grid drawn, ms", drawn);
    BenchRuns::figure("reply's first byte -> grid drawn: longest stop, ms", longest);
    BenchRuns::figure("resident memory with the grid open, MB", residentMb());
    nav.pop();
    QApplication::processEvents();
}

// Keys typed into the search field of an open Add Products, each until the
// window has painted it: words by name a letter at a time and taken back,
// and a fast code.
void keystrokes(const AccountContext &ctx, Navigator &nav)
{
    auto *screen = new AddInvoiceItems(ctx, QStringLiteral("1"));
    nav.push(screen);
    (void)QTest::qWaitFor([&] { return screen->grid() && !screen->loader()->isLoading(); }, 60000);
    BenchWindow::PaintWatch painted(screen->grid()->viewport());
    (void)QTest::qWaitFor([&] { return painted.paints > 0; }, 10000);
    QWidget *field = screen->searchField();
    QAbstractItemView *view = screen->grid();
    field->setFocus();
    QList<double> keys;
    for (const char *word : {"merlot", "pinot", "sauvignon", "123", "45"}) {
        for (const char *c = word; *c; ++c)
            keys.append(BenchWindow::keystroke(field, view, *c));
        for (const char *c = word; *c; ++c)
            keys.append(BenchWindow::keystroke(field, view, 0, Qt::Key_Backspace));
    }
    const double over = 100.0 * std::count_if(keys.cbegin(), keys.cend(), [](double v) { return v >= 16; }) / keys.size();
    std::fprintf(stderr, "%lld keystrokes\n", qlonglong(keys.size()));
    BenchRuns::figure("keystroke -> window painted: worst, ms", *std::max_element(keys.cbegin(), keys.cend()));
    BenchRuns::figure("keystroke -> window painted: median, ms", BenchRuns::median(keys));
    BenchRuns::figure("keystrokes of 16 ms or more, %", over);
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
    replyToGrid(standin.ctx, window.nav);
    keystrokes(standin.ctx, window.nav);
    return 0;
}
} // namespace

int main(int argc, char **argv)
{
    using On = BenchRuns::Target::On;
    return BenchRuns::main(argc, argv, {0.25, 1, 4},
                           {{QStringLiteral("reply's first byte -> grid drawn, ms"), 200, On::Median},
                             {QStringLiteral("keystroke -> window painted: worst, ms"), 16, On::Max}},
                           oneRound);
}
