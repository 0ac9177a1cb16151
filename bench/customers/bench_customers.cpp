// The customer lists over the stand-in's large data set (5,000 customers in
// the box): from the tap on the rail to the first list painted (target
// under 300 ms), and one keystroke of search to the cards painted again
// (target under 50 ms), by name and by phone. Each figure is the worst of
// ten runs. Exits 2 when a figure misses its target.

#include "BenchFigures.h"
#include "DemoStandin.h"
#include "HeapTuning.h"
#include "Navigator.h"
#include "SYNC/downloadDataClass.h"
#include "ScreenLoader.h"
#include "functions/BoxAccess.h"
#include "screens/macOs/customers_screen/CustomerListPage.h"
#include "screens/macOs/customers_screen/customerHomePage.h"
#include "widgets/CardList.h"
#include "widgets/SearchField.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QTabBar>
#include <QTest>
#include <cstdio>

namespace {
constexpr int runs = 10;

using BenchFigures::ms;

bool report(const char *what, double worst, double limit)
{
    BenchFigures::report(what, worst, limit);
    return worst < limit;
}

// Types one more character into the field and waits for the cards to paint.
double keystroke(CustomerListPage *list, const QString &start, QChar next)
{
    list->searchField()->setText(start);
    QApplication::processEvents();
    QElapsedTimer t;
    t.start();
    QTest::keyClick(list->searchField(), next.toLatin1());
    list->cards()->viewport()->repaint();
    return ms(t);
}

CustomerListPage *shownList(customerHomePage *home)
{
    CustomerListPage *list = nullptr;
    (void)QTest::qWaitFor([&] {
        list = qobject_cast<CustomerListPage *>(home->currentPage());
        return list && !list->loader()->isLoading();
    }, 5000);
    list->cards()->viewport()->repaint();
    return list;
}
} // namespace

int main(int argc, char **argv)
{
    HeapTuning::preferHugePages(); // as the client does
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    DemoStandin standin;
    if (!standin.start({QStringLiteral("--large")}, QStringLiteral("1"))) {
        std::fprintf(stderr, "stand-in did not start or did not sign the demo user in\n");
        return 1;
    }
    const AccountContext &ctx = standin.ctx;
    bool done = false;
    QObject c;
    downloadDataClass().downloadDataFromServer(ctx.accNum, ctx.userNum, ctx.token, &c, [&](bool, SyncOutcome) { done = true; });
    (void)QTest::qWaitFor([&] { return done; }, 60000);
    const auto customers = BoxAccess::get(QStringLiteral("DovrelantBox"), QStringLiteral("customers"));
    std::printf("large data set: %lld customers in the box\n", customers ? qlonglong(customers->toArray().size()) : 0LL);

    Navigator nav;
    Navigator::setMain(&nav);
    nav.resize(1920, 1080);
    nav.show();
    (void)QTest::qWaitForWindowExposed(&nav);

    double enabledOpen = 0, disabledOpen = 0, nameKey = 0, phoneKey = 0, clearKey = 0;
    int shown = 0;
    for (int i = 0; i < runs; ++i) {
        // From the rail's tap: a new home with "List Customers".
        QElapsedTimer t;
        t.start();
        auto *home = new customerHomePage(ctx);
        nav.replaceStack(home);
        CustomerListPage *list = shownList(home);
        enabledOpen = std::max(enabledOpen, ms(t));
        shown = list->shownCount();
        nameKey = std::max(nameKey, keystroke(list, QStringLiteral("wine"), u' '));
        nameKey = std::max(nameKey, keystroke(list, QStringLiteral("b"), u'a'));
        phoneKey = std::max(phoneKey, keystroke(list, QStringLiteral("20"), u'6'));
        phoneKey = std::max(phoneKey, keystroke(list, QStringLiteral("3"), u'0'));
        // Back under two characters: the whole list again.
        list->searchField()->setText(QStringLiteral("ab"));
        QApplication::processEvents();
        QElapsedTimer k;
        k.start();
        QTest::keyClick(list->searchField(), Qt::Key_Backspace);
        list->cards()->viewport()->repaint();
        clearKey = std::max(clearKey, ms(k));
        // A tap on the other tab: its page is built and reads the box again.
        t.restart();
        home->tabBar()->setCurrentIndex(1);
        shownList(home);
        disabledOpen = std::max(disabledOpen, ms(t));
    }
    std::printf("enabled customers listed: %d\n", shown);
    bool ok = report("customers: open \"List Customers\"", enabledOpen, 300);
    ok = report("customers: open \"Disabled Customers\"", disabledOpen, 300) && ok;
    ok = report("customers: one keystroke, name", nameKey, 50) && ok;
    ok = report("customers: one keystroke, phone", phoneKey, 50) && ok;
    ok = report("customers: one keystroke back to all", clearKey, 50) && ok;
    Navigator::setMain(nullptr);
    return ok ? 0 : 2;
}
