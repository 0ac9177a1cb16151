// The shell's requests: the version check, the two sign-in steps, the account
// list, the reference download and the product refresh, the dashboard's
// orders and quick invoice, the pick-sheet batch and the chat sender.
#include "FaultRow.h"

#include "CustomerSelectorRun.h"

#include "AppServices.h"
#include "DebugLog.h"
#include "Navigator.h"
#include "PrefKeys.h"
#include "Preferences.h"
#include "ScreenLoader.h"
#include "SYNC/customSync.h"
#include "SYNC/downloadDataClass.h"
#include "ValidatedField.h"
#include "functions/BoxAccess.h"
#include "screens/macOs/dashboard/PickSheetBatch.h"
#include "screens/macOs/dashboard/_dashboardHomeState.h"
#include "screens/macOs/dashboard/dashboardHome.h"
#include "screens/macOs/extra_screens/AccountSelector.h"
#include "screens/macOs/extra_screens/LoginScreen.h"
#include "screens/macOs/extra_screens/VerifyOtp.h"
#include "screens/macOs/extra_screens/_AccountSelectorState.h"
#include "screens/macOs/extra_screens/_LoginScreenState.h"
#include "screens/macOs/extra_screens/_VerifyOtpState.h"
#include "screens/macOs/invoice_screens/AddInvoiceItems.h"
#include "screens/macOs/settings_panel/WindowsSettingsList.h"
#include "splash/Mysplash.h"
#include "splash/myjatt.h"
#include "updateAppScreen/UpdateAppScreen.h"
#include "widgets/CustomerSelectorDialog.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <memory>

namespace {

// Shell fault rows, built like the other rows. Each FAULT_ROW sets preferences or server data,
// starts a screen or request in act, and returns from check an empty string or the reason the
// result differs for that FaultKind. Both sign-in rows map kinds through signInOutcome. boxFill
// serves the two requests that fill the main box, and the dashboard list rows wrap
// FaultBench::listReload. The pick-sheet rows compare FaultBench::printed and the shown messages,
// and the chat row reads the debug log through loggedWith.
const QString demoEmail = QStringLiteral("demo@dovrelant.test");
// The exact toast both sign-in steps must show when the HTTP status is not 200.
const QString notResponding = QStringLiteral("Server is not responding, Please try again later.");
const QChar replaced(0xFFFD);

// The Parts of the sign-in steps tell three failures apart: an HTTP status
// other than 200 (a redirect's 3xx among them), a refusal, and no usable
// reply (nothing, not JSON, a `status` that is not a boolean).
enum class SignInOutcome { NotResponding, Refused, NoReply, Accepted };

// Both sign-in rows go by this map. For example, WrongType, NotJson and Timeout fall to default as
// NoReply, and InvalidUtf8 alone is Accepted.
SignInOutcome signInOutcome(FaultKind kind)
{
    switch (kind) {
    case FaultKind::Http500:
    case FaultKind::Redirect: return SignInOutcome::NotResponding;
    case FaultKind::StatusFalse: return SignInOutcome::Refused;
    case FaultKind::InvalidUtf8: return SignInOutcome::Accepted;
    default: return SignInOutcome::NoReply;
    }
}

// Returns the first recent debug-log line holding text, or an empty string, so callers test
// isEmpty for found or not.
QString loggedWith(const QString &text)
{
    for (const QString &line : DebugLog::recentLines())
        if (line.contains(text))
            return line;
    return {};
}

// The account's open orders on the server.
int openOrdersOnServer(FaultBench &b)
{
    // Same counting pattern as the purchase rows: accData of getOpenOrders.php with action 1, or 0
    // when accData is absent.
    return int(b.server.post("invoices/getOpenOrders.php", b.session() + StandinProcess::Fields{{"action", "1"}})
                   .value("accData")
                   .toArray()
                   .size());
}

// A box value, as JSON text, to compare before and after.
QByteArray boxText(const QString &key)
{
    const auto v = BoxAccess::get(QStringLiteral("DovrelantBox"), key);
    // The value is wrapped in a one-element array because QJsonDocument holds only an object or
    // array at top level. A missing key reads as "absent", so a key appearing or vanishing also
    // counts as a change.
    return v ? QJsonDocument(QJsonArray{*v}).toJson(QJsonDocument::Compact) : QByteArray("absent");
}

// The first `n` rows of the pick-sheet list as JSON text, for a short batch.
QString firstInvoices(FaultBench &b, int n)
{
    const QJsonArray all = b.server.post("invoices/printPicksheet.php", b.session()).value("invoices").toArray();
    // With fewer than n invoices on the server it returns an empty string, which both pick-sheet
    // rows take as a reason to skip.
    if (all.size() < n)
        return {};
    QJsonArray some;
    for (int i = 0; i < n; ++i)
        some.append(all.at(i));
    return QString::fromUtf8(QJsonDocument(some).toJson(QJsonDocument::Compact));
}

} // namespace

