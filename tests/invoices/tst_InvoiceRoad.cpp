/*
 * Drives the invoice screens end to end through their widgets, against the server that the fixture
 * starts. initTestCase downloads all data once, then opens the local box and stores the customers
 * and tax regions in it. Every test after that relies on this state and on the shared download.
 * Each test builds its own Navigator, pushes a screen, and waits with QTRY macros, because
 * loading, dialogs and screen changes finish in the event loop. The helpers read the dialog on top
 * of the navigator, find a product row by a predicate, and read the cart lines of one invoice from
 * the cart box.
 */
#include "support/InvoiceFixture.h"

#include "GridColumns.h"
#include "JsonText.h"

#include "Navigator.h"
#include "ScreenLoader.h"
#include "functions/BoxAccess.h"
#include "screens/macOs/invoice_screens/AddInvoiceItems.h"
#include "screens/macOs/invoice_screens/InvoicesHomePage.h"
#include "screens/macOs/invoice_screens/ProductGridModel.h"
#include "screens/macOs/invoice_screens/ViewInvoiceDetails.h"
#include "screens/macOs/invoice_screens/dailogs/PricingDialog.h"
#include "screens/macOs/invoice_screens/local/InvoiceCartBox.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

class TestInvoiceRoad : public QObject
{
    Q_OBJECT

    InvoiceFixture fx;
    // Reply of downloadAllData.php, filled once in initTestCase; tests pick customers from its
    // customersData.
    QJsonObject download;

    // qobject_cast yields null when the top dialog is missing or is not a PricingDialog, so tests
    // use a null result to see that the dialog has closed.
    PricingDialog *pricing(Navigator &nav)
    {
        return qobject_cast<PricingDialog *>(nav.topDialog());
    }

    // Scans the rows the model shows now, so an active search narrows it. Returns the first
    // product that fits, or -1 when none does.
    int productRow(AddInvoiceItems *screen, const std::function<bool(const QJsonObject &)> &fits)
    {
        for (int r = 0; r < screen->model()->rowCount(); ++r)
            if (fits(screen->model()->productAt(r)))
                return r;
        return -1;
    }

    // Only the cart entries of invoice inv, so lines left by other invoices in the box do not
    // count.
    QList<InvoiceCartRules::Entry> cart(const QString &inv)
    {
        return InvoiceCartRules::linesOf(InvoiceCartBox::entries(), inv);
    }

private slots:
    void initTestCase()
    {
        // Nothing below works without the fixture's server and account.
        QVERIFY(fx.start());
        download = fx.server().post("downloadAllData.php", {{"userNum", fx.account().userNum},
                                                            {"accNum", fx.account().accNum},
                                                            {"token", fx.account().token},
                                                            {"action", "1"},
                                                            {"udid", "test-udid"},
                                                            {"type", "0"}});
        bool opened = false;
        // Opening is asynchronous. The failure callback does nothing, so a failed open shows up
        // only as the QTRY_VERIFY below timing out.
        BoxAccess::open("DovrelantBox", this, [&] { opened = true; }, [](const QString &) {});
        QTRY_VERIFY(opened);
        // The box must be open before these writes, which is why the wait above comes first.
        BoxAccess::put("DovrelantBox", "customers", download.value("customersData"));
        BoxAccess::put("DovrelantBox", "TaxRegionsData", download.value("taxRegionsData"));
    }

