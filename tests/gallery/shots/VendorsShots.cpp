/*
 * Gallery shots of the vendors section. activeList opens the vendor home, settles it and finds its
 * ListVendors child. It returns null when there is no such child or the child holds no vendors.
 * The details and update-form shots build on it and use the first vendor in that list.
 */
#include "GalleryShot.h"

#include "screens/macOs/vendor_screen/ListVendors.h"
#include "screens/macOs/vendor_screen/UpdateVendorData.h"
#include "screens/macOs/vendor_screen/VendorHomePage.h"
#include "screens/macOs/vendor_screen/addNewVendor.h"
#include "widgets/CardList.h"

#include <QJsonArray>
#include <QTest>

namespace {
ListVendors *activeList(GalleryContext &g)
{
    auto *home = new VendorHomePage(g.ctx);
    g.nav.replaceStack(home);
    if (!g.settle())
        return nullptr;
    auto *list = home->findChild<ListVendors *>();
    // A list with no vendors counts as a failure, because the shots below read its first vendor.
    return list && !list->allVendors().isEmpty() ? list : nullptr;
}
} // namespace

GALLERY_SHOT("vendors/home", [](GalleryContext &g) { return activeList(g) != nullptr; })
GALLERY_SHOT("vendors/details", [](GalleryContext &g) {
    ListVendors *list = activeList(g);
    if (!list)
        return false;
    // The first vendor's record and the navigator's size are passed to the details dialog.
    list->OpenPaxDialog(list->allVendors().first(), g.nav.size());
    return g.settle();
})
GALLERY_SHOT("vendors/add-form", [](GalleryContext &g) {
    g.nav.replaceStack(new addNewVendor(g.ctx));
    return g.settle();
})
GALLERY_SHOT("vendors/update-form", [](GalleryContext &g) {
    ListVendors *list = activeList(g);
    if (!list)
        return false;
    const QJsonObject v = list->allVendors().first();
    // The update form is pushed over the home. It gets the vendor's id, then the account number,
    // user number and token as separate arguments, and the whole record.
    g.nav.push(new UpdateVendorData(v.value("vendorID_SID").toString(), g.ctx.accNum, g.ctx.userNum, g.ctx.token, v));
    return g.settle();
})
