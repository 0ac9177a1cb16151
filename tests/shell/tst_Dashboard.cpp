/*
 * Runs Qt Test cases for the dashboard, its order cards and grids, and the quick-invoice flow, all
 * against one standin server process shared by every test. initTestCase must run first: it
 * initialises vessa storage in a temporary directory, starts the standin, installs TestServices
 * pointed at it and stores a device id. signIn gets a user number and token from the standin, and
 * open shows the dashboard at a chosen width and waits for its load. Tests then inspect dashboard
 * state, grids and QuickReport rows alongside the requests the standin recorded. Because faults
 * set on the standin persist, tests that set one call reset, which also clears the request record.
 */
#include "AppServices.h"
#include "HttpClient.h"
#include "Navigator.h"
#include "PrefKeys.h"
#include "Preferences.h"
#include "RecordText.h"
#include "StandinProcess.h"
#include "TestServices.h"
#include "widgets/CustomerSelectorDialog.h"
#include "widgets/GlyphIcon.h"
#include "screens/macOs/dashboard/OrderCardDelegate.h"
#include "screens/macOs/dashboard/OrderGridModel.h"
#include "screens/macOs/dashboard/OrderGridView.h"
#include "screens/macOs/dashboard/QuickReport.h"
#include "screens/macOs/dashboard/_dashboardHomeState.h"
#include "screens/macOs/dashboard/dashboardHome.h"
#include "screens/macOs/invoice_screens/AddInvoiceItems.h"
#include "ScreenLoader.h"
#include "functions/BoxAccess.h"
#include "screens/macOs/inventory_screens/BrandGridModel.h"
#include "screens/macOs/inventory_screens/InventoryHomePage.h"
#include "widgets/CellGridView.h"

#include "vessa/vessa.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QPainter>
#include <QStyleOptionViewItem>
#include <QLineEdit>
#include <QListView>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QPushButton>
#include "screens/macOs/dashboard/PickSheetProgressDialog.h"

namespace {
// Rows in the same column share a left edge, so the number of distinct x positions among the first
// rows (at most 12) is the number of columns in use. For example, 12 rows in 5 columns give 5
// distinct values, and 3 rows under a 7-column layout give 3.
int shownColumns(QListView *view)
{
    QSet<int> xs;
    for (int r = 0; r < qMin(view->model()->rowCount(), 12); ++r)
        xs.insert(view->visualRect(view->model()->index(r, 0)).x());
    return static_cast<int>(xs.size());
}
} // namespace

class TestDashboard : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;
    // Members are destroyed in reverse order: m_env goes before the standin it points at, and the
    // temporary directory goes last.
    StandinProcess m_server;
    // Created only after the standin has started, because the root URL is known only then.
    std::unique_ptr<TestServices> m_env;

    // Asks the standin to sign in by email and builds a context from the returned user number and
    // token. The account number and level come from the caller. Tests use level "1" for the sales
    // view and "4" for the warehouse view.
    AccountContext signIn(const QString &email, const QString &accNum, const QString &level)
    {
        const auto [userNum, token] = m_server.signIn(email);
        return {accNum, QStringLiteral("Dovrelant Test"), QStringLiteral("Tester"), userNum, token, level};
    }

    // A dashboard shown in a window of the given width, loaded.
    dashboardHome *open(Navigator &nav, const AccountContext &c, int width)
    {
        nav.resize(width, 900);
        nav.show();
        auto *home = new dashboardHome(c);
        nav.replaceStack(home);
        // Returns null after 20 s without a finished load, so callers fail on QVERIFY(home)
        // instead of using a half-built screen.
        if (!QTest::qWaitFor([&] { return !home->loadArea()->isLoading() && home->loadArea()->content(); }, 20000))
            return nullptr;
        return home;
    }

