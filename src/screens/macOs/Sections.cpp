/*
 * Builds the side rail's table of sections and the screens for the sign-in steps; install() hands
 * both to SideNaviGation and SignInPage. Each row holds a label, an icon code, two level lists, a
 * flag and a factory that builds the section's home from the account context. make<> gives every
 * home screen type a factory of that one signature.
 */
#include "Sections.h"

#include "functions/clearStorge.h"
#include "screens/macOs/attendance_screens/AttendanceHomePage.h"
#include "screens/macOs/category_screens/categoryHomePage.h"
#include "screens/macOs/customers_screen/customerHomePage.h"
#include "screens/macOs/dashboard/dashboardHome.h"
#include "screens/macOs/drivers_screens/DriverHomePage.h"
#include "screens/macOs/extra_screens/AccountSelector.h"
#include "screens/macOs/extra_screens/LoginScreen.h"
#include "screens/macOs/extra_screens/SignInPage.h"
#include "screens/macOs/extra_screens/VerifyOtp.h"
#include "screens/macOs/inventory_screens/InventoryHomePage.h"
#include "screens/macOs/invoice_screens/InvoicesHomePage.h"
#include "screens/macOs/purchase_screens/PurchaseHomePage.h"
#include "screens/macOs/report_screens/ReportsHomePage.h"
#include "screens/macOs/routes_screens/RoutesHomePage.h"
#include "screens/macOs/settings_panel/WindowsSettingsHome.h"
#include "screens/macOs/vendor_screen/VendorHomePage.h"
#include "widgets/GlyphIcon.h"

namespace {
// One template covers every section home. Each call builds a new Screen from the context, and the
// caller takes the widget.
template <class Screen>
QWidget *make(const AccountContext &c)
{
    return new Screen(c);
}

// Leaving the account empties the local boxes; the selector shows at once,
// without waiting for the clearing to end.
QWidget *changeAccount(const AccountContext &)
{
    // The storage is cleared before the selector is built, so the selector never sees the old
    // account's boxes.
    clearStorge::dataClear();
    return new AccountSelector;
}
} // namespace

SideNaviGation::Sections Sections::table()
{
    // Each level list is built once and shared by the rows that have the same levels. "Dashboard"
    // and "Change Account" get empty lists; "Attendance" leaves its first list empty.
    const QStringList L12 = {QStringLiteral("1"), QStringLiteral("2")};
    const QStringList L124 = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("4")};
    const QStringList L1234 = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")};
    const QStringList L1 = {QStringLiteral("1")};
    // Row order is the rail order. Only "Reports" passes its glyph code through
    // GlyphIcon::regular; every other row gives the raw code.
    return {
        {QStringLiteral("Dashboard"), 0xE1B0, {}, {}, false, make<dashboardHome>},
        {QStringLiteral("Customers"), 0xF0C0, L12, L12, true, make<customerHomePage>},
        {QStringLiteral("Inventory"), 0xF187, L124, L124, true, make<InventoryHomePage>},
        {QStringLiteral("Invoices"), 0xF571, L1234, L1234, true, make<InvoicesHomePage>},
        {QStringLiteral("Purchases"), 0xF07A, L1234, L1234, true, make<PurchaseHomePage>},
        {QStringLiteral("Vendors"), 0xF54E, L124, L124, true, make<VendorHomePage>},
        {QStringLiteral("Reports"), GlyphIcon::regular(0xF15C), L124, L124, true, make<ReportsHomePage>},
        {QStringLiteral("Categories"), 0xF03A, L12, L12, true, make<categoryHomePage>},
        {QStringLiteral("Routes"), 0xF4D7, L124, L124, true, make<RoutesHomePage>},
        {QStringLiteral("Drivers"), 0xF0D1, L124, L124, true, make<DriverHomePage>},
        {QStringLiteral("Attendance"), 0xF4FD, {}, L124, true, make<AttendanceHomePage>},
        {QStringLiteral("Settings"), 0xF013, L1, L1, true, make<WindowsSettingsHome>},
        {QStringLiteral("Change Account"), 0xF363, {}, {}, true, changeAccount},
    };
}

QWidget *Sections::signInStep(SignInPage::Step step)
{
    // Accounts, and any value the switch does not name, falls through to the account selector, so
    // every step yields a new widget.
    switch (step) {
    case SignInPage::Step::Email:
        return new LoginScreen;
    case SignInPage::Step::Code:
        return new VerifyOtp;
    case SignInPage::Step::Accounts:
        break;
    }
    return new AccountSelector;
}

void Sections::install()
{
    // Both calls only hand over the table and the step factory. They have to run before any rail
    // or sign-in page is made.
    SideNaviGation::install(table());
    SignInPage::installSteps(signInStep);
}
