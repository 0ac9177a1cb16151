#include "widgets/CardPixmaps.h"

#include <QGuiApplication>
#include <QTest>
#include <QThread>

#include <atomic>

namespace {
const QSize cell(100, 80);

// Card `i`: a square of its own colour at its own place, the rest left as
// the ground, so pixels kept from another card would show.
void paintCard(QPainter &p, const QRect &area, int i)
{
    p.fillRect(QRect(area.left() + (i % 4) * 22, area.top() + (i / 4 % 3) * 22, 20, 20), QColor::fromHsv(i * 37 % 360, 255, 220));
    p.setPen(Qt::black);
    p.drawText(area, Qt::AlignBottom | Qt::AlignRight, QString::number(i));
}

// What card `i` looks like painted straight onto its ground.
QImage direct(int i, const QColor &ground)
{
    QImage image(cell, QImage::Format_ARGB32_Premultiplied);
    image.fill(CardPixmaps::isOpaqueGround(ground) ? ground : QColor(Qt::transparent));
    QPainter p(&image);
    paintCard(p, QRect(QPoint(), cell), i);
    return image;
}

// Card `i` as the cache shows it, onto a target that starts transparent.
QImage shown(CardPixmaps &cards, int i, const QColor &ground)
{
    QImage image(cell, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    cards.paint(
        p, QRect(QPoint(), cell), QString::number(i), [i](QPainter &q, const QRect &area) { paintCard(q, area, i); }, ground);
    return image;
}
} // namespace

class TestCardPixmaps : public QObject
{
    Q_OBJECT

private slots:
    void cardsShowTheirOwnPixels_data()
    {
        QTest::addColumn<QColor>("ground");
        QTest::newRow("on an opaque ground") << QColor(0xf2, 0xf2, 0xf2);
        QTest::newRow("on no ground") << QColor();
    }
    // The cache keeps two cards at a time and paints later cards into the
    // images of those it let go: each card shows its own pixels alone,
    // painted alone or ahead in a batch, first or again.
    void cardsShowTheirOwnPixels()
    {
        QFETCH(QColor, ground);
        const qint64 cardKilobytes = qint64(cell.width()) * cell.height() * 4 / 1024;
        CardPixmaps cards(int(2 * cardKilobytes + 1));
        for (int i = 0; i < 6; ++i)
            QCOMPARE(shown(cards, i, ground), direct(i, ground));
        for (int round = 0; round < 3; ++round) {
            QImage like(cell, QImage::Format_ARGB32_Premultiplied);
            QPainter painter(&like);
            QList<CardPixmaps::Ahead> batch;
            for (int i = 10 + 2 * round; i < 12 + 2 * round; ++i)
                batch.append({QString::number(i), QRect(QPoint(), cell),
                              [i](QPainter &q, const QRect &area) { paintCard(q, area, i); }, {}});
            cards.paintAhead(painter, batch, ground);
            painter.end();
            for (int i = 10 + 2 * round; i < 12 + 2 * round; ++i)
                QCOMPARE(shown(cards, i, ground), direct(i, ground));
        }
        QCOMPARE(shown(cards, 3, ground), direct(3, ground)); // long let go
    }

    // A card's painter may use what its caller owns, which may be gone once
    // paintAhead returns: no helper is still in one then, however far
    // behind the window's thread it is (here helpers paint each card many
    // times over), and every card shows its own pixels.
    void noHelperPaintsOncePaintAheadReturns()
    {
        const QColor ground(0xf2, 0xf2, 0xf2);
        CardPixmaps cards;
        std::atomic<int> inside{0};
        QThread *window = QThread::currentThread();
        for (int round = 0; round < 20; ++round) {
            std::atomic<int> byHelpers{0};
            bool waited = false;
            QImage like(cell, QImage::Format_ARGB32_Premultiplied);
            QPainter painter(&like);
            QList<CardPixmaps::Ahead> batch;
            for (int i = 100 * round; i < 100 * round + 8; ++i)
                batch.append({QString::number(i), QRect(QPoint(), cell),
                              [&, i](QPainter &q, const QRect &area) {
                                  ++inside;
                                  const bool helper = QThread::currentThread() != window;
                                  if (helper)
                                      ++byHelpers;
                                  // The window's thread goes on only once a helper has a card.
                                  while (!helper && !waited && byHelpers == 0)
                                      QThread::yieldCurrentThread();
                                  if (!helper)
                                      waited = true;
                                  if (helper) // far behind: the card many times over, elsewhere
                                      for (int again = 0; again < 40; ++again)
                                          (void)direct(i, ground);
                                  paintCard(q, area, i);
                                  --inside;
                              },
                              {}});
            cards.paintAhead(painter, batch, ground);
            QCOMPARE(inside.load(), 0);
            painter.end();
            for (int i = 100 * round; i < 100 * round + 8; ++i)
                QCOMPARE(shown(cards, i, ground), direct(i, ground));
        }
    }

