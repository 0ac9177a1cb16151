/*
 * Tests the stock card delegate itemsTreeWithStock with ProductGridView. Data rows check the stock
 * state and text for given products. paintedGrid paints a grid of cards at 1300 × 560 and grabs
 * it; this is used to compare each card in a grid with the same card painted alone, and to check
 * the ground outside the cards. The column count for each window width is checked at its
 * boundaries.
 */
#include "screens/macOs/invoice_screens/ProductGridView.h"
#include "screens/macOs/inventory_screens/widgets/itemTreeWithStock.h"

#include "screens/macOs/invoice_screens/ProductGridModel.h"

#include "NumberText.h"

#include <QJsonArray>
#include <QTest>

namespace {
// The stock state cycles with i % 3: counted with 30, counted with 0, and not counted with 5. Odd
// i get long wrapping names, and the vintage cycles through 2000 to 2006.
QJsonObject product(int i)
{
    // Titles short and long enough to wrap, and each stock state.
    const char *manage[] = {"1", "1", "0"};
    const char *stock[] = {"30", "0", "5"};
    return {{"name", QStringLiteral("Product %1%2").arg(i).arg(i % 2 ? " with a name that wraps over lines" : "")},
            {"variety", QStringLiteral("Merlot")},
            {"vintage", QString::number(2000 + i % 7)},
            {"manageStock", manage[i % 3]},
            {"actualStock", stock[i % 3]},
            {"caseqty", "12"},
            {"fastcode", QString::number(100 + i)}};
}

// Empty, with a null image, when the window was never exposed.
struct Painted
{
    QImage image;
    QSize cell;
    int columns = 1;
};

// A grid of `count` stock cards at one size, painted once and grabbed.
Painted paintedGrid(int count, int fromProduct)
{
    QJsonArray products;
    for (int i = 0; i < count; ++i)
        products.append(product(fromProduct + i));
    ProductGridModel model;
    model.setProducts(products);
    ProductGridView view;
    // Parented to the view, so it goes when the view does.
    auto *card = new itemsTreeWithStock(&view);
    view.setItemDelegate(card);
    view.setOpaqueCells(true); // as Add Products shows them
    // Tells the delegate the new width each time the cells change.
    QObject::connect(&view, &CellGridView::cellsChanged, card, &itemsTreeWithStock::setWindowWidth);
    view.setModel(&model);
    view.resize(1300, 560);
    view.show();
    // The caller tests the image for null.
    if (!QTest::qWaitForWindowExposed(&view))
        return {};
    return {view.viewport()->grab().toImage(), view.cellSize(), view.columns()};
}
} // namespace

using Stock = itemsTreeWithStock::Stock;

class TestStockCard : public QObject
{
    Q_OBJECT

private slots:
    void stock_data()
    {
        QTest::addColumn<QJsonObject>("product");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("state");
        // A null manage leaves the manageStock key out.
        auto p = [](const char *manage, const char *stock, const char *caseqty) {
            QJsonObject o{{"actualStock", stock}, {"caseqty", caseqty}};
            if (manage)
                o["manageStock"] = manage;
            return o;
        };
        // Not counted always shows infinity, whatever the stock.
        QTest::newRow("not counted, stock 0") << p("0", "0", "12") << "Stock : \u221E " << int(Stock::NotCounted);
        // Counted stock shows cases/bottles. 1 at 12 a case is 0/1; 24 is 2/0; 30.5 rounds to 31,
        // which is 2/7; 12.4 rounds to 12, which is 1/0; 1.5 at 1 a case rounds to 2, which is
        // 2/0.
        QTest::newRow("1 bottle") << p("1", "1", "12") << "Stock : 0/1" << int(Stock::InStock);
        QTest::newRow("24 bottles") << p("1", "24", "12") << "Stock : 2/0" << int(Stock::InStock);
        QTest::newRow("30.5 rounds up") << p("1", "30.5", "12") << "Stock : 2/7" << int(Stock::InStock);
        QTest::newRow("12.4 rounds down") << p("1", "12.4", "12") << "Stock : 1/0" << int(Stock::InStock);
        QTest::newRow("1.5 at 1 a case") << p("1", "1.5", "1") << "Stock : 2/0" << int(Stock::InStock);
        // Under 1 is out of stock and shows a plain 0, not a rounded 0/1.
        QTest::newRow("0.99 is out") << p("1", "0.99", "12") << "Stock : 0" << int(Stock::OutOfStock);
        QTest::newRow("negative is out") << p("1", "-5", "12") << "Stock : 0" << int(Stock::OutOfStock);
        // A missing manageStock counts as managed.
        QTest::newRow("no manageStock is counted") << p(nullptr, "0", "12") << "Stock : 0" << int(Stock::OutOfStock);
        // A case size of 0, or the text "12.0", is not used as a case size, so the bottles show
        // alone.
        QTest::newRow("case size 0 shows bottles") << p("1", "30", "0") << "Stock : 30" << int(Stock::InStock);
        QTest::newRow("case size 12.0 shows bottles") << p("1", "30", "12.0") << "Stock : 30" << int(Stock::InStock);
        QTest::newRow("case size missing") << QJsonObject{{"manageStock", "1"}, {"actualStock", "7"}} << "Stock : 7"
                                           << int(Stock::InStock);
        // Stock that is not a finite number counts as out.
        QTest::newRow("stock not a number") << p("1", "lots", "12") << "Stock : 0" << int(Stock::OutOfStock);
        QTest::newRow("stock nan") << p("1", "nan", "12") << "Stock : 0" << int(Stock::OutOfStock);
        QTest::newRow("stock inf") << p("1", "inf", "12") << "Stock : 0" << int(Stock::OutOfStock);
        // A huge finite stock shows as bottles, written by NumberText::shortest.
        QTest::newRow("stock huge") << p("1", "1e300", "12") << "Stock : " + NumberText::shortest(1e300)
                                    << int(Stock::InStock);
        QTest::newRow("stock missing") << QJsonObject{{"manageStock", "1"}} << "Stock : 0" << int(Stock::OutOfStock);
    }
    void stock()
    {
        QFETCH(QJsonObject, product);
        QFETCH(QString, text);
        QFETCH(int, state);
        QCOMPARE(int(itemsTreeWithStock::stockState(product)), state);
        QCOMPARE(itemsTreeWithStock::stockText(product), text);
    }