    void newInvoiceToConfirmedLines()
    {
        Navigator nav;
        nav.resize(1400, 900);
        nav.show();
        auto *home = new InvoicesHomePage(fx.account());
        nav.push(home);
        // Customers reach the home page only after the event loop turns, so wait for them.
        QTRY_VERIFY(!home->shownCustomers().isEmpty());

        // A retailer with a city region, so its lines carry taxes.
        QJsonObject retailer;
        // Takes the first active Retailer whose taxCityID is not "0". In the tax rules a taxID of
        // "0" is a region without rates, and such a retailer would pay no city tax.
        for (const auto &c : InvoiceFixture::objects(download.value("customersData")))
            if (c.value("custType").toString() == "Retailer" && c.value("custStatus").toString() == "1"
                && c.value("taxCityID").toString() != "0") {
                retailer = c;
                break;
            }
        QVERIFY(!retailer.isEmpty());

        home->showCustomerSelector();
        auto *selector = home->selector();
        QVERIFY(selector);
        // Typed in upper case, so the selector's search must ignore case, and the first row must
        // still be that exact name.
        selector->searchField()->setText(retailer.value("name").toString().toUpper());
        QVERIFY(selector->list()->model()->rowCount() >= 1);
        const QModelIndex first = selector->list()->model()->index(0, 0);
        QCOMPARE(first.data().toString(), retailer.value("name").toString());
        // Two taps in a row make one invoice.
        const QPoint tap = selector->list()->visualRect(first).center();
        // The second click comes before the new screen is shown. The request count checked below
        // proves it made no second invoice.
        QTest::mouseClick(selector->list()->viewport(), Qt::LeftButton, {}, tap);
        QTest::mouseClick(selector->list()->viewport(), Qt::LeftButton, {}, tap);
        QTRY_VERIFY(qobject_cast<AddInvoiceItems *>(nav.current()));
        QCOMPARE(fx.server().requests("invoices/createInvoice.php").size(), 1);

        auto *screen = qobject_cast<AddInvoiceItems *>(nav.current());
        // The invoice id filters the cart box to this invoice's lines.
        const QString inv = screen->invID_SID();
        // The grid is built and the product loader is done before rows are read.
        QTRY_VERIFY(screen->grid() && !screen->loader()->isLoading());
        QCOMPARE(screen->header().custId_SID, retailer.value("custId_SID").toString());
        QVERIFY(screen->model()->rowCount() > 0);

        // Search: one letter shows all; a name matches the product's own name.
        const int all = screen->model()->rowCount();
        // The count is compared with the unfiltered count taken just above.
        screen->searchField()->setText("c");
        QCOMPARE(screen->model()->rowCount(), all);
        const QString variety = screen->model()->productAt(0).value("variety").toString();
        // At least one row but fewer than all: the fixture must hold products with other
        // varieties.
        screen->searchField()->setText(variety.toUpper());
        QVERIFY(screen->model()->rowCount() >= 1);
        QVERIFY(screen->model()->rowCount() < all);
        screen->searchField()->clear();
        QCOMPARE(screen->model()->rowCount(), all);

        // The price link and a refused quantity.
        const int counted = productRow(screen, [](const QJsonObject &p) {
            return p.value("manageStock").toString() == "1" && p.value("caseqty").toString() == "12"
                && p.value("onhand").toString().toDouble() >= 3 && p.value("onhand").toString().toDouble() < 5000;
        });
        QVERIFY(counted >= 0);
        screen->openPricing(counted);
        QTRY_VERIFY(pricing(nav));
        PricingDialog *dlg = pricing(nav);
        // A case price of 120 at 12 bottles a case fills the bottle price with 120 / 12 = 10,
        // written with six decimals. The case field keeps the text as typed.
        dlg->casePriceField()->setText("120");
        QCOMPARE(dlg->bottlePriceField()->text(), QStringLiteral("10.000000"));
        QCOMPARE(dlg->casePriceField()->text(), QStringLiteral("120"));
        // 99999 is above the onhand limit of 5000 set by the predicate. The add is refused with a
        // message, and nothing reaches the cart.
        dlg->bottleQtyField()->setText("99999");
        QTest::mouseClick(dlg->addButton(), Qt::LeftButton);
        QTRY_VERIFY(dlg->messageLabel()->isVisible());
        QVERIFY(dlg->messageLabel()->text().contains("Not enough stock"));
        QVERIFY(cart(inv).isEmpty());
        // 3 is within onhand (at least 3), so this add goes through and closes the dialog.
        dlg->bottleQtyField()->setText("3");
        QTest::mouseClick(dlg->addButton(), Qt::LeftButton);
        QTRY_COMPARE(screen->cartZone()->lineCount(), 1);
        QTRY_VERIFY(!pricing(nav));

        // Two more products, one in cases.
        int added = 0;
        // Adds up to two more products. It skips the product already added and stock-managed
        // products with under 30 on hand.
        for (int r = 0; r < screen->model()->rowCount() && added < 2; ++r) {
            const QJsonObject p = screen->model()->productAt(r);
            if (r == counted || (p.value("manageStock").toString() == "1" && p.value("onhand").toString().toDouble() < 30))
                continue;
            screen->openPricing(r);
            QTRY_VERIFY(pricing(nav));
            // The first extra product gets 2 cases and 1 bottle; the second gets 0 cases and 1
            // bottle.
            pricing(nav)->caseQtyField()->setText(added == 0 ? "2" : "0");
            pricing(nav)->bottleQtyField()->setText("1");
            QTest::mouseClick(pricing(nav)->addButton(), Qt::LeftButton);
            QTRY_VERIFY(!pricing(nav));
            ++added;
        }
        QTRY_COMPARE(screen->cartZone()->lineCount(), 3);
        const auto lines = cart(inv);
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines[0].line.value("qty"), QStringLiteral("3.0"));
        QCOMPARE(lines[0].line.value("price"), QStringLiteral("10.0"));
        QCOMPARE(lines[0].line.value("priceCase"), QStringLiteral("120.0"));
        // Tax1 is non-zero because the chosen retailer has a city region.
        QVERIFY(lines[0].line.value("tax1") != QStringLiteral("0")); // a retailer's shortest texts

