/*
 * Loads the signed-in user's accounts and shows either a list of them or a no-account page. A
 * ScreenLoader drives the flow: its load step calls getBooksData, and its build step calls
 * buildContent once the data is in. The loading page is shown meanwhile. The refresh button in the
 * title bar calls reload, which runs the same steps again. A tapped account is turned into an
 * AccountContext, and the stack is replaced by that account's dashboard. The user number, name and
 * token read during loading are kept for that context.
 */
#include "_AccountSelectorState.h"

#include "AccountList.h"
#include "AccountContext.h"
#include "ApiClient.h"
#include "AppServices.h"
#include "DebugLog.h"
#include "JsonText.h"
#include "Navigator.h"
#include "PrefKeys.h"
#include "Preferences.h"
#include "ProgressIndicator.h"
#include "ScreenLoader.h"
#include "ScreenPresence.h"
#include "functions/clearStorge.h"
#include "screens/macOs/dashboard/dashboardHome.h"
#include "widgets/GlyphIcon.h"

#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Account number and name must be texts; a number is taken as its text,
// anything else (missing, null, a list) cannot open an account.
bool usableText(const QJsonValue &v)
{
    // QJsonValue keeps every JSON number as a double, so isDouble covers integer account numbers
    // too.
    return v.isString() || v.isDouble();
}
} // namespace

// The loader's load step drops getBooksData's boolean and only signals done, so the build step
// runs after every load.
_AccountSelectorState::_AccountSelectorState(QWidget *screen)
    : QWidget(screen), m_screen(screen),
      m_bookNums(new ScreenLoader([this](ScreenLoader::Done done) { getBooksData([done](bool) { done(); }); },
                                  [this] { return buildContent(); }, this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_bookNums);
    m_bookNums->setProgressWidget(loadingPage());
}

// Clearing first means a reload replaces the list rather than appending the same rows again.
void _AccountSelectorState::getBooksData(std::function<void(bool)> done)
{
    m_accounts.clear();
    const Preferences &prefs = services().preferences();
    const QString none = QStringLiteral("NULL");
    // A missing preference is sent as the text "NULL", not left out of the form.
    const QString udid = prefs.stringOr(PrefKeys::userUDID, none);
    m_userNum = prefs.stringOr(PrefKeys::userNum, none);
    m_token = prefs.stringOr(PrefKeys::token, none);
    m_userName = prefs.stringOr(PrefKeys::userName, none);
    // The token is handed to DebugLog::addSecret before the reply text is written to the log
    // below.
    DebugLog::addSecret(m_token);

    const FormFields fields{{QStringLiteral("userNum"), m_userNum},
                            {QStringLiteral("token"), m_token},
                            {QStringLiteral("udid"), udid}};
    ApiClient::post(
        QStringLiteral("getAccounts.php"), fields, this,
        [this, done](const ApiReply &reply) {
            if (reply.arrived())
                DebugLog::write(reply.http.text());
            if (reply.succeeded()) {
                const QJsonArray list = reply.json.value(QStringLiteral("accData")).toArray();
                // Rows that are not objects are skipped, so one malformed entry does not drop the
                // rest.
                for (const QJsonValue &row : list)
                    if (row.isObject())
                        m_accounts.append(row.toObject());
            } else if (reply.arrived()) {
                DebugLog::error(reply.describeFailure());
            }
            // done runs on success, refusal and transport failure alike. After a failure the list
            // stays empty, so buildContent shows the no-account page with its refresh button.
            done(true);
        },
        ApiClient::Timeout::None);
}

QWidget *_AccountSelectorState::titleBar(const QString &title, bool withRefresh, QWidget *parent)
{
    auto *bar = new QWidget(parent);
    bar->setObjectName(QStringLiteral("titleBar"));
    // WA_StyledBackground is needed for a plain QWidget to paint the style sheet background of
    // #titleBar.
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(QStringLiteral("#titleBar { background: #ede7f6; }"));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(16, 10, 16, 10);
    auto *label = new QLabel(title, bar);
    label->setObjectName(QStringLiteral("pageTitle"));
    QFont f = label->font();
    f.setPixelSize(20);
    label->setFont(f);
    row->addWidget(label, 1);
    if (withRefresh) {
        auto *refresh = new QToolButton(bar);
        refresh->setObjectName(QStringLiteral("refreshButton"));
        refresh->setIcon(GlyphIcon::icon(0xF021, QColor(0x42, 0x42, 0x42))); // arrows-rotate
        refresh->setAutoRaise(true);
        refresh->setToolTip(QStringLiteral("Refresh"));
        // Refresh reruns the whole load and build sequence through the loader, which replaces the
        // current page.
        connect(refresh, &QToolButton::clicked, this, [this] { m_bookNums->reload(); });
        row->addWidget(refresh);
    }
    return bar;
}

QWidget *_AccountSelectorState::loadingPage()
{
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    // The loading page has no refresh button, so a reload cannot be started while one is already
    // running.
    column->addWidget(titleBar(QStringLiteral("Loading accounts...."), false, page));
    column->addWidget(makeCentredProgress(page), 1);
    return page;
}

QWidget *_AccountSelectorState::buildContent()
{
    // An empty list after loading, whether the server had no accounts or the request failed,
    // selects the no-account page.
    return m_accounts.isEmpty() ? noAccountPage() : accountListPage();
}

QWidget *_AccountSelectorState::noAccountPage()
{
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(titleBar(QStringLiteral("No Account Found!"), true, page));
    column->addStretch();
    auto *text = new QLabel(QStringLiteral("No Linked Account!. Please Ask your admin to link your email to the account!"), page);
    text->setObjectName(QStringLiteral("noAccountText"));
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    column->addWidget(text);
    column->addSpacing(20);
    auto *logout = new QPushButton(QStringLiteral("Logout"), page);
    logout->setObjectName(QStringLiteral("logoutButton"));
    connect(logout, &QPushButton::clicked, this, &_AccountSelectorState::logout);
    column->addWidget(logout, 0, Qt::AlignHCenter);
    column->addStretch();
    return page;
}

QWidget *_AccountSelectorState::accountListPage()
{
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(titleBar(QStringLiteral("Select Account"), true, page));
    auto *list = new AccountList(page);
    list->setObjectName(QStringLiteral("accountList"));
    list->setAccounts(m_accounts);
    connect(list, &AccountList::accountTapped, this, &_AccountSelectorState::openAccount);
    column->addWidget(list, 1);
    return page;
}

void _AccountSelectorState::openAccount(const QJsonObject &record)
{
    // The check stops a tap from acting after this screen has already been replaced, while it
    // waits for its deferred delete.
    if (!ScreenPresence::isOnStack(m_screen))
        return;
    const QJsonValue accNum = record.value(QStringLiteral("accNum"));
    const QJsonValue name = record.value(QStringLiteral("Name"));
    // Both values must be a string or a number. A row failing either check is logged and ignored,
    // with no toast.
    if (!usableText(accNum) || !usableText(name)) {
        DebugLog::error(QStringLiteral("getAccounts.php: account row without a usable accNum or Name"));
        return;
    }
    AccountContext context;
    // Account number and name come from the checked values. The level is read from the record
    // without a check.
    context.accNum = JsonText::of(accNum);
    context.accName = JsonText::of(name);
    context.userName = m_userName;
    context.userNum = m_userNum;
    context.token = m_token;
    context.accountLevel = JsonText::of(record, QStringLiteral("accountLevel"));
    Navigator::of(this)->replaceStack(new dashboardHome(context));
}

void _AccountSelectorState::logout()
{
    clearStorge::dataClearWithPrefs();
}
