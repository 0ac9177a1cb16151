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
        Card c;
        c.lead = Card::Lead::Letter;
        c.letter = QStringLiteral("S");
        c.title = QStringLiteral("Smørrebrød & Co %1").arg(i);
        c.lines = {{0xF543, QStringLiteral("PO-%1").arg(i)}, {0xF133, QStringLiteral("2025-01-15")}};
        c.markGlyph = 0xF044;
        c.markText = QStringLiteral("Open");
        c.markColour = Qt::gray;
        c.buttons = {{QStringLiteral("map"), 0xF3C5, {}, QStringLiteral("Map")},
                     {QStringLiteral("off"), 0xF0D1, {}, QStringLiteral("Off"), Qt::black, false}};
        return c;
    }

private slots:
    void cardsHaveRealSizeAndTapsReachTheirTarget()
    {
        CardList list;
        list.resize(900, 600);
        list.setSource(5000, [](int row) { return sample(row); });
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        QCOMPARE(list.count(), 5000);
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
            QCOMPARE(cards.size(), c.cardTaps);
            if (c.cardTaps)
                QCOMPARE(cards.first().first().toInt(), 1);
            QCOMPARE(buttons.size(), c.button.isEmpty() ? 0 : 1);
            if (!c.button.isEmpty())
                QCOMPARE(buttons.first().at(1).toString(), c.button);
        }
    }

    void backArrowReturnsToThePageBeneath()
    {
        Navigator nav;
        nav.resize(1280, 800);
        nav.show();
        auto *home = new MainScreenFrame(AccountContext{}, QStringLiteral("Home"));
        QVERIFY(!home->backArrow());
        nav.push(home);
        auto *pushed = new MainScreenFrame(AccountContext{}, QStringLiteral("Details"), MainScreenFrame::Page::Pushed);
        QPointer<QWidget> gone(pushed);
        nav.push(pushed);
        QVERIFY(QTest::qWaitForWindowExposed(&nav));
        QVERIFY(pushed->backArrow() && pushed->backArrow()->isVisible());
        QVERIFY(pushed->rail());
        QSignalSpy back(pushed, &MainScreenFrame::backPressed);
        QTest::mouseClick(pushed->backArrow(), Qt::LeftButton);
        QCOMPARE(back.size(), 1);
        QCOMPARE(nav.current(), home);
        QVERIFY(QTest::qWaitFor([&] { return gone.isNull(); }, 1000));

        auto *bare = new MainScreenFrame(AccountContext{}, QStringLiteral("Form"), MainScreenFrame::Page::PushedWithoutRail);
        nav.push(bare);
        QVERIFY(!bare->rail());
        QVERIFY(bare->backArrow());
    }
};

QTEST_MAIN(TestCardList)
#include "tst_CardList.moc"
