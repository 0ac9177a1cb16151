/*
 * Lays out the splash column and, on first show, posts the app version to the version server. A
 * pass, or a non-200 reply, leads to a delayed routing step that picks the first screen from the
 * stored login state. Any other JSON reply replaces the stack with the update screen. Every
 * callback first checks that the splash screen is still on the navigator's stack, so a splash that
 * is already gone routes nowhere. Resizing recomputes all sizes from the window size.
 */
#include "myjatt.h"

#include "ApiClient.h"
#include "AppServices.h"
#include "DebugLog.h"
#include "LottieView.h"
#include "Navigator.h"
#include "PrefKeys.h"
#include "Preferences.h"
#include "screens/macOs/extra_screens/AccountSelector.h"
#include "screens/macOs/extra_screens/LoginScreen.h"
#include "screens/macOs/extra_screens/ScreenPresence.h"
#include "screens/macOs/extra_screens/SignInPage.h"
#include "screens/macOs/extra_screens/VerifyOtp.h"
#include "updateAppScreen/UpdateAppScreen.h"

#include <QLabel>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// Sizes for one width class: the title's pixel size, the two gaps and the animation as percentages
// of the window height, and a log line or null.
struct SizeClass
{
    int titlePx;
    int gapPercent;
    int animationPercent;
    const char *logLine;
};

// By window width: below 600, below 1200, and wider.
SizeClass sizeClassFor(int width, int &index)
{
    if (width < 600) {
        index = 0;
        return {14, 3, 50, nullptr};
    }
    // A width of 800 lands here: index 1, title 16 px, gaps 2 %, animation 40 %.
    if (width < 1200) {
        index = 1;
        return {16, 2, 40, "I AM ON TABLET"};
    }
    index = 2;
    return {20, 1, 60, "I AM ON PC"};
}

QLabel *centred(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    return label;
}
} // namespace

myjatt::myjatt(QWidget *screen) : QWidget(screen), m_screen(screen)
{
    QScrollArea *scroll = SignInPage::fillWithScroll(this);

    auto *column = new QWidget;
    auto *layout = new QVBoxLayout(column);
    layout->setSpacing(0);
    scroll->setWidget(column);

    m_topGap = new QWidget(column);
    m_logo = centred(QString(), column);
    m_title = centred(QStringLiteral("Wine Storage and Delivery"), column);
    m_title->setObjectName(QStringLiteral("splashTitle"));
    m_middleGap = new QWidget(column);
    m_animation = new LottieView(QStringLiteral(":/assets/logos/inventory-check.json"), column);
    auto *loading = centred(QStringLiteral("Loading......"), column);
    loading->setObjectName(QStringLiteral("splashLoading"));
    QFont f = loading->font();
    f.setPixelSize(20);
    loading->setFont(f);

    layout->addWidget(m_topGap);
    layout->addWidget(m_logo);
    layout->addWidget(m_title);
    layout->addWidget(m_middleGap);
    layout->addWidget(m_animation);
    layout->addWidget(loading);
    layout->addStretch();
    applySizes();
}

void myjatt::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The flag keeps a second show, after hiding, from posting the check again.
    if (!m_checked) {
        m_checked = true;
        checkVersion();
    }
}

void myjatt::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    applySizes();
}

void myjatt::applySizes()
{
    const QSize win = window()->size();
    int index = 0;
    const SizeClass sizes = sizeClassFor(win.width(), index);
    // The log line is written only when the class changes, not on every resize; the narrow class
    // has none.
    if (index != m_sizeClass) {
        m_sizeClass = index;
        if (sizes.logLine)
            DebugLog::write(QString::fromLatin1(sizes.logLine));
    }
    // The logo is reloaded and scaled to a fifth of the window height each time. A 1000×800 window
    // gives a 160 px logo, gaps of 16 px and a 320 px animation.
    m_logo->setPixmap(QPixmap(QStringLiteral(":/assets/logos/DOVRELANT.png"))
                          .scaledToHeight(qMax(1, win.height() / 5), Qt::SmoothTransformation));
    QFont f = m_title->font();
    f.setPixelSize(sizes.titlePx);
    m_title->setFont(f);
    m_topGap->setFixedHeight(win.height() * sizes.gapPercent / 100);
    m_middleGap->setFixedHeight(win.height() * sizes.gapPercent / 100);
    m_animation->setFixedHeight(qMax(1, win.height() * sizes.animationPercent / 100));
}

void myjatt::checkVersion()
{
    const AppSettings &settings = services().settings();
    const FormFields fields{{QStringLiteral("passkey"), settings.versionPasskey},
                            {QStringLiteral("appversion"), settings.appVersion}};
    ApiClient::postTo(
        settings.versionEndpoint, QStringLiteral("API/dovrelant.php"), fields, this,
        [this](const ApiReply &reply) {
            if (!reply.arrived() || !ScreenPresence::isOnStack(m_screen))
                return; // the request layer has logged it; the splash stays
            // A non-200 status still routes on as if the check had passed.
            if (!reply.isHttp200()) {
                abc();
                return;
            }
            DebugLog::write(reply.http.text());
            // A 200 reply that is not JSON is logged and leaves the splash as it is.
            if (!reply.isJson) {
                DebugLog::error(reply.describeFailure());
                return;
            }
            if (reply.textIs(QStringLiteral("status"), QStringLiteral("pass"))) {
                abc();
                return;
            }
            // Any other JSON reply ends start-up on the update screen, showing the server's
            // appversion.
            Navigator::of(this)->replaceStack(new UpdateAppScreen(reply.text(QStringLiteral("appversion"))));
        },
        ApiClient::Timeout::None);
}

void myjatt::abc()
{
    // The login value is read once, before the wait, and compared after it.
    const auto login = services().preferences().getInt(PrefKeys::login);
    // With the default scale the wait is 3000 ms; a scale of 0.01 gives 30 ms.
    QTimer::singleShot(int(routingDelayMs * delayScale), this, [this, login] {
        if (!ScreenPresence::isOnStack(m_screen))
            return;
        QWidget *next = nullptr;
        if (login == PrefKeys::loginCodeVerified)
            next = new AccountSelector;
        else if (login == PrefKeys::loginEmailAccepted)
            next = new VerifyOtp;
        else
            next = new LoginScreen;
        Navigator::of(this)->replaceStack(next);
    });
}
