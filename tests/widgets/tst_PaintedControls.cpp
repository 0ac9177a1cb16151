#include "ControlPixels.h"
#include "DemoRecords.h"
#include "DemoStandin.h"
#include "PurchaseOrders.h"
#include "WindowSettle.h"

#include "AppFonts.h"
#include "Navigator.h"
#include "OverlayDialog.h"
#include "PrefKeys.h"
#include "Preferences.h"
#include "Theme.h"
#include "screens/macOs/attendance_screens/AttendanceHomePage.h"
#include "screens/macOs/attendance_screens/AttendanceListScreen.h"
#include "screens/macOs/attendance_screens/records/AttendanceRecordsList.h"
#include "screens/macOs/attendance_screens/staff/StaffHomePage.h"
#include "screens/macOs/category_screens/CategoryListModel.h"
#include "screens/macOs/category_screens/ListCategory.h"
#include "screens/macOs/category_screens/categoryHomePage.h"
#include "screens/macOs/customers_screen/CustomerListPage.h"
#include "screens/macOs/customers_screen/customerHomePage.h"
#include "screens/macOs/dashboard/dashboardHome.h"
#include "screens/macOs/drivers_screens/DriverHomePage.h"
#include "screens/macOs/drivers_screens/ListAllDrivers.h"
#include "screens/macOs/drivers_screens/ViewDriverMap.h"
#include "screens/macOs/extra_screens/AccountList.h"
#include "screens/macOs/extra_screens/AccountSelector.h"
#include "screens/macOs/inventory_screens/InventoryHomePage.h"
#include "screens/macOs/inventory_screens/editItemDetail.h"
#include "screens/macOs/inventory_screens/viewItemVaraties.h"
#include "screens/macOs/invoice_screens/AddInvoiceItems.h"
#include "screens/macOs/invoice_screens/InvoicesHomePage.h"
#include "screens/macOs/invoice_screens/ListInvoices.h"
#include "screens/macOs/invoice_screens/dailogs/PricingDialog.h"
#include "screens/macOs/invoice_screens/local/ItemsInAddZone.h"
#include "screens/macOs/invoice_screens/local/addItemVessa.h"
#include "screens/macOs/purchase_screens/AddPurchaseItemsActivity.h"
#include "screens/macOs/purchase_screens/ListPurchases.h"
#include "screens/macOs/purchase_screens/PurchaseHomePage.h"
#include "screens/macOs/purchase_screens/dailogs/PurchaseItemDialog.h"
#include "screens/macOs/purchase_screens/local/PurchaseCartRules.h"
#include "screens/macOs/purchase_screens/local/PurchasesItemsInAddZone.h"
#include "screens/macOs/purchase_screens/local/addPurchaseItemVessa.h"
#include "screens/macOs/routes_screens/AssignDriverRoutes.h"
#include "screens/macOs/routes_screens/AssignRouteCustomer.h"
#include "screens/macOs/routes_screens/RoutesHomePage.h"
#include "screens/macOs/vendor_screen/ListVendors.h"
#include "screens/macOs/vendor_screen/UpdateVendorData.h"
#include "screens/macOs/vendor_screen/VendorHomePage.h"
#include "widgets/CardList.h"
#include "widgets/ChipRow.h"
#include "widgets/MainScreenFrame.h"
#include "widgets/RebuildingTabs.h"
#include "widgets/map/GeoPoint.h"

#include <QDir>
#include <QListView>
#include <QPushButton>
#include <QPointer>
#include <QSignalSpy>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <vessa/vessa.h>

using ControlPixels::Pick;

// Every control that a screen paints, pressed where a user sees it. Each row
// opens its screen in the window, takes a picture of the item, finds the
// control there by its colour, presses the middle of those pixels and checks
// that the control did its work (or, for a status dot, that nothing opened).
// No row asks the painting code where it put a control.
class TestPaintedControls : public QObject
{
    Q_OBJECT

