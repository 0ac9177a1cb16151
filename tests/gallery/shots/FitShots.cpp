// Screens holding what tends to break a layout: a result too small to
// scroll, a value of many kilobytes, a pressed cell, a grid of photos.
#include "GalleryShot.h"

#include "DemoRecords.h"
#include "GridColumns.h"
#include "JsonText.h"
#include "OverlayDialog.h"
#include "PurchaseOrders.h"
#include "OnceOrders.h"
#include "functions/BoxAccess.h"
#include "screens/macOs/attendance_screens/AttendanceHomePage.h"
#include "screens/macOs/attendance_screens/devices/DeviceListScreen.h"
#include "screens/macOs/attendance_screens/records/AttendanceImagesDialog.h"
#include "screens/macOs/attendance_screens/records/AttendanceRecordsList.h"
#include "screens/macOs/invoice_screens/AddInvoiceItems.h"
#include "screens/macOs/invoice_screens/InvoiceLinesTable.h"
#include "screens/macOs/invoice_screens/InvoicesHomePage.h"
#include "screens/macOs/invoice_screens/ProductGridModel.h"
#include "screens/macOs/invoice_screens/ViewInvoiceDetails.h"
#include "screens/macOs/inventory_screens/BrandGridModel.h"
#include "screens/macOs/inventory_screens/InventoryHomePage.h"
#include "screens/macOs/inventory_screens/viewItemVaraties.h"
#include "screens/macOs/purchase_screens/AddPurchaseItemsActivity.h"
#include "widgets/CardList.h"
#include "widgets/RebuildingTabs.h"
#include "widgets/SearchField.h"

#include <QJsonArray>
#include <QTabBar>
#include <QTest>

namespace {
// The shown rows after a search that leaves one screenful or less (at least a
// full first row), so the grid shows no scroll bar.
// The screen may draw the result in a grid of its own: `grid` finds the current one.
bool searchToFit(GalleryContext &g, QLineEdit *field, const std::function<CellGridView *()> &grid, const QStringList &texts)
{
    // The grid is fetched through `grid` each time, before and after the search, because the
    // screen may replace it. The field, a grid and a first settle are all required before
    // searching.
    if (!field || !grid() || !g.settle())
        return false;
    // Succeeds when GridColumns::searchToFit returns a non-empty result, the screen settles, a
    // grid still exists and that grid shows no scroll bar.
    return !GridColumns::searchToFit(field, grid(), texts).isEmpty() && g.settle() && grid()
           && !GridColumns::scrolls(grid());
}

QStringList varieties(const ProductGridModel *model)
{
    const StandinProcess::CallScope ownRead; // the test's work, as a call is
    QStringList out;
    // First each row's variety is appended in row order. Then each row's fastcode is prepended, so
    // the fastcodes come first and in reverse row order: with rows A and B the list is fastcode B,
    // fastcode A, variety A, variety B.
    for (int r = 0; r < model->rowCount(); ++r)
        out << model->productAt(r).value(QStringLiteral("variety")).toString();
    for (int r = 0; r < model->rowCount(); ++r)
        out.prepend(JsonText::of(model->productAt(r), QStringLiteral("fastcode")));
    return out;
}

// A name of 10 kB without a space, as the server takes it.
QString longName()
{
    // Seven letters followed by 10 * 1024 = 10240 x characters, 10247 characters in all.
    return QStringLiteral("Chateau") + QString(10 * 1024, u'x');
}

// Puts a list into the main box while `page` lives: the next shot finds it
// as the reference download left it.
void putWhile(QObject *page, const QString &key, const QJsonArray &list)
{
    // The value before the put is kept, or a null QJsonValue when the box has none for `key`. That
    // value is written back when `page` is destroyed. The lambda holds its own copies of the key
    // and the value, so it works after this call returns.
    const QJsonValue before = BoxAccess::get(QStringLiteral("DovrelantBox"), key).value_or(QJsonValue());
    BoxAccess::put(QStringLiteral("DovrelantBox"), key, list);
    QObject::connect(page, &QObject::destroyed, [key, before] { BoxAccess::put(QStringLiteral("DovrelantBox"), key, before); });
}
} // namespace

