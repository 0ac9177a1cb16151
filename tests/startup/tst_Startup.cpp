/*
 * Drives the app's start from the splash against a StandinProcess service whose answers to the
 * "version" request are changed per data row through setFault. Each run builds a Mysplash, hands
 * it to a MyApp, shows the app, and watches the navigator's current widget to see where the splash
 * sends the user: the login screen, the update screen or nowhere. initTestCase starts the service
 * and shrinks myjatt::delayScale so the splash waits are short; init resets the service before
 * each test. Further tests cover routing by the stored login value, the splash's minimum wait,
 * size classes that follow the window width, and the bundled pictures and animation.
 */
#include "DebugLog.h"
#include "MyApp.h"
#include "Navigator.h"
#include "PrefKeys.h"
#include "Preferences.h"
#include "StandinProcess.h"
#include "TestServices.h"
#include "screens/macOs/extra_screens/AccountSelector.h"
#include "screens/macOs/extra_screens/LoginScreen.h"
#include "screens/macOs/extra_screens/VerifyOtp.h"
#include "splash/LottieView.h"
#include "splash/Mysplash.h"
#include "splash/myjatt.h"
#include "updateAppScreen/UpdateAppScreen.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QTcpServer>
#include <QTest>
#include <memory>

using Fault = QMap<QString, QString>;

class TestStartup : public QObject
{
    Q_OBJECT

    StandinProcess standin;

    // The splash is held by QPointer because routing is expected to delete it;
    // routingByLoginPreference waits for it to become null.
    struct Run
    {
        std::unique_ptr<MyApp> app;
        QPointer<Mysplash> splash;
        // Only valid after start() has created the app.
        QWidget *current() const { return app->navigator()->current(); }
    };

    Run start()
    {
        Run r;
        // Created with new and handed to MyApp; the test never deletes it and only observes it
        // through the QPointer.
        r.splash = new Mysplash;
        r.app = std::make_unique<MyApp>(r.splash);
        r.app->show();
        return r;
    }

    // Leaves the splash or gives up after a while; true when it left.
    static bool leftSplash(const Run &r, int ms = 10000)
    {
        // Polls until the navigator shows anything other than the splash, or until ms elapse.
        return QTest::qWaitFor([&] { return r.current() != r.splash.data(); }, ms);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(standin.start());
        // Scales the splash's delays; routingWaitsBeforeLeaving treats 0.5 as 1.5 s, so 0.02
        // leaves about 60 ms.
        myjatt::delayScale = 0.02;
    }

    // Drops any fault set by an earlier row so each row starts from the plain response.
    void init() { QVERIFY(standin.reset()); }

    void versionGate_data()
    {
        // Each map is passed unchanged to setFault for the version request.
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<QString>("outcome"); // "route", "update:<server line>" or "stay"
        QTest::newRow("pass") << Fault{} << "route";
        QTest::newRow("status true (boolean)") << Fault{{"setKey", "status"}, {"value", "true"}}
                                               << "update:Server App Version is : 1";
        QTest::newRow("other text") << Fault{{"setKey", "status"}, {"value", "\"update\""}, {"removeKey", ""}}
                                    << "update:Server App Version is : 1";
        QTest::newRow("status missing") << Fault{{"removeKey", "status"}} << "update:Server App Version is : 1";
        QTest::newRow("appversion missing")
            << Fault{{"setKey", "status"}, {"value", "\"denied\""}, {"removeKey", "appversion"}}
            << "update:Server App Version is : null";
        QTest::newRow("appversion a number")
            << Fault{{"setKey", "appversion"}, {"value", "7"}, {"removeKey", "status"}} << "update:Server App Version is : 7";
        // An HTTP error status routes on to the login screen just as the plain response does.
        QTest::newRow("HTTP 404") << Fault{{"status", "404"}} << "route";
        QTest::newRow("HTTP 500") << Fault{{"status", "500"}} << "route";
        // A body that is not a JSON object keeps the splash and must leave an ERROR line in the
        // debug log.
        QTest::newRow("not JSON") << Fault{{"body", "<html>down</html>"}, {"contentType", "text/html"}} << "stay";
        QTest::newRow("JSON but not an object") << Fault{{"body", "[\"pass\"]"}} << "stay";
    }

