/*
 * Defines gallery shots for the invoice screens. They cover the status tabs of the invoices home
 * page, the add-products screen with its pricing dialog and cart, invoice details at each status
 * with their dialogs, driver assignment, and the invoice images with full-screen view and sharing.
 * Invoices are picked by status string through DemoRecords::firstInvoice, optionally filtered, and
 * pages are pushed over InvoicesHomePage by pushOverHome. Dialog shots first open a details page,
 * then either click a child found by object name or call a page method, and dialogShown checks the
 * type of the top dialog. Most shots chain their steps with && or early returns, so a failed step
 * ends the shot.
 */
#include "GalleryShot.h"
#include "AppServices.h"
#include "BottomBar.h"
#include "ShareService.h"
#include "Toast.h"

#include "DemoRecords.h"
#include "StandinProcess.h"
#include "screens/macOs/invoice_screens/AddInvoiceItems.h"
#include "screens/macOs/invoice_screens/InvoicesHomePage.h"
#include "screens/macOs/invoice_screens/ListInvoices.h"
#include "screens/macOs/invoice_screens/ViewInvoiceDetails.h"
#include "screens/macOs/invoice_screens/dailogs/ImageViewScreen.h"

#include "OverlayDialog.h"
#include "screens/macOs/invoice_screens/ProductGridModel.h"
#include "screens/macOs/invoice_screens/dailogs/AssignDriverDialog.h"
#include "screens/macOs/invoice_screens/dailogs/DeleteItemDialog.h"
#include "screens/macOs/invoice_screens/dailogs/EditQuantityDialog.h"
#include "screens/macOs/invoice_screens/dailogs/FullScreenGallery.h"
#include "widgets/PaymentsDialog.h"
#include "screens/macOs/invoice_screens/dailogs/PickSheetDialog.h"
#include "screens/macOs/invoice_screens/dailogs/PricingDialog.h"
#include "widgets/CustomerSelectorDialog.h"

#include <QCheckBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

namespace {
bool openInvoiceTab(GalleryContext &g, int tab)
{
    auto *home = new InvoicesHomePage(g.ctx);
    g.nav.replaceStack(home);
    home->tabBar()->setCurrentIndex(tab);
    // True only when the tab's page is a ListInvoices after settling.
    return g.settle() && qobject_cast<ListInvoices *>(home->currentPage());
}

StandinProcess::Fields session(const GalleryContext &g)
{
    return DemoRecords::session(g.ctx);
}

// `fits` is an empty function by default; it is handed to DemoRecords::firstInvoice to narrow the
// candidates.
QString firstInvoice(GalleryContext &g, const QString &status, const std::function<bool(const QString &)> &fits = {})
{
    return DemoRecords::firstInvoice(g.server, g.ctx, status, fits);
}

bool pushOverHome(GalleryContext &g, QWidget *page)
{
    g.nav.replaceStack(new InvoicesHomePage(g.ctx));
    g.nav.push(page);
    return g.settle();
}

bool hasPhotos(GalleryContext &g, const QString &id)
{
    // Posts the session fields plus this invoice id to the images endpoint. The invoice has photos
    // when the reply's accData array is non-empty.
    const QJsonObject r = g.server.post(QStringLiteral("invoices/getInvoiceImages.php"),
                                        session(g) + StandinProcess::Fields{{"invID_SID", id}});
    return !r.value(QStringLiteral("accData")).toArray().isEmpty();
}

QJsonObject firstLine(GalleryContext &g, const QString &inv)
{
    // Takes the first line of the invoice's item list from the reply's accData.
    return g.post(QStringLiteral("/invoices/getInvoiceItems.php"), {{"invID_SID", inv}})
        .value(QStringLiteral("accData"))
        .toArray()
        .first()
        .toObject();
}

ViewInvoiceDetails *openDetails(GalleryContext &g, const QString &status)
{
    const QString inv = firstInvoice(g, status);
    if (inv.isEmpty())
        return nullptr;
    auto *details = new ViewInvoiceDetails(g.ctx, inv);
    return pushOverHome(g, details) ? details : nullptr;
}

template <class Dialog> bool dialogShown(GalleryContext &g)
{
    // Settles first and then checks the top dialog's class, so a dialog of another type fails.
    return g.settle() && qobject_cast<Dialog *>(g.dialog());
}

bool clickInDetails(GalleryContext &g, const QString &status, const char *button)
{
    ViewInvoiceDetails *details = openDetails(g, status);
    // The child is found by its object name, such as "paymentButton". A missing details page or a
    // missing child makes this false.
    return details && g.click(details->findChild<QWidget *>(QLatin1String(button)));
}

AddInvoiceItems *openAddProducts(GalleryContext &g)
{
    auto *add = new AddInvoiceItems(g.ctx, firstInvoice(g, QStringLiteral("1")));
    // Returns nullptr when the push does not settle or the product model has no rows.
    return pushOverHome(g, add) && add->model()->rowCount() > 0 ? add : nullptr;
}

// The first product whose pricing dialog opens (one out of stock opens none).
PricingDialog *openPricing(GalleryContext &g, AddInvoiceItems *add)
{
    // Tries at most the first 40 rows. With 12 products all 12 are tried, and with 100 only rows 0
    // to 39. A null `add` skips the loop and gives nullptr.
    for (int row = 0; add && row < qMin(40, add->model()->rowCount()); ++row) {
        add->openPricing(row);
        if (dialogShown<PricingDialog>(g))
            return qobject_cast<PricingDialog *>(g.dialog());
    }
    return nullptr;
}

ImageViewScreen *openImages(GalleryContext &g)
{
    // Picks the first invoice with status "3" for which hasPhotos is true, so each candidate costs
    // one server call.
    const QString inv = firstInvoice(g, QStringLiteral("3"), [&g](const QString &id) { return hasPhotos(g, id); });
    if (inv.isEmpty())
        return nullptr;
    auto *images = new ImageViewScreen(g.ctx.accNum, inv, QStringLiteral("test-udid"), g.ctx.userNum, g.ctx.token);
    // After the push, waits with the default timeout for loading to end, then settles and requires
    // at least one photo.
    return pushOverHome(g, images) && QTest::qWaitFor([&] { return !images->isLoading(); }) && g.settle() &&
                   !images->photos().isEmpty()
               ? images
               : nullptr;
}
} // namespace

