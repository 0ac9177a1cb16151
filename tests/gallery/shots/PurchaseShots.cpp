#include "GalleryShot.h"

#include "PurchaseLife.h"
#include "PurchaseOrders.h"
#include "OnceOrders.h"
#include "screens/macOs/invoice_screens/ProductGridModel.h"
#include "screens/macOs/purchase_screens/AddPurchaseItemsActivity.h"
#include "screens/macOs/purchase_screens/PurchaseHomePage.h"
#include "screens/macOs/purchase_screens/ViewPurchaseDetails.h"
#include "screens/macOs/purchase_screens/local/addPurchaseItemVessa.h"
#include "widgets/CardList.h"

#include <QPushButton>
#include <QTabBar>
#include <QTest>

namespace {
// The picker of a new order for the demo's busiest vendor, with three lines
// in its cart.
AddPurchaseItemsActivity *pickerWithLines(GalleryContext &g)
{
    // The vendor and the order are made on the server before the picker is built, because the
    // picker is constructed with both of them.
    const QString vendor = PurchaseOrders::busiestVendor(g.server, g.ctx);
    const QString order = PurchaseOrders::create(g.server, g.ctx, vendor, QStringLiteral("PO-GALLERY"));
    auto *picker = new AddPurchaseItemsActivity(g.ctx, order, vendor);
    g.nav.replaceStack(picker);
    // With fewer than three product rows there is nothing to fill the three lines below, so the
    // helper gives up and returns null rather than show a shorter cart.
    if (!g.settle() || picker->model()->rowCount() < 3)
        return nullptr;
    int written = 0;
    // Quantities by row: row 0 gets 24, row 1 gets 30 and row 2 gets 7. Only the third line passes
    // 0.5 in the later argument; the others pass 0.
    const char *const quantities[] = {"24.0", "30.0", "7.0"};
    for (int row = 0; row < 3; ++row) {
        const QJsonObject p = picker->model()->productAt(row);
        // Each write reports through the callback, and written counts only the successful ones.
        // One failed write leaves the count below 3, so the wait below times out after 5 s and the
        // helper returns null.
        addPurchaseItemVessa().addItem(order, p.value("varietyNum_SID").toString(), p, QLatin1String(quantities[row]),
                                       "120.0", "10.1", row == 2 ? "0.5" : "0", "0", "0", picker,
                                       [&](bool ok) { written += ok; });
    }
    if (!QTest::qWaitFor([&] { return written == 3; }, 5000))
        return nullptr;
    // Reloads the picker's items after the writes so that the cart shows the three new lines
    // before the shot settles.
    picker->_updateItems(QString());
    return g.settle() ? picker : nullptr;
}
} // namespace

GALLERY_SHOT("purchases/home", [](GalleryContext &g) {
    g.nav.replaceStack(new PurchaseHomePage(g.ctx));
    return g.settle();
})
GALLERY_SHOT("purchases/vendor-selector", [](GalleryContext &g) {
    auto *home = new PurchaseHomePage(g.ctx);
    g.nav.replaceStack(home);
    if (!g.settle())
        return false;
    home->showVendorSelector();
    // The selector exists only after showVendorSelector has run, so it is null-checked before its
    // rows are counted. An empty vendor list also fails the shot.
    return g.settle() && home->selector() && home->selector()->vendorRows()->count() > 0;
})
GALLERY_SHOT("purchases/picker", [](GalleryContext &g) { return pickerWithLines(g) != nullptr; })
GALLERY_SHOT("purchases/line-dialog", [](GalleryContext &g) {
    AddPurchaseItemsActivity *picker = pickerWithLines(g);
    if (!picker)
        return false;
    // Opens the entry dialog for the first cart line. The shot passes only if the navigator then
    // holds at least one dialog.
    picker->openLineEntry(0);
    return g.settle() && !g.nav.dialogs().isEmpty();
})
GALLERY_SHOT("purchases/list-pending-receiving", [](GalleryContext &g) {
    // Makes an order in status "2" with one line. orderOnce caches only a non-empty result, so a
    // failed creation is tried again at the second size.
    const QString order = orderOnce(QStringLiteral("PO-GALLERY-2"), [&] { return PurchaseLife::orderInStatus(g.server, g.ctx, "2", {{"24.0", "12.5", "0.4"}}, "PO-GALLERY-2"); });
    auto *home = new PurchaseHomePage(g.ctx);
    g.nav.replaceStack(home);
    if (order.isEmpty() || !g.settle())
        return false;
    // Switches the home to its second tab once the first load has settled.
    home->tabBar()->setCurrentIndex(1);
    return g.settle();
})
GALLERY_SHOT("purchases/details", [](GalleryContext &g) {
    const QString order = orderOnce(QStringLiteral("PO-GALLERY-3"), [&] {
        const QString made = PurchaseLife::orderInStatus(
            g.server, g.ctx, "3", {{"24.0", "12.5", "0.4", "0.1"}, {"30.0", "9.9", "0.25"}, {"7.0", "31.0"}},
            "PO-GALLERY-3");
        // The order counts only if the payment call answers with a true status. Otherwise an empty
        // string is returned, which orderOnce does not cache.
        const bool paid = !made.isEmpty() && PurchaseLife::pay(g.server, g.ctx, made, "100.00").value("status").toBool();
        return paid ? made : QString();
    });
    if (order.isEmpty())
        return false;
    g.nav.replaceStack(new ViewPurchaseDetails(g.ctx, order, QString()));
    return g.settle();
})
GALLERY_SHOT("purchases/details-open", [](GalleryContext &g) {
    // An open order: "Add Items" and "Create Po Bill & Send to Warehouse".
    const QString order = orderOnce(QStringLiteral("PO-GALLERY-1"), [&] { return PurchaseLife::orderInStatus(g.server, g.ctx, "1", {{"12.0", "20.0"}}, "PO-GALLERY-1"); });
    if (order.isEmpty())
        return false;
    g.nav.replaceStack(new ViewPurchaseDetails(g.ctx, order, QString()));
    return g.settle();
})
GALLERY_SHOT("purchases/payments", [](GalleryContext &g) {
    const QString order = orderOnce(QStringLiteral("PO-GALLERY-4"), [&] {
        const QString made = PurchaseLife::orderInStatus(g.server, g.ctx, "3", {{"12.0", "20.0"}}, "PO-GALLERY-4");
        // Same path as the details shot, but paid 40.00 with the extra "2" argument, so the order
        // carries a payment before the payments dialog opens.
        const bool paid = !made.isEmpty() && PurchaseLife::pay(g.server, g.ctx, made, "40.00", "2").value("status").toBool();
        return paid ? made : QString();
    });
    if (order.isEmpty())
        return false;
    auto *details = new ViewPurchaseDetails(g.ctx, order, QString());
    g.nav.replaceStack(details);
    if (!g.settle())
        return false;
    // The payment button is found by its object name. If no button has that name, the shot returns
    // false instead of clicking nothing.
    auto *pay = details->findChild<QPushButton *>(QStringLiteral("paymentButton"));
    if (!pay)
        return false;
    pay->click();
    // The dialog opens after the click returns, so the shot polls up to 5 s for a top dialog
    // before settling.
    return QTest::qWaitFor([&] { return g.nav.topDialog() != nullptr; }, 5000) && g.settle();
})
