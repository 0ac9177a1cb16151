#include "GalleryShot.h"

#include "screens/macOs/inventory_screens/InventoryHomePage.h"

GALLERY_SHOT("catalogue/brands", [](GalleryContext &g) {
    g.nav.replaceStack(new InventoryHomePage(g.ctx));
    return g.settle();
})