FAULT_ROW("shell/version check", "version", [](FaultBench &b) -> std::optional<FaultRun> {
    // Set before act builds the Mysplash, so the splash starts with this scale.
    myjatt::delayScale = 0.01;
    services().preferences().remove(PrefKeys::login); // routing then opens the e-mail sign-in
    Navigator *nav = &b.nav;
    return FaultRun{
        .act = [nav] { nav->replaceStack(new Mysplash); },
        .check =
            [nav](FaultKind kind) -> QString {
                // Each kind is judged only by which screen is on top once start-up settles.
                QWidget *top = nav->current();
                switch (kind) {
                case FaultKind::Http500:
                case FaultKind::Redirect:
                case FaultKind::InvalidUtf8:
                    // Any status but 200 goes on as a pass; so does "pass" with an odd byte.
                    return FaultBench::expect(qobject_cast<LoginScreen *>(top), "start-up did not go on to the sign-in");
                case FaultKind::StatusFalse:
                case FaultKind::WrongType: {
                    auto *update = qobject_cast<UpdateAppScreen *>(top);
                    if (!update)
                        return "a 200 reply without \"pass\" must end on the update screen";
                    // The refusal carries no version: "null"; the spoiled real reply its own.
                    const QString shown = kind == FaultKind::StatusFalse ? "null" : "1";
                    return FaultBench::expect(update->appversion() == shown,
                                              "the update screen names the version " + update->appversion());
                }
                default:
                    // No reply, or one that is not JSON: the splash stays on "Loading......".
                    return FaultBench::expect(qobject_cast<Mysplash *>(top), "the splash did not stay");
                }
            },
        .noTimeout = true,
    };
})

FAULT_ROW("shell/sign-in e-mail", "login.php", [](FaultBench &b) -> std::optional<FaultRun> {
    // The sign-in screen is shown first; act then writes the e-mail and clicks log in through its
    // state.
    auto *screen = b.show(new LoginScreen);
    if (!screen)
        return std::nullopt;
    _LoginScreenState *state = screen->state();
    Navigator *nav = &b.nav;
    const FaultBench *bench = &b;
    return FaultRun{
        .act =
            [state] {
                state->emailField()->edit()->setText(demoEmail);
                QTest::mouseClick(state->logInButton(), Qt::LeftButton);
            },
        .check =
            [nav, bench, screen](FaultKind kind) -> QString {
                const QStringList shown = bench->messages();
                // NotResponding and Refused both need the screen to stay with the indicator off
                // and differ only in the toast. NoReply instead needs the indicator still busy and
                // no toast at all.
                switch (signInOutcome(kind)) {
                case SignInOutcome::Accepted:
                    return FaultBench::expect(qobject_cast<VerifyOtp *>(nav->current()), "the code entry did not open");
                case SignInOutcome::NotResponding:
                    if (nav->current() != screen || screen->state()->isBusy())
                        return "the screen must stay with the progress indicator hidden";
                    return FaultBench::expect(shown == QStringList{notResponding}, "toasts: " + shown.join(" | "));
                case SignInOutcome::Refused:
                    if (nav->current() != screen || screen->state()->isBusy())
                        return "the screen must stay with the progress indicator hidden";
                    return FaultBench::expect(shown == QStringList{"Please enter a valid email address"},
                                              "toasts: " + shown.join(" | "));
                case SignInOutcome::NoReply:
                    if (nav->current() != screen || !screen->state()->isBusy())
                        return "without a reply the progress indicator stays on the sign-in screen";
                    return FaultBench::expect(shown.isEmpty(), "no message, yet: " + shown.join(" | "));
                }
                return {};
            },
        .utf8After = "\"name\":\"",
        .noTimeout = true,
    };
})

