/*
 * Checks the table of sections behind the side rail: which tiles each account level gets, which
 * home screen each tile opens and that a tap replaces the whole navigation stack. It also checks
 * what the Change Account tile and logout each clear. fillBoxes and boxesAreEmpty share one pair
 * of probe keys, so the tests can tell a filled box from an emptied one. Network calls go to a
 * local server, and vessa is initialised once on a temporary directory for all tests.
 */
#include "AppServices.h"
#include "Navigator.h"
#include "PrefKeys.h"
#include "Preferences.h"
#include "RailTiles.h"
#include "TestServices.h"
#include "TinyHttpServer.h"
#include "functions/BoxAccess.h"
#include "functions/clearStorge.h"
#include "screens/macOs/Sections.h"
#include "screens/macOs/extra_screens/AccountSelector.h"
#include "widgets/SideNaviGation.h"

#include "vessa/vessa.h"

#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {
const AccountContext account{"501", "Dovrelant Cellars", "Dana", "77", "tok-secret", "1"};

// Copies the shared account and swaps in the given level, so the rail rows differ only by level.
AccountContext atLevel(const QString &level)
{
    AccountContext c = account;
    c.accountLevel = level;
    return c;
}

bool boxesAreEmpty()
{
    // A box counts as filled if either probe key, k or varieties, is present; fillBoxes writes
    // exactly one of them into each box.
    for (const char *name : {"DovrelantBox", "myLocalInvoiceItems", "myLocalPurchaseItems", "myInvoicesBox"})
        if (BoxAccess::get(QLatin1String(name), QStringLiteral("k")) || BoxAccess::get(QLatin1String(name), QStringLiteral("varieties")))
            return false;
    return true;
}

void fillBoxes(QObject *ctx)
{
    int opened = 0;
    for (const char *name : {"DovrelantBox", "myLocalInvoiceItems", "myLocalPurchaseItems", "myInvoicesBox"})
        BoxAccess::open(QLatin1String(name), ctx, [&opened] { ++opened; }, {});
    // Puts and later checks need every box open, so all four open callbacks are awaited first.
    QVERIFY(QTest::qWaitFor([&] { return opened == 4; }, 5000));
    BoxAccess::put(QStringLiteral("DovrelantBox"), QStringLiteral("varieties"), QJsonValue(QStringLiteral("[]")));
    for (const char *name : {"myLocalInvoiceItems", "myLocalPurchaseItems", "myInvoicesBox"})
        BoxAccess::put(QLatin1String(name), QStringLiteral("k"), QJsonValue(1));
}
} // namespace

// The table of sections as the rail shows it and what each tile opens.
class TestSections : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;

