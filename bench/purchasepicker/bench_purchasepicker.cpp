// The purchase picker over the stand-in's large data set, opened on the
// vendor with the most products: the time from the product reply to a usable
// grid (target under 500 ms) and from one search keystroke to the repainted
// grid (target under 50 ms). Each figure is the worst of ten runs.

#include "ApiReply.h"
#include "BenchFigures.h"
#include "DemoStandin.h"
#include "HeapTuning.h"
#include "Navigator.h"
#include "PurchaseOrders.h"
#include "ScreenLoader.h"
#include "functions/BoxAccess.h"
#include "screens/macOs/invoice_screens/ProductGridModel.h"
#include "screens/macOs/purchase_screens/AddPurchaseItemsActivity.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <vessa.h>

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
    QTemporaryDir storeHome;
    vessa::Vessa().init(storeHome.path().toStdString());
    DemoStandin standin;
    if (!standin.start({QStringLiteral("--large")}, QStringLiteral("1"))) {
        std::fprintf(stderr, "stand-in did not start or did not sign the demo user in\n");
        return 1;
    }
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
    const int vendorProducts = int(PurchaseOrders::productsOf(server, ctx, vendor).size());
    const QString order = PurchaseOrders::create(server, ctx, vendor, QStringLiteral("PO-BENCH"));
    const auto raw = server.postRaw(server.apiBase() + QStringLiteral("customSync/syncvaratiesAll.php"),
                                    PurchaseOrders::session(ctx));

    Navigator nav;
    Navigator::setMain(&nav);
    nav.resize(1920, 1080);
    nav.show();

    double worstDecode = 0, worstBuild = 0, worstKey = 0, worstChip = 0;
    int all = 0;
    for (int run = 0; run < runs; ++run) {
        // The reply as the client reads it: decode and fill the model.
        HttpResult http;
        http.status = raw.status;
        http.body = raw.body;
        QElapsedTimer d;
        d.start();
        const ApiReply reply = ApiReply::from(QStringLiteral("customSync/syncvaratiesAll.php"), http);
        ProductGridModel model;
        model.setProducts(reply.json.value(QStringLiteral("varatiesData")).toArray());
        worstDecode = std::max(worstDecode, ms(d));
        all = model.loadedCount();

        // The screen: from the products being in to the painted grid of the
        // vendor's products (the vendor's scope worked out, the order's
        // header read, the cart read).
        auto *screen = new AddPurchaseItemsActivity(ctx, order, vendor);
        QElapsedTimer build;
        QObject::connect(screen, &AddPurchaseItemsActivity::productsArrived, [&] { build.start(); });
        nav.push(screen);
        (void)QTest::qWaitFor([&] { return screen->grid() && !screen->loader()->isLoading(); }, 60000);
        screen->grid()->viewport()->repaint();
        worstBuild = std::max(worstBuild, ms(build));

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
        worstChip = std::max(worstChip, ms(c));
        nav.pop();
        QApplication::processEvents();
    }
    std::printf("large data set: %d products, %d of them the vendor's; reply %.1f MB\n", all, vendorProducts,
                raw.body.size() / 1e6);
    report("reply decoded into the grid's model", worstDecode, 500);
    report("products in -> vendor's grid painted", worstBuild, 500);
    report("reply decoded + grid painted", worstDecode + worstBuild, 500);
    report("search keystroke -> grid painted", worstKey, 50);
    report("category chip -> grid painted", worstChip, 50);
    return worstDecode + worstBuild < 500 && worstKey < 50 ? 0 : 2;
}