FAULT_ROW("shell/sign-in code", "VerifyOtp.php", [](FaultBench &b) -> std::optional<FaultRun> {
    // Set before the code screen is shown, as the splash row sets its own scale.
    _VerifyOtpState::delayScale = 0.02;
    // A real login.php call makes the server issue a code. Its userNum is stored in the
    // preferences and lastOtp reads the code, which act then enters.
    const QString userNum = b.server.post("login.php", {{"email", demoEmail}}).value("userNum").toString();
    const QString code = b.server.lastOtp(demoEmail);
    services().preferences().setString(PrefKeys::userNum, userNum);
    auto *screen = b.show(new VerifyOtp);
    // act presses one digit per character, so a code that is not four long skips the row.
    if (!screen || code.size() != 4)
        return std::nullopt;
    _VerifyOtpState *state = screen->state();
    Navigator *nav = &b.nav;
    const FaultBench *bench = &b;
    return FaultRun{
        .act =
            [state, code] {
                // digitValue turns each character into its digit; for example, '7' gives 7.
                for (QChar c : code)
                    state->pressDigit(c.digitValue());
            },
        .check =
            [nav, bench, screen, code](FaultKind kind) -> QString {
                QStringList shown = bench->messages();
                // Dropped so only the outcome's own message is compared. For example, a refusal
                // must leave exactly the invalid-code toast.
                shown.removeAll("Checking code......");
                const SignInOutcome outcome = signInOutcome(kind);
                if (outcome == SignInOutcome::Accepted)
                    return FaultBench::expect(qobject_cast<AccountSelector *>(nav->current()),
                                              "the account selector did not open");
                // Every failing outcome must keep the code entry on top, still holding the four
                // digits pressed.
                if (nav->current() != screen || screen->state()->code() != code)
                    return "the code entry must stay with the four digits";
                if (outcome == SignInOutcome::NotResponding)
                    return FaultBench::expect(shown == QStringList{notResponding}, "toasts: " + shown.join(" | "));
                if (outcome == SignInOutcome::Refused)
                    return FaultBench::expect(shown == QStringList{"Invalid OTP, Please try again."},
                                              "toasts: " + shown.join(" | "));
                return FaultBench::expect(shown.isEmpty(), "no message, yet: " + shown.join(" | "));
            },
        .noTimeout = true,
    };
})

FAULT_ROW("shell/accounts", "getAccounts.php", [](FaultBench &b) -> std::optional<FaultRun> {
    Preferences &prefs = services().preferences();
    // The session is stored before the selector is shown. The row needs exactly two accounts at
    // first, or it is skipped.
    prefs.setString(PrefKeys::userNum, b.ctx.userNum);
    prefs.setString(PrefKeys::token, b.ctx.token);
    prefs.setString(PrefKeys::userName, QStringLiteral("Demo"));
    auto *screen = b.show(new AccountSelector);
    if (!screen || screen->state()->accounts().size() != 2)
        return std::nullopt;
    _AccountSelectorState *state = screen->state();
    return FaultRun{
        .act = [state] { state->bookNums()->reload(); },
        .check =
            [state](FaultKind kind) -> QString {
                QString title;
                // The last visible pageTitle label wins; its text tells the loading, empty and
                // filled states apart.
                for (auto *l : state->findChildren<QLabel *>("pageTitle"))
                    if (l->isVisibleTo(state))
                        title = l->text();
                if (kind == FaultKind::InvalidUtf8) {
                    if (state->accounts().size() != 2)
                        return "an odd byte in one name must not lose the accounts";
                    return FaultBench::expect(state->accounts().first().value("Name").toString().startsWith(replaced),
                                              "the bad byte is not replaced in the name");
                }
                // A timeout leaves the request open, so the title must still read the loading
                // text.
                if (kind == FaultKind::Timeout)
                    return FaultBench::expect(title == "Loading accounts....", "title " + title);
                return FaultBench::expect(state->accounts().isEmpty() && title == "No Account Found!",
                                          "a failed list shows \"No Account Found!\", not " + title);
            },
        .utf8After = "\"Name\":\"",
        .noTimeout = true,
    };
})

