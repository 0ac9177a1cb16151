/*
 * Drives the sign-in flow against a StandinProcess server that is started once per run and reset
 * before each test. The flow runs from the e-mail step on LoginScreen, through the four-digit code
 * on VerifyOtp, to AccountSelector, whose card tap opens dashboardHome. Each test gets a fresh
 * TestServices aimed at that server and opens one screen inside a new MyApp. Faults set per script
 * name make the server answer with error statuses, odd bodies, delays, hangs or redirects, and the
 * request fields it records are compared afterwards. Outcomes are read from toasts, the
 * navigator's current screen and depth, the preferences and the debug log.
 */
#include "DebugLog.h"
#include "DeviceId.h"
#include "MyApp.h"
#include "Navigator.h"
#include "PrefKeys.h"
#include "Preferences.h"
#include "ScreenLoader.h"
#include "StandinProcess.h"
#include "TestServices.h"
#include "Toast.h"
#include "ValidatedField.h"
#include "screens/macOs/dashboard/dashboardHome.h"
#include "JsonText.h"
#include "screens/macOs/extra_screens/AccountList.h"
#include "screens/macOs/extra_screens/AccountSelector.h"
#include "screens/macOs/extra_screens/EmailRule.h"
#include "screens/macOs/extra_screens/LoginScreen.h"
#include "screens/macOs/extra_screens/VerifyOtp.h"
#include "screens/macOs/extra_screens/_AccountSelectorState.h"
#include "screens/macOs/extra_screens/_LoginScreenState.h"
#include "screens/macOs/extra_screens/_VerifyOtpState.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QToolButton>
#include <memory>

using Fault = QMap<QString, QString>;
using Fields = StandinProcess::Fields;

namespace {
const QString demoEmail = QStringLiteral("demo@dovrelant.test");

// Gathers the text of every Toast of the given kind anywhere under the window. A test can then
// require exactly one message, or none at all.
QStringList toastTexts(QWidget *window, Toast::Kind kind = Toast::Kind::Error)
{
    QStringList out;
    for (auto *t : window->findChildren<Toast *>())
        if (t->kind() == kind)
            out << t->text();
    return out;
}

// Several labels can share the name pageTitle. Hidden ones are skipped and the first visible text
// is returned; an empty string means none is shown.
QString pageTitle(QWidget *screen)
{
    for (auto *l : screen->findChildren<QLabel *>("pageTitle"))
        if (l->isVisibleTo(screen))
            return l->text();
    return {};
}
} // namespace

class TestSignIn : public QObject
{
    Q_OBJECT

    StandinProcess standin;
    // Tests create env in init and app in open, and cleanup resets app before env, so screens are
    // gone before their services.
    std::unique_ptr<TestServices> env;
    std::unique_ptr<MyApp> app;

    Preferences &prefs() { return env->services().preferences(); }
    QWidget *current() const { return app->navigator()->current(); }

    // Building a new MyApp replaces any previous one. The returned pointer is only meant for use
    // while that app is current.
    template<typename Screen> Screen *open()
    {
        auto *screen = new Screen;
        app = std::make_unique<MyApp>(screen);
        app->resize(1280, 800);
        app->show();
        return screen;
    }

    _VerifyOtpState *openCodeEntry()
    {
        auto *state = open<VerifyOtp>()->state();
        // QTRY_VERIFY returns from the enclosing function when it fails. Wrapping it in a lambda
        // lets this helper still return a pointer.
        [&] { QTRY_VERIFY(!state->screenReady()->isLoading()); }();
        return state;
    }

    void typeEmail(_LoginScreenState *state, const QString &email)
    {
        // Sets the text in one step instead of typing key by key, then taps the log-in button.
        state->emailField()->edit()->setText(email);
        QTest::mouseClick(state->logInButton(), Qt::LeftButton);
    }

    static void pressCode(_VerifyOtpState *state, const QString &digits)
    {
        // Each character picks the keypad button named key plus that character; for example, "4"
        // taps key4.
        for (QChar c : digits)
            QTest::mouseClick(state->findChild<QPushButton *>(QStringLiteral("key") + c), Qt::LeftButton);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(standin.start());
        // This is set once for the whole run, before any VerifyOtp is created in a test.
        _VerifyOtpState::delayScale = 0.02;
    }