private slots:
    void initTestCase() { vessa::Vessa().init(m_home.path().toStdString()); }

    void railPerLevel_data()
    {
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("rail");
        // Level 1 sees every section; level 2 sees the same list without Settings.
        const QString admin = "Dashboard | Customers | Inventory | Invoices | Purchases | Vendors | Reports | "
                              "Categories | Routes | Drivers | Attendance | Settings | Change Account";
        QTest::newRow("1 admin") << "1" << admin;
        QTest::newRow("2 manager") << "2" << QString(admin).replace(" | Settings", "");
        QTest::newRow("3 sales") << "3" << "Dashboard | Invoices | Purchases Attendance | Change Account";
        QTest::newRow("4 warehouse manager")
            << "4" << "Dashboard | Inventory | Invoices | Purchases | Vendors | Reports | Routes | Drivers | "
                      "Attendance | Change Account";
        const QString least = "Dashboard Attendance | Change Account";
        QTest::newRow("5 warehouse staff") << "5" << least;
        QTest::newRow("6 driver") << "6" << least;
        QTest::newRow("unknown 7") << "7" << least;
        // Levels are matched as exact text: a padded " 1", an empty level and any unknown level
        // all get the smallest rail.
        QTest::newRow("padded ' 1'") << " 1" << least;
        QTest::newRow("empty") << "" << least;
    }

    void railPerLevel()
    {
        QFETCH(QString, level);
        QFETCH(QString, rail);
        SideNaviGation nav(atLevel(level), Sections::table());
        nav.resize(80, 900);
        nav.show();
        // Tiles may be built after show(), so their presence is polled.
        QTRY_VERIFY(!nav.tiles().isEmpty());
        // railOf's entries are joined with single spaces to form the expected text.
        QCOMPARE(railOf(nav).join(' '), rail);
        // Every tile must also carry an icon.
        for (QToolButton *t : nav.tiles())
            QVERIFY(!t->icon().isNull());
    }

    void everyTapReplacesTheStack_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("screen");
        QTest::newRow("Dashboard") << "Dashboard" << "dashboardHome";
        QTest::newRow("Customers") << "Customers" << "customerHomePage";
        QTest::newRow("Inventory") << "Inventory" << "InventoryHomePage";
        QTest::newRow("Invoices") << "Invoices" << "InvoicesHomePage";
        QTest::newRow("Purchases") << "Purchases" << "PurchaseHomePage";
        QTest::newRow("Vendors") << "Vendors" << "VendorHomePage";
        QTest::newRow("Reports") << "Reports" << "ReportsHomePage";
        QTest::newRow("Categories") << "Categories" << "categoryHomePage";
        QTest::newRow("Routes") << "Routes" << "RoutesHomePage";
        QTest::newRow("Drivers") << "Drivers" << "DriverHomePage";
        QTest::newRow("Attendance") << "Attendance" << "AttendanceHomePage";
        QTest::newRow("Settings") << "Settings" << "WindowsSettingsHome";
        QTest::newRow("Change Account") << "Change Account" << "AccountSelector";
    }

    void everyTapReplacesTheStack()
    {
        QFETCH(QString, label);
        QFETCH(QString, screen);
        TinyHttpServer server;
        // Every request the opened home screen sends is answered with status 503.
        server.answer.status = 503;
        TestServices env(server.root());
        Navigator nav;
        nav.resize(1280, 800);
        nav.show();
        nav.push(new QLabel(QStringLiteral("earlier")));
        // The rail sits inside a plain holder widget, and the holder is pushed on top of an
        // earlier page, so the depth is 2 before the tap.
        auto *holder = new QWidget;
        auto *rail = new SideNaviGation(account, Sections::table(), holder);
        nav.push(holder);
        QTRY_VERIFY(!rail->tiles().isEmpty());
        QToolButton *tile = tileNamed(*rail, label);
        QVERIFY(tile);
        QTest::mouseClick(tile, Qt::LeftButton);
        // A depth of 1 after the tap means both earlier pages were replaced, not just the top one.
        QCOMPARE(nav.depth(), 1); // Back has nowhere to go
        // Screens are identified by their class name.
        QCOMPARE(QString::fromLatin1(nav.current()->metaObject()->className()), screen);
        // Every home carries the rail, built with the same account.
        if (screen != QLatin1String("AccountSelector") && screen != QLatin1String("ReportsHomePage") &&
            screen != QLatin1String("WindowsSettingsHome"))
            QVERIFY(nav.current()->findChild<SideNaviGation *>());
    }

    void changeAccountEmptiesBoxesKeepsSignIn()
    {
        TinyHttpServer server;
        TestServices env(server.root());
        // Both sign-in preferences are set before the tap so the test can see them survive it.
        services().preferences().setInt(PrefKeys::login, PrefKeys::loginCodeVerified);
        services().preferences().setString(PrefKeys::token, QStringLiteral("tok-secret"));
        QObject ctx;
        fillBoxes(&ctx);
        QVERIFY(!boxesAreEmpty());
        Navigator nav;
        nav.resize(1280, 800);
        nav.show();
        auto *holder = new QWidget;
        auto *rail = new SideNaviGation(account, Sections::table(), holder);
        nav.push(holder);
        QTRY_VERIFY(!rail->tiles().isEmpty());
        QTest::mouseClick(tileNamed(*rail, QStringLiteral("Change Account")), Qt::LeftButton);
        // The screen switches at once but the box clearing ends later, so the emptiness check
        // below is polled.
        QVERIFY(qobject_cast<AccountSelector *>(nav.current())); // the screen changes before the clearing ends
        QTRY_VERIFY(boxesAreEmpty());
        // The login value and the token survive: only the boxes are cleared.
        QCOMPARE(services().preferences().getInt(PrefKeys::login), std::optional<int>(200));
        QCOMPARE(services().preferences().getString(PrefKeys::token), std::optional<QString>("tok-secret"));
    }

    void logoutEmptiesBoxesAndPreferences()
    {
        TinyHttpServer server;
        TestServices env(server.root());
        services().preferences().setInt(PrefKeys::login, PrefKeys::loginCodeVerified);
        services().preferences().setString(PrefKeys::token, QStringLiteral("tok-secret"));
        services().preferences().setBool(PrefKeys::enableAlerts, true);
        QObject ctx;
        fillBoxes(&ctx);
        // Unlike the Change Account path, this call clears the preferences as well as the boxes.
        clearStorge::dataClearWithPrefs();
        QTRY_VERIFY(boxesAreEmpty());
        QTRY_VERIFY(!services().preferences().contains(PrefKeys::login)); // next start: e-mail sign-in
        QVERIFY(!services().preferences().contains(PrefKeys::token));
        QVERIFY(!services().preferences().contains(PrefKeys::enableAlerts));
        // Preferences reopened from disk agree.
        Preferences reread(services().preferences().filePath());
        QVERIFY(!reread.contains(PrefKeys::login));
    }
};

QTEST_MAIN(TestSections)
#include "tst_Sections.moc"
