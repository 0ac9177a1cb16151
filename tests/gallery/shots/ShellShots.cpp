#include "GalleryShot.h"

#include "screens/macOs/dashboard/dashboardHome.h"

GALLERY_SHOT("shell/dashboard", [](GalleryContext &g) {
    g.nav.replaceStack(new dashboardHome(g.ctx));
    return g.settle();
})
