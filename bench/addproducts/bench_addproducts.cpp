// Add Products over the stand-in's large data set (20,000 products): the
// time from the product reply to a usable grid (target under 500 ms) and
// from one search keystroke to the repainted grid (target under 50 ms).
// Each figure is the worst of ten runs.

#include "ApiReply.h"
#include "BenchFigures.h"
#include "DemoStandin.h"
#include "HeapTuning.h"
#include "Navigator.h"
#include "ScreenLoader.h"
#include "screens/macOs/invoice_screens/AddInvoiceItems.h"
#include "screens/macOs/invoice_screens/ProductGridModel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>
#include <cstdio>

namespace {
constexpr int runs = 10;

using BenchFigures::ms;
using BenchFigures::report;
} // namespace

int main(int argc, char **argv)
{
    HeapTuning::preferHugePages(); // as the client does
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    DemoStandin standin;
    if (!standin.start({QStringLiteral("--large")}, QStringLiteral("3"))) {
        std::fprintf(stderr, "stand-in did not start or did not sign the demo user in\n");
        return 1;
    }
    StandinProcess &server = standin.server;
    const AccountContext &ctx = standin.ctx;
    const StandinProcess::Fields session = {{"userNum", ctx.userNum}, {"accNum", ctx.accNum}, {"token", ctx.token},
                                            {"udid", "test-udid"}};
    const auto raw = server.postRaw(server.apiBase() + QStringLiteral("customSync/syncvaratiesAll.php"), session);

    Navigator nav;
    Navigator::setMain(&nav);
    nav.resize(1920, 1080);
    nav.show();

    double worstDecode = 0, worstBuild = 0, worstOpen = 0, worstKey = 0;
    int products = 0;
    for (int run = 0; run < runs; ++run) {
        // The reply as the client reads it: decode and fill the model.
        HttpResult http;
        http.status = raw.status;
        http.body = raw.body;
        QElapsedTimer d;
        d.start();
        const ApiReply reply = ApiReply::from(QStringLiteral("customSync/syncvaratiesAll.php"), http);
        const double parsed = ms(d);
        ProductGridModel model;
        model.setProducts(reply.json.value(QStringLiteral("varatiesData")).toArray());
        const double modelMs = ms(d) - parsed;
        worstDecode = std::max(worstDecode, ms(d));
        if (run == 0) {
            QElapsedTimer b;
            b.start();
            const auto bare = QJsonDocument::fromJson(raw.body);
            std::printf("  of which JSON parse %.1f ms (the bare bytes alone %.1f ms), model %.1f ms\n", parsed, ms(b),
                        modelMs);
            (void)bare;
        }
        products = model.rowCount();

        // The screen: from the products being in to the painted grid.
        QElapsedTimer open;
        open.start();
        auto *screen = new AddInvoiceItems(ctx, QStringLiteral("1"));
        QElapsedTimer build;
        QObject::connect(screen, &AddInvoiceItems::productsArrived, [&] { build.start(); });
        nav.push(screen);
        (void)QTest::qWaitFor([&] { return screen->grid() && !screen->loader()->isLoading(); }, 60000);
        screen->grid()->viewport()->repaint();
        worstBuild = std::max(worstBuild, ms(build));
        worstOpen = std::max(worstOpen, ms(open));

        const QString start = QStringLiteral("re");
        screen->searchField()->setText(start.left(1));
        QApplication::processEvents();
        QElapsedTimer k;
        k.start();
        screen->searchField()->setText(start);
        screen->grid()->viewport()->repaint();
        worstKey = std::max(worstKey, ms(k));
        screen->searchField()->setText(QStringLiteral("r"));
        QApplication::processEvents();
        k.restart();
        screen->searchField()->setText(QStringLiteral("12"));
        screen->grid()->viewport()->repaint();
        worstKey = std::max(worstKey, ms(k));
        nav.pop();
        QApplication::processEvents();
    }
    std::printf("large data set: %d products, reply %.1f MB\n", products, raw.body.size() / 1e6);
    report("reply decoded into the grid's model", worstDecode, 500);
    report("products in -> grid painted (+header)", worstBuild, 500);
    report("reply decoded + grid painted", worstDecode + worstBuild, 500);
    report("open -> grid painted (both requests)", worstOpen, 100000);
    report("search keystroke -> grid painted", worstKey, 50);
    return 0;
}
