/*
 * Pushes Add Products with every product picture request answered 404, grabs the grid's viewport,
 * and checks each fully visible card pixel by pixel. In the top third of each card there must be
 * pixels of the vintage badge's ground. There must be none of the colour that any stock ground
 * gives when the vintage ground is painted over it. laid works out those colours on the grey
 * placeholder, and count tallies the pixels near a colour. initTestCase makes the invoice and sets
 * the fault before any screen loads.
 */
#include "support/InvoiceFixture.h"

#include "Navigator.h"
#include "WindowSettle.h"
#include "screens/macOs/invoice_screens/AddInvoiceItems.h"
#include "screens/macOs/invoice_screens/ProductGridModel.h"
#include "screens/macOs/invoice_screens/ProductGridView.h"

#include <QPainter>
#include <QTest>

namespace {
// The colour of these grounds laid one over the other on the picture's
// grey placeholder.
QRgb laid(std::initializer_list<QColor> grounds)
{
    // A single pixel of the placeholder grey, with each ground painted over it with its alpha,
    // gives the colour expected on screen.
    QImage one(1, 1, QImage::Format_RGB32);
    one.fill(QColor(0xee, 0xee, 0xee));
    QPainter p(&one);
    for (const QColor &c : grounds)
        p.fillRect(one.rect(), c);
    p.end();
    return one.pixel(0, 0);
}

bool near(QRgb a, QRgb b)
{
    // Allows 2 per channel for rounding in the blend.
    return qAbs(qRed(a) - qRed(b)) <= 2 && qAbs(qGreen(a) - qGreen(b)) <= 2 && qAbs(qBlue(a) - qBlue(b)) <= 2;
}

int count(const QImage &image, const QRect &in, QRgb colour)
{
    int n = 0;
    for (int y = in.top(); y <= in.bottom(); ++y)
        for (int x = in.left(); x <= in.right(); ++x)
            n += near(image.pixel(x, y), colour);
    return n;
}
} // namespace

// The stock and vintage badges over a card's picture on Add Products, at
// the window widths where the cards are narrowest for their columns.
class TestStockBadges : public QObject
{
    Q_OBJECT

    InvoiceFixture fx;
    QString invoice;

private slots:
    void initTestCase()
    {
        QVERIFY(fx.start());
        // Add Products needs an existing invoice; this one is for the fixture's first customer.
        invoice = fx.createInvoice(fx.firstCustomerId());
        QVERIFY(!invoice.isEmpty());
        // No picture arrives: the badges lie on the plain grey placeholder.
        QVERIFY(fx.server().setFault("IMGDATA/", {{"status", "404"}}));
    }

    void vintageLeavesTheStockUncovered_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("1360") << 1360;
        QTest::newRow("800") << 800;
    }
    void vintageLeavesTheStockUncovered()
    {
        QFETCH(int, width);
        Navigator nav;
        nav.resize(width, 900);
        nav.show();
        QVERIFY(QTest::qWaitForWindowExposed(&nav));
        nav.push(new QWidget);
        auto *screen = new AddInvoiceItems(fx.account(), invoice);
        nav.push(screen);
        QTRY_VERIFY_WITH_TIMEOUT(screen->model()->rowCount() > 0, 10000);
        // Waits up to 10 s for the window to settle, then checks that the width asked for was
        // kept.
        QVERIFY(WindowSettle::settle(&nav, 10000, true));
        QCOMPARE(nav.width(), width);
        ProductGridView *grid = screen->grid();
        // Converted to RGB32 so that pixel values compare with what laid returns.
        const QImage shown = grid->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // Cell rectangles are in logical pixels; the ratio scales them to image pixels.
        const qreal ratio = shown.devicePixelRatio();

        const QColor vintage(0, 0, 0, 128);
        const QList<QColor> stockGrounds = {QColor(0, 0, 0, 128), QColor(0, 128, 0, 128), QColor(200, 0, 0, 128)};
        int cards = 0;
        for (int row = 0; row < screen->model()->rowCount(); ++row) {
            const QRect cell = grid->visualRect(screen->model()->index(row, 0));
            // Only cards lying wholly inside the viewport are checked.
            if (!grid->viewport()->rect().contains(cell))
                continue;
            ++cards;
            // The picture's upper part, where both badges lie.
            const QRect top(QPointF(cell.topLeft() * ratio).toPoint(),
                            QSizeF(cell.width() * ratio, cell.height() * ratio / 3).toSize());
            const QString which = QStringLiteral("card %1 (%2 wide)").arg(row).arg(cell.width());
            QVERIFY2(count(shown, top, laid({vintage})) > 0, qPrintable(which + ": no vintage badge"));
            // Any pixel of the stacked colour means the vintage badge was painted over a stock
            // badge.
            for (const QColor &stock : stockGrounds)
                QVERIFY2(count(shown, top, laid({stock, vintage})) == 0,
                         qPrintable(which + ": the vintage badge lies over the stock badge"));
        }
        // At least one card must have been checked, or the test would pass on an empty view.
        QVERIFY(cards > 0);
    }
};

QTEST_MAIN(TestStockBadges)
#include "tst_StockBadges.moc"
