/*
 * Runs Qt Test cases against the settings screen's alert tab and the reports page, each wired
 * through TestServices to a local HTTP server or a standin process. SettingsScreen builds the
 * screen for a fixed account context and waits for the alert tab's checkbox, chat-id field and
 * test button to appear. Tests then drive those widgets and check the outcome in Preferences, in
 * DebugLog's recent lines and in the requests the server recorded. init clears the recent log
 * lines before each test so that log counts see only that test, and cleanup resets any URL-opener
 * handler a test installed.
 */
#include "AppServices.h"
#include "DebugLog.h"
#include "PrefKeys.h"
#include "Preferences.h"
#include "StandinProcess.h"
#include "TestServices.h"
#include "TinyHttpServer.h"
#include "UrlOpener.h"
#include "functions/teleBot.h"
#include "screens/macOs/report_screens/ReportsHomePage.h"
#include "screens/macOs/settings_panel/WindowsSettingsHome.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTcpServer>
#include <QTest>
#include <QToolButton>

namespace {
// Fixed account context handed to both screens built in this file.
const AccountContext admin{"A1", "Vinkjeller", "Ada", "U7", "sign-in-token-xyz", "1"};

// Splits a form-encoded body on '&' and decodes each side of the first '='. Turning '+' into a
// space before percent-decoding makes "a+b%2B" come out as "a b+". A repeated key keeps its last
// value in the map but appears once per occurrence in order, so tests can check both field values
// and field sequence.
QMap<QString, QString> formOf(const QByteArray &body, QStringList *order = nullptr)
{
    QMap<QString, QString> out;
    for (const QByteArray &pair : body.split('&')) {
        const int eq = pair.indexOf('=');
        auto decode = [](QByteArray part) {
            part.replace('+', ' ');
            return QString::fromUtf8(QByteArray::fromPercentEncoding(part));
        };
        out.insert(decode(pair.left(eq)), decode(pair.mid(eq + 1)));
        if (order)
            order->append(decode(pair.left(eq)));
    }
    return out;
}

// Counts only whole-line matches, not lines that merely contain the text.
int countOf(const QStringList &lines, const QString &text)
{
    return int(std::count(lines.begin(), lines.end(), text));
}

// The alert tab of a shown settings screen, once its load has finished.
struct SettingsScreen
{
    WindowsSettingsHome screen{admin};
    // These three pointers stay null until findAlertTab succeeds, and they are refilled on every
    // poll.
    QCheckBox *check = nullptr;
    QLineEdit *field = nullptr;
    QPushButton *test = nullptr;

    // Polls for up to 3000 ms and looks the children up again on each poll, because the tab's
    // widgets exist only once its load has finished. Requiring the field to be visible means the
    // screen must already be shown. On timeout it returns false, and some of the pointers may
    // still be null.
    bool findAlertTab()
    {
        return QTest::qWaitFor([&] {
            check = screen.findChild<QCheckBox *>(QStringLiteral("enableAlerts"));
            field = screen.findChild<QLineEdit *>(QStringLiteral("chatId"));
            test = screen.findChild<QPushButton *>(QStringLiteral("testAlert"));
            return check && field && test && field->isVisible();
        }, 3000);
    }
};
} // namespace

class TestWindowsSettingsHome : public QObject
{
    Q_OBJECT

private slots:
    // Without this, earlier tests' lines would inflate counts such as the three SAVED lines
    // checked below.
    void init() { DebugLog::clearRecent(); }
    // The reports test installs a handler that captures its local variables, so it must not
    // outlive that test.
    void cleanup() { UrlOpener::setHandler({}); }

    // Checks the three tab labels and their icons and the placeholder label in tabs 1 and 2. The
    // placeholders are waited for because they may appear only after the switch. Finally the
    // top-level horizontal layout must give its first two items stretch 1 and 12.
    void tabsAndRailShare1To12()
    {
        TinyHttpServer server;
        TestServices env(server.root());
        SettingsScreen s;
        s.screen.resize(1300, 700);
        s.screen.show();
        QVERIFY(s.findAlertTab());
        QTabWidget *tabs = s.screen.tabs();
        QCOMPARE(tabs->count(), 3);
        QCOMPARE(tabs->tabText(0), QStringLiteral("Alert Settings"));
        QCOMPARE(tabs->tabText(1), QStringLiteral("Advance Settings"));
        QCOMPARE(tabs->tabText(2), QStringLiteral("Printer Settings"));
        for (int i = 0; i < 3; ++i)
            QVERIFY(!tabs->tabIcon(i).isNull());
        tabs->setCurrentIndex(1);
        QVERIFY(QTest::qWaitFor([&] {
            auto *l = tabs->widget(1)->findChild<QLabel *>();
            return l && l->text() == QStringLiteral("Integration Settings will be here");
        }));
        tabs->setCurrentIndex(2);
        QVERIFY(QTest::qWaitFor([&] {
            auto *l = tabs->widget(2)->findChild<QLabel *>();
            return l && l->text() == QStringLiteral("Coming soon in next few updates");
        }));
        auto *row = qobject_cast<QHBoxLayout *>(s.screen.layout());
        QVERIFY(row);
        QCOMPARE(row->stretch(0), 1);
        QCOMPARE(row->stretch(1), 12);
    }