        // Confirm: the details take the place of Add Products, the cart is empty.
        QTest::mouseClick(screen->cartZone()->confirmButton(), Qt::LeftButton);
        // Confirming waits on the server, hence the longer 10 s limit.
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<ViewInvoiceDetails *>(nav.current()), 10000);
        // Depth 2 is the home page plus the details.
        QCOMPARE(nav.depth(), 2);
        QVERIFY(cart(inv).isEmpty());
        // The server now holds a positive total for the invoice.
        QVERIFY(fx.invoiceTotal(inv).toDouble() > 0);
    }

    // "Add Invoice" tapped before the customers were made into lists: once
    // they are, the open selector shows them, searched as already typed.
    void selectorOpenedEarlyShowsTheCustomersOnceMade_data()
    {
        // An empty text means the selector's plain list; a text means a search over it.
        QTest::addColumn<QString>("typed");
        QTest::newRow("nothing typed") << QString();
        QTest::newRow("a name typed") << QStringLiteral("WINE");
    }
    void selectorOpenedEarlyShowsTheCustomersOnceMade()
    {
        QFETCH(QString, typed);
        QJsonArray all, active;
        for (const auto &c : InvoiceFixture::objects(download.value("customersData"))) {
            all.append(c);
            if (c.value("custStatus").toString() == "1")
                active.append(c);
        }
        // With nothing typed, only active customers are expected. With a text, the expected rows
        // are what CustomerSelectorDialog::search returns over all customers.
        const QJsonArray expected = typed.isEmpty() ? active : CustomerSelectorDialog::search(all, typed);
        QVERIFY(!expected.isEmpty());
        QVERIFY(expected.size() != all.size()); // the fixture tells the lists apart

        Navigator nav;
        nav.resize(1400, 900);
        nav.show();
        auto *home = new InvoicesHomePage(fx.account());
        nav.push(home);
        // No turn of the event loop has passed: the lists are still being made.
        QVERIFY(home->shownCustomers().isEmpty());
        // The selector opens while the home page has no customers yet.
        home->showCustomerSelector();
        auto *selector = home->selector();
        QVERIFY(selector);
        // The text is typed before the customers arrive, so the selector must apply it once they
        // do.
        selector->searchField()->setText(typed);
        // The spy is made after typing; the loading finishes only while wait() turns the event
        // loop.
        QSignalSpy loaded(home, &InvoicesHomePage::customersLoaded);
        QVERIFY(loaded.wait(10000));
        QCOMPARE(selector->list()->model()->rowCount(), int(expected.size()));
        QCOMPARE(home->shownCustomers(), expected);
        // Closes the selector so that it does not outlive the test.
        selector->reject();
    }

    // Add Products: the cards stand in the table's columns whether the result
    // scrolls or fits, and at once after a search shrinks it.
    void gridColumnsWithAndWithoutScrollBar_data()
    {
        // Supplies the size and fits columns fetched below.
        GridColumns::addSizeRows();
    }
    void gridColumnsWithAndWithoutScrollBar()
    {
        QFETCH(QSize, size);
        QFETCH(bool, fits);
        Navigator nav;
        nav.resize(size);
        nav.show();
        auto *screen = new AddInvoiceItems(fx.account(), "999999");
        nav.push(screen);
        QTRY_VERIFY(screen->grid() && !screen->loader()->isLoading());
        CellGridView *grid = screen->grid();
        // The expected column count comes from the window width alone. In the column test of the
        // stock cards, for example, 1360 gives 4.
        const int columns = ProductGridView::columnsFor(size.width());
        // This can fail the test without returning a result, so the check below stops the test
        // before further steps.
        GridColumns::expectPlacedWhileScrolling(grid, columns);
        if (QTest::currentTestFailed())
            return;
        // Kept so the width can be compared after the scroll bar goes.
        const int cellWidth = grid->cellSize().width();
        if (fits) {
            // Candidate search texts: the product codes in reverse row order, then the varieties
            // in row order.
            QStringList varieties;
            for (int r = 0; r < screen->model()->rowCount(); ++r)
                varieties.prepend(JsonText::of(screen->model()->productAt(r), "fastcode"));
            for (int r = 0; r < screen->model()->rowCount(); ++r)
                varieties << screen->model()->productAt(r).value("variety").toString();
            // Returns the text it settled on, or an empty string when none fits.
            const QString text = GridColumns::searchToFit(screen->searchField(), grid, varieties);
            QVERIFY2(!text.isEmpty(), "no search leaves a result that fits");
            QTRY_VERIFY(screen->grid() && !screen->loader()->isLoading());
            grid = screen->grid(); // the result may be drawn in a grid of its own
            QTRY_VERIFY(!GridColumns::scrolls(grid));
            QTRY_COMPARE(GridColumns::misplaced(grid, columns), QString());
            // Cells keep their width when the bar goes.
            QCOMPARE(grid->cellSize().width(), cellWidth);
        }
        // Checked whether or not a search was made.
        QCOMPARE(grid->columns(), columns);
    }

    void pricingWithoutCustomerWritesNothing()
    {
        Navigator nav;
        nav.resize(1400, 900);
        nav.show();
        // "999999" names no invoice, so the screen has no customer to read.
        auto *screen = new AddInvoiceItems(fx.account(), "999999"); // no such invoice: header stays empty
        nav.push(screen);
        QTRY_VERIFY(screen->grid() && !screen->loader()->isLoading());
        QVERIFY(screen->header().custId_SID.isEmpty());
        // Row 0 is enough: without a customer, every product's pricing must refuse to add.
        screen->openPricing(0);
        QTRY_VERIFY(pricing(nav));
        QVERIFY(!pricing(nav)->addButton()->isEnabled());
        // The tax note tells why the add button is off.
        QVERIFY(pricing(nav)->findChild<QLabel *>("taxNote")->text().contains("customer could not be read"));
    }
};

// QTEST_MAIN makes a QApplication, which the widgets need.
QTEST_MAIN(TestInvoiceRoad)
#include "tst_InvoiceRoad.moc"
