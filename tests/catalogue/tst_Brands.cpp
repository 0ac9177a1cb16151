/*
 * Qt Test cases drive the inventory home page, its brand grid and the add and edit brand forms
 * against one session started once for the whole run. Each case gets a new Window in init, and
 * cleanup restores the image picker, drops the window and resets the session's server. Cases reach
 * the home page through openHome, which installs it as the only page and waits for a built grid.
 * They then act through the model, chips, glyph clicks and buttons, and check both the widgets and
 * the requests the server recorded. Added or renamed brands stay in the session's data, so later
 * cases see them; the vendor search case downloads the box again before it ends.
 */
#include "BottomBar.h"
#include "ImagePicker.h"
#include "JsonText.h"
#include "OverlayDialog.h"
#include "RecordText.h"
#include "ScreenLoader.h"
#include "GridColumns.h"
#include "StandinSession.h"
#include "screens/macOs/inventory_screens/AddNewItem.h"
#include "screens/macOs/inventory_screens/BrandGridModel.h"
#include "screens/macOs/inventory_screens/InventoryHomePage.h"
#include "screens/macOs/inventory_screens/editItemDetail.h"
#include "screens/macOs/inventory_screens/itemsTreeView.h"
#include "screens/macOs/inventory_screens/viewItemVaraties.h"
#include "widgets/CellGridView.h"
#include "widgets/ChipRow.h"
#include "widgets/SearchField.h"

#include <QBuffer>
#include <QImage>
#include <QLineEdit>
#include "widgets/CardList.h"
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>

using namespace CatalogueTestKit;

class TestBrands : public QObject
{
    Q_OBJECT

    StandinSession s;
    // Built in init and destroyed in cleanup, so every case starts from an empty navigation stack.
    std::unique_ptr<Window> win;

    // Makes a new home page the only page on the stack and waits until it has a grid and its
    // loader has finished. The result of the wait is ignored, so after a timeout the page is still
    // returned and the caller's own checks fail instead.
    InventoryHomePage *openHome()
    {
        auto *home = new InventoryHomePage(s.ctx);
        win->nav.replaceStack(home);
        (void)QTest::qWaitFor([&] { return home->grid() && !home->loader()->isLoading(); });
        return home;
    }
    // Encodes a 16x16 solid blue image as PNG in memory. Each call encodes the same image, so
    // bytes from one call can be compared with bytes kept from another.
    static QByteArray png()
    {
        QImage img(16, 16, QImage::Format_RGB32);
        img.fill(Qt::blue);
        QByteArray b;
        QBuffer buf(&b);
        buf.open(QIODevice::WriteOnly);
        img.save(&buf, "PNG");
        return b;
    }
    // Reads brand names in the model's current row order, which follows any chip or search filter
    // in force.
    QStringList names(InventoryHomePage *home) const
    {
        QStringList out;
        for (int r = 0; r < home->model()->rowCount(); ++r)
            out << home->model()->record(r).value("name").toString();
        return out;
    }

private slots:
    // A failed start in initTestCase makes Qt Test skip every case, since none can run without the
    // session.
    void initTestCase() { QVERIFY(s.start()); }
    void init() { win = std::make_unique<Window>(); }
    void cleanup()
    {
        // Passes an empty picker, so a picker override set by one case does not carry over into
        // the next.
        ImagePicker::setPicker({});
        win.reset();
        s.server.reset();
    }