    // What a row presses and how it tells that the press worked.
    struct Target
    {
        // A QPointer, so a surface that is deleted becomes null instead of dangling; the test
        // relies on this after a resize.
        QPointer<QWidget> surface; // pictured and pressed; an item view's viewport
        // In the surface, asked for after any resize; the first that shows the control is pressed.
        std::function<QList<QRect>()> items;
        QList<QColor> colours;        // the control's own colour (any of them)
        Pick pick = Pick::Rightmost;  // which blob of that colour in the item
        // Polled after the press; an opener that cannot reach its screen returns a default Target,
        // whose null surface and empty items the test reports as unreachable.
        std::function<bool()> happened;
        bool nothingHappens = false; // `happened` must hold once the window is at rest again
    };
    using Opener = std::function<Target(TestPaintedControls &)>;
    // One entry per control; the name labels the data rows and `open` builds the screen and its
    // Target.
    struct Row
    {
        const char *name;
        Opener open;
    };

    // The local store is initialised in this temporary directory and it goes with the test object.
    QTemporaryDir storeHome;
    DemoStandin s;
    // Top-level window with the navigator as its only child and no margins, so resizing it resizes
    // every screen shown.
    QWidget window;
    Navigator *nav = nullptr;
    QString vendor; // the purchase vendor with the most products

    // Quicker than the gallery's settle: at rest once no screen loads and no
    // request is open for a few turns in a row.
    void settle()
    {
        // Polls every 15 ms, at most 1000 turns (about 15 s); it ends after three quiet turns in a
        // row, and any busy turn sets the count back to zero, so loading that starts a turn late
        // is still waited for.
        int quiet = 0;
        for (int turn = 0; turn < 1000 && quiet < 3; ++turn) {
            QTest::qWait(15);
            const bool busy = WindowSettle::anyLoading(&window) || WindowSettle::requestsPending();
            quiet = busy ? 0 : quiet + 1;
        }
    }

    // Makes home the only screen; with a tab index, home is taken as a MainScreenFrame, the tab is
    // switched and the page it then shows is returned. The cast gives null when the page is not a
    // T, which openers turn into an empty Target.
    template <class T> T *open(QWidget *home, int tab = -1)
    {
        nav->replaceStack(home);
        settle();
        if (tab >= 0) {
            auto *frame = qobject_cast<MainScreenFrame *>(home);
            frame->tabBar()->setCurrentIndex(tab);
            settle();
            return qobject_cast<T *>(frame->currentPage());
        }
        return qobject_cast<T *>(home);
    }

    // Builds a fresh stack of home with page on top of it and returns page once both have settled.
    template <class T> T *push(QWidget *home, T *page)
    {
        nav->replaceStack(home);
        nav->push(page);
        settle();
        return page;
    }

    // A list's items as the user sees them: the band of each row across the view.
    static std::function<QList<QRect>()> rowBands(QListView *view, int first = 0, int count = 1)
    {
        // The QPointer lets the function outlive the view: once the view is gone it returns an
        // empty list.
        QPointer<QListView> v = view;
        return [v, first, count] {
            QList<QRect> out;
            for (int row = first; v && row < first + count && row < v->model()->rowCount(); ++row) {
                const QRect r = v->visualRect(v->model()->index(row, 0));
                // Each band runs from x = 0 across the whole viewport at the row's height, so a
                // control drawn anywhere along the row is inside the searched area.
                out.append(QRect(0, r.top(), v->viewport()->width(), r.height()));
            }
            return out;
        };
    }
    // A grid's or a row of chips' items: the cells the view lays out.
    static std::function<QList<QRect>()> cells(QListView *view, int first, int count = 1)
    {
        // Unlike rowBands, these are the cells exactly as the view lays them out, so the search
        // stays within one tile or chip.
        QPointer<QListView> v = view;
        return [v, first, count] {
            QList<QRect> out;
            for (int row = first; v && row < first + count && row < v->model()->rowCount(); ++row)
                out.append(v->visualRect(v->model()->index(row, 0)));
            return out;
        };
    }

    static std::function<bool()> dialogOpened(Navigator *nav, std::function<bool(OverlayDialog *)> is)
    {
        // Holds only while a dialog is on top and that dialog passes `is`.
        return [nav, is] { return nav->topDialog() && is(nav->topDialog()); };
    }
    template <class T> std::function<bool()> pushed() const
    {
        // The navigator pointer is copied into the function, so it does not depend on this.
        Navigator *n = nav;
        return [n] { return qobject_cast<T *>(n->current()) != nullptr; };
    }
    std::function<bool()> nothingOpened() const
    {
        Navigator *n = nav;
        // The current screen is taken now, when the Target is built after the screen opened;
        // success then means no dialog and that same screen still current after the press.
        QWidget *screen = nav->current();
        return [n, screen] { return !n->topDialog() && n->current() == screen; };
    }
    std::function<bool()> posted(const QString &script)
    {
        // The request count is taken when the Target is built; success is exactly one more request
        // for that script, so a press that posts twice also fails.
        const int before = int(s.server.requests(script).size());
        return [this, script, before] { return s.server.requests(script).size() == before + 1; };
    }