    void partPaintedOverIsLeftToTheCaller_data()
    {
        QTest::addColumn<QColor>("ground");
        QTest::addColumn<QRect>("over"); // in the card's own coordinates
        const QColor opaque(0xf2, 0xf2, 0xf2);
        QTest::newRow("inside") << opaque << QRect(12, 10, 50, 30);
        QTest::newRow("at the top left") << opaque << QRect(0, 0, 40, 20);
        QTest::newRow("at the bottom right") << opaque << QRect(60, 50, 40, 30);
        QTest::newRow("across the right edge") << opaque << QRect(70, 20, 60, 20);
        QTest::newRow("a full-width band") << QColor() << QRect(0, 30, 100, 10);
        QTest::newRow("the whole card") << opaque << QRect(0, 0, 100, 80);
        QTest::newRow("outside the card") << opaque << QRect(120, 0, 10, 10);
        QTest::newRow("none") << QColor() << QRect();
    }
    // A card shown with a part the caller paints over: once the caller has
    // painted it, every pixel is the card's own or the caller's, wherever
    // the cell lies in the target, first shown or again.
    void partPaintedOverIsLeftToTheCaller()
    {
        QFETCH(QColor, ground);
        QFETCH(QRect, over);
        const QPoint at(7, 5);
        const QColor caller(0xff, 0x00, 0xff);
        QImage expected(cell + QSize(20, 20), QImage::Format_ARGB32_Premultiplied);
        expected.fill(Qt::transparent);
        {
            QPainter p(&expected);
            p.drawImage(at, direct(2, ground));
            p.fillRect(over.translated(at) & QRect(at, cell), caller);
        }
        CardPixmaps cards;
        for (int pass = 0; pass < 2; ++pass) {
            QImage image(expected.size(), QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter p(&image);
            cards.paint(
                p, QRect(at, cell), QStringLiteral("2"), [](QPainter &q, const QRect &area) { paintCard(q, area, 2); },
                ground, over.translated(at));
            p.fillRect(over.translated(at) & QRect(at, cell), caller);
            p.end();
            QCOMPARE(image, expected);
        }
    }

    // Spares taken ahead fill the budget beside the cards kept, are the
    // ones new cards are painted into, and show each card's own pixels;
    // spares of an earlier cell size are let go.
    void sparesTakenAheadHoldNewCards()
    {
        const QColor ground(0xee, 0xee, 0xee);
        const qint64 cardKilobytes = qint64(cell.width()) * cell.height() * 4 / 1024;
        const qint64 budget = 4 * cardKilobytes + 1;
        CardPixmaps cards{int(budget)};
        const qint64 smallKilobytes = qint64(cell.width() / 2) * (cell.height() / 2) * 4 / 1024;
        cards.prepareSpares(cell / 2, 1, ground);
        QCOMPARE(cards.spareKilobytes(), budget / smallKilobytes * smallKilobytes);
        QCOMPARE(shown(cards, 0, ground), direct(0, ground));
        cards.prepareSpares(cell, 1, ground); // one card kept: room for three
        QCOMPARE(cards.spareKilobytes(), 3 * cardKilobytes);
        for (int i = 1; i < 4; ++i) {
            QCOMPARE(shown(cards, i, ground), direct(i, ground));
            QCOMPARE(cards.spareKilobytes(), (3 - i) * cardKilobytes);
        }
        cards.prepareSpares(cell, 1, ground); // the budget is full
        QCOMPARE(cards.spareKilobytes(), 0);
        QCOMPARE(shown(cards, 4, ground), direct(4, ground));
        QCOMPARE(cards.spareKilobytes(), cardKilobytes); // card 0's image, let go
        QCOMPARE(shown(cards, 0, ground), direct(0, ground));
    }
};

QTEST_MAIN(TestCardPixmaps)
#include "tst_CardPixmaps.moc"
