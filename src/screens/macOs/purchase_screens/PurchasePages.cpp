/*
 * Makes each page of an order with a connection that builds the other page for the same id and
 * vendor on demand, so the picker and the details can push each other any number of times.
 */
#include "PurchasePages.h"

#include "AddPurchaseItemsActivity.h"
#include "Navigator.h"
#include "ViewPurchaseDetails.h"

AddPurchaseItemsActivity *PurchasePages::picker(const AccountContext &context, const QString &idpo_SID,
                                                const QString &vendorID)
{
    auto *page = new AddPurchaseItemsActivity(context, idpo_SID, vendorID);
    // The page itself is the connection's context, so the link ends when the page is destroyed;
    // the page is on no navigator yet when picker returns.
    QObject::connect(page, &AddPurchaseItemsActivity::detailsWanted, page, [=] {
        Navigator *nav = Navigator::of(page);
        // Once the user has gone on elsewhere, an upload's end opens nothing.
        if (nav && nav->current() == page)
            nav->push(details(context, idpo_SID, vendorID));
    });
    return page;
}

ViewPurchaseDetails *PurchasePages::details(const AccountContext &context, const QString &idpo_SID,
                                            const QString &vendorID)
{
    auto *page = new ViewPurchaseDetails(context, idpo_SID, vendorID);
    // Unlike the picker's link, this push does not check that the details page is the current one.
    QObject::connect(page, &ViewPurchaseDetails::addItemsWanted, page, [=] {
        if (Navigator *nav = Navigator::of(page))
            nav->push(picker(context, idpo_SID, vendorID));
    });
    return page;
}