    void versionGate()
    {
        QFETCH(Fault, fault);
        QFETCH(QString, outcome);
        // Points the app's services at the service's root for the scope of this row.
        TestServices env(standin.hostRoot());
        if (!fault.isEmpty())
            QVERIFY(standin.setFault("version", fault));
        Run r = start();
        if (outcome == "stay") {
            // The short wait bounds how long a "stay" row takes; leaving within it fails the row.
            QVERIFY(!leftSplash(r, 1500));
            QVERIFY(DebugLog::recentLines().last().startsWith("ERROR"));
        } else if (outcome == "route") {
            QVERIFY(leftSplash(r));
            QVERIFY(qobject_cast<LoginScreen *>(r.current()));
        } else {
            QVERIFY(leftSplash(r));
            auto *update = qobject_cast<UpdateAppScreen *>(r.current());
            QVERIFY(update);
            // mid(7) drops the 7-character "update:" prefix, so "update:Server App Version is : 1"
            // compares as "Server App Version is : 1".
            QCOMPARE(update->findChild<QLabel *>("serverVersionLine")->text(), outcome.mid(7));
        }
        // One level in every outcome: the splash is replaced, never pushed under the next screen.
        QCOMPARE(r.app->navigator()->depth(), 1);
        // Exactly the two fields, in order.
        const auto sent = standin.requests("version");
        // One version request per start, even when the reply is faulty.
        QCOMPARE(sent.size(), 1);
        // Field order is checked as well as the values.
        QCOMPARE(sent[0], (StandinProcess::Fields{{"passkey", "dovrelant-demo-passkey"}, {"appversion", "1"}}));
    }

    void refusedConnectionKeepsTheSplash()
    {
        // Port 0 lets the system choose a free port; closing it at once makes a connection there
        // refused.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
        const QString root = QStringLiteral("http://127.0.0.1:%1/").arg(closed.serverPort());
        closed.close();
        TestServices env(root);
        Run r = start();
        QVERIFY(!leftSplash(r, 1500));
        // A refused connection must leave the loading label showing.
        QVERIFY(r.splash->findChild<QLabel *>("splashLoading")->isVisible());
    }

    void updateScreenShowsThisBuildsVersion()
    {
        TestServices env(standin.hostRoot());
        // Overrides this build's version before start so the update screen can be checked against
        // it.
        env.services().settings().appVersion = "0.9";
        Run r = start();
        QVERIFY(leftSplash(r));
        auto *update = qobject_cast<UpdateAppScreen *>(r.current());
        QVERIFY(update); // 0.9 is older than the server's 1
        QCOMPARE(update->findChild<QLabel *>("appVersionLine")->text(), QStringLiteral("Your App Version is : 0.9"));
        QCOMPARE(update->findChild<QLabel *>("serverVersionLine")->text(), QStringLiteral("Server App Version is : 1"));
    }

    void routingByLoginPreference_data()
    {
        QTest::addColumn<int>("login"); // -1: absent
        QTest::addColumn<QString>("screen");
        // 200 opens AccountSelector and 100 opens VerifyOtp; any other value, or none, opens
        // LoginScreen.
        QTest::newRow("200") << 200 << "AccountSelector";
        QTest::newRow("100") << 100 << "VerifyOtp";
        QTest::newRow("150") << 150 << "LoginScreen";
        QTest::newRow("absent") << -1 << "LoginScreen";
    }

    void routingByLoginPreference()
    {
        QFETCH(int, login);
        QFETCH(QString, screen);
        TestServices env(standin.hostRoot());
        // The -1 row writes nothing, so the key stays absent.
        if (login >= 0)
            env.services().preferences().setInt(PrefKeys::login, login);
        Run r = start();
        QVERIFY(leftSplash(r));
        QCOMPARE(QString::fromLatin1(r.current()->metaObject()->className()), screen);
        QCOMPARE(r.app->navigator()->depth(), 1); // Back cannot return to the splash
        // Polled because the splash may be deleted some time after the switch rather than with it.
        QTRY_VERIFY(r.splash.isNull());
    }