namespace {
// A run of a request that fills the main box: it completes once, with true,
// whatever happened; a failure leaves `keys` as they were, and a reply with
// one odd byte is stored (the probe record in `probeKey` among it, the byte
// replaced).
FaultRun boxFill(std::function<void(const QObject *, ReferenceRequest::Done)> start, const QStringList &keys,
                 const QString &probeKey)
{
    // Each key's text is taken before act, for a one-by-one comparison when the request failed.
    QMap<QString, QByteArray> before;
    for (const QString &k : keys)
        before.insert(k, boxText(k));
    // A true adds 1 and a false adds 100, so only a single true ends at 1. For example, two trues
    // give 2 and one false gives 100, and both fail the first check.
    auto completed = std::make_shared<int>(0);
    // Parent handed to start. The act captures it, so it outlives the request.
    auto anchor = std::make_shared<QObject>();
    return FaultRun{
        .act = [start, completed, anchor] { start(anchor.get(), [completed](bool ok, SyncOutcome) { *completed += ok ? 1 : 100; }); },
        .check =
            [keys, before, completed, probeKey](FaultKind kind) -> QString {
                if (*completed != 1)
                    return "it must complete once, with true";
                // The odd-byte reply is the success case, proved by the probe record stored with
                // U+FFFD inside it.
                if (kind == FaultKind::InvalidUtf8)
                    return FaultBench::expect(boxText(probeKey).contains("Fault Probe")
                                                  && boxText(probeKey).contains(QString(replaced).toUtf8()),
                                              "a reply with one odd byte must be stored, the byte replaced");
                // Any other kind must leave every listed key exactly as snapshotted.
                for (const QString &k : keys)
                    if (boxText(k) != before.value(k))
                        return "a failed request changed \"" + k + "\" of the main box";
                return {};
            },
        .done = [completed] { return *completed > 0; },
        .bigReply = true,
    };
}
} // namespace

FAULT_ROW("shell/reference download", "downloadAllData.php", [](FaultBench &b) -> std::optional<FaultRun> {
    // A category only a download that worked would bring.
    b.server.upsert("categories", {{"accNum", 1001}, {"categoryName", "Fault Probe"}, {"status", "1"}});
    // Copied so the start lambda carries its own context when act runs later.
    const AccountContext ctx = b.ctx;
    FaultRun run = boxFill(
        [ctx](const QObject *anchor, ReferenceRequest::Done done) {
            downloadDataClass().downloadDataFromServer(ctx.accNum, ctx.userNum, ctx.token, anchor, std::move(done));
        },
        {"catList", "items", "varieties", "customers", "vendorList", "TaxRegions", "TaxRegionsData", "salesCount",
         "PendingPayCount"},
        "catList");
    // Puts the odd byte into a category name, so the Fault Probe record in catList carries it.
    run.utf8After = "\"categoryName\":\"";
    return run;
})

FAULT_ROW("shell/product refresh", "customSync/syncvaraties.php", [](FaultBench &b) -> std::optional<FaultRun> {
    // A probe product that only a working refresh would store under varieties.
    b.server.upsert("products", {{"accNum", 1001}, {"itemNum_SID", "1"}, {"variety", "Fault Probe"}, {"caseqty", "12"}});
    const AccountContext ctx = b.ctx;
    FaultRun run = boxFill(
        [ctx](const QObject *anchor, ReferenceRequest::Done done) {
            customSync().SyncVaratiesServer(ctx.accNum, ctx.userNum, ctx.token, anchor, std::move(done));
        },
        {"varieties"}, "varieties");
    run.utf8After = "\"variety\":\"";
    return run;
})

