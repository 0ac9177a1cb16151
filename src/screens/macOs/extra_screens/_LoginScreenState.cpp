/*
 * Builds the e-mail sign-in page as a scrolling, centred column and sends the login request.
 * applySizes scales the logo, the gaps and the fonts from the window size, and it runs again on
 * every resize. logIn validates the field, shows the spinner and posts the e-mail. onReply then
 * either restores the page with a toast, or stores the accepted user and moves to the code step.
 */
#include "_LoginScreenState.h"

#include "ApiClient.h"
#include "AppServices.h"
#include "DeviceId.h"
#include "EmailRule.h"
#include "PrefKeys.h"
#include "Preferences.h"
#include "ProgressIndicator.h"
#include "ScreenPresence.h"
#include "SignInPage.h"
#include "Toast.h"
#include "ValidatedField.h"
#include "widgets/GlyphIcon.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using SignInPage::sized;

_LoginScreenState::_LoginScreenState(QWidget *screen) : QWidget(screen), m_screen(screen)
{
    setAutoFillBackground(true);
    setStyleSheet(QStringLiteral("_LoginScreenState { background: white; }"));

    QScrollArea *scroll = SignInPage::fillWithScroll(this);

    auto *column = new QWidget;
    column->setObjectName(QStringLiteral("loginColumn"));
    column->setStyleSheet(QStringLiteral("#loginColumn { background: white; }"));
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(24, 0, 24, 0);
    layout->setSpacing(0);
    scroll->setWidget(column);

    m_logo = new QLabel(column);
    m_logo->setAlignment(Qt::AlignCenter);
    m_logoGap = new QWidget(column);
    m_welcome = new QLabel(QStringLiteral("WELCOME TO DOVRELANT"), column);
    m_welcome->setAlignment(Qt::AlignCenter);
    m_prompt = new QLabel(QStringLiteral("Enter your E-Mail to login."), column);
    m_prompt->setAlignment(Qt::AlignCenter);
    m_progress = makeCentredProgress(column);
    m_progress->setObjectName(QStringLiteral("loginProgress"));
    m_progress->hide();

    m_field = new ValidatedField(QStringLiteral("Enter Your Email"), column);
    m_field->setFixedWidth(400);
    m_field->setValidator(&EmailRule::messageFor);
    m_field->edit()->addAction(GlyphIcon::icon(GlyphIcon::regular(0xF0E0), QColor(0x55, 0x55, 0x55)), // envelope
                               QLineEdit::LeadingPosition);
    // Pressing Return in the field logs in just as the button does.
    connect(m_field->edit(), &QLineEdit::returnPressed, this, &_LoginScreenState::logIn);

    m_buttonGap = new QWidget(column);
    m_logIn = new QPushButton(QStringLiteral("Log In"), column);
    m_logIn->setStyleSheet(QStringLiteral("QPushButton { background: #212121; color: white; padding: 10px 28px; border-radius: 6px; }"));
    connect(m_logIn, &QPushButton::clicked, this, &_LoginScreenState::logIn);

    layout->addStretch();
    layout->addWidget(m_logo);
    layout->addWidget(m_logoGap);
    layout->addWidget(m_welcome);
    layout->addSpacing(12);
    layout->addWidget(m_prompt);
    layout->addWidget(m_progress);
    layout->addSpacing(12);
    layout->addWidget(m_field, 0, Qt::AlignHCenter);
    layout->addWidget(m_buttonGap);
    layout->addWidget(m_logIn, 0, Qt::AlignHCenter);
    layout->addSpacing(10);
    layout->addStretch();
    applySizes();
}

void _LoginScreenState::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    applySizes();
}

void _LoginScreenState::applySizes()
{
    const QSize win = window()->size();
    // The logo height is a tenth of the window width, kept at least 1 so a very narrow window
    // never scales to zero.
    const int logoHeight = qMax(1, win.width() / 10);
    m_logo->setPixmap(QPixmap(QStringLiteral(":/assets/logos/DOVRELANT.png"))
                          .scaledToHeight(logoHeight, Qt::SmoothTransformation));
    // As an example, for a 1000 by 700 window the logo is 100 px high, the logo gap is 21 px, the
    // welcome font is 21 px, the prompt font is 14 px and the button gap is 56 px. In a window 200
    // px high the fonts hit the 8 px floor.
    m_logoGap->setFixedHeight(win.height() * 3 / 100);
    m_welcome->setFont(sized(win.height() * 3 / 100, true));
    m_prompt->setFont(sized(win.height() * 2 / 100));
    m_buttonGap->setFixedHeight(win.height() * 8 / 100);
}

void _LoginScreenState::setBusy(bool busy)
{
    m_busy = busy;
    m_progress->setVisible(busy);
}

void _LoginScreenState::logIn()
{
    // An invalid address sends nothing, and the spinner is cleared in case it was showing.
    if (!m_field->validate()) {
        setBusy(false);
        return;
    }
    m_email = m_field->text();
    // The device id is read now and captured, so the id stored on acceptance is the one read when
    // the request was sent.
    const QString deviceId = DeviceId::read();
    setBusy(true);
    ApiClient::post(QStringLiteral("login.php"), {{QStringLiteral("email"), m_email}}, this,
                    [this, deviceId](const ApiReply &reply) { onReply(deviceId, reply); }, ApiClient::Timeout::None);
}

void _LoginScreenState::onReply(const QString &deviceId, const ApiReply &reply)
{
    if (!ScreenPresence::isOnStack(m_screen) || !reply.arrived())
        return; // a transport failure is logged by the request layer; the spinner stays
    // A reply that arrived with another HTTP status hides the spinner and shows a server error
    // toast.
    if (!reply.isHttp200()) {
        setBusy(false);
        Toast::error(this, QStringLiteral("Server is not responding, Please try again later."));
        return;
    }
    const auto status = SignInPage::statusOf(reply, this, QStringLiteral("Please enter a valid email address"));
    // statusOf has already shown the refusal toast, so only the spinner is cleared here.
    if (status == SignInPage::Status::Refused)
        setBusy(false);
    if (status != SignInPage::Status::Accepted)
        return;
    Preferences &prefs = services().preferences();
    // The login state, user number, name and device id are saved before moving on. The code step
    // reads them from preferences.
    prefs.setInt(PrefKeys::login, PrefKeys::loginEmailAccepted);
    prefs.setString(PrefKeys::userNum, reply.text(QStringLiteral("userNum")));
    prefs.setString(PrefKeys::userName, reply.text(QStringLiteral("name")));
    prefs.setString(PrefKeys::userUDID, deviceId);
    SignInPage::open(SignInPage::Step::Code, this);
}
