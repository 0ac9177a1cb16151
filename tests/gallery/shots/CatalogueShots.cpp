/*
 * Defines gallery shots for the brand, product and category screens, each a GALLERY_SHOT name
 * paired with a lambda that takes the GalleryContext and returns whether the screen reached the
 * wanted state. A shot builds its stack through g.nav, either one home page alone or a page pushed
 * over a home page, and then waits with g.settle(). Records come from DemoRecords::firstOf, and
 * most shots fail at once when the record they need is empty. The chained && stops a shot at its
 * first failing step, so tab selection or dialog checks never run on a broken stack.
 */
#include "GalleryShot.h"

#include "DemoRecords.h"
#include "OverlayDialog.h"
#include "screens/macOs/category_screens/CategoryListModel.h"
#include "screens/macOs/category_screens/EditCategory.h"
#include "screens/macOs/category_screens/ListCategory.h"
#include "screens/macOs/category_screens/categoryHomePage.h"
#include "screens/macOs/inventory_screens/AddNewItem.h"
#include "screens/macOs/inventory_screens/AddNewVaratiy.h"
#include "screens/macOs/inventory_screens/EditVaratiy.h"
#include "screens/macOs/inventory_screens/InventoryHomePage.h"
#include "screens/macOs/inventory_screens/editItemDetail.h"
#include "screens/macOs/inventory_screens/viewItemVaraties.h"
#include "widgets/RebuildingTabs.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QPushButton>

namespace {
using DemoRecords::firstOf;

// Makes `home` the only page, pushes `page` over it so the page has a screen beneath it, and
// reports whether the navigator then settled.
bool pushOver(GalleryContext &g, QWidget *home, QWidget *page)
{
    g.nav.replaceStack(home);
    g.nav.push(page);
    return g.settle();
}

// Returns the category home page with tab `tab` selected. It returns nullptr when the first settle
// fails, the page has no tabs, or the settle after the selection fails. The tabs are read only
// after the first settle.
categoryHomePage *openCategoryTab(GalleryContext &g, int tab)
{
    auto *home = new categoryHomePage(g.ctx);
    g.nav.replaceStack(home);
    if (!g.settle() || !home->tabs())
        return nullptr;
    home->tabs()->select(tab);
    return g.settle() ? home : nullptr;
}

// Same pattern for the first brand record: its variety page is pushed over the inventory home
// page, then tab `tab` is selected. An empty brand record yields nullptr before any page is made.
viewItemVaraties *openBrandTab(GalleryContext &g, int tab)
{
    const QJsonObject brand = firstOf(QStringLiteral("items"));
    if (brand.isEmpty())
        return nullptr;
    auto *page = new viewItemVaraties(g.ctx, brand);
    if (!pushOver(g, new InventoryHomePage(g.ctx), page) || !page->tabs())
        return nullptr;
    page->tabs()->select(tab);
    return g.settle() ? page : nullptr;
}
} // namespace

GALLERY_SHOT("catalogue/brands", [](GalleryContext &g) {
    g.nav.replaceStack(new InventoryHomePage(g.ctx));
    return g.settle();
})
GALLERY_SHOT("catalogue/brand-page", [](GalleryContext &g) {
    const QJsonObject brand = firstOf(QStringLiteral("items"));
    return !brand.isEmpty() && pushOver(g, new InventoryHomePage(g.ctx), new viewItemVaraties(g.ctx, brand));
})
GALLERY_SHOT("catalogue/brand-add", [](GalleryContext &g) {
    return pushOver(g, new InventoryHomePage(g.ctx), new AddNewItem(g.ctx));
})
GALLERY_SHOT("catalogue/brand-edit", [](GalleryContext &g) {
    const QJsonObject brand = firstOf(QStringLiteral("items"));
    return !brand.isEmpty() && pushOver(g, new InventoryHomePage(g.ctx), new editItemDetail(brand, g.ctx));
})
GALLERY_SHOT("catalogue/product-add", [](GalleryContext &g) {
    const QJsonObject brand = firstOf(QStringLiteral("items"));
    // Here the add form sits over the brand's own variety page rather than the inventory home. It
    // gets the brand's ItemNum_SID as text, which is empty when the key is missing.
    return !brand.isEmpty()
           && pushOver(g, new viewItemVaraties(g.ctx, brand),
                       new AddNewVaratiy(g.ctx, brand.value(QStringLiteral("ItemNum_SID")).toString()));
})
GALLERY_SHOT("catalogue/product-edit", [](GalleryContext &g) {
    const QJsonObject product = firstOf(QStringLiteral("varieties"));
    // The item number is read before the emptiness check; on an empty record it is just an empty
    // string and the && below stops the shot.
    const QString itemNum = product.value(QStringLiteral("itemNum_SID")).toString();
    return !product.isEmpty()
           && pushOver(g, new InventoryHomePage(g.ctx),
                       new EditVaratiy(g.ctx, itemNum, product.value(QStringLiteral("varietyNum_SID")).toString(), product));
})
GALLERY_SHOT("categories/home", [](GalleryContext &g) {
    g.nav.replaceStack(new categoryHomePage(g.ctx));
    return g.settle();
})
GALLERY_SHOT("categories/edit", [](GalleryContext &g) {
    const QJsonObject category = firstOf(QStringLiteral("catList"));
    return !category.isEmpty()
           && pushOver(g, new categoryHomePage(g.ctx),
                       new EditCategory(g.ctx, category.value(QStringLiteral("categoryName")).toString(),
                                        category.value(QStringLiteral("categoryNum_SID")).toString()));
})
GALLERY_SHOT("categories/add", [](GalleryContext &g) { return openCategoryTab(g, 1) != nullptr; })
GALLERY_SHOT("categories/details", [](GalleryContext &g) {
    categoryHomePage *home = openCategoryTab(g, 0);
    // Tab 0 of the category page must hold a ListCategory; any other page, or a missing home,
    // leaves `list` null.
    auto *list = home ? qobject_cast<ListCategory *>(home->tabs()->page()) : nullptr;
    if (!list || list->model()->rowCount() == 0)
        return false;
    // Opens the details dialog for row 0 of the list model, sized from the context's size. The
    // shot counts only if a dialog is up after settling.
    list->OpenPaxDialog(list->model()->record(0), g.size);
    return g.settle() && g.dialog();
})
GALLERY_SHOT("catalogue/brand-categories", [](GalleryContext &g) { return openBrandTab(g, 1) != nullptr; })
GALLERY_SHOT("catalogue/product-details", [](GalleryContext &g) {
    viewItemVaraties *page = openBrandTab(g, 0);
    return page && g.click(page->findChild<QPushButton *>(QStringLiteral("info"))) && g.settle() && g.dialog();
})
GALLERY_SHOT("catalogue/brand-vendor-selector", [](GalleryContext &g) {
    auto *form = new editItemDetail(firstOf(QStringLiteral("items")), g.ctx);
    // The vendor selector is opened only after the push settled, and a dialog must be showing at
    // the end.
    return pushOver(g, new InventoryHomePage(g.ctx), form) && form->showVendorSelector() && g.settle() && g.dialog();
})