    void switchAndChatIdAreSavedOnEveryChange()
    {
        TinyHttpServer server;
        TestServices env(server.root());
        Preferences &prefs = services().preferences();
        SettingsScreen s;
        s.screen.show();
        QVERIFY(s.findAlertTab());
        QVERIFY(!s.check->isChecked());
        // With nothing stored, the field shows the literal text NULL rather than an empty field.
        QCOMPARE(s.field->text(), QStringLiteral("NULL"));
        QVERIFY(!prefs.contains(PrefKeys::chatId)); // showing is not saving

        // Each click writes the switch at once: true after the first click, false after the
        // second.
        s.check->click();
        QCOMPARE(prefs.getBool(PrefKeys::enableAlerts), std::optional<bool>(true));
        s.check->click();
        QCOMPARE(prefs.getBool(PrefKeys::enableAlerts), std::optional<bool>(false));

        // Clearing first removes the shown NULL text so the typed characters form "123" on their
        // own.
        s.field->clear();
        s.field->setFocus();
        QStringList saved;
        // Qt calls slots in connection order, so this one, connected last, reads the stored value
        // after any earlier handler on the same signal. "?" would mark a keystroke that found
        // nothing stored.
        QObject::connect(s.field, &QLineEdit::textEdited, [&] {
            saved.append(prefs.stringOr(PrefKeys::chatId, QStringLiteral("?")));
        });
        QTest::keyClicks(s.field, QStringLiteral("123"));
        QCOMPARE(prefs.getString(PrefKeys::chatId), std::optional<QString>(QStringLiteral("123")));
        QCOMPARE(countOf(DebugLog::recentLines(), QStringLiteral("SAVED")), 3);
        // Typing "123" stores "1", then "12", then "123", one write per key rather than one write
        // at the end.
        QCOMPARE(saved, (QStringList{"1", "12", "123"})); // written by each key stroke

        // Shown again, the tab reads what was saved.
        s.screen.tabs()->setCurrentIndex(1);
        // Switching away and back must bring up a different chat-id field, so the wait requires f
        // != s.field with the saved text, for up to 10 s.
        s.screen.tabs()->setCurrentIndex(0);
        s.check = nullptr;
        QVERIFY(QTest::qWaitFor([&] {
            auto *f = s.screen.findChild<QLineEdit *>(QStringLiteral("chatId"));
            return f && f != s.field && f->text() == QStringLiteral("123");
        }, 10000));
    }

    // Row one leaves both preferences unset apart from the switch, and the request must carry
    // NULL. Row two stores a chat id with the switch on, and that id must be sent.
    void testAlertGoesOutWhateverTheSwitch_data()
    {
        QTest::addColumn<bool>("alertsOn");
        QTest::addColumn<QString>("storedChatId"); // empty: never entered
        QTest::addColumn<QString>("sentChatId");
        QTest::newRow("off, never entered") << false << QString() << QStringLiteral("NULL");
        QTest::newRow("on, entered") << true << QStringLiteral("-1001234567890") << QStringLiteral("-1001234567890");
    }

    void testAlertGoesOutWhateverTheSwitch()
    {
        QFETCH(bool, alertsOn);
        QFETCH(QString, storedChatId);
        QFETCH(QString, sentChatId);
        TinyHttpServer server;
        TestServices env(server.root());
        services().preferences().setBool(PrefKeys::enableAlerts, alertsOn);
        // An empty storedChatId means the key is never written, not written as empty.
        if (!storedChatId.isEmpty())
            services().preferences().setString(PrefKeys::chatId, storedChatId);
        SettingsScreen s;
        s.screen.show();
        QVERIFY(s.findAlertTab());
        QCOMPARE(s.check->isChecked(), alertsOn);
        // The button sends whether the switch is on or off, as the first row checks with alerts
        // off.
        s.test->click();
        QVERIFY(QTest::qWaitFor([&] { return DebugLog::recentLines().contains("OTP sent successfully"); }, 5000));
        QCOMPARE(server.requests.size(), 1);
        const QString token = services().settings().chatBotToken;
        // The path embeds the configured bot token, so it must match /bot<token>/sendMessage
        // exactly.
        QCOMPARE(QString::fromUtf8(server.requests[0].path), QStringLiteral("/bot") + token + "/sendMessage");
        QStringList order;
        const auto form = formOf(server.requests[0].body, &order);
        // chat_id must come before text in the body.
        QCOMPARE(order, (QStringList{"chat_id", "text"}));
        QCOMPARE(form.value("chat_id"), sentChatId);
        QCOMPARE(form.value("text"), QStringLiteral("HI TEST MESSAGE"));
    }

