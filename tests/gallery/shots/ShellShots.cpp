#include "GalleryShot.h"

#include "AppServices.h"
#include "OverlayDialog.h"
#include "PrefKeys.h"
#include "Preferences.h"
#include "StandinProcess.h"
#include "Toast.h"
#include "screens/macOs/dashboard/PickSheetProgressDialog.h"
#include "screens/macOs/dashboard/dashboardHome.h"
#include "screens/macOs/extra_screens/AccountSelector.h"
#include "screens/macOs/extra_screens/LoginScreen.h"
#include "screens/macOs/extra_screens/VerifyOtp.h"
#include "screens/macOs/report_screens/ReportsHomePage.h"
#include "screens/macOs/settings_panel/WindowsSettingsHome.h"
#include "splash/Mysplash.h"
#include "splash/myjatt.h"
#include "updateAppScreen/UpdateAppScreen.h"
#include "widgets/CustomerSelectorDialog.h"

#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace {
// Returns the first push button under root whose text matches exactly, or nullptr when none does.
// With several matches, the first one in findChildren order wins.
QPushButton *buttonWithText(QWidget *root, const QString &text)
{
    for (QPushButton *b : root->findChildren<QPushButton *>())
        if (b->text() == text)
            return b;
    return nullptr;
}

// The selector lists the accounts of whoever the preferences say is signed in.
bool openAccountSelector(GalleryContext &g, const QString &email)
{
    // signIn returns the user number in first and the token in second. An empty token makes this
    // helper return false after the selector is shown.
    const auto who = g.server.signIn(email);
    Preferences &prefs = services().preferences();
    // The login value 200, the user number and the token are all written before the selector is
    // constructed.
    prefs.setInt(PrefKeys::login, 200);
    prefs.setString(PrefKeys::userNum, who.first);
    prefs.setString(PrefKeys::token, who.second);
    g.nav.replaceStack(new AccountSelector);
    return !who.second.isEmpty() && g.settle();
}

bool openSettingsTab(GalleryContext &g, int tab)
{
    auto *settings = new WindowsSettingsHome(g.ctx);
    g.nav.replaceStack(settings);
    settings->tabs()->setCurrentIndex(tab);
    return g.settle();
}
} // namespace

GALLERY_SHOT("shell/splash", [](GalleryContext &g) {
    // The routing wait is stretched so the picture shows the splash, not what follows it.
    const double scale = myjatt::delayScale;
    // The splash's routing wait is scaled by delayScale, so 1000 keeps the splash up through the
    // 600 ms wait. The old scale is put back before the check so later shots run at normal speed.
    myjatt::delayScale = 1000;
    g.nav.replaceStack(new Mysplash);
    QTest::qWait(600);
    myjatt::delayScale = scale;
    // Passes only if the splash is still the current screen after 600 ms, that is, it has not
    // routed on.
    return qobject_cast<Mysplash *>(g.nav.current()) != nullptr;
})
GALLERY_SHOT("shell/update", [](GalleryContext &g) {
    g.nav.replaceStack(new UpdateAppScreen(QStringLiteral("1")));
    return g.settle();
})
GALLERY_SHOT("shell/sign-in-email", [](GalleryContext &g) {
    g.nav.replaceStack(new LoginScreen);
    return g.settle();
})
GALLERY_SHOT("shell/sign-in-toast", [](GalleryContext &g) {
    auto *login = new LoginScreen;
    g.nav.replaceStack(login);
    if (!g.settle())
        return false;
    // The message a refused or unanswered sign-in shows, one line wide.
    return Toast::error(login, QStringLiteral("Server is not responding, Please try again later.")) != nullptr;
})
GALLERY_SHOT("shell/sign-in-code", [](GalleryContext &g) {
    g.nav.replaceStack(new VerifyOtp);
    return g.settle();
})
GALLERY_SHOT("shell/accounts", [](GalleryContext &g) { return openAccountSelector(g, QStringLiteral("demo@dovrelant.test")); })
GALLERY_SHOT("shell/accounts-none", [](GalleryContext &g) {
    return openAccountSelector(g, QStringLiteral("nobody@dovrelant.test"));
})

// Each level sees its own rail; warehouse levels see the warehouse view.
GALLERY_SHOT("shell/dashboard", [](GalleryContext &g) {
    g.nav.replaceStack(new dashboardHome(g.ctx));
    return g.settle();
})
GALLERY_SHOT("shell/dashboard-manager", [](GalleryContext &g) {
    // asLevel gives a copy of the context at another account level. The shots for levels 2 to 6
    // follow the level each shot name gives.
    g.nav.replaceStack(new dashboardHome(g.asLevel(QStringLiteral("2"))));
    return g.settle();
})
GALLERY_SHOT("shell/dashboard-sales", [](GalleryContext &g) {
    g.nav.replaceStack(new dashboardHome(g.asLevel(QStringLiteral("3"))));
    return g.settle();
})
GALLERY_SHOT("shell/dashboard-warehouse-manager", [](GalleryContext &g) {
    g.nav.replaceStack(new dashboardHome(g.asLevel(QStringLiteral("4"))));
    return g.settle();
})
GALLERY_SHOT("shell/dashboard-warehouse-staff", [](GalleryContext &g) {
    g.nav.replaceStack(new dashboardHome(g.asLevel(QStringLiteral("5"))));
    return g.settle();
})
GALLERY_SHOT("shell/dashboard-driver", [](GalleryContext &g) {
    g.nav.replaceStack(new dashboardHome(g.asLevel(QStringLiteral("6"))));
    return g.settle();
})
GALLERY_SHOT("shell/dashboard-customer-selector", [](GalleryContext &g) {
    auto *home = new dashboardHome(g.ctx);
    g.nav.replaceStack(home);
    // The chain stops at the first false: the Quick Invoice button must be found and clicked, and
    // the resulting dialog must be a CustomerSelectorDialog.
    return g.settle() && g.click(buttonWithText(home, QStringLiteral("Quick Invoice"))) && g.settle() &&
           qobject_cast<CustomerSelectorDialog *>(g.dialog());
})
GALLERY_SHOT("shell/pick-sheet-batch", [](GalleryContext &g) {
    // Made here rather than through "Print All PickSheets", so the batch never
    // reaches the print dialog: it goes with the screen after the picture.
    auto *home = new dashboardHome(g.ctx);
    g.nav.replaceStack(home);
    if (!g.settle())
        return false;
    // Built directly with an empty callback and the session fields from the shot's context.
    auto *progress = new PickSheetProgressDialog([] {}, g.ctx.userNum, g.ctx.accNum, g.ctx.token);
    progress->open(home);
    // Passes once the batch reports progress, within 10 s. The dialog is left open for the
    // picture.
    return QTest::qWaitFor([&] { return progress->progress() > 0; }, 10000);
})
GALLERY_SHOT("shell/settings-alerts", [](GalleryContext &g) { return openSettingsTab(g, 0); })
GALLERY_SHOT("shell/settings-advanced", [](GalleryContext &g) { return openSettingsTab(g, 1); })
GALLERY_SHOT("shell/settings-printer", [](GalleryContext &g) { return openSettingsTab(g, 2); })
GALLERY_SHOT("shell/reports", [](GalleryContext &g) {
    g.nav.replaceStack(new ReportsHomePage(g.ctx));
    return g.settle();
})
