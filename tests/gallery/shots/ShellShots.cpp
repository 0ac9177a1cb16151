#include "GalleryShot.h"

#include "AppServices.h"
#include "PrefKeys.h"
#include "Preferences.h"
#include "screens/macOs/dashboard/dashboardHome.h"
#include "screens/macOs/extra_screens/AccountSelector.h"

GALLERY_SHOT("shell/dashboard", [](GalleryContext &g) {
    g.nav.replaceStack(new dashboardHome(g.ctx));
    return g.settle();
})

GALLERY_SHOT("shell/account-selector", [](GalleryContext &g) {
    // Signed in as the demo user, as after the code check.
    Preferences &prefs = services().preferences();
    prefs.setString(PrefKeys::userNum, g.ctx.userNum);
    prefs.setString(PrefKeys::userName, g.ctx.userName);
    prefs.setString(PrefKeys::token, g.ctx.token);
    g.nav.replaceStack(new AccountSelector);
    return g.settle();
})