FAULT_ROW("shell/dashboard open orders", "invoices/getOpenOrders.php", [](FaultBench &b) -> std::optional<FaultRun> {
    auto *home = b.show(new dashboardHome(b.ctx));
    if (!home)
        return std::nullopt;
    _dashboardHomeState *state = home->state();
    // The list size and count text are read before newOpenInvoice adds an order on the server.
    // openOrdersOnServer then gives the size a working reload must reach.
    const int before = int(state->openOrders.size());
    const QString count = state->openOrderCount;
    b.newOpenInvoice();
    FaultRun run = FaultBench::listReload([home] { home->refresh(); }, [state] { return int(state->openOrders.size()); },
                                          before, openOrdersOnServer(b));
    // The count goes with the list: a failure keeps it too.
    run.check = [list = run.check, state, count](FaultKind kind) -> QString {
        // Checked ahead of the list check so a changed count is reported first. Only the odd-byte
        // run may change the count.
        if (kind != FaultKind::InvalidUtf8 && state->openOrderCount != count)
            return "a failed request must leave the open-order count as it was";
        return list(kind);
    };
    run.utf8After = "\"custname\":\"";
    run.bigReply = true;
    return run;
})

FAULT_ROW("shell/dashboard purchase orders", "purchases/getPurchases.php", [](FaultBench &b) -> std::optional<FaultRun> {
    auto *home = b.show(new dashboardHome(b.ctx));
    if (!home)
        return std::nullopt;
    _dashboardHomeState *state = home->state();
    const int before = int(state->purchaseOrders.size());
    // One more purchase order on the server, so a working reload goes from before to before + 1,
    // such as 3 to 4.
    b.server.upsert("purchase_orders", {{"accNum", 1001}, {"poNum", "9001"}, {"vendorID", 1}, {"status", "2"}});
    FaultRun run = FaultBench::listReload([home] { home->refresh(); }, [state] { return int(state->purchaseOrders.size()); },
                                          before, before + 1);
    run.utf8After = "\"producer\":\"";
    run.bigReply = true;
    return run;
})

FAULT_ROW("shell/quick invoice", "invoices/createInvoice.php", [](FaultBench &b) -> std::optional<FaultRun> {
    auto *home = b.show(new dashboardHome(b.ctx));
    if (!home)
        return std::nullopt;
    // The shared customer-selector run drives the rest, opened through the dashboard's own
    // selector.
    return newInvoiceFromSelector(b, home, [home] { return home->showCustomerSelector(); });
})

// The batch says why a list failed instead of reporting no invoices, and
// prints a failed invoice's sheet with a notice instead of an empty table
// (the batch's own rules, kept by its tests).
FAULT_ROW("shell/pick-sheet list", "invoices/printPicksheet.php", [](FaultBench &b) -> std::optional<FaultRun> {
    // replyEdit makes these two invoices the list reply, so a working batch reports 2 pick-sheets.
    const QString twoInvoices = firstInvoices(b, 2);
    auto *screen = b.show(new QLabel("dashboard"));
    if (!screen || twoInvoices.isEmpty())
        return std::nullopt;
    // A working batch adds one PDF to this count; a failed list adds none.
    const int printed = FaultBench::printed().size();
    const FaultBench *bench = &b;
    const AccountContext ctx = b.ctx;
    return FaultRun{
        .act = [ctx, screen] { PickSheetBatch::start(ctx, screen); },
        .check =
            [bench, printed](FaultKind kind) -> QString {
                const QStringList shown = bench->messages();
                if (kind == FaultKind::InvalidUtf8)
                    return FaultBench::expect(FaultBench::printed().size() == printed + 1
                                                  && shown == QStringList{"Generated 2 pick-sheets in one PDF."},
                                              "the batch did not print: " + shown.join(" | "));
                // Any failure must print nothing and show one message starting with the error
                // prefix.
                return FaultBench::expect(FaultBench::printed().size() == printed && shown.size() == 1
                                              && shown.first().startsWith("Error generating picksheets: "),
                                          "a failed list says so and prints nothing: " + shown.join(" | "));
            },
        .done = [] { return !PickSheetBatch::isRunning(); },
        .faults = {{FaultKind::WrongType, {{"setKey", "invoices"}, {"value", "\"none\""}}}},
        .utf8After = "\"custname\":\"",
        .bigReply = true,
        .replyEdit = {{"setKey", "invoices"}, {"value", twoInvoices}},
    };
})