    void routingWaitsBeforeLeaving()
    {
        TestServices env(standin.hostRoot());
        // 0.5 makes the splash wait 1.5 s.
        myjatt::delayScale = 0.5; // 1.5 s
        // Started before the splash, so a busy machine can only lengthen
        // the time read when it has gone.
        QElapsedTimer clock;
        clock.start();
        Run r = start();
        QVERIFY(leftSplash(r, 20000));
        const qint64 waited = clock.elapsed();
        // Restored before the check, so a failing QVERIFY2, which returns at once, cannot leave
        // the long delay for later tests.
        myjatt::delayScale = 0.02;
        // Not before the wait (a coarse timer may end up to 5 % early).
        QVERIFY2(waited >= 1425, qPrintable(QString::number(waited)));
    }

    void sizeClassesFollowTheWindowWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("titlePx");
        QTest::addColumn<QString>("logLine");
        // Rows sit on both sides of the 600 and 1200 boundaries: below 600 the title is 14 px with
        // no log line, 600 to 1199 gives 16 px, and 1200 up gives 20 px.
        QTest::newRow("599") << 599 << 14 << "";
        QTest::newRow("600") << 600 << 16 << "I AM ON TABLET";
        QTest::newRow("1199") << 1199 << 16 << "I AM ON TABLET";
        QTest::newRow("1200") << 1200 << 20 << "I AM ON PC";
    }

    void sizeClassesFollowTheWindowWidth()
    {
        QFETCH(int, width);
        QFETCH(int, titlePx);
        QFETCH(QString, logLine);
        TestServices env(standin.hostRoot());
        // The hanging version request keeps the splash on screen while the window is resized.
        QVERIFY(standin.setFault("version", {{"hang", "1"}}));
        Run r = start();
        r.app->resize(width, 700);
        DebugLog::clearRecent();
        // From the other side so the class changes whatever it was.
        r.app->resize(width < 600 ? 1300 : 300, 700);
        // Lets the opposite-side resize be handled before the log is cleared, so only lines from
        // the final resize are read.
        QTest::qWait(20);
        DebugLog::clearRecent();
        r.app->resize(width, 700);
        // Polled because the font may change after the resize returns.
        QTRY_COMPARE(r.splash->state()->title()->font().pixelSize(), titlePx);
        const QStringList lines = DebugLog::recentLines();
        if (logLine.isEmpty())
            QVERIFY(!lines.contains("I AM ON TABLET") && !lines.contains("I AM ON PC"));
        else
            QVERIFY(lines.contains(logLine));
        // The animation is a share of the 700 px height: 50 % below 600 (350), 40 % up to 1199
        // (280), 60 % from 1200 (420).
        QCOMPARE(r.splash->state()->animation()->height(), 700 * (width < 600 ? 50 : width < 1200 ? 40 : 60) / 100);
    }

    void picturesAndAnimationAreUsable()
    {
        QVERIFY(!QPixmap(":/assets/logos/DOVRELANT.png").isNull());
        QVERIFY(!QPixmap(":/assets/bgassetnew.jpg").isNull());
        LottieView view(":/assets/logos/inventory-check.json");
        QVERIFY(view.isLoaded());
        // More than ten frames, so first and last can differ.
        QVERIFY(view.frameCount() > 10);
        const QImage first = view.renderFrame(0, QSize(100, 100));
        const QImage late = view.renderFrame(view.frameCount() - 1, QSize(100, 100));
        QVERIFY(!first.isNull());
        QVERIFY(first != late); // it moves
        int painted = 0;
        // Counts pixels with any opacity; more than 1000 of the 10000 in a 100 x 100 frame must be
        // painted.
        for (int y = 0; y < late.height(); ++y)
            for (int x = 0; x < late.width(); ++x)
                painted += qAlpha(late.pixel(x, y)) > 0;
        QVERIFY(painted > 1000);
    }
};

QTEST_MAIN(TestStartup)
#include "tst_Startup.moc"
