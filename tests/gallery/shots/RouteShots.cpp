/*
 * Gallery shots of the routes section: the list and new-route tabs of the routes home, and the
 * customer and driver assignment screens. The assignment screens are pushed over a fresh home, so
 * each sits on a stack with the home beneath it.
 */
#include "GalleryShot.h"

#include "screens/macOs/routes_screens/AssignDriverRoutes.h"
#include "screens/macOs/routes_screens/AssignRouteCustomer.h"
#include "screens/macOs/routes_screens/RoutesHomePage.h"

#include <QTabBar>

namespace {
// Picks the tab before settling so the picture shows the chosen tab's content once it has loaded.
// Tab 0 backs the list shot and tab 1 the new-route shot.
bool openTab(GalleryContext &g, int tab)
{
    auto *home = new RoutesHomePage(g.ctx);
    g.nav.replaceStack(home);
    home->tabBar()->setCurrentIndex(tab);
    return g.settle();
}
} // namespace

GALLERY_SHOT("routes/list", [](GalleryContext &g) { return openTab(g, 0); })
GALLERY_SHOT("routes/new", [](GalleryContext &g) { return openTab(g, 1); })
// The demo's first customer is on one route; driver 1 drives two.
GALLERY_SHOT("routes/assign-customer", [](GalleryContext &g) {
    g.nav.replaceStack(new RoutesHomePage(g.ctx));
    // The home goes underneath first, so the pushed screen is second on the stack. "1" is the id
    // the comment above refers to.
    g.nav.push(new AssignRouteCustomer(g.ctx, QStringLiteral("1")));
    return g.settle();
})
GALLERY_SHOT("routes/assign-driver", [](GalleryContext &g) {
    g.nav.replaceStack(new RoutesHomePage(g.ctx));
    g.nav.push(new AssignDriverRoutes(g.ctx, QStringLiteral("1")));
    return g.settle();
})
