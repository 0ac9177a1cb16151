#include "GalleryShot.h"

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

#include <QPushButton>

namespace {
QString text(const QJsonObject &r, const char *key)
{
    return r.value(QLatin1String(key)).toVariant().toString();
}

// A brand of the demo catalogue that has products, and its first product.
QJsonObject brand(GalleryContext &g)
{
    const QList<QJsonObject> varieties = g.boxList(QStringLiteral("varieties"));
    const QString itemNum = varieties.isEmpty() ? QString() : text(varieties.first(), "itemNum_SID");
    for (const QJsonObject &item : g.boxList(QStringLiteral("items")))
        if (text(item, "ItemNum_SID") == itemNum)
            return item;
    return {};
}

QJsonObject productOf(GalleryContext &g, const QJsonObject &item)
{
    for (const QJsonObject &v : g.boxList(QStringLiteral("varieties")))
        if (text(v, "itemNum_SID") == text(item, "ItemNum_SID"))
            return v;
    return {};
}

categoryHomePage *openCategories(GalleryContext &g, int tab)
{
    auto *home = new categoryHomePage(g.ctx);
    g.nav.replaceStack(home);
    if (!g.settle() || !home->tabs())
        return nullptr;
    home->tabs()->select(tab);
    return g.settle() ? home : nullptr;
}

viewItemVaraties *openBrandPage(GalleryContext &g, int tab)
{
    const QJsonObject item = brand(g);
    if (item.isEmpty())
        return nullptr;
    auto *page = new viewItemVaraties(g.ctx, item);
    g.nav.replaceStack(page);
    if (!g.settle() || !page->tabs())
        return nullptr;
    page->tabs()->select(tab);
    return g.settle() ? page : nullptr;
}
} // namespace

GALLERY_SHOT("catalogue/categories", [](GalleryContext &g) { return openCategories(g, 0) != nullptr; })
GALLERY_SHOT("catalogue/category-add", [](GalleryContext &g) { return openCategories(g, 1) != nullptr; })
GALLERY_SHOT("catalogue/category-details", [](GalleryContext &g) {
    categoryHomePage *home = openCategories(g, 0);
    auto *list = home ? qobject_cast<ListCategory *>(home->tabs()->page()) : nullptr;
    if (!list || list->model()->rowCount() == 0)
        return false;
    list->OpenPaxDialog(list->model()->record(0), g.size);
    return g.settle() && g.dialog();
})
GALLERY_SHOT("catalogue/category-edit", [](GalleryContext &g) {
    const QList<QJsonObject> categories = g.boxList(QStringLiteral("catList"));
    if (categories.isEmpty())
        return false;
    g.nav.replaceStack(new EditCategory(g.ctx, text(categories.first(), "categoryName"),
                                        text(categories.first(), "categoryNum_SID")));
    return g.settle();
})

GALLERY_SHOT("catalogue/brands", [](GalleryContext &g) {
    g.nav.replaceStack(new InventoryHomePage(g.ctx));
    return g.settle();
})
GALLERY_SHOT("catalogue/brand-products", [](GalleryContext &g) { return openBrandPage(g, 0) != nullptr; })
GALLERY_SHOT("catalogue/brand-categories", [](GalleryContext &g) { return openBrandPage(g, 1) != nullptr; })
GALLERY_SHOT("catalogue/product-details", [](GalleryContext &g) {
    viewItemVaraties *page = openBrandPage(g, 0);
    return page && g.click(page->findChild<QPushButton *>(QStringLiteral("info"))) && g.settle() && g.dialog();
})
GALLERY_SHOT("catalogue/brand-add", [](GalleryContext &g) {
    g.nav.replaceStack(new AddNewItem(g.ctx));
    return g.settle();
})
GALLERY_SHOT("catalogue/brand-edit", [](GalleryContext &g) {
    const QJsonObject item = brand(g);
    g.nav.replaceStack(new editItemDetail(item, g.ctx));
    return !item.isEmpty() && g.settle();
})
GALLERY_SHOT("catalogue/brand-vendor-selector", [](GalleryContext &g) {
    auto *form = new editItemDetail(brand(g), g.ctx);
    g.nav.replaceStack(form);
    return g.settle() && form->showVendorSelector() && g.settle() && g.dialog();
})
GALLERY_SHOT("catalogue/product-add", [](GalleryContext &g) {
    g.nav.replaceStack(new AddNewVaratiy(g.ctx, text(brand(g), "ItemNum_SID")));
    return g.settle();
})
GALLERY_SHOT("catalogue/product-edit", [](GalleryContext &g) {
    const QJsonObject item = brand(g);
    const QJsonObject product = productOf(g, item);
    if (product.isEmpty())
        return false;
    g.nav.replaceStack(new EditVaratiy(g.ctx, text(item, "ItemNum_SID"), text(product, "varietyNum_SID"), product));
    return g.settle();
})
