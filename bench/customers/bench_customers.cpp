// The customer lists over the stand-in's large data set at 1/4, 1 and 4
// times its size (5,003 customers at 1x): from the tap on the rail to the
// first list painted, and from the tap on the other tab to its list painted
// (target under 300 ms), and every search keystroke, typed as a user types,
// until the window has painted it (target: every one under 50 ms), by name
// and by phone. Each round is a fresh process.
//   bench_customers [rounds] [--sizes 0.25,1,4]

#include "BenchFigures.h"
#include "BenchRuns.h"
#include "BenchWindow.h"
#include "DemoStandin.h"
#include "Navigator.h"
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
#include <algorithm>
#include <cstdio>

namespace {
// The home's page once it is loaded and painted.
CustomerListPage *shownList(customerHomePage *home)
{
    CustomerListPage *list = nullptr;
    (void)QTest::qWaitFor([&] {
        list = qobject_cast<CustomerListPage *>(home->currentPage());
        return list && !list->loader()->isLoading();
    }, 10000);
    if (!list)
        return nullptr;
    BenchWindow::PaintWatch paints(list->cards()->viewport());
    (void)BenchWindow::waitUntil([&] { return paints.paints > 0; }, 10000);
    return list;
}

int oneRound(double size)
{
    BenchRuns::RoundApp app("bench_customers");
    DemoStandin standin;
    if (!standin.start({QStringLiteral("--large"), QStringLiteral("--scale"), QString::number(size)},
                       QStringLiteral("1"))
        || !standin.downloadReferenceData()) {
        std::fprintf(stderr, "stand-in did not start, sign the demo user in or give the reference data\n");
        return 1;
    }
    const AccountContext &ctx = standin.ctx;
    const auto customers = BoxAccess::get(QStringLiteral("DovrelantBox"), QStringLiteral("customers"));

    BenchWindow::MainWindow window;
    Navigator &nav = window.nav;

    // From the rail's tap: a new home with "List Customers".
    QElapsedTimer t;
    t.start();
    auto *home = new customerHomePage(ctx);
    nav.replaceStack(home);
    CustomerListPage *list = shownList(home);
    const double enabledOpen = BenchFigures::ms(t);
    if (!list) {
        std::fprintf(stderr, "the customer list did not load\n");
        return 1;
    }
    const int shown = list->shownCount();
    list->searchField()->setFocus();
    BenchWindow::Typing byName, byPhone;
    for (const char *word : {"wine", "bar"})
        byName.word(list->searchField(), list->cards(), word);
    for (const char *word : {"206", "30"})
        byPhone.word(list->searchField(), list->cards(), word);

    // A tap on the other tab: its page is built and reads the box again.
    t.restart();
    home->tabBar()->setCurrentIndex(1);
    const bool disabledShown = shownList(home) != nullptr;
    const double disabledOpen = BenchFigures::ms(t);
    if (!disabledShown) {
        std::fprintf(stderr, "the disabled customers did not load\n");
        return 1;
    }

    std::fprintf(stderr, "%lld customers in the box, %d enabled listed\n",
                 customers ? qlonglong(customers->toArray().size()) : 0LL, shown);
    BenchRuns::figure("customers: open \"List Customers\", ms", enabledOpen);
    BenchRuns::figure("customers: open \"Disabled Customers\", ms", disabledOpen);
    BenchRuns::figure("customers: worst keystroke by name, ms", byName.worst());
    BenchRuns::figure("customers: worst keystroke by phone, ms", byPhone.worst());
    BenchRuns::figure("customers: median keystroke, ms", BenchRuns::median(byName.ms + byPhone.ms));
    return 0;
}
} // namespace

int main(int argc, char **argv)
{
    using On = BenchRuns::Target::On;
    return BenchRuns::main(argc, argv, {0.25, 1, 4},
                           {{QStringLiteral("customers: open \"List Customers\", ms"), 300, On::Median},
                            {QStringLiteral("customers: open \"Disabled Customers\", ms"), 300, On::Median},
                            {QStringLiteral("customers: worst keystroke by name, ms"), 50, On::Max},
                            {QStringLiteral("customers: worst keystroke by phone, ms"), 50, On::Max}},
                           oneRound);
}
