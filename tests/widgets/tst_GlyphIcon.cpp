// Icons come from pixmaps kept per size and sub-pixel place: wherever a box
// lies, between pixels too, the icon stands centred in it, whole, in its
// colour, as the outline itself does on a painter that cannot use them.
#include "widgets/GlyphIcon.h"

#include <QImage>
#include <QPainter>
#include <QTest>

namespace {
struct Ink
{
    double total = 0;
    QPointF centre;
};

// Where the icon's ink lies, by its alpha.
Ink inkOf(const QImage &image)
{
    Ink ink;
    double x = 0, y = 0;
    for (int row = 0; row < image.height(); ++row)
        for (int col = 0; col < image.width(); ++col) {
            const double a = qAlpha(image.pixel(col, row)) / 255.0;
            ink.total += a;
            x += a * (col + 0.5);
            y += a * (row + 0.5);
        }
    if (ink.total > 0)
        ink.centre = QPointF(x / ink.total, y / ink.total);
    return ink;
}

Ink drawn(const QRectF &box, char32_t glyph, const QTransform &turn = {})
{
    QImage image(120, 120, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setTransform(turn);
    GlyphIcon::paint(p, box, glyph, QColor(0x12, 0x34, 0xd6));
    p.end();
    return inkOf(image);
}
} // namespace

class TestGlyphIcon : public QObject
{
    Q_OBJECT

private slots:
    void iconStandsWholeAndCentredWhereverItsBoxLies_data()
    {
        QTest::addColumn<QRectF>("box");
        QTest::newRow("whole pixels") << QRectF(20, 30, 32, 32);
        QTest::newRow("half a pixel") << QRectF(20.5, 30.5, 32, 32);
        QTest::newRow("a third and a quarter") << QRectF(20.33, 30.25, 18, 18);
        QTest::newRow("nearly the next pixel") << QRectF(20.97, 30.99, 22, 22);
        QTest::newRow("a box not square") << QRectF(10.2, 40.6, 60, 14);
    }
    void iconStandsWholeAndCentredWhereverItsBoxLies()
    {
        QFETCH(QRectF, box);
        for (char32_t glyph : {char32_t(0xF05A), char32_t(0xF044), GlyphIcon::regular(0xF133)}) {
            QVERIFY(GlyphIcon::exists(glyph));
            const Ink cached = drawn(box, glyph);
            // The same icon moved to whole pixels, and through a painter
            // that draws the outline itself (turned by a hair).
            const Ink whole = drawn(box.translated(std::round(box.x()) - box.x(), std::round(box.y()) - box.y()), glyph);
            QTransform hair;
            hair.rotate(0.001);
            const Ink outline = drawn(box, glyph, hair);
            QVERIFY(cached.total > 20);
            QVERIFY2(qAbs(cached.total - outline.total) < 0.03 * outline.total, qPrintable(QString::number(glyph, 16)));
            QVERIFY(qAbs(cached.total - whole.total) < 0.03 * whole.total);
            const QPointF d = cached.centre - outline.centre;
            QVERIFY2(qAbs(d.x()) < 0.25 && qAbs(d.y()) < 0.25,
                     qPrintable(QStringLiteral("%1: off by %2, %3").arg(uint(glyph), 0, 16).arg(d.x()).arg(d.y())));
        }
    }

    void colourIsTheOneAsked()
    {
        QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter p(&image);
        GlyphIcon::paint(p, QRectF(4, 4, 32, 32), 0xF05A, QColor(0xd3, 0x2f, 0x2f));
        p.end();
        bool found = false;
        for (int y = 0; y < 40 && !found; ++y)
            for (int x = 0; x < 40 && !found; ++x)
                found = image.pixelColor(x, y) == QColor(0xd3, 0x2f, 0x2f);
        QVERIFY(found);
    }
};

QTEST_MAIN(TestGlyphIcon)
#include "tst_GlyphIcon.moc"