    Target chip(ChipRow *chips, int index, std::function<bool()> happened)
    {
        // A row with fewer than index + 1 chips gives an empty Target; otherwise the largest ink
        // blob inside that chip's cell is pressed.
        if (!chips || chips->count() <= index)
            return {};
        return {chips->viewport(), cells(chips, index), {Theme::ink}, Pick::Largest, std::move(happened)};
    }

    // A new order of the busiest vendor with two lines in its local cart,
    // its picker open over the purchase home.
    AddPurchaseItemsActivity *pickerWithTwoLines()
    {
        // The first two products of the vendor go into the new order's local cart with qty "30.0";
        // written counts only writes that report success, so a failed write makes the wait time
        // out after 5 s and the picker is never opened.
        const QString order = PurchaseOrders::create(s.server, s.ctx, vendor, QStringLiteral("PO-PRESS"));
        const QList<QJsonObject> products = PurchaseOrders::productsOf(s.server, s.ctx, vendor);
        int written = 0;
        for (int i = 0; i < 2; ++i)
            addPurchaseItemVessa().addItem(order, products[i].value("varietyNum_SID").toString(), products[i], "30.0",
                                           "120.0", "10.0", "0", "0", "0", this, [&](bool ok) { written += ok; });
        if (!QTest::qWaitFor([&] { return written == 2; }, 5000))
            return nullptr;
        auto *picker = push(new PurchaseHomePage(s.ctx), new AddPurchaseItemsActivity(s.ctx, order, vendor));
        // Null unless the picker's cart zone shows exactly the two written lines.
        return picker->cartZone() && picker->cartZone()->lineCount() == 2 ? picker : nullptr;
    }

    Target cartButton(QList<QColor> colours, Pick pick, bool removes)
    {
        AddPurchaseItemsActivity *picker = pickerWithTwoLines();
        if (!picker)
            return {};
        PurchasesItemsInAddZone *zone = picker->cartZone();
        const QString order = picker->idpo_SID();
        // The spy is shared into the success test so it lives as long as the Target, and it
        // records every linesLoaded from this point on.
        auto reads = std::make_shared<QSignalSpy>(zone, &PurchasesItemsInAddZone::linesLoaded);
        QPointer<PurchasesItemsInAddZone> z = zone;
        // Success needs a reload of the zone, 1 line left after the trash or still 2 after "-" and
        // "+", the stored box agreeing with the zone's count for this order, and the first line
        // still at qty "30.0".
        std::function<bool()> happened = [z, order, reads, removes] {
            const int inBox = int(PurchaseCartRules::linesOf(PurchaseCartRules::box().entries(), order).size());
            // "-" and "+" change no line: the cart is read again.
            return z && !reads->isEmpty() && z->lineCount() == (removes ? 1 : 2) && inBox == z->lineCount()
                   && z->lines().first().value(QStringLiteral("qty")) == QLatin1String("30.0");
        };
        // Only the first line's band is searched: in it the trash is the rightmost red blob and
        // "-" the second red blob from the right.
        return {zone->cards()->viewport(), rowBands(zone->cards()), colours, pick, happened};
    }

    // A button on a record card of a list.
    static Target onCard(CardList *cards, QList<QColor> colours, Pick pick, std::function<bool()> happened,
                         int row = 0)
    {
        // row chooses the card; a list with fewer than row + 1 cards gives an empty Target.
        if (!cards || cards->count() <= row)
            return {};
        return {cards->viewport(), rowBands(cards, row), std::move(colours), pick, std::move(happened)};
    }

    Target checklistTick(RouteChecklist *page)
    {
        // The tick may show in either colour and either is pressed; success is one new post of the
        // page's toggle script.
        return page ? onCard(page->cards(), {Theme::success, Theme::iconMuted}, Pick::Rightmost,
                             posted(page->scripts().toggle))
                    : Target();
    }

