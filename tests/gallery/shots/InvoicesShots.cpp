#include "GalleryShot.h"

#include "screens/macOs/invoice_screens/InvoicesHomePage.h"
#include "screens/macOs/invoice_screens/ListInvoices.h"

#include <QTabBar>

namespace {
bool openInvoiceTab(GalleryContext &g, int tab)
{
    auto *home = new InvoicesHomePage(g.ctx);
    g.nav.replaceStack(home);
    home->tabBar()->setCurrentIndex(tab);
    return g.settle() && qobject_cast<ListInvoices *>(home->currentPage());
}
} // namespace

GALLERY_SHOT("invoices/home-open", [](GalleryContext &g) { return openInvoiceTab(g, 0); })
GALLERY_SHOT("invoices/home-confirmed", [](GalleryContext &g) { return openInvoiceTab(g, 1); })

#include "OverlayDialog.h"
#include "screens/macOs/invoice_screens/AddInvoiceItems.h"
#include "screens/macOs/invoice_screens/ProductGridModel.h"
#include "screens/macOs/invoice_screens/ViewInvoiceDetails.h"
#include "screens/macOs/invoice_screens/dailogs/AssignDriverDialog.h"
#include "screens/macOs/invoice_screens/dailogs/DeleteItemDialog.h"
#include "screens/macOs/invoice_screens/dailogs/EditQuantityDialog.h"
#include "screens/macOs/invoice_screens/dailogs/FullScreenGallery.h"
#include "screens/macOs/invoice_screens/dailogs/ImageViewScreen.h"
#include "screens/macOs/invoice_screens/dailogs/PaymentsDialog.h"
#include "screens/macOs/invoice_screens/dailogs/PickSheetDialog.h"
#include "screens/macOs/invoice_screens/dailogs/PricingDialog.h"
#include "widgets/CustomerSelectorDialog.h"

#include <QJsonArray>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {
// The newest demo invoice of a status, and its lines.
QString invoiceOfStatus(GalleryContext &g, const QString &status)
{
    const QJsonArray list = g.post(QStringLiteral("invoices/getInvoices.php"), {{"type", status}})
                                .value(QStringLiteral("accData"))
                                .toArray();
    return list.isEmpty() ? QString() : list.first().toObject().value(QStringLiteral("invID_SID")).toVariant().toString();
}

// A delivered or completed invoice that has photos.
QString invoiceWithPhotos(GalleryContext &g)
{
    for (const char *status : {"3", "9"}) {
        const QJsonArray list = g.post(QStringLiteral("invoices/getInvoices.php"), {{"type", status}})
                                    .value(QStringLiteral("accData"))
                                    .toArray();
        for (const QJsonValue &v : list) {
            const QString inv = v.toObject().value(QStringLiteral("invID_SID")).toVariant().toString();
            if (!g.post(QStringLiteral("invoices/getInvoiceImages.php"), {{"invID_SID", inv}})
                     .value(QStringLiteral("accData"))
                     .toArray()
                     .isEmpty())
                return inv;
        }
    }
    return {};
}

ImageViewScreen *openImages(GalleryContext &g)
{
    const QString inv = invoiceWithPhotos(g);
    if (inv.isEmpty())
        return nullptr;
    auto *details = new ViewInvoiceDetails(g.ctx, inv);
    g.nav.replaceStack(details);
    ImageViewScreen *images = nullptr;
    const bool shown = g.settle() && g.click(details->findChild<QWidget *>(QStringLiteral("viewImagesButton"))) &&
                       QTest::qWaitFor([&] {
                           images = g.top<ImageViewScreen>();
                           return images && !images->isLoading();
                       });
    return shown && g.settle() && !images->photos().isEmpty() ? images : nullptr;
}

QJsonObject firstLine(GalleryContext &g, const QString &inv)
{
    return g.post(QStringLiteral("/invoices/getInvoiceItems.php"), {{"invID_SID", inv}})
        .value(QStringLiteral("accData"))
        .toArray()
        .first()
        .toObject();
}

ViewInvoiceDetails *openDetails(GalleryContext &g, const QString &status)
{
    const QString inv = invoiceOfStatus(g, status);
    if (inv.isEmpty())
        return nullptr;
    auto *details = new ViewInvoiceDetails(g.ctx, inv);
    g.nav.replaceStack(details);
    return g.settle() ? details : nullptr;
}

template <class Dialog> bool dialogShown(GalleryContext &g)
{
    return g.settle() && qobject_cast<Dialog *>(g.dialog());
}

bool clickInDetails(GalleryContext &g, const QString &status, const char *button)
{
    ViewInvoiceDetails *details = openDetails(g, status);
    return details && g.click(details->findChild<QWidget *>(QLatin1String(button)));
}

AddInvoiceItems *openAddProducts(GalleryContext &g)
{
    auto *add = new AddInvoiceItems(g.ctx, invoiceOfStatus(g, QStringLiteral("1")));
    g.nav.replaceStack(add);
    return g.settle() && add->model()->rowCount() > 0 ? add : nullptr;
}

// The first product whose pricing dialog opens (one out of stock opens none).
PricingDialog *openPricing(GalleryContext &g, AddInvoiceItems *add)
{
    for (int row = 0; add && row < qMin(40, add->model()->rowCount()); ++row) {
        add->openPricing(row);
        if (dialogShown<PricingDialog>(g))
            return qobject_cast<PricingDialog *>(g.dialog());
    }
    return nullptr;
}
} // namespace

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
    return dialogShown<CustomerSelectorDialog>(g);
})

GALLERY_SHOT("invoices/add-products", [](GalleryContext &g) { return openAddProducts(g) != nullptr; })
GALLERY_SHOT("invoices/pricing", [](GalleryContext &g) { return openPricing(g, openAddProducts(g)) != nullptr; })
GALLERY_SHOT("invoices/cart", [](GalleryContext &g) {
    // One bottle of the first product that can be priced goes into the local cart.
    PricingDialog *pricing = openPricing(g, openAddProducts(g));
    if (!pricing)
        return false;
    pricing->bottleQtyField()->setText(QStringLiteral("1"));
    return g.click(pricing->addButton()) && g.settle() && !g.dialog();
})

// Invoice Details at each status: each offers its own actions.
GALLERY_SHOT("invoices/details-open", [](GalleryContext &g) { return openDetails(g, QStringLiteral("1")) != nullptr; })
GALLERY_SHOT("invoices/details-confirmed", [](GalleryContext &g) { return openDetails(g, QStringLiteral("2")) != nullptr; })
GALLERY_SHOT("invoices/details-warehouse", [](GalleryContext &g) { return openDetails(g, QStringLiteral("6")) != nullptr; })
GALLERY_SHOT("invoices/details-ready", [](GalleryContext &g) { return openDetails(g, QStringLiteral("7")) != nullptr; })
GALLERY_SHOT("invoices/details-transit", [](GalleryContext &g) { return openDetails(g, QStringLiteral("8")) != nullptr; })
GALLERY_SHOT("invoices/details-delivered", [](GalleryContext &g) { return openDetails(g, QStringLiteral("9")) != nullptr; })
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
GALLERY_SHOT("invoices/images", [](GalleryContext &g) { return openImages(g) != nullptr; })
GALLERY_SHOT("invoices/image-full-screen", [](GalleryContext &g) {
    ImageViewScreen *images = openImages(g);
    if (!images)
        return false;
    images->openFullScreen(0);
    return g.settle() && g.top<FullScreenGallery>();
})
