/*
 * Drives the purchase picker as a buyer would: the vendor's product grid, category chips, search,
 * the line dialog and the cart zone beside the grid. openPicker creates an order for the busiest
 * vendor on the fixture's server, puts the picker alone on the navigator's stack and waits for
 * both the grid and the cart to finish loading. Lines are read back from PurchaseCartRules' local
 * box per order id, and cart cards are pressed by finding their coloured pixels. Tests share the
 * vendor and product list from initTestCase. Each gets a fresh navigator from init.
 */
#include "support/PurchaseFixture.h"

#include "ControlPixels.h"

#include "GridColumns.h"
#include "JsonText.h"

#include "Navigator.h"
#include "ScreenLoader.h"
#include "Theme.h"
#include "screens/macOs/invoice_screens/ProductGridModel.h"
#include "screens/macOs/purchase_screens/AddPurchaseItemsActivity.h"
#include "screens/macOs/purchase_screens/PurchasePages.h"
#include "screens/macOs/purchase_screens/ViewPurchaseDetails.h"
#include "screens/macOs/purchase_screens/dailogs/PurchaseItemDialog.h"
#include "screens/macOs/purchase_screens/local/PurchaseCartRules.h"
#include "screens/macOs/purchase_screens/local/PurchasesItemsInAddZone.h"
#include "screens/macOs/purchase_screens/purchaseItemsTree.h"

#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>

// The purchase picker as a buyer uses it: the vendor's products in the grid,
// chips and search, the line dialog and the cart beside it.
class TestPurchasePicker : public QObject
{
    Q_OBJECT

    PurchaseFixture fx;
    // Set once in initTestCase and used by every test to create orders and check what the grid
    // shows.
    QString vendor;
    // The vendor's products as the server lists them. Expected counts in every test are computed
    // from this list.
    QList<QJsonObject> vendorProducts;
    std::unique_ptr<Navigator> nav;

    // Each call creates a new order on the server. The navigator is resized before the page is
    // built, so the first layout already uses the given size. The wait's result is discarded, so a
    // slow load shows up as later failures.
    AddPurchaseItemsActivity *openPicker(QString *orderOut = nullptr, const QSize &size = {1920, 1080})
    {
        const QString order = PurchaseOrders::create(fx.s.server, fx.s.ctx, vendor);
        if (orderOut)
            *orderOut = order;
        nav->resize(size);
        auto *picker = PurchasePages::picker(fx.s.ctx, order, vendor);
        nav->replaceStack(picker);
        (void)QTest::qWaitFor([&] { return picker->grid() && !picker->loader()->isLoading() && picker->cartZone()
                                           && !picker->cartZone()->loader()->isLoading(); },
                              10000);
        return picker;
    }

    // Collects the distinct values of one key over the rows the model currently shows. A
    // single-element set proves every row shares that value.
    QSet<QString> shownField(AddPurchaseItemsActivity *picker, const char *key)
    {
        QSet<QString> out;
        for (int r = 0; r < picker->model()->rowCount(); ++r)
            out.insert(picker->model()->productAt(r).value(QLatin1String(key)).toString());
        return out;
    }

    // Scrolls the chip into view and processes events, so chipRect is laid out before the click
    // lands on its centre.
    void clickChip(AddPurchaseItemsActivity *picker, int index)
    {
        picker->chips()->showChip(index);
        QApplication::processEvents();
        QTest::mouseClick(picker->chips()->viewport(), Qt::LeftButton, {}, picker->chips()->chipRect(index).center());
    }

    // Chip index is taken to be the category's position in catList. Returns -1 when the id is
    // absent.
    int chipOfCategory(const QString &categoryId)
    {
        const QJsonArray cats = fx.box("catList");
        for (int i = 0; i < cats.size(); ++i)
            if (cats[i].toObject().value("categoryNum_SID").toString() == categoryId)
                return i;
        return -1;
    }

