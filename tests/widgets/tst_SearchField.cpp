// The search field keeps its frame as a pixmap: what it paints must stay
// what the style draws for a plain field in the same state.
#include "widgets/SearchField.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QTest>

class tst_SearchField : public QObject
{
    Q_OBJECT
private slots:
    void frameAsTheStyleDrawsIt_data()
    {
        QTest::addColumn<bool>("focused");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("width");
        QTest::newRow("idle") << false << true << 320;
        QTest::newRow("focused") << true << true << 320;
        QTest::newRow("disabled") << false << false << 320;
        QTest::newRow("wider, after the others") << true << true << 900;
    }
    void frameAsTheStyleDrawsIt()
    {
        QFETCH(bool, focused);
        QFETCH(bool, enabled);
        QFETCH(int, width);
        // Plain fields with no icon or button: only the frames differ in how they are drawn.
        QWidget window;
        QLineEdit plain(&window);
        SearchField cached(QString(), &window);
        for (QAction *a : cached.actions())
            cached.removeAction(a);
        cached.setClearButtonEnabled(false);
        for (QLineEdit *f : {&plain, static_cast<QLineEdit *>(&cached)}) {
            f->resize(width, 36);
            f->setEnabled(enabled);
        }
        cached.move(0, 50);
        window.resize(width + 10, 100);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The window gives its first field the focus; an idle row wants neither focused.
        plain.clearFocus();
        cached.clearFocus();
        // Each in the same state when grabbed: focus moved to the one being grabbed.
        QImage images[2];
        int i = 0;
        for (QLineEdit *f : {&plain, static_cast<QLineEdit *>(&cached)}) {
            if (focused) {
                f->setFocus();
                QTRY_VERIFY(f->hasFocus());
            }
            images[i++] = f->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        }
        QCOMPARE(images[0].size(), images[1].size());
        QVERIFY2(images[0] == images[1], "the kept frame differs from the style's own");
    }
};

QTEST_MAIN(tst_SearchField)
#include "tst_SearchField.moc"