GALLERY_SHOT("invoices/home-open", [](GalleryContext &g) { return openInvoiceTab(g, 0); })
GALLERY_SHOT("invoices/home-confirmed", [](GalleryContext &g) { return openInvoiceTab(g, 1); })
GALLERY_SHOT("invoices/add-products", [](GalleryContext &g) {
    const QString inv = firstInvoice(g, QStringLiteral("1"));
    return !inv.isEmpty() && pushOverHome(g, new AddInvoiceItems(g.ctx, inv));
})
GALLERY_SHOT("invoices/details-delivered", [](GalleryContext &g) {
    const QString inv = firstInvoice(g, QStringLiteral("9"));
    return !inv.isEmpty() && pushOverHome(g, new ViewInvoiceDetails(g.ctx, inv));
})
GALLERY_SHOT("invoices/images", [](GalleryContext &g) { return openImages(g) != nullptr; })

GALLERY_SHOT("invoices/home-warehouse", [](GalleryContext &g) { return openInvoiceTab(g, 2); })
GALLERY_SHOT("invoices/home-ready", [](GalleryContext &g) { return openInvoiceTab(g, 3); })
GALLERY_SHOT("invoices/home-transit", [](GalleryContext &g) { return openInvoiceTab(g, 4); })
GALLERY_SHOT("invoices/home-delivered", [](GalleryContext &g) { return openInvoiceTab(g, 5); })
GALLERY_SHOT("invoices/home-completed", [](GalleryContext &g) { return openInvoiceTab(g, 6); })
GALLERY_SHOT("invoices/customer-selector", [](GalleryContext &g) {
    auto *home = new InvoicesHomePage(g.ctx);
    g.nav.replaceStack(home);
    if (!g.settle())
        return false;
    home->showCustomerSelector();
    // The customers are listed once the page's lists are made (on a worker).
    auto *selector = qobject_cast<CustomerSelectorDialog *>(g.dialog());
    // Waits up to 20000 ms for at least one row in the selector list before the type check.
    return selector && QTest::qWaitFor([selector] { return selector->list()->model()->rowCount() > 0; }, 20000)
           && dialogShown<CustomerSelectorDialog>(g);
})
GALLERY_SHOT("invoices/pricing", [](GalleryContext &g) { return openPricing(g, openAddProducts(g)) != nullptr; })
GALLERY_SHOT("invoices/cart", [](GalleryContext &g) {
    // One bottle of the first product that can be priced goes into the local cart.
    PricingDialog *pricing = openPricing(g, openAddProducts(g));
    if (!pricing)
        return false;
    pricing->bottleQtyField()->setText(QStringLiteral("1"));
    // Success needs the pricing dialog gone after the add button is clicked.
    return g.click(pricing->addButton()) && g.settle() && !g.dialog();
})

