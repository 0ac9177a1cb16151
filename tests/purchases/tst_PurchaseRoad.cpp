/*
 * Drives the purchase screens end to end through a Navigator window against the PurchaseFixture's
 * server, acting only through controls a user could see and reach. The fixture is started once for
 * the whole class, while init builds a fresh 1280 by 800 Navigator for each test and cleanup
 * destroys it, so no screen or dialog carries over. The helpers click, type, tapCard and pay act
 * on visible controls and then wait on loaders or dialogs, so each step has settled before the
 * next assertion. The single test follows one order from vendor creation through statuses 1, 2, 3
 * and 4, then finds it again in the completed list.
 */
#include "support/PurchaseFixture.h"

#include "Navigator.h"
#include "ScreenLoader.h"
#include "ValidatedField.h"
#include "screens/macOs/invoice_screens/ProductGridModel.h"
#include "screens/macOs/purchase_screens/AddPurchaseItemsActivity.h"
#include "screens/macOs/purchase_screens/ListPurchases.h"
#include "screens/macOs/purchase_screens/PurchaseHomePage.h"
#include "screens/macOs/purchase_screens/VendorSelectorDialog.h"
#include "screens/macOs/purchase_screens/ViewPurchaseDetails.h"
#include "screens/macOs/purchase_screens/dailogs/PurchaseItemDialog.h"
#include "screens/macOs/purchase_screens/local/PurchasesItemsInAddZone.h"
#include "screens/macOs/purchase_screens/purchaseItemsTree.h"
#include "screens/macOs/vendor_screen/VendorForm.h"
#include "screens/macOs/vendor_screen/addNewVendor.h"
#include "widgets/CardList.h"
#include "widgets/PaymentsDialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabBar>
#include <QTableWidget>
#include <QToolButton>

// A new buyer's whole way through a purchase order, by clicks on the real
// controls of the demo: a vendor added from the order's vendor selector, an
// order raised for it with two lines, sent to the warehouse, received with
// the demo's receiving control, paid in two payments, closed, and found
// among the completed orders with nothing due.
class TestPurchaseRoad : public QObject
{
    Q_OBJECT

    PurchaseFixture fx;
    // Owned here so cleanup can drop the whole window, with every screen pushed onto it, between
    // tests; click also measures controls against this window's rectangle.
    std::unique_ptr<Navigator> nav;

    // The control shown whole inside the window, then clicked.
    void click(QWidget *control)
    {
        // Fails the test on a null control, such as a findChild or buttonWithText lookup that
        // found nothing.
        QVERIFY(control);
        // Each enclosing scroll area, nearest first, scrolls the control into view, so a button
        // below the fold of a nested list is reachable before its geometry is checked.
        for (QWidget *up = control->parentWidget(); up; up = up->parentWidget())
            if (auto *scroll = qobject_cast<QScrollArea *>(up))
                scroll->ensureWidgetVisible(control);
        // Waits, since controls may appear or become enabled only after an asynchronous load
        // finishes.
        QTRY_VERIFY(control->isVisible() && control->isEnabled());
        // Maps the control's top-left corner into Navigator coordinates, so a control clipped by
        // the window edge fails the next check instead of taking a click no user could make.
        const QRect inWindow(control->mapTo(nav.get(), QPoint(0, 0)), control->size());
        QVERIFY2(nav->rect().contains(inWindow), qPrintable(control->objectName() + " lies outside the window"));
        // A zero-sized control would pass the containment check yet could not be hit.
        QVERIFY(!control->size().isEmpty());
        QTest::mouseClick(control, Qt::LeftButton);
    }

    // Clears the field as a user would, by selecting all and pressing Backspace, then types the
    // new text, so a prefilled value such as an offered amount ends up replaced by exactly the
    // typed text.
    static void type(QLineEdit *field, const QString &text)
    {
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
    }

    // Returns the first QPushButton anywhere under root whose text matches exactly, or nullptr,
    // which click then reports as a failure.
    static QPushButton *buttonWithText(QWidget *root, const QString &text)
    {
        for (auto *b : root->findChildren<QPushButton *>())
            if (b->text() == text)
                return b;
        return nullptr;
    }

    // Clicks the centre of one card in the CardList's viewport. The row must exist and its centre
    // must already be scrolled into view, which is why the completed-orders step moves the scroll
    // bar first.
    static void tapCard(CardList *cards, int row)
    {
        QVERIFY(row >= 0 && row < cards->count());
        QVERIFY(cards->viewport()->rect().contains(cards->cardRect(row).center()));
        QTest::mouseClick(cards->viewport(), Qt::LeftButton, {}, cards->cardRect(row).center());
    }