    // Clicks the tile's add button rather than the tile itself. Returns the topmost dialog, or
    // null if the click opened none.
    PurchaseItemDialog *openDialogOnTile(AddPurchaseItemsActivity *picker, int row)
    {
        const QRect tile = picker->grid()->visualRect(picker->model()->index(row));
        picker->grid()->scrollTo(picker->model()->index(row));
        QTest::mouseClick(picker->grid()->viewport(), Qt::LeftButton, {}, purchaseItemsTree::addButtonRect(tile).center());
        const auto dialogs = nav->dialogs();
        return dialogs.isEmpty() ? nullptr : qobject_cast<PurchaseItemDialog *>(dialogs.last());
    }

    // Clears with select-all and backspace, then types key by key, so the field's validator sees
    // every character, unlike setText.
    static void type(QLineEdit *field, const QString &text)
    {
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
    }

    // Presses a card's control where its pixels are.
    static bool pressCard(CartZone *zone, int row, const QColor &colour, ControlPixels::Pick pick)
    {
        // The band is the card's row. Blobs of the given colour are found in a grab of the
        // viewport, and pick chooses one, for example the rightmost. Returns false without
        // clicking when no blob of that colour is found.
        CartLineList *cards = zone->cards();
        const QRect band = cards->visualRect(cards->model()->index(row, 0));
        const auto blob = ControlPixels::pick(
            ControlPixels::blobs(ControlPixels::picture(cards->viewport()), band, colour), pick);
        if (blob)
            QTest::mouseClick(cards->viewport(), Qt::LeftButton, {}, blob->box.center());
        return blob.has_value();
    }

    int linesOf(const QString &order)
    {
        // Counts the local cart entries for one order id. Lines of other orders in the box are not
        // counted.
        return int(PurchaseCartRules::linesOf(PurchaseCartRules::box().entries(), order).size());
    }

private slots:
    void initTestCase()
    {
        QVERIFY(fx.start());
        vendor = PurchaseOrders::busiestVendor(fx.s.server, fx.s.ctx);
        vendorProducts = PurchaseOrders::productsOf(fx.s.server, fx.s.ctx, vendor);
        // The tests use rows 0 to 3, several categories and a grid large enough to scroll, so a
        // vendor with few products would not exercise them.
        QVERIFY(vendorProducts.size() > 12);
    }
    void init()
    {
        nav = std::make_unique<Navigator>();
        nav->show();
        QVERIFY(QTest::qWaitForWindowExposed(nav.get()));
    }
    void cleanup()
    {
        nav.reset();
        fx.s.server.reset();
    }

    void theGridShowsTheOrdersVendorsProductsOnly()
    {
        AddPurchaseItemsActivity *picker = openPicker();
        QVERIFY(picker->backArrow());
        QCOMPARE(picker->model()->rowCount(), int(vendorProducts.size()));
        // Every row belongs to the order's vendor, yet every category still gets a chip, including
        // ones the vendor has nothing in.
        QCOMPARE(shownField(picker, "vendorID_SID"), QSet<QString>{vendor});
        QCOMPARE(picker->chips()->count(), int(fx.box("catList").size()));
        QCOMPARE(picker->chips()->selected(), 0);
        // The header as the server holds the order.
        QCOMPARE(picker->findChild<QLabel *>("headerPoNum")->text(), QStringLiteral("Po Num # : PO-TEST"));
        QVERIFY(picker->findChild<QLabel *>("headerVendor")->text().startsWith("Vendor : "));
        // Longer than the 9-character "Vendor : " prefix, so a name follows it.
        QVERIFY(picker->findChild<QLabel *>("headerVendor")->text().size() > 9);
        QCOMPARE(picker->findChild<QLabel *>("headerRep")->text(), QStringLiteral("Sales Rep : ") + fx.s.ctx.userName);
        // With an empty cart, only checkout is shown.
        QVERIFY(!picker->cartZone()->confirmButton()->isVisible());
        QVERIFY(picker->cartZone()->checkoutButton()->isVisible());
    }