private slots:
    void initTestCase()
    {
        // Keeps box data inside the temporary directory, which is removed with the fixture.
        vessa::Vessa().init(m_home.path().toStdString());
        QVERIFY(m_server.start());
        m_env = std::make_unique<TestServices>(m_server.hostRoot());
        // Requests made by the app carry this device id. The direct session at the quick-invoice
        // reset test uses the same value.
        services().preferences().setString(PrefKeys::userUDID, QStringLiteral("test-udid"));
    }

    // Numeric text is shown with two decimals: 1234.5 becomes 1234.50 and 12 becomes 12.00.
    // Anything else, including null, n/a and nan, comes back exactly as stored.
    void storedFigureShownAsMoneyOrAsStored_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("1234.5") << "1234.5" << "1234.50";
        QTest::newRow("whole") << "12" << "12.00";
        QTest::newRow("null") << "null" << "null";
        QTest::newRow("text") << "n/a" << "n/a";
        QTest::newRow("nan") << "nan" << "nan";
    }

    void storedFigureShownAsMoneyOrAsStored()
    {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        QCOMPARE(RecordText::moneyOrAsStored(stored), shown);
    }

    // Statuses 2, 6, 8 and 9 each expect their own glyph. Status 1 and text that is not a number
    // share the same regular glyph.
    void cardIconsByStatus_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<uint>("glyph");
        QTest::newRow("2") << "2" << uint(GlyphIcon::regular(0xE185));
        QTest::newRow("6") << "6" << 0xF494u;
        QTest::newRow("8") << "8" << 0xF63Cu;
        QTest::newRow("9") << "9" << 0xF53Du;
        QTest::newRow("1") << "1" << uint(GlyphIcon::regular(0xF07C));
        QTest::newRow("not a number") << "x" << uint(GlyphIcon::regular(0xF07C));
    }

    void cardIconsByStatus()
    {
        QFETCH(QString, status);
        QFETCH(uint, glyph);
        // The heading is "Inv #" followed by invoiceNum. The absent salerep key shows as the text
        // null.
        const auto card = OrderCardDelegate::cardFor(
            QJsonObject{{"invSystemStatus", status}, {"invoiceNum", "17"}, {"custname", "Ann"}}, OrderGridModel::Kind::Invoice);
        QCOMPARE(uint(card.glyph), glyph);
        QCOMPARE(card.heading, QStringLiteral("Inv #17"));
        QCOMPARE(card.second, QStringLiteral("Sales Rep : null")); // a missing key shows as null
    }

    // Cards share one frame per size and hover state: a card painted after
    // others of another size or state looks as one painted first.
    void cardFramesFollowTheCellSizeAndHover()
    {
        OrderGridModel model(OrderGridModel::Kind::Invoice,
                             QJsonArray{QJsonObject{{"invSystemStatus", "1"}, {"invoiceNum", "17"}, {"custname", "Ann"},
                                                    {"salerep", "Bo"}, {"totalBal", "12.50"}}});
        // Fills the image black first, so anything the delegate leaves unpainted, such as the gap
        // beside the frame, reads as black.
        const auto paint = [&model](OrderCardDelegate &delegate, QSize cell, bool hovered) {
            QImage image(cell, QImage::Format_RGB32);
            image.fill(Qt::black);
            QPainter p(&image);
            QStyleOptionViewItem option;
            option.rect = QRect(QPoint(0, 0), cell);
            option.state = hovered ? QStyle::State_MouseOver : QStyle::State_None;
            delegate.paint(&p, option, model.index(0));
            return image;
        };
        struct Case
        {
            QSize cell;
            bool hovered;
        };
        // One delegate paints the whole sequence, 250x171, 180x123, hovered 180x123, hovered
        // 250x171 and back to plain 250x171, and each result must equal a fresh delegate's. A
        // frame reused from another size or state would make an image differ.
        OrderCardDelegate shared;
        for (const Case &c : {Case{{250, 171}, false}, Case{{180, 123}, false}, Case{{180, 123}, true},
                              Case{{250, 171}, true}, Case{{250, 171}, false}}) {
            OrderCardDelegate fresh;
            const QImage image = paint(shared, c.cell, c.hovered);
            QCOMPARE(image, paint(fresh, c.cell, c.hovered));
            // Inside the frame, left of the texts: the card's ground.
            QCOMPARE(image.pixelColor(3, c.cell.height() / 2), c.hovered ? QColor(0xf7, 0xf7, 0xf7) : QColor(Qt::white));
            // Two pixels in from the right edge, for example x = 248 in a 250-wide cell, lies
            // outside the frame and stays black.
            QCOMPARE(image.pixelColor(c.cell.width() - 2, c.cell.height() / 2), QColor(Qt::black)); // the gap
        }
    }

    // A level-1 account at 1280 wide gets only the sales view and five report rows. The first two
    // hold the demo data's fixed counts, and the third equals the open-order grid's row count as
    // text. There is no purchase-order grid even though purchases are still requested.
    void adminSeesSalesViewWithRealFigures()
    {
        Navigator nav;
        dashboardHome *home = open(nav, signIn("demo@dovrelant.test", "1001", "1"), 1280);
        QVERIFY(home);
        QVERIFY(home->findChild<QWidget *>("salesView"));
        QVERIFY(!home->findChild<QWidget *>("warehouseView"));
        auto *report = home->findChild<QuickReport *>();
        QVERIFY(report);
        const auto rows = report->rows();
        QCOMPARE(rows.size(), 5);
        QCOMPARE(rows[0], qMakePair(QStringLiteral("Items"), QStringLiteral("3000")));
        QCOMPARE(rows[1], qMakePair(QStringLiteral("Vendors"), QStringLiteral("40")));
        QCOMPARE(rows[4].first, QStringLiteral("Total Sales "));
        QVERIFY(rows[3].second.contains('.'));
        auto *grid = home->findChild<OrderGridView *>("openOrderGrid");
        QVERIFY(grid);
        QCOMPARE(QString::number(grid->model()->rowCount()), rows[2].second);
        QVERIFY(!home->findChild<OrderGridView *>("purchaseOrderGrid"));
        QCOMPARE(m_server.requests("purchases/getPurchases.php").size() > 0, true); // asked whatever the level
    }

    // Leaving the dashboard at once after choosing an account: its download
    // still fills the box, and the catalogue opened next finds it filled.
    void leavingAtOnceStillFillsTheBox()
    {
        const AccountContext c = signIn(QStringLiteral("demo@dovrelant.test"), QStringLiteral("1001"), QStringLiteral("1"));
        bool cleared = false;
        // Empties the box first, so the items found later can only come from this test's download.
        BoxAccess::open(QStringLiteral("DovrelantBox"), this, [&] {
            BoxAccess::clear(QStringLiteral("DovrelantBox"), [](const QString &) {});
            cleared = true;
        }, {});
        QTRY_VERIFY(cleared);
        // Holds the download reply for 300 ms, so the dashboard is replaced after 30 ms, well
        // before the reply arrives.
        QVERIFY(m_server.setFault("downloadAllData.php", {{"delayMs", "300"}}));
        Navigator nav;
        nav.resize(1400, 900);
        nav.show();
        nav.replaceStack(new dashboardHome(c));
        QTest::qWait(30);
        nav.replaceStack(new QWidget); // the rail's next tile, before the reply
        // value_or(0) treats a list not yet in the box as empty. The wait allows up to 10 s.
        QTRY_VERIFY_WITH_TIMEOUT(BoxAccess::listLength(QStringLiteral("DovrelantBox"), QStringLiteral("items")).value_or(0) > 0,
                                 10000);
        auto *catalogue = new InventoryHomePage(c);
        nav.replaceStack(catalogue);
        QTRY_VERIFY(catalogue->grid() && !catalogue->loader()->isLoading());
        QVERIFY(catalogue->model()->rowCount() > 0);
        // Removes the delay fault so later tests get prompt downloads.
        m_server.reset();
    }

    void printAllPickSheetsOpensTheBatchOnce()
    {
        Navigator nav;
        dashboardHome *home = open(nav, signIn("demo@dovrelant.test", "1001", "1"), 1280);
        QVERIFY(home);
        QPushButton *print = nullptr;
        for (auto *b : home->findChildren<QPushButton *>())
            if (b->text() == QStringLiteral("Print All PickSheets"))
                print = b;
        QVERIFY(print);
        // Clears the record so the request count below covers only the two clicks.
        m_server.reset();
        QTest::mouseClick(print, Qt::LeftButton);
        QTest::mouseClick(print, Qt::LeftButton);
        // Two rapid clicks must give one progress dialog and one print request, not two.
        QTRY_VERIFY(nav.findChild<PickSheetProgressDialog *>());
        QCOMPARE(nav.findChildren<PickSheetProgressDialog *>().size(), 1);
        QTRY_COMPARE(m_server.requests("invoices/printPicksheet.php").size(), 1);
    }

    void salesColumnsFollowTheWindowWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("columns");
        // Expects 7 columns at 1920 wide and above, 5 down to 1280, 4 at 960 and 2 at 959, so the
        // steps fall at 1920 and 960.
        QTest::newRow("1920") << 1920 << 7;
        QTest::newRow("1919") << 1919 << 5;
        QTest::newRow("1280") << 1280 << 5;
        QTest::newRow("960") << 960 << 4;
        QTest::newRow("959") << 959 << 2;
    }

    void salesColumnsFollowTheWindowWidth()
    {
        QFETCH(int, width);
        QFETCH(int, columns);
        Navigator nav;
        // A level-3 account gets a three-row quick report instead of the admin's five.
        dashboardHome *home = open(nav, signIn("demo@dovrelant.test", "1002", "3"), width);
        QVERIFY(home);
        QCOMPARE(home->findChild<QuickReport *>()->rows().size(), 3);
        auto *grid = home->findChild<OrderGridView *>("openOrderGrid");
        QVERIFY(grid);
        QCOMPARE(grid->columns(), columns);
        // Qualifies the layout's column count by the row count, so 7 columns over 4 orders show 4
        // distinct x positions.
        QTRY_COMPARE(shownColumns(grid), qMin(columns, grid->model()->rowCount()));
    }

    void warehouseSeesConfirmedOrdersBesidePurchases_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("columns");
        // For the warehouse view, 1000 wide gives 1 column while 900 gives 2 and 1920 gives 3.
        // Both grids must match that count.
        QTest::newRow("1000") << 1000 << 1;
        QTest::newRow("900") << 900 << 2;
        QTest::newRow("1920") << 1920 << 3;
    }

    void warehouseSeesConfirmedOrdersBesidePurchases()
    {
        QFETCH(int, width);
        QFETCH(int, columns);
        Navigator nav;
        dashboardHome *home = open(nav, signIn("crew@dovrelant.test", "1002", "4"), width);
        QVERIFY(home);
        QVERIFY(home->findChild<QWidget *>("warehouseView"));
        _dashboardHomeState *s = home->state();
        for (const QJsonValue &row : std::as_const(s->openOrders))
            QCOMPARE(row.toObject().value("invSystemStatus").toString(), QStringLiteral("2"));
        // The server's count includes orders the status-2 filter removed, so it can only be equal
        // or larger.
        QVERIFY(s->openOrderCount.toInt() >= s->openOrders.size()); // counted before the filter
        for (const char *name : {"openOrderGrid", "purchaseOrderGrid"}) {
            auto *grid = home->findChild<OrderGridView *>(name);
            QVERIFY2(grid, name);
            QCOMPARE(grid->columns(), columns);
        }
        QCOMPARE(home->findChild<QuickReport *>()->rows().size(), 3);
    }

    void failedOpenOrdersKeepThePreviousOnes()
    {
        Navigator nav;
        dashboardHome *home = open(nav, signIn("demo@dovrelant.test", "1001", "1"), 1280);
        QVERIFY(home);
        const int before = home->state()->openOrders.size();
        QVERIFY(before > 0);
        // A 500 on the open-orders refresh must leave the previously loaded list as it was. reset
        // then clears the fault.
        QVERIFY(m_server.setFault("invoices/getOpenOrders.php", {{"status", "500"}}));
        home->refresh();
        QTRY_VERIFY_WITH_TIMEOUT(!home->loadArea()->isLoading(), 20000);
        QCOMPARE(home->state()->openOrders.size(), before);
        QVERIFY(m_server.reset());
    }

    // The purchase orders do not wait for the open orders' reply: with that
    // reply held back they are asked for all the same, and the load waits
    // for both.
    void bothOrderListsAreAskedForTogether()
    {
        Navigator nav;
        dashboardHome *home = open(nav, signIn("demo@dovrelant.test", "1001", "1"), 1280);
        QVERIFY(home);
        const auto purchasesAsked = m_server.requests("purchases/getPurchases.php").size();
        const auto openAsked = m_server.requests("invoices/getOpenOrders.php").size();
        // The hang fault holds the open-orders reply, so the purchases request arriving next
        // proves it went out without waiting.
        QVERIFY(m_server.setFault("invoices/getOpenOrders.php", {{"hang", "1"}}));
        home->refresh();
        QTRY_VERIFY_WITH_TIMEOUT(m_server.requests("purchases/getPurchases.php").size() > purchasesAsked, 20000);
        QCOMPARE(m_server.requests("invoices/getOpenOrders.php").size(), openAsked + 1);
        // The load must still be pending while one of the two replies is missing.
        QVERIFY(home->loadArea()->isLoading());
        QVERIFY(m_server.reset());
    }

    void ordersAreAskedForWhenTheDownloadFailsOnAnEmptyBox()
    {
        // Empties the box directly through vessa, waiting for the open and the clear to finish.
        auto opened = vessa::Vessa().openBox("DovrelantBox");
        QTRY_VERIFY(opened.isDone());
        auto cleared = opened.value()->clear();
        QTRY_VERIFY(cleared.isDone());
        // With the download failing on an empty box, the dashboard must still request open orders
        // exactly once and show the account's real orders.
        QVERIFY(m_server.setFault("downloadAllData.php", {{"status", "500"}}));
        const auto asked = m_server.requests("invoices/getOpenOrders.php").size();
        Navigator nav;
        dashboardHome *home = open(nav, signIn("demo@dovrelant.test", "1001", "1"), 1280);
        QVERIFY(home);
        QCOMPARE(m_server.requests("invoices/getOpenOrders.php").size(), asked + 1);
        QVERIFY(!home->state()->openOrders.isEmpty()); // the account's orders, not an empty account
        QVERIFY(!home->state()->purchaseOrders.isEmpty());
        QVERIFY(m_server.reset());
    }

    void quickInvoiceOneTapOneInvoice()
    {
        Navigator nav;
        const AccountContext c = signIn("demo@dovrelant.test", "1001", "1");
        dashboardHome *home = open(nav, c, 1280);
        QVERIFY(home);
        // At first the dashboard lists only enabled customers. Searching for an unknown name
        // empties the list, and clearing the search shows every customer, disabled ones included.
        const int enabled = home->state()->shownCustomers.size();
        QVERIFY(enabled < home->state()->fullCustomers.size()); // disabled ones are hidden at first
        CustomerSelectorDialog *dialog = home->showCustomerSelector();
        QCOMPARE(dialog->list()->model()->rowCount(), enabled);
        dialog->searchField()->setText(QStringLiteral("zzz-no-such-name"));
        QCOMPARE(dialog->list()->model()->rowCount(), 0);
        dialog->searchField()->clear();
        QCOMPARE(dialog->list()->model()->rowCount(), home->state()->fullCustomers.size()); // disabled ones too

        const QModelIndex first = dialog->list()->model()->index(0, 0);
        const QRect row = dialog->list()->visualRect(first);
        QTest::mouseClick(dialog->list()->viewport(), Qt::LeftButton, {}, row.center());
        // The first tap makes the dialog busy, so the second tap on the same row sends nothing
        // more.
        QVERIFY(dialog->isBusy());
        QTest::mouseClick(dialog->list()->viewport(), Qt::LeftButton, {}, row.center()); // ignored
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<AddInvoiceItems *>(nav.current()), 10000);
        QCOMPARE(nav.depth(), 2); // dashboard, then Add Products
        const auto sent = m_server.requests("invoices/createInvoice.php");
        QCOMPARE(sent.size(), 1);
        // Collects the posted field names in the order they were sent.
        const QStringList keys = [&] {
            QStringList k;
            for (const auto &f : sent.first())
                k << f.first;
            return k;
        }();
        QCOMPARE(keys, QStringList({"userNum", "accNum", "token", "custId_SID", "udid", "invType", "salerep"}));
        // Index 5 is invType and must be "I". Index 6 is salerep and must be the context's user
        // name.
        QCOMPARE(sent.first().value(5).second, QStringLiteral("I"));
        QCOMPARE(sent.first().value(6).second, c.userName);
        auto *added = qobject_cast<AddInvoiceItems *>(nav.current());
        QVERIFY(!added->invID_SID().isEmpty());
        QCOMPARE(added->context(), c);
    }

    // The server makes the invoice, then the connection is reset before its
    // answer: the post must not go out a second time on a new connection.
    void resetDuringQuickInvoiceMakesAtMostOneInvoice_data()
    {
        QTest::addColumn<bool>("keptAlive");
        QTest::newRow("fresh connection") << false;
        QTest::newRow("kept-alive connection") << true;
    }

    void resetDuringQuickInvoiceMakesAtMostOneInvoice()
    {
        QFETCH(bool, keptAlive);
        Navigator nav;
        const AccountContext c = signIn("demo@dovrelant.test", "1001", "1");
        dashboardHome *home = open(nav, c, 1280);
        QVERIFY(home);
        // Lets the test ask the standin directly for open orders, so counting invoices does not
        // depend on the dashboard.
        const StandinProcess::Fields session = {{"userNum", c.userNum}, {"accNum", c.accNum},
                                                {"token", c.token},     {"udid", "test-udid"}};
        auto invoices = [&] { return m_server.post("invoices/getOpenOrders.php", session).value("accData").toArray().size(); };
        const auto before = invoices();
        QVERIFY(before > 0);
        // The request record starts here, so the createInvoice count below covers only this tap.
        QVERIFY(m_server.reset()); // the record from here on
        // The dashboard's own load leaves connections open to be reused.
        if (!keptAlive)
            services().http().manager()->clearConnectionCache();
        // The reset fault makes the invoice on the server and then drops the connection before
        // answering.
        QVERIFY(m_server.setFault("invoices/createInvoice.php", {{"reset", "1"}}));
        QPointer<CustomerSelectorDialog> dialog = home->showCustomerSelector();
        const QRect row = dialog->list()->visualRect(dialog->list()->model()->index(0, 0));
        QTest::mouseClick(dialog->list()->viewport(), Qt::LeftButton, {}, row.center());
        // QPointer turns null if the dialog is deleted, so either a deleted or a closing dialog
        // ends the wait.
        QTRY_VERIFY_WITH_TIMEOUT(!dialog || dialog->isClosing(), 10000);
        QTest::qWait(500); // time for a second post, were one sent
        QCOMPARE(m_server.requests("invoices/createInvoice.php").size(), 1);
        // Exactly one invoice was added, so the post was neither repeated nor lost.
        QCOMPARE(invoices(), before + 1);
        QCOMPARE(nav.current(), home); // a lost answer opens nothing
        QVERIFY(m_server.reset());
    }

    // The orders grow with the business: they are read under the big limit
    // even when every other reply is held to a few kilobytes.
    void orderListsTakeTheBigLimit()
    {
        const qint64 small = services().settings().replyLimitBytes;
        // Shrinks every reply limit to 2 KB while the dashboard loads, then restores it before any
        // QVERIFY can return early. The order lists must still arrive because they are read under
        // the big limit.
        services().settings().replyLimitBytes = 2048;
        Navigator nav;
        dashboardHome *home = open(nav, signIn("demo@dovrelant.test", "1001", "1"), 1280);
        services().settings().replyLimitBytes = small;
        QVERIFY(home);
        QVERIFY(!home->state()->openOrders.isEmpty());
        QVERIFY(!home->state()->purchaseOrders.isEmpty());
    }

    void refusedInvoiceClosesSelectorAndOpensNothing()
    {
        Navigator nav;
        dashboardHome *home = open(nav, signIn("demo@dovrelant.test", "1001", "1"), 1280);
        QVERIFY(home);
        // Makes the create-invoice reply carry status false. The selector must close and the
        // navigator must stay on the dashboard.
        QVERIFY(m_server.setFault("invoices/createInvoice.php", {{"setKey", "status"}, {"value", "false"}}));
        QPointer<CustomerSelectorDialog> dialog = home->showCustomerSelector();
        const QRect row = dialog->list()->visualRect(dialog->list()->model()->index(0, 0));
        QTest::mouseClick(dialog->list()->viewport(), Qt::LeftButton, {}, row.center());
        QTRY_VERIFY(!dialog || dialog->isClosing());
        QCOMPARE(nav.current(), home);
        QVERIFY(m_server.reset());
    }
};

QTEST_MAIN(TestDashboard)
#include "tst_Dashboard.moc"
