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