    // Reads the label named value inside a named tile. A missing tile, a missing label or a hidden
    // label all give (not shown), so a comparison fails with a readable value instead of crashing.
    static QString tile(ViewPurchaseDetails *details, const char *name)
    {
        auto *t = details->findChild<QWidget *>(QLatin1String(name));
        auto *value = t ? t->findChild<QLabel *>("value") : nullptr;
        return value && value->isVisible() ? value->text() : QStringLiteral("(not shown)");
    }

    // Returns the current screen as a details page, or null for any other screen, after waiting up
    // to ten seconds for its loader; a timeout is not a failure here, and the caller's comparisons
    // catch it.
    ViewPurchaseDetails *loadedDetails()
    {
        auto *details = qobject_cast<ViewPurchaseDetails *>(nav->current());
        if (details)
            (void)QTest::qWaitFor([&] { return !details->loader()->isLoading(); }, 10000);
        return details;
    }

    // Reloads through the page's own refresh button and waits for the load, so status and tiles
    // reflect changes made on the server outside this window.
    void refresh(ViewPurchaseDetails *details)
    {
        click(details->findChild<QToolButton *>("refreshButton"));
        QTRY_VERIFY(!details->loader()->isLoading());
    }

    // Opens the payment dialog, checks that it offers the expected amount, retypes the amount only
    // when paying part of it, and confirms with the button named kind_ plus kind, for example
    // kind_CASH. The dialog closing marks the payment as sent; the caller refreshes to see the new
    // tiles.
    void pay(ViewPurchaseDetails *details, const QString &offered, const QString &amount, const char *kind)
    {
        click(details->findChild<QPushButton *>("paymentButton"));
        PaymentsDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = qobject_cast<PaymentsDialog *>(nav->topDialog())) != nullptr);
        QCOMPARE(dialog->amountField()->text(), offered);
        if (offered != amount)
            type(dialog->amountField()->edit(), amount);
        click(dialog->findChild<QPushButton *>(QLatin1String("kind_") + QLatin1String(kind)));
        QTRY_VERIFY(!nav->topDialog());
    }