GALLERY_SHOT("catalogue/brands-search-fits", [](GalleryContext &g) {
    auto *home = new InventoryHomePage(g.ctx);
    g.nav.replaceStack(home);
    if (!g.settle())
        return false;
    QStringList names;
    {
        const StandinProcess::CallScope ownRead; // the test's work, as a call is
        for (int r = 0; r < home->model()->rowCount(); ++r)
            names << home->model()->record(r).value(QStringLiteral("name")).toString();
    }
    return searchToFit(g, home->searchField(), [home] { return home->grid(); }, names);
})
GALLERY_SHOT("invoices/add-products-search-fits", [](GalleryContext &g) {
    // The add-products screen is built for the first invoice found with status "1" and pushed over
    // the invoices home page.
    auto *add = new AddInvoiceItems(g.ctx, DemoRecords::firstInvoice(g.server, g.ctx, QStringLiteral("1")));
    g.nav.replaceStack(new InvoicesHomePage(g.ctx));
    g.nav.push(add);
    return g.settle() && searchToFit(g, add->searchField(), [add] { return add->grid(); }, varieties(add->model()));
})
GALLERY_SHOT("purchases/picker-search-fits", [](GalleryContext &g) {
    const QString vendor = PurchaseOrders::busiestVendor(g.server, g.ctx);
    // The order number comes from orderOnce. It is given a fixed key and a lambda that creates a
    // purchase order under that key for the vendor returned by busiestVendor.
    const QString order = orderOnce(QStringLiteral("PO-GALLERY-FIT"), [&] { return PurchaseOrders::create(g.server, g.ctx, vendor, QStringLiteral("PO-GALLERY-FIT")); });
    auto *picker = new AddPurchaseItemsActivity(g.ctx, order, vendor);
    g.nav.replaceStack(picker);
    return g.settle() && searchToFit(g, picker->searchField(), [picker] { return picker->grid(); }, varieties(picker->model()));
})
GALLERY_SHOT("catalogue/brand-categories-long-name", [](GalleryContext &g) {
    const QJsonObject brand = DemoRecords::firstOf(QStringLiteral("items"));
    QJsonArray cats = BoxAccess::get(QStringLiteral("DovrelantBox"), QStringLiteral("catList")).value_or(QJsonValue()).toArray();
    // Only the first category with status "1" gets the long name and the loop stops there. If none
    // matches, the list is put back unchanged.
    for (int i = 0; i < cats.size(); ++i) {
        QJsonObject c = cats[i].toObject();
        if (c.value(QStringLiteral("status")).toString() == QLatin1String("1")) {
            c[QStringLiteral("categoryName")] = longName();
            cats[i] = c;
            break;
        }
    }
    // The emptiness checks come after the loop; for an empty list the loop simply makes no turn.
    if (brand.isEmpty() || cats.isEmpty())
        return false;
    auto *page = new viewItemVaraties(g.ctx, brand);
    // The edited list goes into the box before the page is pushed, and the old value returns when
    // the page is destroyed, so later shots read the list as it was.
    putWhile(page, QStringLiteral("catList"), cats);
    g.nav.replaceStack(new InventoryHomePage(g.ctx));
    g.nav.push(page);
    if (!g.settle() || !page->tabs())
        return false;
    // Tab 1 is the same tab the brand-categories shot opens.
    page->tabs()->select(1);
    return g.settle();
})
GALLERY_SHOT("attendance/device-details-long-name", [](GalleryContext &g) {
    auto *hub = new AttendanceHomePage(g.ctx);
    g.nav.replaceStack(hub);
    hub->tabBar()->setCurrentIndex(2);
    auto *list = g.settle() ? qobject_cast<DeviceListScreen *>(hub->currentPage()) : nullptr;
    if (!list)
        return false;
    // A device record built by hand, so the dialog shows the 10247-character name without any
    // server data.
    const QJsonObject device{{QStringLiteral("deviceName"), longName()},
                             {QStringLiteral("deviceEmail"), QStringLiteral("front.desk@example.com")},
                             {QStringLiteral("deviceNum"), QStringLiteral("D-1001")},
                             {QStringLiteral("timeZone"), QStringLiteral("America/New_York")},
                             {QStringLiteral("status"), QStringLiteral("0")}};
    list->OpenPaxDialog(device);
    return g.settle() && g.dialog();
})
GALLERY_SHOT("invoices/details-lines-pressed-cells", [](GalleryContext &g) {
    const QString inv = DemoRecords::firstInvoice(g.server, g.ctx, QStringLiteral("1"));
    if (inv.isEmpty())
        return false;
    auto *details = new ViewInvoiceDetails(g.ctx, inv);
    g.nav.replaceStack(new InvoicesHomePage(g.ctx));
    g.nav.push(details);
    auto *lines = g.settle() ? details->findChild<InvoiceLinesTable *>() : nullptr;
    if (!lines || lines->rowCount() == 0)
        return false;
    // A press on a plain cell and on the quantity cell's ground, as a user
    // clicking about the line would.
    QTest::mouseClick(lines->viewport(), Qt::LeftButton, {}, lines->visualItemRect(lines->item(0, 2)).center());
    // The second press lands 2 px inside the top-left corner of the cell at column 1, on its
    // ground rather than at its centre.
    const QRect qty = lines->visualRect(lines->model()->index(0, 1));
    QTest::mouseClick(lines->viewport(), Qt::LeftButton, {}, qty.topLeft() + QPoint(2, 2));
    // The shot counts only when neither press left a dialog open.
    return g.settle() && !g.dialog();
})
GALLERY_SHOT("attendance/record-photos-grid", [](GalleryContext &g) {
    auto *hub = new AttendanceHomePage(g.ctx);
    g.nav.replaceStack(hub);
    hub->tabBar()->setCurrentIndex(0);
    auto *list = g.settle() ? qobject_cast<AttendanceRecordsList *>(hub->currentPage()) : nullptr;
    if (!list)
        return false;
    // A fixed seven-day range is set and then submitted before the cards are read.
    list->setStartDate(QDate(2025, 1, 6));
    list->setEndDate(QDate(2025, 1, 12));
    list->handleSubmit();
    if (!g.settle() || !list->cards())
        return false;
    for (int row = 0; row < list->records().size(); ++row) {
        const QString job = list->records().at(row).value(QStringLiteral("jobNumber")).toString();
        // Each record's job number is sent to the images endpoint; rows whose reply has an empty
        // accData array are skipped.
        const QJsonObject reply = g.post(QStringLiteral("roster/getAttendanceImgs.php"),
                                         {{QStringLiteral("action"), QStringLiteral("DATE")}, {QStringLiteral("jobNumber"), job}});
        if (reply.value(QStringLiteral("accData")).toArray().isEmpty())
            continue;
        CardList *cards = list->cards();
        // The first row with images is scrolled into view before its photos button is clicked, and
        // the shot returns from inside the loop for that row.
        cards->scrollTo(cards->model()->index(row, 0));
        QTest::mouseClick(cards->viewport(), Qt::LeftButton, {}, cards->buttonRect(row, QStringLiteral("photos")).center());
        // Waits up to 10000 ms for an AttendanceImagesDialog, which must then hold at least one
        // photo.
        return QTest::qWaitFor([&g] { return qobject_cast<AttendanceImagesDialog *>(g.dialog()) != nullptr; }, 10000)
               && !qobject_cast<AttendanceImagesDialog *>(g.dialog())->photos().isEmpty() && g.settle();
    }
    // Reached only when no record had images.
    return false;
})