    // A status dot at a row's right end: a press on it opens nothing, where
    // a press beside it on the row would open the record.
    Target dot(QListView *list, QList<QColor> colours)
    {
        // A list without rows has no dot to press.
        if (!list || list->model()->rowCount() == 0)
            return {};
        Target t{list->viewport(), rowBands(list), std::move(colours), Pick::Rightmost, nothingOpened()};
        // Marks the Target so the test settles after the press and checks once, instead of waiting
        // for a change.
        t.nothingHappens = true;
        return t;
    }
    Target attendanceDot(AttendanceListScreen *list)
    {
        return dot(list ? list->cards() : nullptr, {Theme::success, Theme::danger});
    }

    static const QList<Row> &rows()
    {
        // Built once on first call; the data function and the test index this same list, so a row
        // number means the same control in both.
        static const QList<Row> all = {
            {"purchase cart: the trash removes the line",
             [](TestPaintedControls &t) { return t.cartButton({Theme::danger}, Pick::Rightmost, true); }},
            {"purchase cart: \"-\" reads the cart again",
             [](TestPaintedControls &t) { return t.cartButton({Theme::danger}, Pick::SecondFromRight, false); }},
            {"purchase cart: \"+\" reads the cart again",
             [](TestPaintedControls &t) { return t.cartButton({Theme::success}, Pick::Rightmost, false); }},
            {"purchase picker: a tile's add opens the line dialog",
             [](TestPaintedControls &t) -> Target {
                 // The first tile of the picker's grid is searched, and its lowest
                 // success-coloured blob is pressed.
                 AddPurchaseItemsActivity *picker = t.pickerWithTwoLines();
                 if (!picker)
                     return {};
                 return {picker->grid()->viewport(), cells(picker->grid(), 0), {Theme::success}, Pick::Lowest,
                         dialogOpened(t.nav, [](OverlayDialog *d) { return qobject_cast<PurchaseItemDialog *>(d); })};
             }},
            {"purchase picker: a category chip is chosen",
             [](TestPaintedControls &t) -> Target {
                 AddPurchaseItemsActivity *picker = t.pickerWithTwoLines();
                 ChipRow *chips = picker ? picker->chips() : nullptr;
                 return t.chip(chips, 1, [chips] { return chips->selected() == 1; });
             }},
            {"purchase list: a vendor chip is chosen",
             [](TestPaintedControls &t) -> Target {
                 // Tab 0 of the purchase home holds the purchase list with its chip row.
                 auto *list = t.open<ListPurchases>(new PurchaseHomePage(t.s.ctx), 0);
                 ChipRow *chips = list ? list->chips() : nullptr;
                 return t.chip(chips, 1, [chips] { return chips->selected() == 1; });
             }},
            {"invoice list: a customer chip is chosen",
             [](TestPaintedControls &t) -> Target {
                 auto *list = t.open<ListInvoices>(new InvoicesHomePage(t.s.ctx), 0);
                 ChipRow *chips = list ? list->chips() : nullptr;
                 return t.chip(chips, 1, [chips] { return chips->selected() == 1; });
             }},
            {"brands: a vendor chip is chosen",
             [](TestPaintedControls &t) -> Target {
                 auto *home = t.open<InventoryHomePage>(new InventoryHomePage(t.s.ctx));
                 return t.chip(home->chips(), 1, [home] { return home->selectedChip() == 1; });
             }},
            {"brands: the info icon opens the brand",
             [](TestPaintedControls &t) -> Target {
                 auto *home = t.open<InventoryHomePage>(new InventoryHomePage(t.s.ctx));
                 // The info and edit icons share one colour; the second blob from the right is
                 // taken as info, the rightmost as edit.
                 return {home->grid()->viewport(), cells(home->grid(), 0), {Theme::icon}, Pick::SecondFromRight,
                         t.pushed<viewItemVaraties>()};
             }},
            {"brands: the edit icon opens the brand's form",
             [](TestPaintedControls &t) -> Target {
                 auto *home = t.open<InventoryHomePage>(new InventoryHomePage(t.s.ctx));
                 return {home->grid()->viewport(), cells(home->grid(), 0), {Theme::icon}, Pick::Rightmost,
                         t.pushed<editItemDetail>()};
             }},
            {"add products: a card's add opens the pricing",
             [](TestPaintedControls &t) -> Target {
                 const QString inv = t.openInvoice();
                 auto *add = t.push(new InvoicesHomePage(t.s.ctx), new AddInvoiceItems(t.s.ctx, inv));
                 // Out of stock cards have no add button: the first that shows one.
                 return {add->grid()->viewport(), cells(add->grid(), 0, 12), {Theme::alert}, Pick::Lowest,
                         dialogOpened(t.nav, [](OverlayDialog *d) { return qobject_cast<PricingDialog *>(d); })};
             }},
            {"invoice cart: the trash removes the line",
             [](TestPaintedControls &t) -> Target {
                 const QString inv = t.openInvoice();
                 // The first product of the full variety sync is put into the invoice's local cart
                 // with quantity "1".
                 const QJsonObject product = t.s.server.post(QStringLiteral("customSync/syncvaratiesAll.php"),
                                                             PurchaseOrders::session(t.s.ctx))
                                                 .value("varatiesData").toArray().first().toObject();
                 bool written = false;
                 addItemVessa().addItem(inv, product.value("varietyNum_SID").toString(), product, "1", "120.0",
                                        "10.0", "0", "0", "0", &t, [&](auto) { written = true; });
                 if (!QTest::qWaitFor([&] { return written; }, 5000))
                     return {};
                 auto *add = t.push(new InvoicesHomePage(t.s.ctx), new AddInvoiceItems(t.s.ctx, inv));
                 ItemsInAddZone *zone = add->cartZone();
                 // Exactly one line is required, so zero lines after the press shows that the
                 // trash removed it.
                 if (!zone || !zone->cards() || zone->lineCount() != 1)
                     return {};
                 QPointer<ItemsInAddZone> z = zone;
                 return {zone->cards()->viewport(), rowBands(zone->cards()), {Theme::danger}, Pick::Rightmost,
                         [z] { return z && z->lineCount() == 0; }};
             }},
            {"customers: the route button opens the checklist",
             [](TestPaintedControls &t) -> Target {
                 auto *list = t.open<CustomerListPage>(new customerHomePage(t.s.ctx), 0);
                 return onCard(list ? list->cards() : nullptr, {Theme::link}, Pick::Rightmost,
                               t.pushed<AssignRouteCustomer>());
             }},
            {"disabled customers: the red dot opens nothing",
             [](TestPaintedControls &t) -> Target {
                 // Tab 1 of the customer home lists the disabled customers.
                 auto *list = t.open<CustomerListPage>(new customerHomePage(t.s.ctx), 1);
                 return t.dot(list ? list->cards() : nullptr, {Theme::alert});
             }},
            {"customer routes: a tick box asks the server",
             [](TestPaintedControls &t) {
                 return t.checklistTick(t.push(new RoutesHomePage(t.s.ctx), new AssignRouteCustomer(t.s.ctx, "1")));
             }},
            {"driver routes: a tick box asks the server",
             [](TestPaintedControls &t) {
                 return t.checklistTick(t.push(new RoutesHomePage(t.s.ctx), new AssignDriverRoutes(t.s.ctx, "1")));
             }},
            {"drivers: the map button opens the map",
             [](TestPaintedControls &t) -> Target {
                 // The driver is chosen before the list opens, and its index in the server's
                 // answer is used as the card row; -1 leaves the Target empty.
                 const int row = t.driverWithPosition();
                 auto *list = t.open<ListAllDrivers>(new DriverHomePage(t.s.ctx), 0);
                 return onCard(list && row >= 0 ? list->cards() : nullptr, {Theme::icon}, Pick::SecondFromRight,
                               t.pushed<ViewDriverMap>(), row);
             }},
            {"drivers: the routes button opens the checklist",
             [](TestPaintedControls &t) -> Target {
                 auto *list = t.open<ListAllDrivers>(new DriverHomePage(t.s.ctx), 0);
                 return onCard(list ? list->cards() : nullptr, {Theme::icon}, Pick::Rightmost,
                               t.pushed<AssignDriverRoutes>());
             }},
            {"vendors: the edit button opens the form",
             [](TestPaintedControls &t) -> Target {
                 auto *home = t.open<VendorHomePage>(new VendorHomePage(t.s.ctx));
                 auto *list = home ? home->findChild<ListVendors *>() : nullptr;
                 return onCard(list ? list->cards() : nullptr, {Theme::icon}, Pick::Rightmost,
                               t.pushed<UpdateVendorData>());
             }},
            {"attendance records: the status chip asks for the photos",
             [](TestPaintedControls &t) -> Target {
                 auto *list = t.open<AttendanceRecordsList>(new AttendanceHomePage(t.s.ctx), 0);
                 if (!list)
                     return {};
                 // A fixed span is set and submitted so that the records list has cards before its
                 // picture is taken.
                 list->setStartDate(QDate(2025, 1, 6));
                 list->setEndDate(QDate(2025, 1, 12));
                 list->handleSubmit();
                 t.settle();
                 return onCard(list->cards(), {Theme::warning, Theme::success, Theme::iconQuiet}, Pick::Rightmost,
                               t.posted(QStringLiteral("roster/getAttendanceImgs.php")));
             }},
            {"attendance devices: the status dot opens nothing",
             [](TestPaintedControls &t) {
                 // Tab 2 of the attendance home, with tab 3 in the next row, each holding an
                 // AttendanceListScreen.
                 return t.attendanceDot(t.open<AttendanceListScreen>(new AttendanceHomePage(t.s.ctx), 2));
             }},
            {"attendance locations: the status dot opens nothing",
             [](TestPaintedControls &t) {
                 return t.attendanceDot(t.open<AttendanceListScreen>(new AttendanceHomePage(t.s.ctx), 3));
             }},
            {"attendance staff: the status dot opens nothing",
             [](TestPaintedControls &t) -> Target {
                 auto *hub = t.open<AttendanceHomePage>(new AttendanceHomePage(t.s.ctx));
                 // The staff screen is reached by clicking the hub's staff button; it must then be
                 // the navigator's current screen.
                 QTest::mouseClick(hub->staffButton(), Qt::LeftButton);
                 t.settle();
                 auto *staff = qobject_cast<StaffHomePage *>(t.nav->current());
                 if (!staff)
                     return {};
                 staff->tabBar()->setCurrentIndex(0);
                 t.settle();
                 return t.attendanceDot(qobject_cast<AttendanceListScreen *>(staff->currentPage()));
             }},
            {"categories: the green dot opens nothing",
             [](TestPaintedControls &t) -> Target {
                 auto *home = t.open<categoryHomePage>(new categoryHomePage(t.s.ctx));
                 // The category list is the page of the home's tab widget; either being missing
                 // gives an empty Target.
                 auto *list = home && home->tabs() ? qobject_cast<ListCategory *>(home->tabs()->page()) : nullptr;
                 return t.dot(list ? list->view() : nullptr, {Theme::success});
             }},
            // Last: it signs in anew and opens a dashboard.
            {"accounts: the check mark opens the account",
             [](TestPaintedControls &t) -> Target {
                 // The sign-in answer gives the user number and token, which are stored with the
                 // login value before the selector opens and reads them.
                 const auto who = t.s.server.signIn(QStringLiteral("demo@dovrelant.test"));
                 Preferences &prefs = services().preferences();
                 prefs.setInt(PrefKeys::login, 200);
                 prefs.setString(PrefKeys::userNum, who.first);
                 prefs.setString(PrefKeys::token, who.second);
                 auto *selector = t.open<AccountSelector>(new AccountSelector);
                 auto *list = selector ? selector->findChild<AccountList *>() : nullptr;
                 if (!list || list->count() == 0)
                     return {};
                 return {list->viewport(), rowBands(list), {Theme::success}, Pick::Rightmost, t.pushed<dashboardHome>()};
             }},
        };
        return all;
    }

