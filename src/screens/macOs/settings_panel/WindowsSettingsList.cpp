/*
 * Shows the Telegram alert settings. A ScreenLoader first runs load, which copies the stored
 * switch and chat id into m_alerts and m_chatId and reports done at once, then calls build to make
 * the widgets from those copies. Each change is written straight to the preferences, and a failed
 * write is logged and shown in the bottom bar. The test button sends to whatever chat id was last
 * typed.
 */
#include "WindowsSettingsList.h"

#include "AppServices.h"
#include "BottomBar.h"
#include "DebugLog.h"
#include "PrefKeys.h"
#include "Preferences.h"
#include "ScreenLoader.h"
#include "functions/teleBot.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {
QFrame *divider()
{
    auto *line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setStyleSheet(QStringLiteral("color: #d0d0d0;"));
    return line;
}
} // namespace

WindowsSettingsList::WindowsSettingsList(QWidget *parent)
    : QWidget(parent),
      m_loader(new ScreenLoader(
          [this](ScreenLoader::Done done) {
              load();
              done();
          },
          [this] { return build(); }, this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_loader);
}

void WindowsSettingsList::load()
{
    const Preferences &prefs = services().preferences();
    // An unset switch counts as off; the chat id is read with the text "NULL" as its fallback.
    m_alerts = prefs.getBool(PrefKeys::enableAlerts).value_or(false);
    m_chatId = prefs.stringOr(PrefKeys::chatId, QStringLiteral("NULL"));
}

QWidget *WindowsSettingsList::build()
{
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(12);

    auto *heading = new QLabel(QStringLiteral("Settings"));
    QFont headingFont = heading->font();
    headingFont.setPointSize(22);
    heading->setFont(headingFont);
    column->addWidget(heading);

    // setChecked runs before the connect below, so starting from the loaded value does not trigger
    // a save.
    auto *check = new QCheckBox(QStringLiteral("Enable Telegram Alerts"));
    check->setObjectName(QStringLiteral("enableAlerts"));
    QFont bold = check->font();
    bold.setBold(true);
    check->setFont(bold);
    check->setChecked(m_alerts);
    connect(check, &QCheckBox::toggled, this, &WindowsSettingsList::setAlerts);
    column->addWidget(check);
    auto *subtitle = new QLabel(QStringLiteral("Check this if you want to enable Telegram Alerts!"));
    subtitle->setContentsMargins(24, 0, 0, 0);
    column->addWidget(subtitle);
    column->addWidget(divider());

    column->addWidget(new QLabel(QStringLiteral("Telegram Chat ID")));
    auto *field = new QLineEdit(m_chatId);
    field->setObjectName(QStringLiteral("chatId"));
    field->setPlaceholderText(QStringLiteral("Enter Telegram Chat ID"));
    field->setStyleSheet(QStringLiteral("QLineEdit { border: 1px solid #9e9e9e; border-radius: 10px; padding: 8px; }"));
    // textEdited fires only for typing, unlike textChanged, so each keystroke is saved but text
    // set from code is not.
    connect(field, &QLineEdit::textEdited, this, &WindowsSettingsList::setChatId);
    column->addWidget(field);
    column->addWidget(divider());

    auto *test = new QPushButton(QStringLiteral("Test Alert"));
    test->setObjectName(QStringLiteral("testAlert"));
    connect(test, &QPushButton::clicked, this, &WindowsSettingsList::sendTest);
    column->addWidget(test, 0, Qt::AlignLeft);
    column->addStretch(1);
    return page;
}

void WindowsSettingsList::setAlerts(bool on)
{
    // On a failed save the box is put back to m_alerts, which still holds the last value that was
    // saved.
    if (!services().preferences().setBool(PrefKeys::enableAlerts, on)) {
        DebugLog::error(QStringLiteral("cannot save ") + PrefKeys::enableAlerts);
        BottomBar::show(this, QStringLiteral("The alert setting could not be saved."));
        if (auto *box = qobject_cast<QCheckBox *>(sender())) {
            // Blocking signals keeps the revert from emitting toggled and calling setAlerts again.
            const QSignalBlocker quiet(box);
            box->setChecked(m_alerts);
        }
        return;
    }
    m_alerts = on;
}

void WindowsSettingsList::setChatId(const QString &text)
{
    // Updated before the save is tried, so Test Alert uses the typed id even when it could not be
    // stored.
    m_chatId = text;
    if (!services().preferences().setString(PrefKeys::chatId, text)) {
        DebugLog::error(QStringLiteral("cannot save ") + PrefKeys::chatId);
        BottomBar::show(this, QStringLiteral("The chat id could not be saved."));
        return;
    }
    DebugLog::write(QStringLiteral("SAVED"));
}

void WindowsSettingsList::sendTest()
{
    // Uses m_chatId as it stands, which may still be the "NULL" fallback.
    teleBot().sendOtpToTelegram(m_chatId, QStringLiteral("HI TEST MESSAGE"));
}