    // Runs end to end against the standin process, which records the chat messages it receives.
    // Exactly one message must arrive with the stored id and the fixed test text.
    void testAlertReachesTheChat()
    {
        StandinProcess standin;
        QVERIFY(standin.start()); // the demo data knows the business's chat
        TestServices env(standin.hostRoot());
        services().preferences().setString(PrefKeys::chatId, QStringLiteral("-1001234567890"));
        SettingsScreen s;
        s.screen.show();
        QVERIFY(s.findAlertTab());
        s.test->click();
        QVERIFY(QTest::qWaitFor([&] { return DebugLog::recentLines().contains("OTP sent successfully"); }, 5000));
        const QJsonArray messages = standin.chatMessages();
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages[0].toObject().value("chat_id").toString(), QStringLiteral("-1001234567890"));
        QCOMPARE(messages[0].toObject().value("text").toString(), QStringLiteral("HI TEST MESSAGE"));
    }

    // Covers a 400 reply with an error body, a 200 reply, and a port where nothing listens.
    void botTokenNeverReachesTheLog_data()
    {
        QTest::addColumn<bool>("reachable");
        QTest::addColumn<int>("status");
        QTest::newRow("refused, body quotes the address") << true << 400;
        QTest::newRow("accepted") << true << 200;
        QTest::newRow("no server") << false << 0;
    }

    // No line the sender logs may contain the token or even "/bot", whatever the outcome.
    void botTokenNeverReachesTheLog()
    {
        QFETCH(bool, reachable);
        QFETCH(int, status);
        TinyHttpServer server;
        QString root = server.root();
        if (!reachable) {
            // The probe takes a free local port and is destroyed at the end of this block, so the
            // root then points at a port nothing listens on.
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
            root = QStringLiteral("http://127.0.0.1:%1/").arg(probe.serverPort());
        }
        TestServices env(root);
        const QString token = services().settings().chatBotToken;
        QVERIFY(!token.isEmpty());
        server.answer.status = status;
        server.answer.body = R"({"ok":false,"description":"Bad Request: chat not found"})";
        // Without the log's own redaction, so a leak by the sender would show.
        DebugLog::removeSecret(token);
        QStringList lines;
        DebugLog::setSink([&](const QString &l) { lines.append(l); });
        teleBot().sendOtpToTelegram(QStringLiteral("NULL"), QStringLiteral("hello"));
        // Waits for the first logged line, up to 5 s, since the send finishes asynchronously.
        const bool ended = QTest::qWaitFor([&] { return !lines.isEmpty(); }, 5000);
        // The sink and the secret are restored before any QVERIFY can return early. Otherwise a
        // failure would leave a sink capturing a dead local and redaction off for later tests.
        DebugLog::setSink({});
        DebugLog::addSecret(token);
        QVERIFY(ended);
        for (const QString &l : lines)
            QVERIFY2(!l.contains(token) && !l.contains(QStringLiteral("/bot")), qPrintable(l));
        // A refusal must be logged with the server's body verbatim after the fixed prefix.
        if (status == 400)
            QVERIFY(lines.contains(QStringLiteral("Failed to send OTP: ") + QString::fromUtf8(server.answer.body)));
        if (status == 200)
            QCOMPARE(lines, QStringList{"OTP sent successfully"});
    }

    // Checks the reports page's buttons and labels. Refresh opens nothing. View and help open the
    // reports index under the server root and the configured help URL, in that order. When the
    // opener reports failure, a "Could not launch" line is logged.
    void reportsLinksOpenTheirAddresses()
    {
        TinyHttpServer server;
        TestServices env(server.root());
        QList<QUrl> opened;
        // Returned to the page as the opener's result, so flipping it to false later simulates a
        // failed launch.
        bool canOpen = true;
        UrlOpener::setHandler([&](const QUrl &u) {
            opened.append(u);
            return canOpen;
        });
        ReportsHomePage page(admin);
        page.show();
        auto *view = page.findChild<QPushButton *>(QStringLiteral("viewReports"));
        auto *help = page.findChild<QPushButton *>(QStringLiteral("reportsHelp"));
        auto *refresh = page.findChild<QToolButton *>(QStringLiteral("refresh"));
        QVERIFY(view && help && refresh);
        QCOMPARE(view->text(), QStringLiteral("View Reports"));
        QCOMPARE(help->text(), QStringLiteral("Reports Help?"));
        // Each text must match some label exactly. Labels are searched in any order.
        for (const char *text : {"Reports", "For Detailed Reports, visit Reports Section", "Click Below to View Reports"}) {
            bool found = false;
            for (auto *l : page.findChildren<QLabel *>())
                found = found || l->text() == QString::fromUtf8(text);
            QVERIFY2(found, text);
        }
        refresh->click();
        QVERIFY(opened.isEmpty());
        view->click();
        help->click();
        QCOMPARE(opened, (QList<QUrl>{QUrl(server.root() + "reports/index.html"), QUrl(services().settings().reportsHelpUrl)}));

        canOpen = false;
        view->click();
        bool logged = false;
        for (const QString &l : DebugLog::recentLines())
            logged = logged || l.contains(QStringLiteral("Could not launch"));
        QVERIFY(logged);
    }
};

QTEST_MAIN(TestWindowsSettingsHome)
#include "tst_WindowsSettingsHome.moc"