    void columnsFollowTheWindowWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("columns");
        // One pixel below 1920 drops from 5 columns to 4.
        QTest::newRow("1919") << 1919 << 4;
        QTest::newRow("1920") << 1920 << 5;
        QTest::newRow("1359") << 1359 << 3;
        QTest::newRow("1279") << 1279 << 2;
    }
    void columnsFollowTheWindowWidth()
    {
        QFETCH(int, width);
        QFETCH(int, columns);
        // Opened at another width first, so the resize below must relayout the grid rather than
        // rely on the first layout.
        AddPurchaseItemsActivity *picker = openPicker(nullptr, {1500, 900});
        nav->resize(width, 900);
        // Counts the leading tiles whose top matches the first tile's top, which is the number of
        // columns.
        auto onFirstRow = [&] {
            int n = 0;
            const int top = picker->grid()->visualRect(picker->model()->index(0)).top();
            while (n < picker->model()->rowCount() && picker->grid()->visualRect(picker->model()->index(n)).top() == top)
                ++n;
            return n;
        };
        QTRY_COMPARE(onFirstRow(), columns);
        // Every tile is 256 high, 10 apart, inside the grid.
        const QRect first = CellGridView::cardIn(picker->grid()->visualRect(picker->model()->index(0)));
        const QRect second = CellGridView::cardIn(picker->grid()->visualRect(picker->model()->index(1)));
        QCOMPARE(first.height(), 256);
        // QRect::right is left + width - 1, so subtracting one more gives the gap in pixels. For
        // example, left 276 and right 265 give 10.
        QCOMPARE(second.left() - first.right() - 1, 10);
        // The last tile of the first row ends inside the viewport, so no column is clipped.
        QVERIFY(picker->grid()->visualRect(picker->model()->index(columns - 1)).right() < picker->grid()->viewport()->width());
        QVERIFY(!nav->grab().isNull());
    }

    // The tiles stand in the table's columns whether the result scrolls or
    // fits, and at once after a search shrinks it (no mouse move between).
    void gridColumnsWithAndWithoutScrollBar_data()
    {
        GridColumns::addSizeRows();
    }
    void gridColumnsWithAndWithoutScrollBar()
    {
        QFETCH(QSize, size);
        QFETCH(bool, fits);
        AddPurchaseItemsActivity *picker = openPicker(nullptr, size);
        CellGridView *grid = picker->grid();
        // Columns come from the requested width alone, so the count must not change when the
        // scroll bar appears or goes.
        const int columns = ProductGridView::columnsFor(size.width());
        GridColumns::expectPlacedWhileScrolling(grid, columns);
        // The helper's failed checks return only from the helper, so the test stops here itself.
        if (QTest::currentTestFailed())
            return;
        const int cellWidth = grid->cellSize().width();
        if (fits) {
            QStringList varieties;
            for (const auto &p : std::as_const(vendorProducts))
                varieties << p.value("variety").toString();
            // Prepending in a loop puts every fast code ahead of the varieties, in reverse order,
            // so fast codes are tried first.
            for (const auto &p : std::as_const(vendorProducts))
                varieties.prepend(JsonText::of(p, "fastcode"));
            const QString text = GridColumns::searchToFit(picker->searchField(), grid, varieties);
            QVERIFY2(!text.isEmpty(), "no search leaves a result that fits");
            QTRY_VERIFY(picker->grid() && !picker->loader()->isLoading());
            grid = picker->grid(); // the result may be drawn in a grid of its own
            QTRY_VERIFY(!GridColumns::scrolls(grid));
            QTRY_COMPARE(GridColumns::misplaced(grid, columns), QString());
            // Cells keep their width when the bar goes.
            QCOMPARE(grid->cellSize().width(), cellWidth);
        }
        // Checked in both cases. When the search ran, this is the grid that shows its result.
        QCOMPARE(grid->columns(), columns);
    }

    void chipsNarrowToACategoryOfTheVendor()
    {
        AddPurchaseItemsActivity *picker = openPicker();
        QHash<QString, int> perCategory;
        for (const auto &p : std::as_const(vendorProducts))
            ++perCategory[p.value("categoryNum_SID").toString()];
        QVERIFY2(perCategory.size() > 1, "the vendor's products should span several categories");
        // Hash order makes this an arbitrary category the vendor has products in. The counts below
        // hold for any of them.
        const QString category = perCategory.constBegin().key();
        const int chip = chipOfCategory(category);
        QVERIFY(chip >= 0);
        clickChip(picker, chip);
        QCOMPARE(picker->chips()->selected(), chip);
        QCOMPARE(picker->model()->rowCount(), perCategory.value(category));
        QCOMPARE(shownField(picker, "categoryNum_SID"), QSet<QString>{category});
        QCOMPARE(shownField(picker, "vendorID_SID"), QSet<QString>{vendor});

        // A category the vendor has nothing in empties the grid; another fills it.
        int empty = -1;
        const QJsonArray cats = fx.box("catList");
        for (int i = 0; i < cats.size() && empty < 0; ++i)
            if (!perCategory.contains(cats[i].toObject().value("categoryNum_SID").toString()))
                empty = i;
        QVERIFY(empty >= 0);
        clickChip(picker, empty);
        QCOMPARE(picker->model()->rowCount(), 0);
        // Returning to the first chip restores the same count, so the category filter keeps
        // nothing from the empty one.
        clickChip(picker, chip);
        QCOMPARE(picker->model()->rowCount(), perCategory.value(category));
    }

    // Before any chip the search runs over every product of the order's
    // vendor; after a chip, over that category's products of the vendor.
    void searchStaysWithTheVendor()
    {
        AddPurchaseItemsActivity *picker = openPicker();
        const QString variety = vendorProducts.first().value("variety").toString();
        // Four characters in upper case, so the match must ignore case. Expected counts use the
        // same case-insensitive rule over the vendor's products.
        const QString needle = variety.left(4).toUpper();
        int expected = 0;
        for (const auto &p : std::as_const(vendorProducts))
            expected += p.value("variety").toString().toLower().contains(needle.toLower());
        QTest::keyClicks(picker->searchField(), needle);
        QCOMPARE(picker->model()->rowCount(), expected);
        QVERIFY(expected > 0);
        QCOMPARE(shownField(picker, "vendorID_SID"), QSet<QString>{vendor});

        // One character shows the same as none.
        picker->searchField()->setText(needle.left(1));
        QCOMPARE(picker->model()->rowCount(), int(vendorProducts.size()));
        picker->searchField()->clear();
        QCOMPARE(picker->model()->rowCount(), int(vendorProducts.size()));

        // A number matches the fast code.
        const QString code = vendorProducts.first().value("fastcode").toString();
        int withCode = 0;
        for (const auto &p : std::as_const(vendorProducts))
            withCode += p.value("fastcode").toString().contains(code);
        // The field is empty here after clear, so only the code is typed. Rows are those whose
        // fast code contains it.
        QTest::keyClicks(picker->searchField(), code);
        QCOMPARE(picker->model()->rowCount(), withCode);

        // After a chip: the category is whole first, the search then keeps it.
        const QString category = vendorProducts.first().value("categoryNum_SID").toString();
        // The chip keeps the typed code in the field, but the rows show the category's products.
        clickChip(picker, chipOfCategory(category));
        QCOMPARE(picker->searchField()->text(), code);
        QCOMPARE(shownField(picker, "categoryNum_SID"), QSet<QString>{category});
        picker->searchField()->clear();
        QTest::keyClicks(picker->searchField(), needle);
        QVERIFY(picker->model()->rowCount() > 0);
        QCOMPARE(shownField(picker, "categoryNum_SID"), QSet<QString>{category});
        QCOMPARE(shownField(picker, "vendorID_SID"), QSet<QString>{vendor});
    }

    void theLineDialogWritesOneLine()
    {
        QString order;
        AddPurchaseItemsActivity *picker = openPicker(&order);
        const QJsonObject product = picker->model()->productAt(0);
        PurchaseItemDialog *dialog = openDialogOnTile(picker, 0);
        QVERIFY(dialog);
        QVERIFY(dialog->isVisible());
        // Parsing caseCost must succeed for this product. The field shows it in money form.
        const auto caseCost = Decimal::parse(product.value("caseCost").toString()).value();
        QCOMPARE(dialog->casePriceField()->text(), caseCost.money());
        QCOMPARE(dialog->caseQtyField()->text(), QStringLiteral("0"));
        // The letter is dropped and the dot kept, so "2x." becomes "2.", read as 2 cases.
        type(dialog->caseQtyField(), "2x."); // letters never get in
        QCOMPARE(dialog->caseQtyField()->text(), QStringLiteral("2."));
        type(dialog->bottleQtyField(), "3");
        type(dialog->taxField(0), "0.75");
        // An emptied price keeps its last number.
        type(dialog->bottlePriceField(), "");
        const QSize panel = dialog->panel()->size();
        QVERIFY(panel.width() >= nav->width() / 2);
        QTest::mouseClick(dialog->addButton(), Qt::LeftButton);
        QTRY_VERIFY(nav->dialogs().isEmpty());

        const auto lines = PurchaseCartRules::linesOf(PurchaseCartRules::box().entries(), order);
        QCOMPARE(lines.size(), 1);
        const CartFields &l = lines.first().line;
        const int perCase = product.value("caseqty").toString().toInt();
        // Cases are converted to bottles with the product's caseqty. For example, 12 per case
        // gives 2 × 12 + 3 = 27.
        QCOMPARE(l.value("orderQty"), Decimal::fromInt(2 * perCase + 3).text());
        QCOMPARE(l.value("priceCase"), caseCost.text());
        QCOMPARE(l.value("price"), Decimal::parse(product.value("bottleCost").toString())->text());
        QCOMPARE(l.value("tax1"), QStringLiteral("0.75"));
        QCOMPARE(l.value("idpo_SID"), order);
        // The cart zone shows it; the grid stays as it was.
        QTRY_COMPARE(picker->cartZone() ? picker->cartZone()->lineCount() : -1, 1);
        QTRY_VERIFY(picker->cartZone()->confirmButton()->isVisible());
        QCOMPARE(picker->model()->rowCount(), int(vendorProducts.size()));
    }

    void aDoubleAddWritesOneLineAndNothingBelowOneBottle()
    {
        QString order;
        AddPurchaseItemsActivity *picker = openPicker(&order);
        PurchaseItemDialog *dialog = openDialogOnTile(picker, 1);
        QVERIFY(dialog);
        type(dialog->bottleQtyField(), "5");
        // Two direct clicks before any event processing: the second must not add a second line.
        dialog->addButton()->click();
        dialog->addButton()->click();
        QTRY_VERIFY(nav->dialogs().isEmpty());
        QCOMPARE(linesOf(order), 1);

        // Zero and half a bottle both close the dialog without writing, so the count stays 1.
        for (const char *bottles : {"0", "0.5"}) {
            dialog = openDialogOnTile(picker, 1);
            QVERIFY(dialog);
            type(dialog->bottleQtyField(), QLatin1String(bottles));
            QTest::mouseClick(dialog->addButton(), Qt::LeftButton);
            QTRY_VERIFY(nav->dialogs().isEmpty());
            QCOMPARE(linesOf(order), 1);
        }
        dialog = openDialogOnTile(picker, 1);
        type(dialog->caseQtyField(), "4");
        // Closing discards the typed 4 cases.
        QTest::mouseClick(dialog->closeButton(), Qt::LeftButton);
        QTRY_VERIFY(nav->dialogs().isEmpty());
        QCOMPARE(linesOf(order), 1);
    }

    void aProductWithoutNumbersOpensNoDialog()
    {
        AddPurchaseItemsActivity *picker = openPicker();
        QJsonArray products;
        QJsonObject broken = vendorProducts.first();
        // A caseCost that does not parse as a number means no dialog opens for the tile.
        broken["caseCost"] = "ask";
        products.append(broken);
        picker->model()->setProducts(products);
        QVERIFY(!openDialogOnTile(picker, 0));
        QVERIFY(nav->dialogs().isEmpty());
    }

    void confirmPushesTheDetailsAndEmptiesTheCart()
    {
        QString order;
        AddPurchaseItemsActivity *picker = openPicker(&order);
        // Rows 0 and 1 are different products, giving two lines.
        for (int row : {0, 1}) {
            PurchaseItemDialog *dialog = openDialogOnTile(picker, row);
            QVERIFY(dialog);
            type(dialog->bottleQtyField(), "6");
            QTest::mouseClick(dialog->addButton(), Qt::LeftButton);
            QTRY_VERIFY(nav->dialogs().isEmpty());
        }
        QTRY_COMPARE(picker->cartZone()->lineCount(), 2);
        PurchasesItemsInAddZone *zone = picker->cartZone();
        QTRY_VERIFY(zone->confirmButton()->isVisible());
        QTest::mouseClick(zone->confirmButton(), Qt::LeftButton);
        QTRY_VERIFY(qobject_cast<ViewPurchaseDetails *>(nav->current()));
        auto *details = qobject_cast<ViewPurchaseDetails *>(nav->current());
        QCOMPARE(details->idpo_SID(), order);
        QCOMPARE(details->vendorID(), vendor);
        // Confirming removes the order's lines from the local box after pushing them.
        QCOMPARE(linesOf(order), 0);
        // Back to the picker, whose cart already shows what is left: nothing.
        nav->pop();
        QTRY_COMPARE(nav->current(), static_cast<QWidget *>(picker));
        QTRY_COMPARE(picker->cartZone()->lineCount(), 0);
        QVERIFY(!picker->cartZone()->confirmButton()->isVisible());

        // Checkout opens the details whatever the cart holds.
        QTest::mouseClick(picker->cartZone()->checkoutButton(), Qt::LeftButton);
        QTRY_VERIFY(qobject_cast<ViewPurchaseDetails *>(nav->current()));
        // One sync request is recorded after both confirm and checkout, so the two presses do not
        // each post one.
        QCOMPARE(s_requests("syncAPI/syncPurchaseItems.php"), 1);
    }

    void aCardsDeleteRemovesTheProductsLines()
    {
        QString order;
        AddPurchaseItemsActivity *picker = openPicker(&order);
        // Two adds of the same product, 3 and then 4 bottles, stay as two lines. The count of 3
        // below includes the row 3 product.
        for (int i = 0; i < 2; ++i) {
            PurchaseItemDialog *dialog = openDialogOnTile(picker, 2);
            QVERIFY(dialog);
            type(dialog->bottleQtyField(), QString::number(3 + i));
            QTest::mouseClick(dialog->addButton(), Qt::LeftButton);
            QTRY_VERIFY(nav->dialogs().isEmpty());
        }
        PurchaseItemDialog *dialog = openDialogOnTile(picker, 3);
        type(dialog->bottleQtyField(), "9");
        QTest::mouseClick(dialog->addButton(), Qt::LeftButton);
        QTRY_COMPARE(picker->cartZone() ? picker->cartZone()->lineCount() : -1, 3);
        QCOMPARE(picker->cartZone()->cards()->count(), 3);
        // "+" only reads the cart again.
        QSignalSpy reads(picker->cartZone(), &CartZone::linesLoaded);
        // The rightmost success-coloured control is "+". It only reloads the cart, which the
        // linesLoaded signal shows, and the line count stays 3.
        QVERIFY(pressCard(picker->cartZone(), 0, Theme::success, ControlPixels::Pick::Rightmost));
        QTRY_VERIFY(!reads.isEmpty());
        QTRY_VERIFY(!picker->cartZone()->loader()->isLoading());
        QCOMPARE(picker->cartZone()->lineCount(), 3);
        // The rightmost danger-coloured control on card 0 deletes both lines of that product,
        // leaving only the row 3 product's line.
        QVERIFY(pressCard(picker->cartZone(), 0, Theme::danger, ControlPixels::Pick::Rightmost));
        QTRY_COMPARE(picker->cartZone()->lineCount(), 1);
        QCOMPARE(linesOf(order), 1);
        QCOMPARE(picker->cartZone()->lines().first().value("varietyNum_SID"),
                 picker->model()->productAt(3).value("varietyNum_SID").toString());
    }

private:
    // Counts requests the server recorded for a script since the last reset in cleanup.
    int s_requests(const QString &script) { return int(fx.s.server.requests(script).size()); }
};

QTEST_MAIN(TestPurchasePicker)
#include "tst_PurchasePicker.moc"
