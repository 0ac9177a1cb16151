#include "GalleryShot.h"

#include "screens/macOs/customers_screen/customerHomePage.h"
#include "screens/macOs/routes_screens/RoutesHomePage.h"

// The homes of the sections still being built; each moves to its section's
// own file of shots as the section gets its screens.
GALLERY_SHOT("customers/home", [](GalleryContext &g) {
    g.nav.replaceStack(new customerHomePage(g.ctx));
    return g.settle();
})
GALLERY_SHOT("routes/home", [](GalleryContext &g) {
    g.nav.replaceStack(new RoutesHomePage(g.ctx));
    return g.settle();
})
