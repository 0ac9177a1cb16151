/*
 * Builds the invoice's add-products page and its details page, each wired to open the other
 * through the `Navigator` that holds it. Each link builds a new page for the same account context
 * and invoice id; an upload's end replaces the picker with the details instead of stacking them.
 */
#include "InvoicePages.h"

#include "AddInvoiceItems.h"
#include "Navigator.h"
#include "ViewInvoiceDetails.h"

AddInvoiceItems *InvoicePages::addProducts(const AccountContext &context, const QString &invID_SID)
{
    auto *page = new AddInvoiceItems(context, invID_SID);
    // The connection's context is the page itself, so it ends with the page; `context` and
    // `invID_SID` are copied into the lambda.
    QObject::connect(page, &AddInvoiceItems::detailsWanted, page, [page, context, invID_SID](bool afterUpload) {
        Navigator *nav = Navigator::of(page);
        // Once the user has gone on elsewhere, an upload's end opens nothing.
        if (!nav || nav->current() != page)
            return;
        // After an upload, the picker is popped first, so the new details page takes its place on
        // the stack.
        if (afterUpload)
            nav->pop();
        nav->push(details(context, invID_SID));
    });
    return page;
}

ViewInvoiceDetails *InvoicePages::details(const AccountContext &context, const QString &invID_SID)
{
    // Only `addProductsWanted` is wired here. A page with no `Navigator` ignores it.
    auto *page = new ViewInvoiceDetails(context, invID_SID);
    QObject::connect(page, &ViewInvoiceDetails::addProductsWanted, page, [page, context, invID_SID] {
        if (Navigator *nav = Navigator::of(page))
            nav->push(addProducts(context, invID_SID));
    });
    return page;
}
