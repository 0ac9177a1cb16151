// The rail itself, built from a table of two made-up sections: what each
// level sees, what a tap opens, and the hover shade after the stack changes.
#include "Navigator.h"
#include "RailTiles.h"
#include "widgets/MainScreenFrame.h"
#include "widgets/SideNaviGation.h"

#include <QCursor>
#include <QEnterEvent>
#include <QLabel>
#include <QTest>
#include <QToolButton>

namespace {
const AccountContext account{"501", "Dovrelant Cellars", "Dana", "77", "tok-secret", "1"};

// "Cellar" for every level; "Ledger", after a divider, for level "1" only,
// its divider also for "2". What a tap built, and with which account, is
// recorded in `opened`.
struct FakeSections
{
    QList<AccountContext> opened;

    SideNaviGation::Sections table()
    {
        auto page = [this](const QString &name) {
            return [this, name](const AccountContext &c) -> QWidget * {
                opened.append(c);
                auto *screen = new QLabel(name);
                screen->setObjectName(name);
                return screen;
            };
        };
        return {
            {QStringLiteral("Cellar"), 0xF187, {}, {}, false, page(QStringLiteral("cellarHome"))},
            {QStringLiteral("Ledger"), 0xF571, {QStringLiteral("1")}, {QStringLiteral("1"), QStringLiteral("2")}, true,
             page(QStringLiteral("ledgerHome"))},
        };
    }
};

AccountContext atLevel(const QString &level)
{
    AccountContext c = account;
    c.accountLevel = level;
    return c;
}
} // namespace

class TestSideNaviGation : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { SideNaviGation::install({}); } // no table outlives its test

    void tilesFollowTheTableAndTheLevel_data()
    {
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("rail");
        QTest::newRow("1 sees both and the divider") << "1" << "Cellar | Ledger";
        QTest::newRow("2 sees no tile behind its divider") << "2" << "Cellar";
        QTest::newRow("levels are exact texts") << " 1" << "Cellar";
        QTest::newRow("empty") << "" << "Cellar";
    }

    void tilesFollowTheTableAndTheLevel()
    {
        QFETCH(QString, level);
        QFETCH(QString, rail);
        FakeSections fake;
        SideNaviGation nav(atLevel(level), fake.table());
        nav.resize(80, 600);
        nav.show();
        QTRY_VERIFY(!nav.tiles().isEmpty());
        QCOMPARE(railOf(nav).join(' '), rail);
        for (QToolButton *t : nav.tiles())
            QVERIFY(!t->icon().isNull());
        QVERIFY(fake.opened.isEmpty()); // drawing opens nothing
    }

    void aTapReplacesTheStackWithTheSectionsScreen()
    {
        FakeSections fake;
        Navigator nav;
        nav.resize(800, 600);
        nav.show();
        nav.push(new QLabel(QStringLiteral("earlier")));
        auto *holder = new QWidget;
        auto *rail = new SideNaviGation(account, fake.table(), holder);
        nav.push(holder);
        QTRY_VERIFY(!rail->tiles().isEmpty());
        QTest::mouseClick(tileNamed(*rail, QStringLiteral("Ledger")), Qt::LeftButton);
        QCOMPARE(nav.depth(), 1);
        QCOMPARE(nav.current()->objectName(), QStringLiteral("ledgerHome"));
        QCOMPARE(fake.opened, QList<AccountContext>{account});
    }

    void openSectionUsesTheInstalledTable()
    {
        FakeSections fake;
        SideNaviGation::install(fake.table());
        Navigator nav;
        nav.push(new QLabel(QStringLiteral("earlier")));
        QVERIFY(!SideNaviGation::openSection(QStringLiteral("Atlas"), account, nav.current()));
        QCOMPARE(nav.current()->objectName(), QString());
        QVERIFY(SideNaviGation::openSection(QStringLiteral("Cellar"), atLevel("4"), nav.current()));
        QCOMPARE(nav.depth(), 1);
        QCOMPARE(nav.current()->objectName(), QStringLiteral("cellarHome"));
        QCOMPARE(fake.opened, QList<AccountContext>{atLevel("4")});
        // Every frame made from now on gives its rail the installed table.
        MainScreenFrame frame(account, QStringLiteral("Home"));
        frame.resize(800, 600);
        frame.show();
        QTRY_COMPARE(railOf(*frame.rail()).join(' '), QStringLiteral("Cellar | Ledger"));
    }

    // The pointer rests where it tapped while the stack is replaced: the new
    // rail shades the tile under it, and only that one.
    void hoverFollowsThePointerAfterATap_data()
    {
        QTest::addColumn<QString>("tapped");
        QTest::newRow("first tile") << "Cellar";
        QTest::newRow("last tile") << "Ledger";
    }

    void hoverFollowsThePointerAfterATap()
    {
        QFETCH(QString, tapped);
        auto frameOf = [](const QString &title) {
            return [title](const AccountContext &c) -> QWidget * { return new MainScreenFrame(c, title); };
        };
        SideNaviGation::install({
            {QStringLiteral("Cellar"), 0xF187, {}, {}, false, frameOf(QStringLiteral("Cellar"))},
            {QStringLiteral("Ledger"), 0xF571, {}, {}, true, frameOf(QStringLiteral("Ledger"))},
        });
        Navigator nav;
        nav.resize(900, 700);
        nav.show();
        QVERIFY(QTest::qWaitForWindowExposed(&nav));
        nav.push(new MainScreenFrame(account, QStringLiteral("Start")));
        auto frameOnTop = [&nav] { return qobject_cast<MainScreenFrame *>(nav.current()); };
        QTRY_COMPARE(frameOnTop()->rail()->tiles().size(), 2);
        QToolButton *tile = tileNamed(*frameOnTop()->rail(), tapped);
        auto centreOf = [&nav](QWidget *w) { return w->mapTo(&nav, w->rect().center()); };
        QTRY_VERIFY(nav.childAt(centreOf(tile)) == tile); // laid out
        const QPoint at = centreOf(tile);
        // The pointer, as the platform keeps it and as the window hears of it:
        // it enters the window over the tile.
        QCursor::setPos(nav.mapToGlobal(at));
        QEnterEvent enter(at, at, nav.mapToGlobal(at));
        QCoreApplication::sendEvent(nav.windowHandle(), &enter);
        QTest::mouseMove(nav.windowHandle(), at);
        QTRY_VERIFY(tile->underMouse());

        QTest::mouseClick(nav.windowHandle(), Qt::LeftButton, {}, at);
        QTRY_COMPARE(frameOnTop()->title(), tapped);
        const SideNaviGation *rail = frameOnTop()->rail();
        QTRY_COMPARE(rail->tiles().size(), 2);
        QTRY_VERIFY(tileNamed(*rail, tapped)->underMouse());
        for (QToolButton *t : rail->tiles()) {
            const bool under = t->rect().contains(t->mapFromGlobal(QCursor::pos()));
            QCOMPARE(under, t->toolTip() == tapped);
            QVERIFY2(t->underMouse() == under, qPrintable(t->toolTip()));
        }
    }
};

QTEST_MAIN(TestSideNaviGation)
#include "tst_SideNaviGation.moc"
