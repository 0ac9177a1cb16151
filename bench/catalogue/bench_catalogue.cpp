// The brand grid and the category list over the stand-in's large data set
// at 1/4, 1 and 4 times its size: opening from the box (target under 300 ms)
// and every search keystroke, typed into the field as a user types, until
// the window has painted it (target: every one under 16 ms for the brand
// grid, 50 ms for the category list). The brand cards are of their real size
// (256 high, six columns at 1920). Each round is a fresh process.
//   bench_catalogue [rounds] [--sizes 0.25,1,4]

#include "BenchFigures.h"
#include "BenchRuns.h"
#include "BenchWindow.h"
#include "DemoStandin.h"
#include "Navigator.h"
#include "ScreenLoader.h"
#include "functions/BoxAccess.h"
#include "screens/macOs/category_screens/ListCategory.h"
#include "screens/macOs/category_screens/categoryHomePage.h"
#include "screens/macOs/inventory_screens/BrandGridModel.h"
#include "screens/macOs/inventory_screens/InventoryHomePage.h"
#include "screens/macOs/inventory_screens/itemsTreeView.h"
#include "screens/macOs/inventory_screens/support/CatalogueData.h"
#include "widgets/CellGridView.h"
#include "widgets/RebuildingTabs.h"
#include "widgets/SearchField.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QListView>
#include <QTest>
#include <cstdio>

namespace {
using BenchWindow::Typing;

int oneRound(double size)
{
    BenchRuns::RoundApp app("bench_catalogue");
    DemoStandin standin;
    if (!standin.start({QStringLiteral("--large"), QStringLiteral("--scale"), QString::number(size)},
                       QStringLiteral("2"))
        || !standin.downloadReferenceData()) {
        std::fprintf(stderr, "stand-in did not start, sign the demo user in or give the reference data\n");
        return 1;
    }
    const AccountContext &ctx = standin.ctx;
    const auto items = BoxAccess::get(CatalogueData::mainBox, QStringLiteral("items"));

    BenchWindow::MainWindow window;
    Navigator &nav = window.nav;

    QElapsedTimer t;
    t.start();
    auto *home = new InventoryHomePage(ctx);
    nav.replaceStack(home);
    (void)QTest::qWaitFor([&] { return home->grid() && !home->loader()->isLoading(); }, 10000);
    BenchWindow::PaintWatch gridPaints(home->grid()->viewport());
    (void)QTest::qWaitFor([&] { return gridPaints.paints > 0; }, 10000);
    const double gridOpen = BenchFigures::ms(t);
    const QRect card = itemsTreeView::cardRect(home->grid()->visualRect(home->model()->index(0, 0)));
    if (card.height() != 256 || home->grid()->columns() != 6) {
        std::fprintf(stderr, "brand card painted at %d x %d in %d columns, not 256 high in 6\n", card.width(),
                     card.height(), home->grid()->columns());
        return 1;
    }
    // The keys start once the opening is done, its logos and all: a key typed
    // sooner would count the opening's own frames as its own.
    (void)BenchWindow::probe().lastFrame(XProbe::now(), 300, 10000);
    home->searchField()->setFocus();
    Typing brands;
    for (const char *word : {"domaine", "reserve", "1105", "mar"})
        brands.word(home->searchField(), home->grid(), word);

    t.restart();
    auto *cat = new categoryHomePage(ctx);
    nav.replaceStack(cat);
    ListCategory *list = nullptr;
    (void)QTest::qWaitFor([&] {
        list = cat->tabs() ? qobject_cast<ListCategory *>(cat->tabs()->page()) : nullptr;
        return list && !list->loader()->isLoading();
    }, 10000);
    BenchWindow::PaintWatch listPaints(list->view()->viewport());
    (void)QTest::qWaitFor([&] { return listPaints.paints > 0; }, 10000);
    const double listOpen = BenchFigures::ms(t);
    list->searchField()->setFocus();
    Typing categories;
    for (const char *word : {"red", "11"})
        categories.word(list->searchField(), list->view(), word);

    std::fprintf(stderr, "%lld brands; %lld keystrokes in the brand grid, %lld in the category list\n",
                 items ? qlonglong(items->toArray().size()) : 0LL, qlonglong(brands.ms.size()),
                 qlonglong(categories.ms.size()));
    BenchRuns::figure("brand grid: open from the box, ms", gridOpen);
    BenchRuns::figure("brand grid: worst keystroke, ms", brands.worst());
    BenchRuns::figure("brand grid: median keystroke, ms", BenchRuns::median(brands.ms));
    BenchRuns::figure("brand grid: keystrokes of 16 ms or more, %", brands.over(16));
    BenchRuns::figure("category list: open from the box, ms", listOpen);
    BenchRuns::figure("category list: worst keystroke, ms", categories.worst());
    return 0;
}
} // namespace

int main(int argc, char **argv)
{
    using On = BenchRuns::Target::On;
    return BenchRuns::main(argc, argv, {0.25, 1, 4},
                           {{QStringLiteral("brand grid: open from the box, ms"), 300, On::Median},
                             {QStringLiteral("brand grid: worst keystroke, ms"), 16, On::Max},
                             {QStringLiteral("category list: open from the box, ms"), 300, On::Median},
                             {QStringLiteral("category list: worst keystroke, ms"), 50, On::Max}},
                           oneRound);
}
