// The brand grid and the category list over the stand-in's large data set:
// opening from the box (target under 300 ms) and one keystroke of search
// (target under 50 ms), with brand cards of their real size (256 high, six
// columns at 1920). Each figure is the worst of ten runs.

#include "BenchFigures.h"
#include "HeapTuning.h"
#include "Navigator.h"
#include "SYNC/downloadDataClass.h"
#include "ScreenLoader.h"
#include "DemoStandin.h"
#include "functions/BoxAccess.h"
#include "screens/macOs/category_screens/CategoryListModel.h"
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
constexpr int runs = 10;

using BenchFigures::ms;
using BenchFigures::report;

// Types one more character into the field and waits for the view to paint.
double keystroke(QLineEdit *field, QAbstractItemView *view, const QString &start, QChar next)
{
    field->setText(start);
    QApplication::processEvents();
    QElapsedTimer t;
    t.start();
    field->setText(start + next);
    view->viewport()->repaint();
    return ms(t);
}
} // namespace

int main(int argc, char **argv)
{
    HeapTuning::preferHugePages(); // as the client does
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    DemoStandin standin;
    if (!standin.start({QStringLiteral("--large")}, QStringLiteral("2"))) {
        std::fprintf(stderr, "stand-in did not start or did not sign the demo user in\n");
        return 1;
    }
    const AccountContext &ctx = standin.ctx;
    bool done = false;
    QObject c;
    downloadDataClass().downloadDataFromServer(ctx.accNum, ctx.userNum, ctx.token, &c, [&](bool, SyncOutcome) { done = true; });
    (void)QTest::qWaitFor([&] { return done; }, 60000);
    const auto items = BoxAccess::get(CatalogueData::mainBox, QStringLiteral("items"));
    const auto cats = BoxAccess::get(CatalogueData::mainBox, QStringLiteral("catList"));
    std::printf("large data set: %lld brands, %lld categories\n", items ? qlonglong(items->toArray().size()) : 0LL,
                cats ? qlonglong(cats->toArray().size()) : 0LL);

    Navigator nav;
    Navigator::setMain(&nav);
    nav.resize(1920, 1080);
    nav.show();
    (void)QTest::qWaitForWindowExposed(&nav);

    double gridOpen = 0, gridKey = 0, listOpen = 0, listKey = 0;
    QRect card;
    int columns = 0;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        auto *home = new InventoryHomePage(ctx);
        nav.replaceStack(home);
        (void)QTest::qWaitFor([&] { return home->grid() && !home->loader()->isLoading(); }, 5000);
        QApplication::processEvents(); // the layout gives the grid its width
        home->grid()->viewport()->repaint();
        gridOpen = std::max(gridOpen, ms(t));
        // The cards painted are of the real size, in the columns of a 1920 window.
        card = itemsTreeView::cardRect(home->grid()->visualRect(home->model()->index(0, 0)));
        columns = home->grid()->columns();
        gridKey = std::max(gridKey, keystroke(home->searchField(), home->grid(), QStringLiteral("a"), u'n'));
        gridKey = std::max(gridKey, keystroke(home->searchField(), home->grid(), QStringLiteral("1"), u'2'));

        t.restart();
        auto *cat = new categoryHomePage(ctx);
        nav.replaceStack(cat);
        ListCategory *list = nullptr;
        (void)QTest::qWaitFor([&] {
            list = cat->tabs() ? qobject_cast<ListCategory *>(cat->tabs()->page()) : nullptr;
            return list && !list->loader()->isLoading();
        }, 5000);
        list->view()->viewport()->repaint();
        listOpen = std::max(listOpen, ms(t));
        listKey = std::max(listKey, keystroke(list->searchField(), list->view(), QStringLiteral("r"), u'e'));
        listKey = std::max(listKey, keystroke(list->searchField(), list->view(), QStringLiteral("1"), u'1'));
    }
    std::printf("brand card painted at %d x %d in %d columns  %s\n", card.width(), card.height(), columns,
                card.height() == 256 && columns == 6 ? "ok" : "WRONG SIZE");
    report("brand grid: open from the box", gridOpen, 300);
    report("brand grid: one keystroke", gridKey, 50);
    report("category list: open from the box", listOpen, 300);
    report("category list: one keystroke", listKey, 50);
    Navigator::setMain(nullptr);
    return 0;
}
