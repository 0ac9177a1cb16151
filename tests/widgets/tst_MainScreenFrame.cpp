/*
 * Checks the main screen frame's title bar and text handling on frames built directly from a fixed
 * account context. The first test adds refresh or title buttons, pictures the title label and
 * requires the union of its glyph boxes to sit within two pixels of the bar's middle, then clicks
 * every push button once. The second puts texts with "&" on a title button and on tabs of the
 * frame and of a separate tab widget. It reads them back through `shown`, which applies the
 * mnemonic rule to give the visible text.
 */
#include "AccountContext.h"
#include "ControlPixels.h"
#include "widgets/MainScreenFrame.h"
#include "widgets/RebuildingTabs.h"

#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

namespace {
// What a button, tab or menu shows of its text: "&&" is one "&", a lone "&"
// marks the next letter as a shortcut and is not drawn.
QString shown(const QString &text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A "&" with a character after it is dropped and that character kept, so "R&&D" gives
        // "R&D" while "R&D" gives "RD"; a "&" at the very end has nothing after it and is kept.
        if (text[i] == QLatin1Char('&') && i + 1 < text.size())
            ++i;
        out += text[i];
    }
    return out;
}

AccountContext account()
{
    return {QStringLiteral("1001"), QStringLiteral("Demo"), QStringLiteral("Ann"), QStringLiteral("7"),
            QStringLiteral("t"), QStringLiteral("1")};
}
} // namespace

class TestMainScreenFrame : public QObject
{
    Q_OBJECT

private slots:
    // The title stands at the middle of the bar, whatever buttons sit at
    // either side of it.
    void titleStandsAtTheBarsCentre_data()
    {
        QTest::addColumn<int>("page");
        // An empty string in the list adds the refresh button; any other text adds a title button
        // with that text, in list order.
        QTest::addColumn<QStringList>("buttons");
        QTest::newRow("home, no buttons") << int(MainScreenFrame::Page::Home) << QStringList{};
        QTest::newRow("home, button and refresh") << int(MainScreenFrame::Page::Home)
                                                  << QStringList{"Add Customer", ""};
        QTest::newRow("home, two wide buttons") << int(MainScreenFrame::Page::Home)
                                                << QStringList{"Reports Help?", "New Purchase Order", ""};
        QTest::newRow("pushed, back arrow only") << int(MainScreenFrame::Page::Pushed) << QStringList{};
        QTest::newRow("pushed without rail, button") << int(MainScreenFrame::Page::PushedWithoutRail)
                                                     << QStringList{"Add Products", ""};
    }
    void titleStandsAtTheBarsCentre()
    {
        QFETCH(int, page);
        QFETCH(QStringList, buttons);
        // The page kind travels through the data table as an int and is cast back here.
        MainScreenFrame frame(account(), QStringLiteral("Customers"), MainScreenFrame::Page(page));
        for (const QString &b : buttons) {
            if (b.isEmpty())
                frame.addRefreshButton();
            else
                frame.addTitleButton(b, 0xF067);
        }
        frame.resize(1280, 800);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));

        auto *title = frame.findChild<QLabel *>(QStringLiteral("screenTitle"));
        QVERIFY(title);
        QWidget *bar = title->parentWidget();
        QCOMPARE(bar->width(), 1280);
        // The ink is found from the label's own pixels in the title's text colour, so the check
        // measures where the letters are drawn, not where the label's box lies.
        const QList<ControlPixels::Blob> glyphs =
            ControlPixels::blobs(ControlPixels::picture(title), title->rect(), QColor(0x42, 0x42, 0x42), 12);
        QVERIFY(!glyphs.isEmpty());
        QRect ink;
        for (const ControlPixels::Blob &g : glyphs)
            ink |= g.box;
        const int inkCentre = title->mapTo(bar, ink.center()).x();
        // At a bar 1280 wide the ink's centre, mapped into the bar, must fall between 638 and 642.
        QVERIFY2(qAbs(inkCentre - bar->width() / 2) <= 2,
                 qPrintable(QStringLiteral("title centred at %1 on a bar of %2").arg(inkCentre).arg(bar->width())));

        // Buttons at the sides stay pressable over the title's span.
        for (QPushButton *b : frame.findChildren<QPushButton *>()) {
            // Each push button of the frame, title buttons and refresh alike, must report exactly
            // one click from a click at its centre.
            int pressed = 0;
            connect(b, &QPushButton::clicked, this, [&] { ++pressed; });
            QTest::mouseClick(b, Qt::LeftButton);
            QCOMPARE(pressed, 1);
        }
    }

    // Texts of the Parts and of the server keep their "&" on buttons and tabs.
    void ampersandShowsAsWritten()
    {
        const QString send = QStringLiteral("Create Po Bill & Send to Warehouse");
        const QString tab = QStringLiteral("Wine & Spirits");
        MainScreenFrame frame(account(), QStringLiteral("Purchases"));
        QPushButton *button = frame.addTitleButton(send);
        frame.addTab(tab);
        frame.addTab(QStringLiteral("R&D"), 0xF067);
        RebuildingTabs tabs;
        tabs.addTab(tab, [] { return new QWidget; });

        // Comparing the visible text with the written one holds only if every "&" reached the
        // button doubled.
        QCOMPARE(shown(button->text()), send);
        // No shortcut letter may come out of the text either.
        QVERIFY(QKeySequence::mnemonic(button->text()).isEmpty());
        QCOMPARE(shown(frame.tabBar()->tabText(0)), tab);
        // A tab added with an icon code keeps its "&" as well.
        QCOMPARE(shown(frame.tabBar()->tabText(1)), QStringLiteral("R&D"));
        // The separate tab widget keeps the same rule for its own tab bar.
        QCOMPARE(shown(tabs.bar()->tabText(0)), tab);
    }
};

QTEST_MAIN(TestMainScreenFrame)
#include "tst_MainScreenFrame.moc"