    // The first invoice the demo records give for "1"; both invoice rows open their screens on it.
    QString openInvoice() { return DemoRecords::firstInvoice(s.server, s.ctx, QStringLiteral("1")); }

    // The first active driver whose last position can be read: only that
    // driver's map button is live.
    int driverWithPosition()
    {
        // The session fields plus action "1" and status "0" make up the request; the index
        // returned is a position in the answer's accData array.
        StandinProcess::Fields f = PurchaseOrders::session(s.ctx);
        f += {{"action", "1"}, {"status", "0"}};
        const QJsonArray drivers = s.server.post(QStringLiteral("drivers/getDrivers.php"), f).value("accData").toArray();
        for (int i = 0; i < drivers.size(); ++i) {
            const QJsonObject d = drivers[i].toObject();
            // Only coordinates that GeoPoint::fromText can read count; when no driver has them the
            // result is -1.
            if (GeoPoint::fromText(d.value("driverLati").toString(), d.value("driverLogi").toString()))
                return i;
        }
        return -1;
    }

private slots:
    void initTestCase()
    {
        AppFonts::load();
        vessa::Vessa().init(storeHome.path().toStdString());
        QVERIFY(s.start({QStringLiteral("--demo")}, QStringLiteral("1")));
        QVERIFY(s.downloadReferenceData());
        vendor = PurchaseOrders::busiestVendor(s.server, s.ctx);
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        nav = new Navigator(&window);
        // Registers this navigator as the main one before any screen is opened in it.
        Navigator::setMain(nav);
        layout->addWidget(nav);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }

