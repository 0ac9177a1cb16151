#include "LongText.h"
#include "ShortLines.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QTest>
#include <ctime>

namespace {
const QChar ellipsis(0x2026);

QString word(int length)
{
    QString out(length, QLatin1Char('W'));
    for (int i = 1; i < length; i += 3)
        out[i] = QLatin1Char('i');
    return out;
}

// The CPU time of this thread alone, so a loaded machine does not count.
double threadMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// A column of `width` pixels beside a stretch, as a card's text column is.
struct Column
{
    QWidget window;
    QHBoxLayout *row = new QHBoxLayout(&window);
    explicit Column(QWidget *inside, int width)
    {
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(inside, 1, Qt::AlignTop);
        row->addStretch(3);
        window.resize(4 * width, 400);
        window.show();
    }
};
} // namespace

// The one helper every label, cell and painted text showing a record's or
// a server's text goes through: it cuts before it measures, keeps to its
// column and marks every cut with "…".
class TestLongText : public QObject
{
    Q_OBJECT

private slots:
    void firstLineStopsAtTheFirstBreak_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("maxChars");
        QTest::addColumn<QString>("shown");
        QTest::newRow("short") << "Cellar & Co" << 200 << "Cellar & Co";
        QTest::newRow("line feed") << "Cellar\nsecond" << 200 << QString("Cellar") + ellipsis;
        QTest::newRow("carriage return") << "Cellar\r\nsecond" << 200 << QString("Cellar") + ellipsis;
        QTest::newRow("paragraph separator") << QString("Cellar") + QChar::ParagraphSeparator + "x" << 200
                                             << QString("Cellar") + ellipsis;
        QTest::newRow("only blanks after") << "Cellar\n  \n" << 200 << "Cellar";
        QTest::newRow("too long") << "abcdefghij" << 4 << QString("abcd") + ellipsis;
        QTest::newRow("blank before the cut") << "abc defgh" << 4 << QString("abc") + ellipsis;
        // A cut never leaves half of a character outside the first plane.
        QTest::newRow("surrogate pair") << QString("abc") + QString::fromUcs4(U"\U0001F377") + "z" << 4
                                        << QString("abc") + ellipsis;
    }

    void firstLineStopsAtTheFirstBreak()
    {
        QFETCH(QString, text);
        QFETCH(int, maxChars);
        QFETCH(QString, shown);
        QCOMPARE(LongText::firstLine(text, maxChars), shown);
    }

    // Each way a text is shown, given texts of millions of characters: it
    // costs what a line does (old code measured the whole text, seconds of
    // the window's thread each), and keeps within its width and lines.
    void aHugeTextCostsWhatALineDoes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("3,000,000 characters, no space") << word(3000000);
        QTest::newRow("300,000 short lines") << shortLines(300000);
    }

    void aHugeTextCostsWhatALineDoes()
    {
        QFETCH(QString, text);
        const QFont font;
        const QFontMetrics metrics(font);
        const int width = 300;
        const double from = threadMs();
        for (int i = 0; i < 5; ++i) {
            const QString one = LongText::elided(metrics, text, width);
            QVERIFY(metrics.horizontalAdvance(one) <= width);
            QVERIFY(one.endsWith(ellipsis));
            const QStringList wrapped = LongText::wrapped(font, text, width, 3).split(u'\n');
            QCOMPARE(wrapped.size(), 3);
            QVERIFY(wrapped.last().endsWith(ellipsis));
            for (const QString &line : wrapped)
                QVERIFY2(metrics.horizontalAdvance(line) <= width, qPrintable(line));
            const QStringList own = LongText::elidedLines(metrics, text, width, 3).split(u'\n');
            QVERIFY(own.size() <= 3);
            for (const QString &line : own)
                QVERIFY(metrics.horizontalAdvance(line) <= width);
            QVERIFY(LongText::firstLine(text).size() <= 201);
            QVERIFY(LongText::head(text, 3, 400).count(u'\n') <= 2);
        }
        const double spent = threadMs() - from;
        QVERIFY2(spent < 250, qPrintable(QStringLiteral("%1 ms for five of each").arg(spent)));
    }

    void aTextThatFitsIsShownWhole()
    {
        const QFont font;
        const QFontMetrics metrics(font);
        QCOMPARE(LongText::elided(metrics, QStringLiteral("Cellar & Co"), 300), QStringLiteral("Cellar & Co"));
        QCOMPARE(LongText::wrapped(font, QStringLiteral("Cellar & Co"), 300, 3), QStringLiteral("Cellar & Co"));
        QCOMPARE(LongText::wrapped(font, QStringLiteral("one\ntwo"), 300, 3), QStringLiteral("one\ntwo"));
        QCOMPARE(LongText::elidedLines(metrics, QStringLiteral("one\r\ntwo"), 300, 3), QStringLiteral("one\ntwo"));
    }

    // The label in a column: never wider than the column however long the
    // text, at most its lines high, the shown text within the width.
    void aLabelKeepsToItsColumn_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("wrap");
        QTest::addColumn<bool>("cut");
        const struct
        {
            const char *name;
            QString text;
            bool cut;
        } texts[] = {
            {"short", QStringLiteral("Cellar & Co <b>"), false},
            {"word200", QStringLiteral("Cellar ") + word(200), true},
            {"lines300", QStringLiteral("Cellar\n") + shortLines(300), true},
            {"text3M", QStringLiteral("Cellar ") + word(3000000), true},
        };
        const struct
        {
            const char *name;
            int lines;
            bool wrap;
        } shapes[] = {{"one line", 1, true}, {"three wrapped", 3, true}, {"three own lines", 3, false}};
        for (const auto &t : texts)
            for (const auto &s : shapes)
                QTest::addRow("%s, %s", t.name, s.name) << t.text << s.lines << s.wrap << t.cut;
    }

    void aLabelKeepsToItsColumn()
    {
        QFETCH(QString, text);
        QFETCH(int, lines);
        QFETCH(bool, wrap);
        QFETCH(bool, cut);
        auto *label = new ElidingLabel;
        label->setMaximumLines(lines, wrap);
        label->setFullText(text);
        Column column(label, 240);
        QVERIFY(QTest::qWaitForWindowExposed(&column.window));
        QCOMPARE(label->fullText(), text);
        QVERIFY2(label->width() <= 240, qPrintable(QString::number(label->width())));
        const QFontMetrics metrics = label->fontMetrics();
        QVERIFY2(label->height() <= lines * metrics.lineSpacing() + 4, qPrintable(QString::number(label->height())));
        const QStringList shown = label->text().split(u'\n');
        QVERIFY(shown.size() <= lines);
        for (const QString &line : shown)
            QVERIFY2(metrics.horizontalAdvance(line) <= label->contentsRect().width(), qPrintable(line));
        QCOMPARE(label->text().endsWith(ellipsis), cut);
        if (!cut)
            QCOMPARE(label->text(), text); // literally: no markup read
    }

    // A name on a button ends with "…" in the width it is given; "&" stays a
    // letter and the button asks for no more than a line's worth.
    void aButtonKeepsToItsColumn()
    {
        auto *button = new ElidingButton(QStringLiteral("Smørrebrød & Co ") + word(3000000));
        Column column(button, 240);
        QVERIFY(QTest::qWaitForWindowExposed(&column.window));
        QVERIFY(button->sizeHint().width() < 600);
        QVERIFY(button->width() <= 240);
        QVERIFY(button->text().startsWith(QStringLiteral("Smørrebrød && Co")));
        QVERIFY(button->text().endsWith(ellipsis));
        button->setFullText(QStringLiteral("A & B"));
        QCOMPARE(button->text(), QStringLiteral("A && B"));
    }

    // A box of names is as wide as its column, not its longest name.
    void aBoxOfNamesKeepsToItsColumn()
    {
        auto *box = new QComboBox;
        LongText::boundCombo(box);
        box->addItem(LongText::item(QStringLiteral("Cellar\n") + shortLines(300)));
        box->addItem(LongText::item(word(3000000)));
        QVERIFY(box->itemText(0).startsWith(QStringLiteral("Cellar")));
        QVERIFY(box->itemText(1).size() <= 81);
        Column column(box, 240);
        QVERIFY(QTest::qWaitForWindowExposed(&column.window));
        QVERIFY(box->sizeHint().width() < 240);
        QVERIFY(box->width() <= 240);
    }
};

QTEST_MAIN(TestLongText)
#include "tst_LongText.moc"