    // A screenful of new cards is painted at once ahead of its showing, off
    // the window's thread; each must show the pixels of the same card
    // painted alone when it is shown.
    void cardsPaintedAheadLookAsPaintedAlone()
    {
        // Six cards at 1300 wide lay out as 3 columns, which makes 2 rows.
        const Painted grid = paintedGrid(6, 0);
        QVERIFY(!grid.image.isNull());
        QCOMPARE(grid.columns, 3);
        for (int i = 0; i < 6; ++i) {
            const Painted alone = paintedGrid(1, i);
            // A grid of one card must use the same cell size as the grid of six.
            QCOMPARE(alone.cell, grid.cell);
            const QRect cell(QPoint(0, 0), grid.cell);
            // Card i sits at column i % 3 and row i / 3. For example, card 4 starts one cell width
            // across and one cell height down.
            const QRect there = cell.translated((i % grid.columns) * grid.cell.width(), (i / grid.columns) * grid.cell.height());
            // Compared pixel for pixel.
            QVERIFY2(grid.image.copy(there) == alone.image.copy(cell), qPrintable(QStringLiteral("card %1 differs").arg(i)));
        }
    }

    // The grid paints its cells whole and fills only the ground outside
    // them: past the last card, and right of the last column, the ground
    // must show, not whatever the window held there.
    void groundOutsideTheCardsIsFilled()
    {
        const Painted grid = paintedGrid(2, 0);
        QVERIFY(!grid.image.isNull());
        QCOMPARE(grid.columns, 3);
        // The ground is the Base colour of a fresh view's viewport palette.
        const QColor ground = ProductGridView().viewport()->palette().color(QPalette::Base);
        // Two cards fill the first two cells of the first row; every other sampled pixel must be
        // ground.
        const QRect cards(QPoint(0, 0), QSize(2 * grid.cell.width(), grid.cell.height()));
        int wrong = 0;
        // Every 7th pixel in each direction is sampled.
        for (int y = 0; y < grid.image.height(); y += 7)
            for (int x = 0; x < grid.image.width(); x += 7)
                if (!cards.contains(x, y) && grid.image.pixelColor(x, y).rgb() != ground.rgb())
                    ++wrong;
        QCOMPARE(wrong, 0);
        // A card's own corner, in its half gap, stands on the same ground.
        QCOMPARE(grid.image.pixelColor(1, 1).rgb(), ground.rgb());
    }

    void columns_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("columns");
        // Each boundary is checked on both sides. For example, 1920 gives 5 but 1919 gives 4, and
        // 1360 gives 4 but 1359 gives 3.
        for (auto [w, c] : {std::pair{1920, 5}, {1919, 4}, {1360, 4}, {1359, 3}, {1280, 3}, {1279, 2}})
            QTest::addRow("%d", w) << w << c;
    }
    void columns()
    {
        QFETCH(int, width);
        QFETCH(int, columns);
        QCOMPARE(ProductGridView::columnsFor(width), columns);
    }
};

QTEST_MAIN(TestStockCard)
#include "tst_StockCard.moc"