FAULT_ROW("shell/pick-sheet lines", "invoices/printPicksheetInvItems.php", [](FaultBench &b) -> std::optional<FaultRun> {
    const QString twoInvoices = firstInvoices(b, 2);
    auto *screen = b.show(new QLabel("dashboard"));
    // Here setFault makes the list request return the two invoices, so the lines request is the
    // one under test. If setFault fails, the row is skipped.
    if (!screen || twoInvoices.isEmpty()
        || !b.server.setFault("invoices/printPicksheet.php", {{"setKey", "invoices"}, {"value", twoInvoices}}))
        return std::nullopt;
    const int printed = FaultBench::printed().size();
    const FaultBench *bench = &b;
    const AccountContext ctx = b.ctx;
    return FaultRun{
        .act = [ctx, screen] { PickSheetBatch::start(ctx, screen); },
        .check =
            [bench, printed](FaultKind kind) -> QString {
                const QStringList shown = bench->messages();
                // A failure in one invoice's lines still prints the PDF. The message then adds
                // that the lines of 1 could not be read.
                const QString bar = kind == FaultKind::InvalidUtf8
                                        ? "Generated 2 pick-sheets in one PDF."
                                        : "Generated 2 pick-sheets in one PDF. The lines of 1 could not be read.";
                return FaultBench::expect(FaultBench::printed().size() == printed + 1 && shown == QStringList{bar},
                                          "the batch must go on and print: " + shown.join(" | "));
            },
        .done = [] { return !PickSheetBatch::isRunning(); },
        .utf8After = "\"product\":\"",
        .posts = 0, // one per invoice
        // Only the first invoice's lines fail: the second shows the batch goes on.
        .onlyOnce = true,
    };
})

FAULT_ROW("shell/chat test alert", "chat", [](FaultBench &b) -> std::optional<FaultRun> {
    services().preferences().setString(PrefKeys::chatId, QStringLiteral("-1001234567890"));
    auto *tab = b.show(new WindowsSettingsList);
    if (!tab)
        return std::nullopt;
    // Found by its text on the shown tab; without it there is nothing for act to click.
    QPushButton *test = FaultBench::buttonWithText(tab, "Test Alert");
    if (!test)
        return std::nullopt;
    Navigator *nav = &b.nav;
    return FaultRun{
        .act = [test] { QTest::mouseClick(test, Qt::LeftButton); },
        .check =
            [nav, tab](FaultKind kind) -> QString {
                // Under every kind the test alert must leave the settings tab on top.
                if (nav->current() != tab)
                    return "the settings must stay as they were";
                const QString token = services().settings().chatBotToken;
                // Fails on any recent debug-log line that holds the configured bot token.
                for (const QString &line : DebugLog::recentLines())
                    if (line.contains(token))
                        return "the bot token reached the debug log";
                // The two log lines tell the sender's outcome apart. A pass needs exactly one of
                // them, or neither when there was no reply.
                const bool sent = !loggedWith("OTP sent successfully").isEmpty();
                const bool refused = !loggedWith("Failed to send OTP: ").isEmpty();
                switch (kind) {
                case FaultKind::Http500:
                case FaultKind::Redirect:
                    return FaultBench::expect(refused && !sent, "a status other than 200 is logged as a failed send");
                case FaultKind::StatusFalse:
                case FaultKind::NotJson:
                case FaultKind::WrongType:
                case FaultKind::InvalidUtf8:
                    // The sender looks at the HTTP status only.
                    return FaultBench::expect(sent && !refused, "an HTTP 200 is logged as sent");
                default:
                    return FaultBench::expect(!sent && !refused, "no reply is neither sent nor refused");
                }
            },
        .noTimeout = true,
    };
})
