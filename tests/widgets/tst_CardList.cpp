/*
 * Exercises the painted record cards of CardList and the pushed-page frame. A list with thousands
 * of rows supplied by a callback must give cards their real size, and a click must reach the card
 * or the button beneath it, except that a disabled button swallows the tap. A chip placed on one
 * line must be drawn and pressed on that line. A Navigator then pushes frames, and the back arrow
 * must pop the page and delete it. Pages pushed without a rail keep their arrow.
 */
#include "Navigator.h"
#include "widgets/CardList.h"
#include "widgets/MainScreenFrame.h"

#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

// The painted record cards and the pushed-page frame every section builds on.
class TestCardList : public QObject
{
    Q_OBJECT

    static Card sample(int i)
    {
        // The row index goes into the title and the order number, so every row yields a different
        // card.
        Card c;
        c.lead = Card::Lead::Letter;
        c.letter = QStringLiteral("S");
        c.title = QStringLiteral("Smørrebrød & Co %1").arg(i);
        c.lines = {{0xF543, QStringLiteral("PO-%1").arg(i)}, {0xF133, QStringLiteral("2025-01-15")}};
        c.markGlyph = 0xF044;
        c.markText = QStringLiteral("Open");
        c.markColour = Qt::gray;
        // The second button ends with false, which is what makes it the disabled button in the tap
        // cases below.
        c.buttons = {{QStringLiteral("map"), 0xF3C5, {}, QStringLiteral("Map")},
                     {QStringLiteral("off"), 0xF0D1, {}, QStringLiteral("Off"), Qt::black, false}};
        return c;
    }

private slots:
    void cardsHaveRealSizeAndTapsReachTheirTarget()
    {
        CardList list;
        list.resize(900, 600);
        // 5000 rows, each built only when the callback is asked for that row.
        list.setSource(5000, [](int row) { return sample(row); });
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        QCOMPARE(list.count(), 5000);
        // Setting CARDLIST_GRAB saves a picture of the list to the path it names.
        if (qEnvironmentVariableIsSet("CARDLIST_GRAB")) list.grab().save(qEnvironmentVariable("CARDLIST_GRAB"));
        const QRect first = list.cardRect(0);
        QVERIFY2(first.height() >= 56, qPrintable(QString::number(first.height())));
        QVERIFY(first.width() > 800);

        QSignalSpy cards(&list, &CardList::cardTapped);
        QSignalSpy buttons(&list, &CardList::buttonTapped);
        // Struct: where the click lands, what it must report.
        struct Case { QPoint at; int cardTaps; QString button; };
        const QRect map = list.buttonRect(1, QStringLiteral("map"));
        const QRect off = list.buttonRect(1, QStringLiteral("off"));
        // The two buttons must be real and apart, so that a click at either centre hits only that
        // button.
        QVERIFY(!map.isEmpty() && !off.isEmpty() && !map.intersects(off));
        const QList<Case> cases = {
            {list.cardRect(1).topLeft() + QPoint(80, 12), 1, {}}, // the title
            {list.cardRect(1).topLeft() + QPoint(30, 30), 1, {}}, // the avatar
            {map.center(), 0, QStringLiteral("map")},
            {off.center(), 0, {}}, // a disabled button swallows the tap
        };
        for (const Case &c : cases) {
            cards.clear();
            buttons.clear();
            QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, c.at);
            // The spies were cleared first, so these counts belong to this click alone; the card
            // taps must report row 1.
            QCOMPARE(cards.size(), c.cardTaps);
            if (c.cardTaps)
                QCOMPARE(cards.first().first().toInt(), 1);
            QCOMPARE(buttons.size(), c.button.isEmpty() ? 0 : 1);
            if (!c.button.isEmpty())
                QCOMPARE(buttons.first().at(1).toString(), c.button);
        }
    }

    // A chip placed on one line is drawn there and takes presses there, not
    // at the card's middle where a centred button would stand.
    void buttonsOnALineArePressedWhereTheyAreDrawn()
    {
        Card c;
        c.title = QStringLiteral("Sara Quinn");
        c.titleRight = QStringLiteral("2025-03-03");
        c.divider = true;
        CardLine times{0xF017, QStringLiteral("09:00:00")};
        times.heading = QStringLiteral("In Time");
        times.rightHeading = QStringLiteral("Out Time");
        times.rightText = QStringLiteral("17:00:00");
        // The first line carries headings and text on both sides; the other two are plain.
        c.lines = {times, {0xF254, QStringLiteral("Shift Length : 07:30:00")}, {0xF0F4, QStringLiteral("Breaks : 00:30:00")}};
        // With buttonsLine set to 1, the chip goes on the second line instead of the card's
        // middle.
        c.buttonsLine = 1;
        const QColor green(0x2e, 0x7d, 0x32);
        // The chip has glyph 0 and text only, filled with the given green.
        c.buttons = {{QStringLiteral("photos"), 0, QStringLiteral("Completed"), {}, green}};
        CardList list;
        list.resize(700, 400);
        list.setCards({c, c});
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        const QRect chip = list.buttonRect(0, QStringLiteral("photos"));
        const QRect card = list.cardRect(0);
        QVERIFY(card.contains(chip));
        QVERIFY2(chip.top() > card.center().y() - 8, "the chip stands on its line, below the middle of the card");
        const QImage shot = list.viewport()->grab().toImage();
        // Three pixels inside the chip's left edge, at its middle, must be exactly the chip's
        // green, which proves it is drawn where buttonRect reports.
        QCOMPARE(shot.pixelColor(chip.left() + 3, chip.center().y()), green);
        QSignalSpy buttons(&list, &CardList::buttonTapped);
        QSignalSpy cards(&list, &CardList::cardTapped);
        // A click on that same point must count as a button tap and not as a card tap.
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, QPoint(chip.left() + 3, chip.center().y()));
        QCOMPARE(buttons.size(), 1);
        QCOMPARE(cards.size(), 0);
    }

    void backArrowReturnsToThePageBeneath()
    {
        Navigator nav;
        nav.resize(1280, 800);
        nav.show();
        auto *home = new MainScreenFrame(AccountContext{}, QStringLiteral("Home"));
        // A frame built with the default page kind has no back arrow.
        QVERIFY(!home->backArrow());
        nav.push(home);
        auto *pushed = new MainScreenFrame(AccountContext{}, QStringLiteral("Details"), MainScreenFrame::Page::Pushed);
        // The QPointer turns null once the pushed frame is deleted.
        QPointer<QWidget> gone(pushed);
        nav.push(pushed);
        QVERIFY(QTest::qWaitForWindowExposed(&nav));
        QVERIFY(pushed->backArrow() && pushed->backArrow()->isVisible());
        QVERIFY(pushed->rail());
        QSignalSpy back(pushed, &MainScreenFrame::backPressed);
        QTest::mouseClick(pushed->backArrow(), Qt::LeftButton);
        QCOMPARE(back.size(), 1);
        QCOMPARE(nav.current(), home);
        // Popping deletes the page, though not necessarily at once, so the test waits up to 10 000
        // ms.
        QVERIFY(QTest::qWaitFor([&] { return gone.isNull(); }, 10000));

        // A page pushed without a rail still gets a back arrow.
        auto *bare = new MainScreenFrame(AccountContext{}, QStringLiteral("Form"), MainScreenFrame::Page::PushedWithoutRail);
        nav.push(bare);
        QVERIFY(!bare->rail());
        QVERIFY(bare->backArrow());
    }
};

QTEST_MAIN(TestCardList)
#include "tst_CardList.moc"
