#include "GalleryShot.h"

#include "JsonText.h"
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
    return {{"userNum", g.ctx.userNum}, {"accNum", g.ctx.accNum}, {"token", g.ctx.token}, {"udid", "test-udid"}};
}

// The first invoice of a status in the demo account that `fits`, "" when there is none.
QString firstInvoice(GalleryContext &g, const QString &status,
                     const std::function<bool(const QString &)> &fits = [](const QString &) { return true; })
{
    const QJsonObject reply = g.server.post(QStringLiteral("invoices/getInvoices.php"),
                                            session(g) + StandinProcess::Fields{{"action", "1"}, {"type", status}});
    for (const auto &row : reply.value(QStringLiteral("accData")).toArray()) {
        const QString id = JsonText::of(row.toObject(), QStringLiteral("invID_SID"));
        if (fits(id))
            return id;
    }
    return {};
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