    // Each pair of rows sits on one side of a threshold: 1920 gives 6 and 1919 gives 5, 1360 gives
    // 5 and 1359 gives 4, 1280 gives 4 and 1279 gives 3.
    void columnsFollowTheWindowWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("columns");
        for (auto [w, c] : {std::pair{1920, 6}, {1919, 5}, {1360, 5}, {1359, 4}, {1280, 4}, {1279, 3}})
            QTest::addRow("%d", w) << w << c;
    }
    void columnsFollowTheWindowWidth()
    {
        QFETCH(int, width);
        QFETCH(int, columns);
        QCOMPARE(InventoryHomePage::columnsFor(width), columns);
    }

    // The cells stand in the table's columns whether the result scrolls or
    // fits, and at once after a search shrinks it (no mouse move between).
    void gridColumnsWithAndWithoutScrollBar_data()
    {
        // Each row gives a window size and whether some search can shrink the result until it fits
        // without a scroll bar.
        GridColumns::addSizeRows();
    }
    void gridColumnsWithAndWithoutScrollBar()
    {
        QFETCH(QSize, size);
        QFETCH(bool, fits);
        // The window is resized before the page opens, so the grid is first built at its final
        // width.
        win->nav.resize(size);
        InventoryHomePage *home = openHome();
        CellGridView *grid = home->grid();
        const int columns = InventoryHomePage::columnsFor(size.width());
        GridColumns::expectPlacedWhileScrolling(grid, columns);
        // expectPlacedWhileScrolling reports through Qt Test checks, so after a failure the case
        // stops here instead of adding more failures.
        if (QTest::currentTestFailed())
            return;
        // The width is read while the scroll bar still shows, so it can be compared once the bar
        // is gone.
        const int cellWidth = grid->cellSize().width();
        if (fits) {
            // Returns the search text that made the result fit, or an empty string when no search
            // did.
            const QString text = GridColumns::searchToFit(home->searchField(), grid, names(home));
            QVERIFY2(!text.isEmpty(), "no search leaves a result that fits");
            QTRY_VERIFY(home->grid() && !home->loader()->isLoading());
            grid = home->grid(); // the result is drawn in a grid of its own
            // Retried because the relayout after the bar goes away may come in a later event loop
            // pass.
            QTRY_VERIFY(!GridColumns::scrolls(grid));
            // An empty string means no cell stands outside its column.
            QTRY_COMPARE(GridColumns::misplaced(grid, columns), QString());
            // Cells keep their width when the bar goes.
            QCOMPARE(grid->cellSize().width(), cellWidth);
        }
        // Checked in both branches: for the scrolling grid and for the grid that fits.
        QCOMPARE(grid->columns(), columns);
    }

    // The grid as a user sees it at 1920x1080: cards of the cell's size, in the
    // columns the window asks for, before and after a refresh and a resize.
    void gridCardsHaveTheirSizeAndTheirTapsWork()
    {
        win->nav.resize(1920, 1080);
        InventoryHomePage *home = openHome();
        CellGridView *grid = home->grid();
        QVERIFY(grid->isVisible());
        // More than 12 rows at 6 columns gives at least three rows, so index 6, the first cell of
        // the second row, exists for the row gap check.
        QVERIFY(home->model()->rowCount() > 12);
        // Counts the cells whose top edge matches the first cell's, which is the number of columns
        // actually laid out. The short wait lets pending layout run before each count.
        auto rowsAndColumns = [&] {
            QTest::qWait(20);
            const int top = grid->visualRect(home->model()->index(0, 0)).top();
            int columns = 0;
            while (grid->visualRect(home->model()->index(columns, 0)).top() == top)
                ++columns;
            return columns;
        };
        auto card = [&](int row) { return itemsTreeView::cardRect(grid->visualRect(home->model()->index(row, 0))); };

        QTRY_COMPARE(rowsAndColumns(), 6);
        const QRect first = card(0);
        QCOMPARE(first.height(), 256);
        QVERIFY2(first.width() > 200, qPrintable(QString::number(first.width())));
        // QRect::right is left + width - 1, so the gap is the next card's left minus this card's
        // right minus one. For example, right 299 and next left 310 give 10.
        QCOMPARE(card(1).left() - first.right() - 1, 10); // 10 between columns
        QCOMPARE(card(6).top() - first.bottom() - 1, 10);  // and between rows
        QCOMPARE(home->findChild<itemsTreeView *>()->namePixelSize(), 12); // 0.0065 x 1920

        // The info glyph of the second card opens that brand's page.
        const QJsonObject brand = home->model()->record(1);
        const QRect info = itemsTreeView::infoRect(grid->visualRect(home->model()->index(1, 0)));
        // Mouse events go to the viewport, at the centre of the info glyph's rect inside cell 1.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, info.center());
        auto *page = qobject_cast<viewItemVaraties *>(win->nav.current());
        QVERIFY(page);
        QCOMPARE(page->title(), brand.value("name").toString());
        QTest::mouseClick(page->backArrow(), Qt::LeftButton);
        // The back arrow returns to the same home page object, so the stored pointer is still
        // valid.
        QCOMPARE(win->nav.current(), home);

        // Its edit glyph opens the brand's edit form.
        const QRect edit = itemsTreeView::editRect(grid->visualRect(home->model()->index(1, 0)));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, edit.center());
        auto *form = qobject_cast<editItemDetail *>(win->nav.current());
        QVERIFY(form);
        QTRY_VERIFY(form->nameEdit());
        QCOMPARE(form->nameEdit()->text(), brand.value("name").toString());
        // Leaves the form without submitting, so the brand is unchanged for the refresh below.
        QTest::mouseClick(form->backArrow(), Qt::LeftButton);

        // A refresh builds the grid anew: the count comes from its real width again.
        QTest::mouseClick(home->findChild<QToolButton *>("refreshButton"), Qt::LeftButton);
        QTRY_VERIFY(!home->loader()->isLoading());
        // The refresh replaces the grid, so the old pointer must not be used after this.
        grid = home->grid();
        QTRY_COMPARE(rowsAndColumns(), 6);
        QCOMPARE(card(0).height(), 256);
        // And a resize counts again.
        win->nav.resize(1300, 900);
        QTRY_COMPARE(rowsAndColumns(), 4);
        QCOMPARE(card(0).height(), 256);
        win->nav.resize(1279, 900);
        QTRY_COMPARE(rowsAndColumns(), 3);
    }

    // A screenful of new brand cards is painted at once ahead of its
    // showing, off the window's thread; each must show the pixels of the
    // same card painted alone, its name wrapped or not.
    void cardsPaintedAheadLookAsPaintedAlone()
    {
        // A default Painted has a null image, which marks a view that was never exposed.
        struct Painted
        {
            QImage image;
            QSize cell;
            int columns = 1;
        };
        // Builds count brands starting at index from. Odd indices get the long, wrapping name, and
        // the choice uses the absolute index, so brand i painted alone has the same name as brand
        // i in the grid.
        const auto painted = [](int count, int from) -> Painted {
            QList<QJsonObject> brands;
            for (int i = from; i < from + count; ++i)
                brands.append({{"name", QStringLiteral("Brand %1%2").arg(i).arg(i % 2 ? " with a name long enough to wrap" : "")},
                               {"fastcode", QString::number(100 + i)}});
            BrandGridModel model;
            model.setAll(brands);
            // The view uses the home page's column rule, so its column count comes from the same
            // thresholds.
            CellGridView view(&InventoryHomePage::columnsFor, 256);
            auto *cards = new itemsTreeView(&view);
            // The existing comment notes the ground matches the inventory; using one colour in
            // both paintings also keeps the pixel compare on card content.
            cards->setGround(QColor(0xee, 0xee, 0xee)); // as the inventory shows them
            view.setItemDelegate(cards);
            view.setOpaqueCells(true);
            // Passes every cell change to the delegate, which needs the width to lay out the card.
            QObject::connect(&view, &CellGridView::cellsChanged, cards, &itemsTreeView::setWindowWidth);
            view.setModel(&model);
            view.resize(1300, 600);
            view.show();
            // Returns an empty Painted, so the null image check on the grid fails, and for a card
            // painted alone the cell size check fails.
            if (!QTest::qWaitForWindowExposed(&view))
                return {};
            return {view.viewport()->grab().toImage(), view.cellSize(), view.columns()};
        };
        const Painted grid = painted(6, 0);
        QVERIFY(!grid.image.isNull());
        QVERIFY(grid.columns >= 3);
        for (int i = 0; i < 6; ++i) {
            const Painted alone = painted(1, i);
            // Pixel comparison only makes sense if both views give cells of the same size.
            QCOMPARE(alone.cell, grid.cell);
            const QRect cell(QPoint(0, 0), grid.cell);
            // Card i sits at column i % columns and row i / columns. With 4 columns, card 5 is at
            // column 1, row 1, offset by one cell width and one cell height.
            const QRect there = cell.translated((i % grid.columns) * grid.cell.width(), (i / grid.columns) * grid.cell.height());
            QVERIFY2(grid.image.copy(there) == alone.image.copy(cell), qPrintable(QStringLiteral("card %1 differs").arg(i)));
        }
    }

    void chipsAndSearchFilterTheGrid()
    {
        InventoryHomePage *home = openHome();
        // The box holds the session's stored lists; the unfiltered grid shows one card per item.
        const QJsonArray items = s.box("items");
        const QJsonArray vendors = s.box("vendorList");
        QCOMPARE(home->model()->rowCount(), items.size());
        // There is one chip per vendor, and chip 0 is selected before any click.
        QCOMPARE(home->chips()->count(), vendors.size());
        QCOMPARE(home->chips()->selected(), 0);
        // The chips keep their height; a click on the second one filters by its vendor.
        QCOMPARE(home->chips()->chipRect(1).height(), 38);
        QCOMPARE(home->chips()->label(1), vendors[1].toObject().value("producer").toString());
        QTest::mouseClick(home->chips()->viewport(), Qt::LeftButton, {}, home->chips()->chipRect(1).center());
        const QString vendor = vendors[1].toObject().value("vendorID_SID").toString();
        // Counts items whose vendor id matches; each bool comparison adds 0 or 1.
        int expected = 0;
        for (const auto &i : items)
            expected += i.toObject().value("vendorID_SID").toString() == vendor;
        QCOMPARE(home->model()->rowCount(), expected);
        for (int r = 0; r < home->model()->rowCount(); ++r)
            QCOMPARE(home->model()->record(r).value("vendorID_SID").toString(), vendor);

        home->searchField()->setText("x"); // one character: every brand again, chip kept
        QCOMPARE(home->model()->rowCount(), items.size());
        QCOMPARE(home->chips()->selected(), 1);

        // Uses the first two characters of the first item's fastcode, so at least that item must
        // stay in the result.
        const QString code = items[0].toObject().value("fastcode").toString().left(2);
        home->searchField()->setText(code);
        QVERIFY(home->model()->rowCount() >= 1);
        for (int r = 0; r < home->model()->rowCount(); ++r)
            QVERIFY(home->model()->record(r).value("fastcode").toString().contains(code));
    }

    void addBrandNeedsAVendorAndRefusesBadLogos()
    {
        InventoryHomePage *home = openHome();
        // Row count before the add, to prove exactly one brand appears afterwards.
        const int before = home->model()->rowCount();
        QTest::mouseClick(home->findChild<QPushButton *>("addBrandButton"), Qt::LeftButton);
        auto *form = qobject_cast<AddNewItem *>(win->nav.current());
        QVERIFY(form);
        QTRY_VERIFY(form->submitButton());

        // Submitting with no vendor chosen opens the vendor dialog and leaves the form busy, and
        // no add request is sent.
        QTest::mouseClick(form->submitButton(), Qt::LeftButton);
        QVERIFY(win->nav.topDialog());
        QVERIFY(form->busy());
        QCOMPARE(s.server.requests("inventory/addItem.php").size(), 0);
        // The selector first lists active vendors only.
        int active = 0;
        // A vendor whose status is the string "0" counts as active.
        for (const auto &v : s.box("vendorList"))
            active += v.toObject().value("status").toString() == "0";
        QCOMPARE(form->choices().size(), active);
        auto *rows = win->nav.topDialog()->findChild<CardList *>("vendorRows");
        QVERIFY(rows && rows->count() == active);
        // The row's avatar: the producer's first character on a black circle.
        QVERIFY(rows->card(0).lead == Card::Lead::Letter);
        QCOMPARE(rows->card(0).letter, form->choices().first().value("producer").toString().left(1));
        // Clicking the first row picks that vendor and closes the dialog.
        QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, rows->cardRect(0).center());
        QTRY_VERIFY(!win->nav.topDialog());
        const QJsonObject vendor = form->choices().first();
        QCOMPARE(form->vendorLabel()->text(), RecordText::onButton(vendor.value("producer").toString()));

        // The default logo is kept so each rejected pick can be shown to leave it in place.
        const QByteArray defaultLogo = form->logoBytes();
        // The replacement picker calls back at once with the given bytes, standing in for the
        // user's choice.
        ImagePicker::setPicker([](QWidget *, ImagePicker::Picked picked) { picked(QByteArray("plain text, no picture")); });
        form->pickLogo();
        QCOMPARE(form->logoBytes(), defaultLogo);
        QVERIFY(BottomBar::current(form)->text().contains("not a picture"));
        // Six MiB of filler is refused with a too large message, and the logo stays the default.
        ImagePicker::setPicker([](QWidget *, ImagePicker::Picked picked) { picked(QByteArray(6 * 1024 * 1024, 'x')); });
        form->pickLogo();
        QCOMPARE(form->logoBytes(), defaultLogo);
        QVERIFY(BottomBar::current(form)->text().contains("too large"));
        // An empty optional is a cancelled pick, so the logo stays the default.
        ImagePicker::setPicker([](QWidget *, ImagePicker::Picked picked) { picked(std::nullopt); });
        form->pickLogo();
        QCOMPARE(form->logoBytes(), defaultLogo);
        ImagePicker::setPicker([](QWidget *, ImagePicker::Picked picked) { picked(png()); });
        form->pickLogo();
        QTRY_COMPARE(form->logoBytes(), png()); // decoded on a worker first

        form->nameEdit()->setText("Tidewater Test");
        form->fastCodeEdit()->setFocus();
        // Only digits survive the typed keys, so "a9b8" becomes "98".
        QTest::keyClicks(form->fastCodeEdit(), "a9b8");
        QCOMPARE(form->fastCodeEdit()->text(), QStringLiteral("98"));
        QTest::mouseClick(form->submitButton(), Qt::LeftButton);
        // Depth 1 means the form was popped after the server accepted the add.
        QTRY_COMPARE(win->nav.depth(), 1);
        const auto sent = s.server.requests("inventory/addItem.php");
        QCOMPARE(sent.size(), 1);
        QStringList keys;
        for (const auto &p : sent[0])
            keys << p.first;
        // The four session fields come first, then the form's fields in the order the script takes
        // them.
        QCOMPARE(keys, QStringList({"userNum", "accNum", "token", "udid", "vendorID_SID", "name", "fastcode", "imgData"}));
        // Index 4 is vendorID_SID and index 7 is imgData, sent as base64 of the chosen PNG.
        QCOMPARE(sent[0][4].second, vendor.value("vendorID_SID").toString());
        QCOMPARE(QByteArray::fromBase64(sent[0][7].second.toLatin1()), png());
        QVERIFY(s.server.requests("downloadAllData.php").size() >= 1);
        // The page reads the box again when the form closes.
        QTRY_COMPARE(home->model()->rowCount(), before + 1);
        QVERIFY(names(home).contains("Tidewater Test"));
    }

    void editPostsTheBrandsOwnVendorAndId()
    {
        const QJsonObject brand = s.box("items")[2].toObject();
        auto *form = new editItemDetail(brand, s.ctx);
        // A plain widget stays under the form, so depth 1 after a pop means the form closed.
        win->nav.push(new QWidget);
        win->nav.push(form);
        QTRY_VERIFY(form->submitButton());
        QCOMPARE(form->vendorLabel()->text(), RecordText::onButton(brand.value("producer").toString()));
        // The edit form lists every vendor, while the add form lists only active ones.
        QCOMPARE(form->choices().size(), s.box("vendorList").size());
        form->nameEdit()->setText("Renamed Brand");
        QTest::mouseClick(form->submitButton(), Qt::LeftButton);
        QTest::mouseClick(form->submitButton(), Qt::LeftButton); // a second press while sending is ignored
        QTRY_COMPARE(win->nav.depth(), 1);
        const auto sent = s.server.requests("inventory/updateItem.php");
        QCOMPARE(sent.size(), 1);
        // mid(4) drops the four session fields, leaving only the form's fields in order.
        QCOMPARE(sent[0].mid(4), (StandinProcess::Fields{{"vendorID_SID", brand.value("vendorID_SID").toString()},
                                                          {"name", "Renamed Brand"},
                                                          {"fastcode", brand.value("fastcode").toString()},
                                                          {"ItemNum_SID", brand.value("ItemNum_SID").toString()}}));
        bool renamed = false;
        // The session's box must hold the new name after the update succeeds.
        for (const auto &i : s.box("items"))
            renamed |= i.toObject().value("name").toString() == "Renamed Brand";
        QVERIFY(renamed);
    }

    // A stored name longer than a line edit holds goes back whole when the
    // user leaves it alone.
    void editSendsALongNameLeftAloneWhole()
    {
        QJsonObject brand = s.box("items")[2].toObject();
        // QLineEdit's default maxLength is 32767, so a 40000-character name would be cut if it
        // were read back from the edit.
        const QString name = QString(40000, u'n');
        brand.insert("name", name);
        auto *form = new editItemDetail(brand, s.ctx);
        win->nav.push(new QWidget);
        win->nav.push(form);
        QTRY_VERIFY(form->submitButton());
        QTest::mouseClick(form->submitButton(), Qt::LeftButton);
        QTRY_COMPARE(win->nav.depth(), 1);
        const auto sent = s.server.requests("inventory/updateItem.php");
        QCOMPARE(sent.size(), 1);
        // Index 5 is name, after the four session fields and vendorID_SID.
        QCOMPARE(sent[0][5].first, QStringLiteral("name"));
        QCOMPARE(sent[0][5].second.size(), name.size());
    }

    // The selector's search over producers far longer than a card shows:
    // a word past the shown part still finds its vendor, in any case.
    void vendorSearchFindsAWordDeepInALongProducer()
    {
        QJsonArray vendors = s.box("vendorList");
        QJsonObject deep = vendors[1].toObject();
        // The producer begins with 20000 'w' characters, so the words being searched lie far past
        // any shown part.
        const QString producer = QString(20000, u'w') + QStringLiteral(" Hidden Cellars");
        deep["producer"] = producer;
        vendors[1] = deep;
        // Written straight into the main box so the form reads the changed vendor list.
        BoxAccess::put(CatalogueData::mainBox, "vendorList", vendors);
        auto *form = new editItemDetail(s.box("items")[0].toObject(), s.ctx);
        win->nav.push(new QWidget);
        win->nav.push(form);
        QTRY_VERIFY(form->submitButton());
        QTest::mouseClick(form->vendorLabel(), Qt::LeftButton);
        QVERIFY(win->nav.topDialog());
        auto *rows = win->nav.topDialog()->findChild<CardList *>("vendorRows");
        auto *search = win->nav.topDialog()->findChild<QLineEdit *>("vendorSearch");
        QVERIFY(rows && search);
        // The query differs in case from "Hidden Cellars" and still matches only that vendor.
        QTest::keyClicks(search, "hidden CELL");
        QCOMPARE(rows->count(), 1);
        // The avatar letter is the producer's first character, 'w'.
        QCOMPARE(rows->card(0).letter, QStringLiteral("w"));
        QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, rows->cardRect(0).center());
        QTRY_VERIFY(!win->nav.topDialog());
        // The label may show elided text, so the full producer is read through
        // ElidingButton::fullText.
        QCOMPARE(static_cast<ElidingButton *>(form->vendorLabel())->fullText(), producer);
        s.download(); // the box as the stand-in has it, for the next cases
    }

    void refusedEditKeepsTheForm()
    {
        // Makes the server answer updateItem with its status set to false.
        s.server.setFault("inventory/updateItem.php", {{"setKey", "status"}, {"value", "false"}});
        auto *form = new editItemDetail(s.box("items")[0].toObject(), s.ctx);
        win->nav.push(new QWidget);
        win->nav.push(form);
        QTRY_VERIFY(form->submitButton());
        form->nameEdit()->setText("Kept");
        QTest::mouseClick(form->submitButton(), Qt::LeftButton);
        // The form leaves its busy state once the refusal arrives.
        QTRY_VERIFY(!form->busy());
        // Depth 2 means the form is still on top of the plain widget, and the typed name is kept.
        QCOMPARE(win->nav.depth(), 2);
        QCOMPARE(form->nameEdit()->text(), QStringLiteral("Kept"));
    }
};

// QTEST_MAIN creates a QApplication, which the widgets in these cases need.
QTEST_MAIN(TestBrands)
#include "tst_Brands.moc"
