/*
 * Shows the settings screen as the navigation rail beside a ScreenLoader whose builder makes three
 * tabs of empty holder widgets. Switching tabs runs showPage, which empties the chosen holder and
 * puts a freshly built page into it. A page is therefore rebuilt on every visit, while the holders
 * of the other tabs keep whatever they last showed.
 */
#include "WindowsSettingsHome.h"

#include "ScreenLoader.h"
#include "screens/macOs/settings_panel/WindowsSettingsList.h"
#include "widgets/GlyphIcon.h"
#include "widgets/SideNaviGation.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
QWidget *centredText(const QString &text)
{
    auto *label = new QLabel(text);
    label->setAlignment(Qt::AlignCenter);
    return label;
}
} // namespace

WindowsSettingsHome::WindowsSettingsHome(const AccountContext &context, QWidget *parent)
    : QWidget(parent), m_context(context)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new SideNaviGation(m_context), 1);
    // Stretch factors 1 and 12 give the rail a thirteenth of the row; the loader has no load step,
    // only the builder.
    row->addWidget(new ScreenLoader({}, [this] { return buildTabs(); }), 12);
}

QWidget *WindowsSettingsHome::buildTabs()
{
    m_tabs = new QTabWidget;
    m_tabs->setObjectName(QStringLiteral("settingsTabs"));
    const QColor ink(0x33, 0x33, 0x33);
    // The free icon font has no alarm clock: its clock stands for the alerts.
    const QList<QPair<QIcon, QString>> tabs = {{GlyphIcon::icon(GlyphIcon::regular(0xF017), ink), QStringLiteral("Alert Settings")},
                                               {GlyphIcon::icon(0xF013, ink), QStringLiteral("Advance Settings")},
                                               {GlyphIcon::icon(0xF02F, ink), QStringLiteral("Printer Settings")}};
    for (const auto &[icon, label] : tabs) {
        auto *holder = new QWidget;
        auto *layout = new QVBoxLayout(holder);
        layout->setContentsMargins(0, 0, 0, 0);
        m_tabs->addTab(holder, icon, label);
    }
    // Connected only after the tabs exist, so the currentChanged raised when tab 0 was added is
    // missed and the first page comes from the direct call below.
    connect(m_tabs, &QTabWidget::currentChanged, this, &WindowsSettingsHome::showPage);
    showPage(0);
    return m_tabs;
}

void WindowsSettingsHome::showPage(int index)
{
    QWidget *holder = m_tabs->widget(index);
    if (!holder)
        return;
    QLayout *layout = holder->layout();
    // Old widgets leave the layout at once but are freed later on the event loop through
    // deleteLater.
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *w = item->widget())
            w->deleteLater();
        delete item;
    }
    switch (index) {
    case 0:
        layout->addWidget(new WindowsSettingsList);
        break;
    case 1:
        layout->addWidget(centredText(QStringLiteral("Integration Settings will be here")));
        break;
    default:
        layout->addWidget(centredText(QStringLiteral("Coming soon in next few updates")));
        break;
    }
}
