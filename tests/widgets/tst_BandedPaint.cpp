/*
 * Checks that a scroll bar painted through BandedPaint::install looks pixel for pixel like one
 * painted the ordinary way. Each data row builds two identical scenes that differ only in the
 * banded painting, sets the same range, position and page step on both, and optionally presses the
 * slider in both. The whole parents are grabbed and compared, and then only three strips of each
 * are rendered and compared, so that painting limited to a region is covered as well.
 */
#include "widgets/BandedPaint.h"

#include <QApplication>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleHints>
#include <QStyleOptionSlider>
#include <QTest>

namespace {
// initStyleOption is protected in QScrollBar, so it is re-exported here; sliderCentre needs it to
// ask the style where the slider is drawn.
class Bar : public QScrollBar
{
public:
    using QScrollBar::QScrollBar;
    using QScrollBar::initStyleOption;
    QPoint sliderCentre() const
    {
        QStyleOptionSlider option;
        initStyleOption(&option);
        // The press point comes from the style's own slider rectangle, so it lands on the slider
        // whatever the bar's breadth or range.
        return style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this).center();
    }
};

// A tall scroll bar on a coloured parent, as a grid's stands on its frame.
struct Scene
{
    QWidget parent;
    Bar *bar;
    explicit Scene(bool banded, Qt::Orientation orientation)
    {
        // The red window shows through any pixel the bar leaves unpainted, so a gap between bands
        // changes the grab.
        parent.setAutoFillBackground(true);
        QPalette palette = parent.palette();
        palette.setColor(QPalette::Window, QColor(200, 30, 30));
        parent.setPalette(palette);
        bar = new Bar(orientation, &parent);
        const int breadth = bar->sizeHint().width();
        // The vertical parent is the bar's breadth plus 10 px on each side and 1010 px high,
        // holding a 1000 px bar at y 5; across, the roles swap.
        parent.resize(orientation == Qt::Vertical ? QSize(breadth + 20, 1010) : QSize(1010, 40));
        bar->setGeometry(orientation == Qt::Vertical ? QRect(10, 5, breadth, 1000) : QRect(5, 10, 1000, bar->sizeHint().height()));
        if (banded)
            BandedPaint::install(bar);
    }
    void show(int maximum, int value, int pageStep)
    {
        // The range is set before the value, because setValue clamps to the current range; with
        // the default range 0 to 99, a value of 41234 would end up as 99.
        bar->setRange(0, maximum);
        bar->setPageStep(pageStep);
        bar->setValue(value);
    }
};
} // namespace

class TestBandedPaint : public QObject
{
    Q_OBJECT

private slots:
    // Fusion gives both scenes the same style on every machine.
    void initTestCase() { QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion"))); }

    // Painted a band at a time, the bar must look exactly as painted whole:
    // at its ends and between, with a long slider and a short one, held
    // down, and when only parts of it are asked for.
    void looksAsPaintedWhole_data()
    {
        QTest::addColumn<int>("orientation");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("pageStep");
        QTest::addColumn<bool>("pressed");
        QTest::newRow("many rows, at the top") << int(Qt::Vertical) << 100000 << 0 << 900 << false;
        QTest::newRow("many rows, in the middle") << int(Qt::Vertical) << 100000 << 41234 << 900 << false;
        QTest::newRow("many rows, at the end") << int(Qt::Vertical) << 100000 << 100000 << 900 << false;
        QTest::newRow("few rows, long slider") << int(Qt::Vertical) << 300 << 150 << 900 << false;
        QTest::newRow("slider held down") << int(Qt::Vertical) << 2000 << 700 << 900 << true;
        // A maximum of 0 leaves nothing to scroll.
        QTest::newRow("nothing to scroll") << int(Qt::Vertical) << 0 << 0 << 900 << false;
        QTest::newRow("across") << int(Qt::Horizontal) << 5000 << 1200 << 900 << false;
    }
    void looksAsPaintedWhole()
    {
        QFETCH(int, orientation);
        QFETCH(int, maximum);
        QFETCH(int, value);
        QFETCH(int, pageStep);
        QFETCH(bool, pressed);
        Scene whole(false, Qt::Orientation(orientation)), banded(true, Qt::Orientation(orientation));
        for (Scene *scene : {&whole, &banded}) {
            scene->show(maximum, value, pageStep);
            if (pressed) {
                // Two presses, not the two clicks of a double-click.
                QTest::lastMouseTimestamp += QGuiApplication::styleHints()->mouseDoubleClickInterval();
                QTest::mousePress(scene->bar, Qt::LeftButton, {}, scene->bar->sliderCentre());
            }
        }
        const QImage expected = whole.parent.grab().toImage();
        QCOMPARE(banded.parent.grab().toImage(), expected);
        // Parts of it, as a repaint after a move asks: the bands follow the region.
        const QRect all = whole.parent.rect();
        const auto strip = [&](double from, double to) {
            // The lambda turns fractions of the parent's height into a full-width strip. For the
            // 1010 px vertical scene, 0.6 to 0.607 gives y 606 and height 7; across, the height is
            // 40, so int(0.28) is 0 and qMax raises it to 1.
            return QRegion(0, int(all.height() * from), all.width(), qMax(1, int(all.height() * (to - from))));
        };
        const QRegion parts = strip(0.12, 0.25) + strip(0.6, 0.607) + strip(0.98, 1);
        const auto partly = [&](Scene &scene) {
            QImage image(scene.parent.size(), QImage::Format_ARGB32_Premultiplied);
            // Pixels outside the region stay black in both images, so only the rendered strips can
            // differ.
            image.fill(Qt::black);
            // Rendering at the region's top-left corner keeps each strip at its own place in the
            // image.
            scene.parent.render(&image, parts.boundingRect().topLeft(), parts);
            return image;
        };
        QCOMPARE(partly(banded), partly(whole));
    }
};

QTEST_MAIN(TestBandedPaint)
#include "tst_BandedPaint.moc"