// Invoice Details at each status: each offers its own actions.
GALLERY_SHOT("invoices/details-open", [](GalleryContext &g) { return openDetails(g, QStringLiteral("1")) != nullptr; })
GALLERY_SHOT("invoices/details-confirmed", [](GalleryContext &g) { return openDetails(g, QStringLiteral("2")) != nullptr; })
GALLERY_SHOT("invoices/details-warehouse", [](GalleryContext &g) { return openDetails(g, QStringLiteral("6")) != nullptr; })
GALLERY_SHOT("invoices/details-ready", [](GalleryContext &g) { return openDetails(g, QStringLiteral("7")) != nullptr; })
GALLERY_SHOT("invoices/details-transit", [](GalleryContext &g) { return openDetails(g, QStringLiteral("8")) != nullptr; })
GALLERY_SHOT("invoices/details-completed", [](GalleryContext &g) { return openDetails(g, QStringLiteral("3")) != nullptr; })

GALLERY_SHOT("invoices/payments", [](GalleryContext &g) {
    return clickInDetails(g, QStringLiteral("9"), "paymentButton") && dialogShown<PaymentsDialog>(g);
})
GALLERY_SHOT("invoices/pick-sheet", [](GalleryContext &g) {
    return clickInDetails(g, QStringLiteral("6"), "pickSheetButton") && dialogShown<PickSheetDialog>(g);
})
GALLERY_SHOT("invoices/edit-quantity", [](GalleryContext &g) {
    return clickInDetails(g, QStringLiteral("1"), "editLine") && dialogShown<EditQuantityDialog>(g);
})
GALLERY_SHOT("invoices/delete-line", [](GalleryContext &g) {
    return clickInDetails(g, QStringLiteral("1"), "deleteLine") && dialogShown<DeleteItemDialog>(g);
})
GALLERY_SHOT("invoices/line-quantities", [](GalleryContext &g) {
    ViewInvoiceDetails *details = openDetails(g, QStringLiteral("8"));
    if (!details)
        return false;
    // The dialog shows the first item line of the invoice this page holds.
    details->showQuantityDetails(firstLine(g, details->invID_SID()));
    return g.settle() && g.dialog();
})
GALLERY_SHOT("invoices/line-taxes", [](GalleryContext &g) {
    ViewInvoiceDetails *details = openDetails(g, QStringLiteral("1"));
    if (!details)
        return false;
    details->showTaxDetails(firstLine(g, details->invID_SID()));
    return g.settle() && g.dialog();
})
GALLERY_SHOT("invoices/assign-driver", [](GalleryContext &g) {
    ViewInvoiceDetails *details = openDetails(g, QStringLiteral("7"));
    if (!details)
        return false;
    details->assignDriver();
    return dialogShown<AssignDriverDialog>(g);
})
GALLERY_SHOT("invoices/image-full-screen", [](GalleryContext &g) {
    ImageViewScreen *images = openImages(g);
    if (!images)
        return false;
    // Opens photo 0, which openImages guaranteed exists.
    images->openFullScreen(0);
    return g.settle() && g.top<FullScreenGallery>();
})
GALLERY_SHOT("invoices/driver-assigned", [](GalleryContext &g) {
    ViewInvoiceDetails *details = openDetails(g, QStringLiteral("7"));
    if (!details)
        return false;
    details->assignDriver();
    if (!dialogShown<AssignDriverDialog>(g))
        return false;
    auto *dialog = qobject_cast<AssignDriverDialog *>(g.dialog());
    if (!dialog || dialog->checkBoxes().isEmpty())
        return false;
    // Ticking the first driver's box is what brings up the bottom bar awaited below.
    dialog->checkBoxes().first()->click();
    // The bar lasts a few seconds: picture it while it shows.
    if (!QTest::qWaitFor([&g] { return BottomBar::current(g.nav.window()) != nullptr; }, 10000))
        return false;
    g.settle(2500); // the details load again beneath it
    // Checked again after the wait, so the bar must still be there once the details have reloaded.
    return BottomBar::current(g.nav.window()) != nullptr;
})
GALLERY_SHOT("invoices/image-shared", [](GalleryContext &g) {
    ImageViewScreen *images = openImages(g);
    if (!images)
        return false;
    // For this shot, a share handler that accepts any request replaces the current one.
    ShareService::setHandler([](const QString &, const QString &) { return true; });
    images->openFullScreen(0);
    // Shares the first photo, whose URL is the API host root followed by the photo's img value.
    images->shareFileFromUrl(services().settings().apiHostRoot +
                             images->photos().at(0).toObject().value(QStringLiteral("img")).toString());
    // Waits up to 10000 ms for a Toast anywhere under the window. The result is kept so that the
    // handler is cleared before returning either way.
    const bool shown = QTest::qWaitFor([&g] { return g.nav.window()->findChild<Toast *>() != nullptr; }, 10000);
    ShareService::setHandler({});
    return shown;
})
