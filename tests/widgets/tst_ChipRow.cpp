#include "widgets/ChipRow.h"

#include <QImage>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

// The painted chip row: its geometry, its looks, its taps and its scrolling.
class TestChipRow : public QObject
{
    Q_OBJECT

    static QStringList labels(int n)
    {
        QStringList out{QStringLiteral("Smørrebrød & Co"), QStringLiteral("&"), QStringLiteral(" ")};
        for (int i = int(out.size()); i < n; ++i)
            out << QStringLiteral("Customer number %1").arg(i);
        return out;
    }

    // Five chips in a wide row, the first one lit.
    static bool showFive(ChipRow &row)
    {
        row.resize(900, 78);
        row.setLabels(labels(5));
        row.setSelected(0);
        row.show();
        return QTest::qWaitForWindowExposed(&row);
    }

    static int inkIn(const QImage &img, const QRect &r, bool dark)
    {
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) {
                const int g = qGray(img.pixel(x, y));
                n += dark ? g < 100 : g > 200;
            }
        return n;
    }

private slots:
    void chipsKeepTheirSizeAndGapsInANarrowRow()
    {
        ChipRow row;
        row.resize(300, 200); // the row keeps its own height
        row.setLabels(labels(400));
        row.show();
        QVERIFY(QTest::qWaitForWindowExposed(&row));
        QCOMPARE(row.height(), 78);
        QCOMPARE(row.viewport()->geometry(), QRect(10, 20, 280, 38));
        const QFontMetrics fm([&] { QFont f = row.font(); f.setBold(true); f.setPixelSize(16); return f; }());
        for (int i : {0, 1, 3}) {
            const QRect chip = row.chipRect(i);
            QCOMPARE(chip.height(), 38);
            QCOMPARE(chip.top(), 0);
            QCOMPARE(chip.width(), fm.horizontalAdvance(row.label(i)) + 44);
            QCOMPARE(row.chipRect(i + 1).left() - chip.right() - 1, 12);
        }
        // Wider than the row: the bar shows under the chips, not over them.
        auto *bar = row.findChild<QScrollBar *>(QStringLiteral("chipScrollBar"));
        QVERIFY(bar && bar->isVisible());
        QVERIFY(bar->geometry().top() >= 58);
        QVERIFY(bar->geometry().bottom() < 78);

        // An ordinary wheel turn scrolls sideways.
        const QPoint at = row.chipRect(0).center();
        QWheelEvent turn(at, row.viewport()->mapToGlobal(at), {}, QPoint(0, -240), Qt::NoButton, Qt::NoModifier,
                         Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(row.viewport(), &turn);
        QVERIFY(row.horizontalScrollBar()->value() > 0);
        QCOMPARE(bar->value(), row.horizontalScrollBar()->value());
        QCOMPARE(row.chipRect(3).height(), 38);
    }

    void selectedChipIsDarkOthersWhiteAndTextIsDrawnAsGiven()
    {
        ChipRow row;
        QVERIFY(showFive(row));
        const QImage img = row.viewport()->grab().toImage();
        const QRect lit = row.chipRect(0), plain = row.chipRect(3);
        const QPoint litGround(lit.left() + 10, lit.center().y()), plainGround(plain.left() + 10, plain.center().y());
        QVERIFY(qGray(img.pixel(litGround)) < 60);
        QVERIFY(qGray(img.pixel(plainGround)) > 240);
        // The border is dark on a plain chip too.
        QVERIFY(qGray(img.pixel(plain.center().x(), plain.top() + 1)) < 100);
        const QRect litText = lit.adjusted(22, 8, -22, -8);
        QVERIFY(inkIn(img, litText, false) > 20); // white letters on the dark chip

        // A chip labelled "&" shows the sign; a blank chip shows nothing.
        const QRect amp = row.chipRect(1).adjusted(22, 8, -22, -8), blank = row.chipRect(2).adjusted(22, 8, -22, -8);
        QVERIFY(inkIn(img, amp, true) > 5);
        QCOMPARE(inkIn(img, blank, true), 0);
        QCOMPARE(row.model()->index(0, 0).data().toString(), QStringLiteral("Smørrebrød & Co"));
    }

    void aTapSelectsItsChipAndAGapDoesNothing()
    {
        ChipRow row;
        QVERIFY(showFive(row));
        QSignalSpy taps(&row, &ChipRow::tapped);
        QTest::mouseClick(row.viewport(), Qt::LeftButton, {}, row.chipRect(3).center());
        QCOMPARE(taps.size(), 1);
        QCOMPARE(taps.first().first().toInt(), 3);
        QCOMPARE(row.selected(), 3);
        const QPoint gap(row.chipRect(3).right() + 6, row.chipRect(3).center().y());
        QTest::mouseClick(row.viewport(), Qt::LeftButton, {}, gap);
        QCOMPARE(taps.size(), 1);
        QCOMPARE(row.selected(), 3);
        // A new list without the selected chip lights none.
        row.setLabels(labels(2));
        QCOMPARE(row.selected(), -1);
    }

    // Thousands of chips are laid out over several turns; a chip far along the
    // row can still be shown and tapped at once, and one in view meanwhile.
    void aLongRowAnswersBeforeItsLayoutEnds()
    {
        ChipRow row;
        QVERIFY(showFive(row));
        row.setLabels(labels(5000));
        QCoreApplication::processEvents(); // the first batch, not the whole row
        QSignalSpy taps(&row, &ChipRow::tapped);
        // The first chip starts at the row's left end; pressed there before
        // anything asks where a chip lies, so the tap finds it as the batches left it.
        const QPoint first(20, ChipRow::chipHeight / 2);
        QVERIFY(qGray(row.viewport()->grab().toImage().pixel(1, first.y())) < 100); // its border
        QTest::mouseClick(row.viewport(), Qt::LeftButton, {}, first);
        QCOMPARE(taps.size(), 1);
        QCOMPARE(taps.last().first().toInt(), 0);

        row.showChip(4999);
        const QRect far = row.chipRect(4999);
        QVERIFY(row.viewport()->rect().contains(far.center())); // the whole row's range, not the first batch's
        // The chip is painted where it is tapped.
        const QImage img = row.viewport()->grab().toImage();
        QVERIFY(qGray(img.pixel(far.center().x(), far.top() + 1)) < 100);
        QTest::mouseClick(row.viewport(), Qt::LeftButton, {}, far.center());
        QCOMPARE(taps.size(), 2);
        QCOMPARE(taps.last().first().toInt(), 4999);
        QCOMPARE(row.selected(), 4999);
    }
};

QTEST_MAIN(TestChipRow)
#include "tst_ChipRow.moc"