    void init()
    {
        // Every test starts from a reset server, new services with their own preferences, and an
        // empty list of recent log lines.
        QVERIFY(standin.reset());
        env = std::make_unique<TestServices>(standin.hostRoot());
        DebugLog::clearRecent();
    }

    void cleanup()
    {
        // The app goes first, so no screen outlives the services it was built with.
        app.reset();
        env.reset();
    }

    void emailRule_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("message");
        // The checks go in order: empty first, then @, then a dot. So "plain" gets the @ message,
        // a dot anywhere passes even before the @, and spaces count as text, so " @. " passes.
        QTest::newRow("empty") << "" << "Please enter a valid email address";
        QTest::newRow("no @") << "demo.dovrelant.test" << "Email is invalid, must contain @";
        QTest::newRow("@ but no .") << "demo@dovrelant" << "Email is invalid, must contain .";
        QTest::newRow("neither: @ first") << "plain" << "Email is invalid, must contain @";
        QTest::newRow("ordinary") << "demo@dovrelant.test" << "";
        QTest::newRow(". before @") << "a.b@c" << "";
        QTest::newRow("@ last") << "a.b@" << "";
        QTest::newRow("only spaces count as text") << " @. " << "";
    }

    void emailRule()
    {
        QFETCH(QString, email);
        QFETCH(QString, message);
        QCOMPARE(EmailRule::messageFor(email), message);
    }

    void invalidEmailShowsItsMessageAndSendsNothing()
    {
        auto *state = open<LoginScreen>()->state();
        // "demo@dovrelant" fails only for the missing dot. The field shows the message, the screen
        // never turns busy, and 100 ms later the server has seen no login.php call.
        typeEmail(state, "demo@dovrelant");
        QCOMPARE(state->emailField()->message(), QStringLiteral("Email is invalid, must contain ."));
        QVERIFY(!state->isBusy());
        QTest::qWait(100);
        QVERIFY(standin.requests("login.php").isEmpty());
    }

    void emailStepOutcomes_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<QString>("toast"); // empty: none
        QTest::addColumn<bool>("busyAfter");
        // A refused address and HTTP errors end in one toast and an idle screen. A non-JSON body,
        // a text status, a missing status or no reply show nothing and leave the screen busy.
        QTest::newRow("unknown address") << "nobody@nowhere.test" << Fault{} << "Please enter a valid email address" << false;
        QTest::newRow("HTTP 500") << demoEmail << Fault{{"status", "500"}} << "Server is not responding, Please try again later." << false;
        QTest::newRow("HTTP 404") << demoEmail << Fault{{"status", "404"}} << "Server is not responding, Please try again later." << false;
        QTest::newRow("not JSON") << demoEmail << Fault{{"body", "Fatal error"}, {"contentType", "text/html"}} << "" << true;
        QTest::newRow("status a text") << demoEmail << Fault{{"setKey", "status"}, {"value", "\"true\""}} << "" << true;
        QTest::newRow("status missing") << demoEmail << Fault{{"removeKey", "status"}} << "" << true;
        QTest::newRow("no reply") << demoEmail << Fault{{"hang", "1"}} << "" << true;
    }

    void emailStepOutcomes()
    {
        QFETCH(QString, email);
        QFETCH(Fault, fault);
        QFETCH(QString, toast);
        QFETCH(bool, busyAfter);
        // An empty fault leaves the server's normal reply, which is what refuses the unknown
        // address.
        if (!fault.isEmpty())
            QVERIFY(standin.setFault("login.php", fault));
        auto *state = open<LoginScreen>()->state();
        typeEmail(state, email);
        QVERIFY(state->isBusy());
        QTRY_COMPARE(standin.requests("login.php").size(), 1);
        if (toast.isEmpty()) {
            // With no toast expected, 300 ms pass so that a late toast would have had time to
            // appear.
            QTest::qWait(300);
            QVERIFY(toastTexts(app.get()).isEmpty());
        } else {
            QTRY_COMPARE(toastTexts(app.get()), QStringList{toast});
        }
        QCOMPARE(state->isBusy(), busyAfter);
        // In every case the login screen stays current and no login value is stored.
        QVERIFY(qobject_cast<LoginScreen *>(current()));
        QVERIFY(!prefs().contains(PrefKeys::login));
        QCOMPARE(state->emailField()->text(), email); // nothing typed is lost
    }

    void acceptedEmailStoresProgressAndOpensCodeEntry()
    {
        auto *state = open<LoginScreen>()->state();
        // An accepted e-mail replaces the stack with the code entry at depth 1. The request
        // carries only the e-mail, and the preferences hold login 100 plus the user number, name
        // and this device's id.
        typeEmail(state, demoEmail);
        QTRY_VERIFY(qobject_cast<VerifyOtp *>(current()));
        QCOMPARE(app->navigator()->depth(), 1);
        QCOMPARE(standin.requests("login.php"), (QList<Fields>{{{"email", demoEmail}}}));
        QCOMPARE(prefs().getInt(PrefKeys::login), std::optional<int>(100));
        QCOMPARE(prefs().getString(PrefKeys::userNum), std::optional<QString>("1"));
        QCOMPARE(prefs().getString(PrefKeys::userName), std::optional<QString>("Demo User"));
        QCOMPARE(prefs().getString(PrefKeys::userUDID), std::optional<QString>(DeviceId::read()));
    }

    void twoQuickRepliesReplaceTheStackOnce()
    {
        // Delaying each reply by 150 ms lets both taps send before either answers. Still, 400 ms
        // after the first switch there is one VerifyOtp at depth 1, so the second reply pushes
        // nothing more.
        QVERIFY(standin.setFault("login.php", {{"delayMs", "150"}}));
        auto *state = open<LoginScreen>()->state();
        typeEmail(state, demoEmail);
        typeEmail(state, demoEmail);
        QTRY_COMPARE(standin.requests("login.php").size(), 2);
        QTRY_VERIFY(qobject_cast<VerifyOtp *>(current()));
        QTest::qWait(400);
        QCOMPARE(app->navigator()->depth(), 1);
        QCOMPARE(app->findChildren<VerifyOtp *>().size(), 1);
    }

    void keypadSendsTheCodeOnEveryPressOfAFullCode()
    {
        prefs().setString(PrefKeys::userNum, "1");
        prefs().setString(PrefKeys::userUDID, "udid-1");
        auto *state = openCodeEntry();
        QCOMPARE(state->userNum(), QStringLiteral("1"));
        // Three digits send nothing. The fourth sends 1234, and a fifth press on a full code sends
        // 1234 again unchanged. After backspace leaves 123, pressing 5 sends 1235.
        pressCode(state, "123");
        QTest::qWait(100);
        QVERIFY(standin.requests("VerifyOtp.php").isEmpty());
        pressCode(state, "4");
        QTRY_COMPARE(standin.requests("VerifyOtp.php").size(), 1);
        pressCode(state, "5");
        QTRY_COMPARE(standin.requests("VerifyOtp.php").size(), 2);
        QTest::mouseClick(state->findChild<QPushButton *>("keyBackspace"), Qt::LeftButton);
        QCOMPARE(state->code(), QStringLiteral("123"));
        pressCode(state, "5");
        QTRY_COMPARE(standin.requests("VerifyOtp.php").size(), 3);
        // Fields go out in the order udid, code, userNum, so value(1) is the code.
        const auto sent = standin.requests("VerifyOtp.php");
        QCOMPARE(sent[0], (Fields{{"udid", "udid-1"}, {"code", "1234"}, {"userNum", "1"}}));
        QCOMPARE(sent[1].value(1).second, QStringLiteral("1234"));
        QCOMPARE(sent[2].value(1).second, QStringLiteral("1235"));
        QCOMPARE(state->findChild<QLabel *>("codeBox3")->text(), QStringLiteral("5"));
    }

    // The whole screen, down to "RE-SEND OTP", fits the window without making
    // it grow, also when the window is made smaller or larger while it shows.
    void codeEntryFitsTheWindow_data()
    {
        QTest::addColumn<QSize>("from");
        QTest::addColumn<QSize>("size");
        QTest::newRow("1920x1080 to 1280x800") << QSize(1920, 1080) << QSize(1280, 800);
        QTest::newRow("1280x800 to 1920x1080") << QSize(1280, 800) << QSize(1920, 1080);
    }

    void codeEntryFitsTheWindow()
    {
        QFETCH(QSize, from);
        QFETCH(QSize, size);
        auto *state = openCodeEntry();
        QVERIFY(QTest::qWaitForWindowExposed(app.get()));
        app->resize(from);
        QTRY_COMPARE(app->size(), from);
        QTest::qWait(100); // the sizes taken from the window settle
        app->resize(size);
        QTRY_COMPARE(app->size(), size);
        QTest::qWait(100); // the sizes taken from the window settle
        auto *resend = state->findChild<QPushButton *>(QStringLiteral("resendOtp"));
        QVERIFY(resend && resend->isVisible());
        // The button's rectangle is mapped into window coordinates and must lie fully inside the
        // window. On failure, its position and size are printed.
        const QRect onWindow(resend->mapTo(app.get(), QPoint(0, 0)), resend->size());
        QVERIFY2(app->rect().contains(onWindow), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                .arg(onWindow.x()).arg(onWindow.y())
                                                                .arg(onWindow.width()).arg(onWindow.height())));
        // After both resizes the window still renders, and the keypad still works: 7 lands in the
        // first box.
        QVERIFY(!app->grab().isNull());
        pressCode(state, QStringLiteral("7"));
        QCOMPARE(state->findChild<QLabel *>(QStringLiteral("codeBox0"))->text(), QStringLiteral("7"));
    }

    void backspaceOnNoDigitsDoesNothing()
    {
        auto *state = openCodeEntry();
        // Backspace with no digits leaves the code empty instead of shortening it further.
        QTest::mouseClick(state->findChild<QPushButton *>("keyBackspace"), Qt::LeftButton);
        QCOMPARE(state->code(), QString());
    }

    void refusedCodeKeepsTheDigits()
    {
        // With status false in the reply, the refusal toast shows while all four digits and their
        // boxes stay. The screen remains VerifyOtp and no token is stored.
        QVERIFY(standin.setFault("VerifyOtp.php", {{"setKey", "status"}, {"value", "false"}}));
        auto *state = openCodeEntry();
        pressCode(state, "9876");
        QTRY_COMPARE(toastTexts(app.get()), QStringList{"Invalid OTP, Please try again."});
        QCOMPARE(state->code(), QStringLiteral("9876"));
        QCOMPARE(state->findChild<QLabel *>("codeBox0")->text(), QStringLiteral("9"));
        QVERIFY(qobject_cast<VerifyOtp *>(current()));
        QVERIFY(!prefs().contains(PrefKeys::token));
    }

    void codeCheckWithoutAUserNumberSendsNULL()
    {
        auto *state = openCodeEntry();
        // With no user number or device id stored, both go out as the text NULL around the code.
        pressCode(state, "1111");
        QTRY_COMPARE(standin.requests("VerifyOtp.php").size(), 1);
        QCOMPARE(standin.requests("VerifyOtp.php")[0], (Fields{{"udid", "NULL"}, {"code", "1111"}, {"userNum", "NULL"}}));
    }

    void codeCheckServerFailure()
    {
        // A 502 gives the general server toast, and the debug log names the status.
        QVERIFY(standin.setFault("VerifyOtp.php", {{"status", "502"}}));
        auto *state = openCodeEntry();
        pressCode(state, "1234");
        QTRY_COMPARE(toastTexts(app.get()), QStringList{"Server is not responding, Please try again later."});
        QVERIFY(DebugLog::recentLines().contains("Request failed with status: 502."));
        QVERIFY(qobject_cast<VerifyOtp *>(current()));
    }

    void codeCheckBadRepliesChangeNothing_data()
    {
        QTest::addColumn<Fault>("fault");
        // Replies that cannot be read are logged as errors but change nothing: no toast, no token,
        // no login value, and still VerifyOtp. These are a non-JSON body, a numeric status, or a
        // token that is not text.
        QTest::newRow("not JSON") << Fault{{"body", "oops"}};
        QTest::newRow("status a number") << Fault{{"setKey", "status"}, {"value", "1"}};
        QTest::newRow("token not a text") << Fault{{"body", R"({"status":true,"token":42})"}};
    }

    void codeCheckBadRepliesChangeNothing()
    {
        QFETCH(Fault, fault);
        QVERIFY(standin.setFault("VerifyOtp.php", fault));
        auto *state = openCodeEntry();
        pressCode(state, "1234");
        QTRY_COMPARE(standin.requests("VerifyOtp.php").size(), 1);
        QTRY_VERIFY(DebugLog::recentLines().filter("ERROR").size() > 0);
        // After the error line appears, 200 ms more let any late navigation or toast show before
        // the checks.
        QTest::qWait(200);
        QVERIFY(qobject_cast<VerifyOtp *>(current()));
        QVERIFY(toastTexts(app.get()).isEmpty());
        QVERIFY(!prefs().contains(PrefKeys::token));
        QCOMPARE(prefs().getInt(PrefKeys::login), std::nullopt);
    }

    void resendOtpForgetsTheEmailStep()
    {
        prefs().setInt(PrefKeys::login, 100);
        auto *state = openCodeEntry();
        // Resend drops the stored login value and returns to LoginScreen as the only screen,
        // without sending any request.
        QTest::mouseClick(state->findChild<QPushButton *>("resendOtp"), Qt::LeftButton);
        QVERIFY(qobject_cast<LoginScreen *>(current()));
        QCOMPARE(app->navigator()->depth(), 1);
        QVERIFY(!prefs().contains(PrefKeys::login));
        QVERIFY(standin.requests().isEmpty());
    }

    // The whole road: e-mail, the code the stand-in issued, the account list,
    // the dashboard with the chosen account.
    void signInEndToEnd()
    {
        auto *login = open<LoginScreen>()->state();
        typeEmail(login, demoEmail);
        QTRY_VERIFY(qobject_cast<VerifyOtp *>(current()));
        // The code is read back from the server, which issued it for this e-mail.
        const QString code = standin.lastOtp(demoEmail);
        QCOMPARE(code.size(), 4);
        auto *verify = static_cast<VerifyOtp *>(current())->state();
        QTRY_VERIFY(!verify->screenReady()->isLoading());
        pressCode(verify, code);
        QTRY_VERIFY(qobject_cast<AccountSelector *>(current()));
        QCOMPARE(prefs().getInt(PrefKeys::login), std::optional<int>(200));
        // The token stored after the code is kept for comparison with the dashboard's context and
        // for searching the log.
        const QString token = prefs().stringOr(PrefKeys::token, "");
        QVERIFY(token.size() > 8);

        auto *selector = static_cast<AccountSelector *>(current());
        QTRY_COMPARE(pageTitle(selector), QStringLiteral("Select Account"));
        // The server records the token in redacted form, so the request is compared with
        // StandinProcess::redactedToken.
        QCOMPARE(standin.requests("getAccounts.php").last(),
                 (Fields{{"userNum", "1"}, {"token", StandinProcess::redactedToken}, {"udid", DeviceId::read()}}));
        auto *cards = selector->findChild<AccountList *>();
        QVERIFY(cards);
        QCOMPARE(cards->count(), 2);
        QCOMPARE(JsonText::of(cards->account(0), "Name"), QStringLiteral("Dovrelant Cellars"));
        // The level line shows the level by name next to the account number.
        QCOMPARE(AccountList::levelLine(cards->account(0)), QStringLiteral("Account Level : Admin , Account Num : 1001"));

        QTest::mouseClick(cards->viewport(), Qt::LeftButton, {}, cards->cardRect(1).center());
        auto *dashboard = qobject_cast<dashboardHome *>(current());
        QVERIFY(dashboard);
        QCOMPARE(app->navigator()->depth(), 1);
        // The expected context holds account number, name, user name, user number, token and
        // level. The level is turned into text through QVariant, whether the JSON holds a string
        // or a number.
        const AccountContext expected{"1002", "Dovrelant North", "Demo User", "1", token,
                                      cards->account(1).value("accountLevel").toVariant().toString()};
        QCOMPARE(dashboard->context(), expected);

        // No recent log line may contain the token; a failure prints the offending line.
        for (const QString &line : DebugLog::recentLines())
            QVERIFY2(!line.contains(token), qPrintable(line));
    }

    void numericLevelShowsItsNameAndPassesAsText()
    {
        // A numeric accountLevel of 4 is shown as Warehouse Manager and reaches the dashboard as
        // the text "4". The user name and number are not stored, so both become NULL in the
        // context.
        QVERIFY(standin.setFault("getAccounts.php",
                                 {{"body", R"({"status":true,"accData":[{"Name":"Cellar Nine","accNum":"9","accountLevel":4,"addr":"1 Road","companyLogo":"x.png"}]})"}}));
        prefs().setString(PrefKeys::token, "tok-abc");
        auto *selector = open<AccountSelector>();
        QTRY_VERIFY(selector->findChild<AccountList *>());
        auto *cards = selector->findChild<AccountList *>();
        QCOMPARE(cards->count(), 1);
        QCOMPARE(AccountList::levelLine(cards->account(0)), QStringLiteral("Account Level : Warehouse Manager , Account Num : 9"));
        QTest::mouseClick(cards->viewport(), Qt::LeftButton, {}, cards->cardRect(0).center());
        auto *dashboard = qobject_cast<dashboardHome *>(current());
        QVERIFY(dashboard);
        QCOMPARE(dashboard->context(), (AccountContext{"9", "Cellar Nine", "NULL", "NULL", "tok-abc", "4"}));
    }

    void rowWithoutAnAccountNumberOpensNothing()
    {
        // A row without accNum is still listed, but tapping its card leaves the selector current.
        QVERIFY(standin.setFault("getAccounts.php", {{"body", R"({"status":true,"accData":[{"Name":"No Number","accountLevel":"1"}]})"}}));
        auto *selector = open<AccountSelector>();
        QTRY_VERIFY(selector->findChild<AccountList *>());
        auto *cards = selector->findChild<AccountList *>();
        QCOMPARE(cards->count(), 1);
        QTest::mouseClick(cards->viewport(), Qt::LeftButton, {}, cards->cardRect(0).center());
        QCOMPARE(current(), selector);
    }

    void noAccountPage_data()
    {
        QTest::addColumn<Fault>("fault");
        // Each case ends on the no-account page without a toast. The empty fault covers the plain
        // reply when no token is stored.
        QTest::newRow("not signed in (status false)") << Fault{};
        QTest::newRow("empty list") << Fault{{"body", R"({"status":true,"accData":[]})"}};
        QTest::newRow("HTTP 500") << Fault{{"status", "500"}};
        QTest::newRow("not JSON") << Fault{{"body", "<br>"}};
        QTest::newRow("accData not a list") << Fault{{"body", R"({"status":true,"accData":"none"})"}};
    }

    void noAccountPage()
    {
        QFETCH(Fault, fault);
        if (!fault.isEmpty())
            QVERIFY(standin.setFault("getAccounts.php", fault));
        auto *selector = open<AccountSelector>();
        // Read right after opening, before the event loop can deliver a reply.
        QCOMPARE(pageTitle(selector), QStringLiteral("Loading accounts...."));
        QTRY_COMPARE(pageTitle(selector), QStringLiteral("No Account Found!"));
        QVERIFY(selector->findChild<QLabel *>("noAccountText")->isVisibleTo(selector));
        QVERIFY(toastTexts(app.get()).isEmpty());
    }

    // A server that redirects: the e-mail, the code and the token stay with
    // the configured address; the other host does not even see a connection.
    void aRedirectSendsNothingToTheOtherHost_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("status");
        QTest::newRow("e-mail step, 307") << "login.php" << "307";
        QTest::newRow("e-mail step, 302") << "login.php" << "302";
        QTest::newRow("code check, 308") << "VerifyOtp.php" << "308";
        QTest::newRow("account list, 307") << "getAccounts.php" << "307";
        QTest::newRow("account list, 301") << "getAccounts.php" << "301";
    }

    void aRedirectSendsNothingToTheOtherHost()
    {
        QFETCH(QString, script);
        QFETCH(QString, status);
        // A second server on a free local port is the redirect target. Every connection it gets is
        // counted and aborted.
        QTcpServer elsewhere;
        QVERIFY(elsewhere.listen(QHostAddress::LocalHost, 0));
        int connections = 0;
        connect(&elsewhere, &QTcpServer::newConnection, &elsewhere, [&] {
            while (QTcpSocket *s = elsewhere.nextPendingConnection())
                ++connections, s->abort();
        });
        // The target uses the same script name on the other server's port, so only host and port
        // differ.
        const QString there = QStringLiteral("http://127.0.0.1:%1/API/VESTRA/KORBE/API/%2").arg(elsewhere.serverPort()).arg(script);
        QVERIFY(standin.setFault(script, {{"redirect", there}, {"status", status}}));
        // Each script is reached from its own screen. The e-mail and code steps end in the server
        // toast with nothing stored, and the account list ends on the no-account page.
        if (script == "login.php") {
            auto *state = open<LoginScreen>()->state();
            typeEmail(state, demoEmail);
            QTRY_COMPARE(toastTexts(app.get()), QStringList{"Server is not responding, Please try again later."});
            QVERIFY(qobject_cast<LoginScreen *>(current()));
            QVERIFY(!prefs().contains(PrefKeys::login));
        } else if (script == "VerifyOtp.php") {
            prefs().setString(PrefKeys::userNum, "1");
            pressCode(openCodeEntry(), "1234");
            QTRY_COMPARE(toastTexts(app.get()), QStringList{"Server is not responding, Please try again later."});
            QVERIFY(qobject_cast<VerifyOtp *>(current()));
            QVERIFY(!prefs().contains(PrefKeys::token));
        } else {
            prefs().setString(PrefKeys::userNum, "1");
            prefs().setString(PrefKeys::token, "tok-redirected");
            auto *selector = open<AccountSelector>();
            QTRY_COMPARE(pageTitle(selector), QStringLiteral("No Account Found!"));
        }
        // The configured server saw exactly one request. After a 300 ms wait the other host has
        // had no connection, accepted or pending.
        QCOMPARE(standin.requests(script).size(), 1);
        QTest::qWait(300); // time for a follow-up, were one made
        QCOMPARE(connections, 0);
        QVERIFY(!elsewhere.hasPendingConnections());
    }

    void logoutClearsEverythingAndRefreshSendsNULLs()
    {
        prefs().setInt(PrefKeys::login, 200);
        prefs().setString(PrefKeys::userNum, "5");
        prefs().setString(PrefKeys::token, "tok-xyz");
        prefs().setString(PrefKeys::userUDID, "u5");
        prefs().setBool(PrefKeys::enableAlerts, true);
        auto *selector = open<AccountSelector>();
        QTRY_COMPARE(pageTitle(selector), QStringLiteral("No Account Found!"));
        QTest::mouseClick(selector->findChild<QPushButton *>("logoutButton"), Qt::LeftButton);
        // Logging out keeps the selector on screen with its no-account page.
        QCOMPARE(current(), selector);
        QCOMPARE(pageTitle(selector), QStringLiteral("No Account Found!"));
        // The clearing is not waited for: the preferences go once the boxes are emptied.
        for (const QString &key : {PrefKeys::login, PrefKeys::userNum, PrefKeys::token, PrefKeys::userUDID, PrefKeys::enableAlerts})
            QTRY_VERIFY2(!Preferences(prefs().filePath()).contains(key), qPrintable(key));

        QTest::mouseClick(selector->findChild<QToolButton *>("refreshButton"), Qt::LeftButton);
        QTRY_COMPARE(standin.requests("getAccounts.php").size(), 2);
        // After logout a refresh sends NULL for user number, token and udid, and the page stays No
        // Account Found.
        QCOMPARE(standin.requests("getAccounts.php").last(), (Fields{{"userNum", "NULL"}, {"token", "NULL"}, {"udid", "NULL"}}));
        QTRY_COMPARE(pageTitle(selector), QStringLiteral("No Account Found!"));
    }
};

QTEST_MAIN(TestSignIn)
#include "tst_SignIn.moc"