private slots:
    // The fixture's server is started once and shared by every test in the class.
    void initTestCase() { QVERIFY(fx.start()); }
    void init()
    {
        // A new window for each test, so no screen stack or open dialog leaks between tests.
        nav = std::make_unique<Navigator>();
        nav->resize(1280, 800);
        nav->show();
        // The geometry checks in click need the window actually exposed.
        QVERIFY(QTest::qWaitForWindowExposed(nav.get()));
    }
    void cleanup() { nav.reset(); }

    void aNewVendorsOrderFromRaisingToCompleted()
    {
        const QString vendorName = QStringLiteral("Harbour Light Wines");
        const QString poNum = QStringLiteral("PO-ROAD-1");
        auto *home = new PurchaseHomePage(fx.s.ctx);
        nav->replaceStack(home);
        // Vendors must be loaded before New Purchase Order can open a selector that lists them.
        QTRY_VERIFY(!home->vendors().isEmpty());

        // The vendor, added from the order's vendor selector.
        click(buttonWithText(home, "New Purchase Order"));
        QTRY_VERIFY(home->selector());
        click(home->selector()->addVendorButton());
        auto *addPage = qobject_cast<addNewVendor *>(nav->current());
        QVERIFY(addPage);
        auto *form = addPage->findChild<VendorForm *>();
        QVERIFY(form);
        // Keys are VendorForm field names; each field is focused and then typed key by key, as a
        // user would.
        const QList<QPair<const char *, QString>> typed = {
            {"producer", vendorName}, {"addr", "4 Quay Street"}, {"city", "Portland"},      {"st", "OR"},
            {"phone1", "5035550142"}, {"email", "orders@harbourlight.test"}, {"licNum", "OR-88231"},
            {"contactNumber", "5035550143"}};
        for (const auto &[key, text] : typed) {
            QLineEdit *edit = form->field(QLatin1String(key))->edit();
            edit->setFocus();
            QTest::keyClicks(edit, text);
        }
        click(form->submitButton());
        // Saving the vendor returns to the home page; the longer timeout allows for the server
        // round trip.
        QTRY_VERIFY_WITH_TIMEOUT(nav->current() == home, 20000);
        const auto added = fx.s.server.requests("vendors/addnewvendor.php");
        QCOMPARE(added.size(), 1);
        // Exactly one add request was sent, and its last posted field is the contact number, typed
        // last.
        QCOMPARE(added.first().last(), (QPair<QString, QString>{"contactNumber", "5035550143"}));

        // The selector lists vendors as it opened with them: closed, the home
        // refreshed, and opened again it offers the new one.
        click(home->selector()->cancelButton());
        QTRY_VERIFY(!home->selector());
        // The spy is attached before the refresh click, so the vendorsLoaded emission cannot be
        // missed.
        QSignalSpy vendorsRead(home, &PurchaseHomePage::vendorsLoaded);
        click(home->findChild<QToolButton *>("refreshButton"));
        QTRY_COMPARE_WITH_TIMEOUT(vendorsRead.count(), 1, 10000); // read off the window's thread
        click(buttonWithText(home, "New Purchase Order"));
        QTRY_VERIFY(home->selector());
        VendorSelectorDialog *selector = home->selector();
        QTest::keyClicks(selector->poNumberField()->edit(), poNum);
        QTest::keyClicks(selector->searchField(), "harbour light");
        // The search narrows the list to the new vendor alone; its ID is needed to attach products
        // to it.
        QCOMPARE(selector->shownVendors().size(), 1);
        const QString vendorID = selector->shownVendors().at(0).toObject().value("vendorID_SID").toString();
        QVERIFY(!vendorID.isEmpty());

        // Its first two wines, as the catalogue's forms would add them.
        const QString category = fx.box("catList").at(0).toObject().value("categoryNum_SID").toString();
        // Products are written straight to the server so that the picker offers exactly two wines
        // of this vendor, in the first category of the fixture's catList.
        const QJsonObject brand = fx.s.server.upsert(
            "items", {{"accNum", 1001}, {"name", "Harbour Light"}, {"fastcode", "77"}, {"vendorID_SID", vendorID}});
        const QString itemNum = brand.value("id").toString();
        QVERIFY(!itemNum.isEmpty());
        for (const auto &[variety, cost] : {std::pair{"Estate Pinot Noir", "10.10"}, std::pair{"Quay Rosé", "8.25"}})
            fx.s.server.upsert("products", {{"accNum", 1001}, {"itemNum_SID", itemNum}, {"categoryNum_SID", category},
                                            {"variety", variety}, {"caseqty", "12"}, {"bottleCost", cost},
                                            {"caseCost", "99.00"}, {"priceBottle", "15.00"}, {"priceCase", "150.00"}});

        CardList *rows = selector->vendorRows();
        // Row 0 is the single vendor left after the search.
        tapCard(rows, 0);
        QTRY_VERIFY(qobject_cast<AddPurchaseItemsActivity *>(nav->current()));
        auto *picker = qobject_cast<AddPurchaseItemsActivity *>(nav->current());
        QCOMPARE(picker->vendorID(), vendorID);
        // The grid, the cart zone and a finished product load must all be present before tiles can
        // be clicked.
        QTRY_VERIFY_WITH_TIMEOUT(picker->grid() && !picker->loader()->isLoading() && picker->cartZone(), 15000);
        QCOMPARE(picker->model()->rowCount(), 2);

        // Two lines: 12 bottles at 10.10 and 6 at 8.25, 121.20 + 49.50.
        for (int row = 0; row < 2; ++row) {
            // Clicks the add button inside each tile, located from the tile rectangle by
            // purchaseItemsTree::addButtonRect rather than at the tile centre.
            const QRect tileRect = picker->grid()->visualRect(picker->model()->index(row));
            QVERIFY(picker->grid()->viewport()->rect().contains(tileRect));
            QTest::mouseClick(picker->grid()->viewport(), Qt::LeftButton, {},
                              purchaseItemsTree::addButtonRect(tileRect).center());
            PurchaseItemDialog *line = nullptr;
            QTRY_VERIFY((line = qobject_cast<PurchaseItemDialog *>(nav->topDialog())) != nullptr);
            // Rows may come in either order, so the quantity follows the variety: 12 bottles of
            // the Estate Pinot Noir and 6 of the Rosé.
            const bool pinot = picker->model()->productAt(row).value("variety").toString().startsWith("Estate");
            type(line->bottleQtyField(), pinot ? "12" : "6");
            click(line->addButton());
            QTRY_VERIFY(!nav->topDialog());
        }
        QTRY_COMPARE(picker->cartZone()->lineCount(), 2);
        // Confirming the cart raises the order and opens its details.
        click(picker->cartZone()->confirmButton());
        QTRY_VERIFY(qobject_cast<ViewPurchaseDetails *>(nav->current()));

        ViewPurchaseDetails *details = loadedDetails();
        QVERIFY(details);
        QCOMPARE(details->title(), QStringLiteral("Purchase Details  ") + poNum);
        // A freshly raised order is status 1; it then moves to 2 on sending, 3 on receiving and 4
        // on closing.
        QCOMPARE(details->state().status, QStringLiteral("1"));
        QCOMPARE(details->linesTable()->rowCount(), 6);
        // 121.20 + 49.50 = 170.70; the total tile shows it as 170.7, while the balance tile keeps
        // two decimals.
        QCOMPARE(tile(details, "totalTile"), QStringLiteral("170.7"));
        QCOMPARE(tile(details, "balanceTile"), QStringLiteral("170.70"));

        click(details->findChild<QPushButton *>("sendToWarehouseButton"));
        QTRY_COMPARE(details->state().status, QStringLiteral("2"));
        QTRY_VERIFY(!details->loader()->isLoading());
        // Once sent, the page offers a receiving button, which is checked here but not pressed.
        QVERIFY(details->findChild<QPushButton *>("receivingButton"));

        // Receiving is done in another app: the demo's control, from a second shell.
        QVERIFY(fx.s.server.receivePurchase(poNum));
        // The page does not see the server-side receipt until it reloads.
        refresh(details);
        QCOMPARE(details->state().status, QStringLiteral("3"));

        // The dialog offers the full 170.70 and 100 is typed over it, leaving 70.70 due.
        pay(details, "170.70", "100", "CASH");
        refresh(details);
        QCOMPARE(tile(details, "balanceTile"), QStringLiteral("70.70"));
        QCOMPARE(tile(details, "paidTile"), QStringLiteral("100.00"));
        // The second payment is offered exactly the remaining 70.70, so the amount is left as
        // offered and the balance reaches 0.00.
        pay(details, "70.70", "70.70", "BANK");
        refresh(details);
        QCOMPARE(tile(details, "balanceTile"), QStringLiteral("0.00"));
        QCOMPARE(tile(details, "paidTile"), QStringLiteral("170.70"));

        click(details->findChild<QPushButton *>("closeOrderButton"));
        QTRY_COMPARE(details->state().status, QStringLiteral("4"));
        QTRY_VERIFY(!details->loader()->isLoading());
        // A closed order no longer offers closing or payment.
        QVERIFY(!details->findChild<QPushButton *>("closeOrderButton"));
        QVERIFY(!details->findChild<QPushButton *>("paymentButton"));

        // Back home, where the completed orders list it.
        for (int i = 0; i < 3 && nav->current() != home; ++i) {
            auto *page = qobject_cast<MainScreenFrame *>(nav->current());
            QVERIFY(page && page->backArrow());
            click(page->backArrow());
        }
        QCOMPARE(nav->current(), static_cast<QWidget *>(home));
        QTabBar *tabs = home->tabBar();
        int completed = -1;
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->tabText(i) == QLatin1String("Completed Orders"))
                completed = i;
        QVERIFY(completed >= 0);
        // Finds the tab by its label and clicks inside its rectangle, so the tab bar's own click
        // handling switches the list.
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(completed).center());
        ListPurchases *list = nullptr;
        // Waits for the list of type 4, the closed status seen above, with its cards and a
        // finished load.
        QTRY_VERIFY((list = home->findChild<ListPurchases *>()) && list->type() == "4" && list->cards()
                    && !list->loader()->isLoading());
        int row = -1;
        // Finds the order by its PO number; if several match, the last one is kept.
        for (int i = 0; i < list->shownOrders().size(); ++i)
            if (list->shownOrders().at(i).value("poNum").toString() == poNum)
                row = i;
        QVERIFY(row >= 0);
        QCOMPARE(list->cards()->card(row).title, vendorName);
        QScrollBar *bar = list->cards()->verticalScrollBar();
        // Scrolls by the card's offset from the viewport top, so tapCard finds the card's centre
        // inside the viewport.
        bar->setValue(bar->value() + list->cards()->cardRect(row).top());
        tapCard(list->cards(), row);
        QTRY_VERIFY(qobject_cast<ViewPurchaseDetails *>(nav->current()));
        // Reopened from the list, the closed order still shows nothing due and the same total.
        details = loadedDetails();
        QCOMPARE(details->state().status, QStringLiteral("4"));
        QCOMPARE(tile(details, "balanceTile"), QStringLiteral("0.00"));
        QCOMPARE(tile(details, "totalTile"), QStringLiteral("170.7"));
    }
};

QTEST_MAIN(TestPurchaseRoad)
#include "tst_PurchaseRoad.moc"
