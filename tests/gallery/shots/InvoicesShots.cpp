#include "GalleryShot.h"

#include "DemoRecords.h"
#include "StandinProcess.h"
#include "screens/macOs/invoice_screens/AddInvoiceItems.h"
#include "screens/macOs/invoice_screens/InvoicesHomePage.h"
#include "screens/macOs/invoice_screens/ListInvoices.h"
#include "screens/macOs/invoice_screens/ViewInvoiceDetails.h"
#include "screens/macOs/invoice_screens/dailogs/ImageViewScreen.h"

#include <QJsonArray>
#include <QTabBar>

namespace {
bool openInvoiceTab(GalleryContext &g, int tab)
{
    auto *home = new InvoicesHomePage(g.ctx);
    g.nav.replaceStack(home);
    home->tabBar()->setCurrentIndex(tab);
    return g.settle() && qobject_cast<ListInvoices *>(home->currentPage());
}

StandinProcess::Fields session(const GalleryContext &g)
{
    return DemoRecords::session(g.ctx);
}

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
GALLERY_SHOT("invoices/images", [](GalleryContext &g) {
    const QString inv = firstInvoice(g, QStringLiteral("3"), [&g](const QString &id) {
        const QJsonObject r = g.server.post(QStringLiteral("invoices/getInvoiceImages.php"),
                                            session(g) + StandinProcess::Fields{{"invID_SID", id}});
        return !r.value(QStringLiteral("accData")).toArray().isEmpty();
    });
    return !inv.isEmpty()
           && pushOverHome(g, new ImageViewScreen(g.ctx.accNum, inv, QStringLiteral("test-udid"), g.ctx.userNum, g.ctx.token));
})