    void cleanupTestCase()
    {
        nav->replaceStack(new QWidget);
        QTest::qWait(20);
    }

    // Each control gives four data rows: at 1280x800 and at 1920x1080, each either opened at that
    // size or opened at the other size and resized before the press; with N controls that makes 4N
    // rows.
    void aPressWhereTheControlIsDrawnWorks_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QSize>("openedAt"); // the window's size when the screen was opened
        const QSize small(1280, 800), large(1920, 1080);
        for (int i = 0; i < rows().size(); ++i)
            for (const QSize size : {small, large}) {
                QTest::addRow("%s at %dx%d", rows()[i].name, size.width(), size.height()) << i << size << size;
                const QSize other = size == small ? large : small;
                QTest::addRow("%s at %dx%d, opened at %dx%d", rows()[i].name, size.width(), size.height(),
                              other.width(), other.height())
                    << i << size << other;
            }
    }

    void aPressWhereTheControlIsDrawnWorks()
    {
        QFETCH(int, row);
        QFETCH(QSize, size);
        QFETCH(QSize, openedAt);
        // Dialogs left open by the previous row are rejected so they cannot cover this screen or
        // satisfy its success test.
        for (OverlayDialog *d : nav->dialogs())
            d->reject();
        window.resize(openedAt);
        // A blank widget replaces the previous row's screens before the window is sized and the
        // new screen opened.
        nav->replaceStack(new QWidget);
        settle();
        const Target target = rows()[row].open(*this);
        QVERIFY2(target.surface && target.items, "the screen or its item could not be reached");
        // When the sizes differ, the window is resized after opening so the control must be found
        // again after relayout; the surface must be the same widget afterwards.
        if (openedAt != size) {
            window.resize(size);
            settle();
            QVERIFY2(target.surface, "the screen was built anew on a resize");
        }

        const QImage picture = ControlPixels::picture(target.surface);
        std::optional<ControlPixels::Blob> control;
        // items() is called only now, after any resize; the first item where any of the colours
        // gives a blob that pick accepts decides, and pick chooses among that item's blobs only.
        for (const QRect &item : target.items()) {
            QList<ControlPixels::Blob> found;
            for (const QColor &colour : target.colours)
                found += ControlPixels::blobs(picture, item, colour);
            if ((control = ControlPixels::pick(found, target.pick)))
                break;
        }
        if (!control) {
            // On failure the picture is saved to the temporary directory under the row's index so
            // it can be looked at.
            const QString file = QStringLiteral("%1/painted-controls-%2.png").arg(QDir::tempPath()).arg(row);
            picture.save(file);
            QFAIL(qPrintable(QStringLiteral("no pixels of the control's colour in the item (picture: %1)").arg(file)));
        }

        // The press goes to the centre of the blob's box, on whatever child widget lies there,
        // with the point mapped into that child.
        const QPoint at = control->box.center();
        QWidget *under = target.surface->childAt(at);
        QWidget *pressed = under ? under : target.surface.data();
        QTest::mouseClick(pressed, Qt::LeftButton, {}, pressed->mapFrom(target.surface, at));
        // For a dot the window is settled and the test checked once; otherwise the test is polled
        // for up to 5000 ms.
        if (target.nothingHappens) {
            settle();
            QVERIFY2(target.happened(), "the press did something");
        } else {
            QTRY_VERIFY2_WITH_TIMEOUT(target.happened(), "the press did nothing", 5000);
        }
    }
};

QTEST_MAIN(TestPaintedControls)
#include "tst_PaintedControls.moc"
