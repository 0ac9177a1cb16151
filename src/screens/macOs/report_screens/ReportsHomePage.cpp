/*
 * Lays out the reports page as a title bar above a row that holds the side navigation and a
 * centred body. Its two buttons read their addresses from the app settings and open them in the
 * browser through openAddress.
 */
#include "ReportsHomePage.h"

#include "AppServices.h"
#include "DebugLog.h"
#include "UrlOpener.h"
#include "widgets/GlyphIcon.h"
#include "widgets/SideNaviGation.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {
// Colour of the title bar's icons.
const QColor darkGrey(0x42, 0x42, 0x42);

// A centred label in the given point size, used for every text on the page.
QLabel *sizedLabel(const QString &text, int points, bool bold)
{
    auto *label = new QLabel(text);
    QFont f = label->font();
    f.setPointSize(points);
    f.setBold(bold);
    label->setFont(f);
    label->setAlignment(Qt::AlignCenter);
    return label;
}
} // namespace

ReportsHomePage::ReportsHomePage(const AccountContext &context, QWidget *parent) : QWidget(parent), m_context(context)
{
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(buildTitleBar());
    auto *row = new QHBoxLayout;
    row->addWidget(new SideNaviGation(m_context), 1);
    // The navigation and the body share the row's width 1 to 12.
    row->addWidget(buildBody(), 12);
    page->addLayout(row, 1);
}

QWidget *ReportsHomePage::buildTitleBar()
{
    auto *bar = new QWidget;
    auto *layout = new QHBoxLayout(bar);
    auto *title = sizedLabel(QStringLiteral("Reports"), 16, false);
    auto *help = new QPushButton(GlyphIcon::icon(GlyphIcon::regular(0xF059), darkGrey), QStringLiteral("Reports Help?")); // circle-question
    help->setObjectName(QStringLiteral("reportsHelp"));
    // The address is read when the button is clicked, not when the page is built.
    connect(help, &QPushButton::clicked, this, [this] { openAddress(services().settings().reportsHelpUrl); });
    auto *refresh = new QToolButton;
    refresh->setObjectName(QStringLiteral("refresh"));
    refresh->setIcon(GlyphIcon::icon(0xF021, darkGrey)); // arrows-rotate
    refresh->setAutoRaise(true);
    // Keeps the title centred between equal sides.
    auto *balance = new QWidget;
    // The left side's width equals help + spacing + refresh, which makes both sides of the title
    // equal: balance | title | help | refresh, with one spacing between each pair.
    balance->setFixedWidth(help->sizeHint().width() + refresh->sizeHint().width() + layout->spacing());
    layout->addWidget(balance);
    layout->addWidget(title, 1);
    layout->addWidget(help);
    layout->addWidget(refresh);
    return bar;
}

QWidget *ReportsHomePage::buildBody()
{
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    // The stretches above and below centre the texts and the button vertically.
    column->addStretch(1);
    column->addWidget(sizedLabel(QStringLiteral("For Detailed Reports, visit Reports Section"), 20, true));
    column->addSpacing(20);
    column->addWidget(sizedLabel(QStringLiteral("Click Below to View Reports"), 16, false));
    auto *view = new QPushButton(QStringLiteral("View Reports"));
    view->setObjectName(QStringLiteral("viewReports"));
    connect(view, &QPushButton::clicked, this, [this] { openAddress(services().settings().reportsUrl); });
    column->addWidget(view, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return body;
}

void ReportsHomePage::openAddress(const QString &address)
{
    // When the browser cannot be opened, the failure is only logged; the page shows nothing.
    if (!UrlOpener::open(QUrl(address)))
        DebugLog::error(QStringLiteral("Could not launch ") + address);
}
