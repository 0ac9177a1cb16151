/*
 * Checks the window's navigation layer: a stack of screens, dialogs opened over a screen, a loader
 * that shows progress until its load reports done, and short-lived toasts and bottom bars. Each
 * test builds its own Navigator or plain window, acts only through public calls, and reads the
 * state back. A dialog is opened over a pushed screen, so its visibility follows that screen's
 * place on the stack. The loader test keeps the completion callbacks itself and fires them in a
 * chosen order, so it decides which load finishes first.
 */
#include "BottomBar.h"
#include "Navigator.h"
#include "OverlayDialog.h"
#include "ScreenLoader.h"
#include "Toast.h"

#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

class TestNavigator : public QObject
{
    Q_OBJECT

private slots:
    void replaceLeavesExactlyOneScreen()
    {
        Navigator nav;
        nav.resize(800, 600);
        nav.show();
        // A QPointer turns null once its widget is destroyed, which is how the test tells a
        // deleted screen from a hidden one.
        QPointer<QWidget> a = new QLabel("a");
        QPointer<QWidget> b = new QLabel("b");
        nav.push(a);
        nav.push(b);
        QCOMPARE(nav.depth(), 2);
        auto *c = new QLabel("c");
        // replaceStack takes the new screen and drops both screens pushed before it, so depth goes
        // from 2 to 1.
        nav.replaceStack(c);
        QCOMPARE(nav.depth(), 1);
        QCOMPARE(nav.current(), c);
        (void)QTest::qWaitFor([&] { return a.isNull() && b.isNull(); }, 10000);
        QVERIFY(a.isNull() && b.isNull()); // replaced screens are gone, not hidden
        // Popping the only screen is allowed and leaves an empty stack.
        nav.pop();
        QCOMPARE(nav.depth(), 0);
    }

    void dialogComesBackAfterPushedScreen()
    {
        Navigator nav;
        nav.resize(800, 600);
        nav.show();
        auto *list = new QLabel("list");
        nav.push(list);
        auto *dialog = new OverlayDialog;
        dialog->body()->addWidget(new QLabel("pick a customer"));
        // The dialog is opened over the list screen, which is what ties it to that screen on the
        // navigator.
        dialog->open(list);
        QCOMPARE(nav.topDialog(), dialog);
        QVERIFY(dialog->isVisible());

        auto *form = new QLabel("add customer");
        // Navigator::of reaches the navigator from the dialog; pushing from inside the dialog
        // hides it and empties the list of shown dialogs.
        Navigator::of(dialog)->push(form);
        QCOMPARE(nav.current(), form);
        QVERIFY(!dialog->isVisible());
        QVERIFY(nav.dialogs().isEmpty());

        // Popping the form makes the list current again, and the dialog opened over it is shown
        // and on top once more.
        nav.pop();
        QCOMPARE(nav.current(), list);
        QVERIFY(dialog->isVisible());
        QCOMPARE(nav.topDialog(), dialog);
    }

    void dialogClosing()
    {
        Navigator nav;
        nav.resize(800, 600);
        nav.show();
        nav.push(new QLabel("screen"));

        QPointer<OverlayDialog> plain = new OverlayDialog;
        plain->open(nav.current());
        // A click at (5, 5) in the dialog's own coordinates stands for a tap outside its content.
        QTest::mouseClick(plain, Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(plain && plain->isVisible()); // no tap-outside unless asked
        int result = -1;
        connect(plain, &OverlayDialog::finished, this, [&](int r) { result = r; });
        QTest::keyClick(plain, Qt::Key_Escape);
        // result starts at -1, so a dialog that never reported finishing would fail here.
        QCOMPARE(result, 0);

        QPointer<OverlayDialog> outside = new OverlayDialog;
        outside->setDismissOnTapOutside(true);
        outside->open(nav.current());
        QTest::mouseClick(outside, Qt::LeftButton, {}, QPoint(5, 5));
        // Only the start of closing is checked, without waiting for the dialog to be gone.
        QVERIFY(outside->isClosing());

        QPointer<OverlayDialog> sticky = new OverlayDialog;
        sticky->setEscapeCloses(false);
        sticky->open(nav.current());
        QTest::keyClick(sticky, Qt::Key_Escape);
        QVERIFY(!sticky->isClosing());
    }

    void loaderShowsProgressThenContentAndNewestWins()
    {
        // The load function stores each Done callback instead of calling it, so the test decides
        // when each load ends.
        QList<ScreenLoader::Done> pending;
        int builds = 0;
        ScreenLoader loader([&](ScreenLoader::Done done) { pending.append(done); },
                            [&] {
                                ++builds;
                                // Each built widget carries the count of builds so far, which the
                                // checks below read back through builds.
                                return new QLabel(QString::number(builds));
                            });
        loader.show();
        // The first load starts only when the loader is shown.
        QCOMPARE(pending.size(), 1); // started when first shown
        QVERIFY(loader.isLoading());
        loader.reload();
        QCOMPARE(pending.size(), 2);
        // pending[0] belongs to the load that reload replaced; calling it builds nothing and the
        // loader stays in progress.
        pending[0](); // the replaced load finishes late: ignored
        QVERIFY(loader.isLoading());
        QCOMPARE(builds, 0);
        // Only the newest load's callback builds the content, exactly once.
        pending[1]();
        QVERIFY(!loader.isLoading());
        QCOMPARE(builds, 1);
        QVERIFY(loader.content());
    }

    void toastsAndBars()
    {
        QWidget window;
        window.resize(800, 600);
        window.show();
        auto *t = Toast::error(&window, "Invalid OTP, Please try again.");
        QVERIFY(t);
        QCOMPARE(t->text(), QStringLiteral("Invalid OTP, Please try again."));
        QCOMPARE(t->kind(), Toast::Kind::Error);
        BottomBar::show(&window, "first");
        BottomBar::show(&window, "second", 200);
        // The bar shown second replaces the first on the same window.
        QCOMPARE(BottomBar::current(&window)->text(), QStringLiteral("second"));
        (void)QTest::qWaitFor([&] { return BottomBar::current(&window) == nullptr; }, 10000);
        QVERIFY(!BottomBar::current(&window));
    }
};

QTEST_MAIN(TestNavigator)
#include "tst_Navigator.moc"
