/*
 * Builds each screen as a title bar over a row of rail and body; the screen then fills the bar
 * with buttons, and the body with one widget or with tabs. The title label and the button row
 * share one grid cell. On every resize fitTitle pads the label equally on both sides, so its
 * centred text clears the furthest-reaching button. Tabs are set up on the first addTab. Each
 * switch deletes the shown page and calls the tab's factory for a new one, so tab pages keep no
 * state between visits.
 */
#include "MainScreenFrame.h"
#include "RecordText.h"

#include "GlyphIcon.h"
#include "IconAboveTabBar.h"
#include "LongText.h"
#include "Navigator.h"
#include "SideNaviGation.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// One colour for the back, refresh and title-button icons, and for tab icons unless a tab gives
// its own.
const QColor darkGrey = GlyphIcon::barColour();

QIcon refreshIcon()
{
    return GlyphIcon::icon(0xF021, darkGrey, 48); // arrows-rotate
}

QIcon backIcon()
{
    return GlyphIcon::icon(0xF060, darkGrey, 48); // arrow-left
}
} // namespace

MainScreenFrame::MainScreenFrame(const AccountContext &context, const QString &title, QWidget *parent)
    : MainScreenFrame(context, title, Page::Home, parent)
{
}

MainScreenFrame::MainScreenFrame(const AccountContext &context, const QString &title, Page page, QWidget *parent)
    : QWidget(parent), m_context(context), m_title(title)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("titleBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(QStringLiteral("QWidget#titleBar { background: white; border-bottom: 1px solid #e0e0e0; }"));
    // The title spans the whole bar, under the row of buttons, so it stands
    // at the bar's centre whatever the buttons at either side take.
    auto *barGrid = new QGridLayout(bar);
    barGrid->setContentsMargins(12, 6, 12, 6);
    // A record's name in the title ends with "…" between the buttons.
    m_titleLabel = new ElidingLabel(title, bar);
    m_titleLabel->setObjectName(QStringLiteral("screenTitle"));
    m_titleLabel->setAlignment(Qt::AlignCenter);
    // The label covers the whole bar, so clicks must pass through it to the buttons in the same
    // cell.
    m_titleLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_titleLabel->setStyleSheet(QStringLiteral("color: #424242; font-size: 20px;"));
    barGrid->addWidget(m_titleLabel, 0, 0);
    auto *barLayout = new QHBoxLayout;
    barLayout->setContentsMargins(0, 0, 0, 0);
    barGrid->addLayout(barLayout, 0, 0);
    m_titleButtons = new QHBoxLayout;
    if (page != Page::Home) {
        m_back = new QToolButton(bar);
        m_back->setObjectName(QStringLiteral("backButton"));
        m_back->setIcon(backIcon());
        m_back->setIconSize(QSize(24, 24));
        m_back->setToolTip(QStringLiteral("Back"));
        m_back->setAutoRaise(true);
        // Pops only when this frame is the navigator's current page. If no navigator is found, or
        // another page is on top, the click only emits backPressed.
        connect(m_back, &QToolButton::clicked, this, [this] {
            emit backPressed();
            if (Navigator *nav = Navigator::of(this); nav && nav->current() == this)
                nav->pop();
        });
        barLayout->addWidget(m_back);
    }
    barLayout->addStretch(1);
    barLayout->addLayout(m_titleButtons);
    outer->addWidget(bar);

    auto *row = new QHBoxLayout;
    row->setSpacing(0);
    if (page != Page::PushedWithoutRail) {
        m_rail = new SideNaviGation(context, this);
        row->addWidget(m_rail, 1);
    }
    auto *body = new QWidget(this);
    m_bodyLayout = new QVBoxLayout(body);
    m_bodyLayout->setContentsMargins(0, 0, 0, 0);
    row->addWidget(body, 12);
    outer->addLayout(row, 1);
}

void MainScreenFrame::setTitle(const QString &title)
{
    m_title = title;
    m_titleLabel->setFullText(title);
}

void MainScreenFrame::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitTitle();
}

// The title keeps clear of the buttons at both sides by the same amount, so
// it stays at the bar's centre.
void MainScreenFrame::fitTitle()
{
    const QRect title = m_titleLabel->geometry();
    int side = 0;
    // side becomes the furthest any visible button reaches into the label. A back button whose
    // right edge is at 40, over a label starting at 12, gives 28; with 8 px of air that makes 36
    // on each side.
    if (m_back && !m_back->isHidden())
        side = m_back->geometry().right() + 1 - title.left();
    for (int i = 0; i < m_titleButtons->count(); ++i)
        if (QWidget *w = m_titleButtons->itemAt(i)->widget(); w && !w->isHidden())
            side = qMax(side, title.right() + 1 - w->geometry().left());
    // The clamp keeps a back button that ends left of the label from giving a negative margin.
    side = qMax(0, side + 8);
    if (m_titleLabel->contentsMargins() != QMargins(side, 0, side, 0))
        m_titleLabel->setContentsMargins(side, 0, side, 0);
}

QPushButton *MainScreenFrame::addTitleButton(const QString &text, char32_t glyph)
{
    auto *button = new QPushButton(RecordText::onButton(text), this);
    if (glyph)
        button->setIcon(GlyphIcon::icon(glyph, darkGrey));
    m_titleButtons->addWidget(button);
    return button;
}

QToolButton *MainScreenFrame::addTitleIconButton(char32_t glyph, const QString &tooltip)
{
    auto *button = new QToolButton(this);
    button->setIcon(GlyphIcon::icon(glyph, darkGrey));
    button->setToolTip(tooltip);
    button->setAutoRaise(true);
    m_titleButtons->addWidget(button);
    return button;
}

QToolButton *MainScreenFrame::addRefreshButton()
{
    auto *button = new QToolButton(this);
    button->setObjectName(QStringLiteral("refreshButton"));
    button->setIcon(refreshIcon());
    button->setToolTip(QStringLiteral("Refresh"));
    button->setAutoRaise(true);
    m_titleButtons->addWidget(button);
    return button;
}

void MainScreenFrame::addTab(const QString &label, PageFactory factory)
{
    if (!m_tabs) {
        // The kind of bar is chosen once, here, which is why setTabIconsAboveTitles must come
        // before the first tab.
        m_tabs = m_iconsAbove ? new IconAboveTabBar(this) : new QTabBar(this);
        m_tabs->setExpanding(true);
        m_tabs->setDrawBase(true);
        m_pageHost = new QWidget(this);
        auto *hostLayout = new QVBoxLayout(m_pageHost);
        hostLayout->setContentsMargins(0, 0, 0, 0);
        m_bodyLayout->addWidget(m_tabs);
        m_bodyLayout->addWidget(m_pageHost, 1);
        connect(m_tabs, &QTabBar::currentChanged, this, &MainScreenFrame::showTab);
    }
    m_factories.append(std::move(factory));
    // Signals are blocked so that adding a tab, which may make it current, does not run showTab
    // through currentChanged. The first tab is shown explicitly below instead, exactly once.
    const QSignalBlocker quiet(m_tabs);
    m_tabs->addTab(RecordText::onButton(label));
    if (m_tabs->count() == 1)
        showTab(0);
}

void MainScreenFrame::addTab(const QString &label, char32_t glyph, PageFactory factory, const QColor &colour)
{
    addTab(label, std::move(factory));
    m_tabs->setTabIcon(m_tabs->count() - 1, GlyphIcon::icon(glyph, colour.isValid() ? colour : darkGrey));
}

void MainScreenFrame::resetTabs()
{
    if (!m_tabs)
        return;
    const QSignalBlocker quiet(m_tabs);
    // With signals blocked, setting index 0 builds nothing. showTab(0) then always rebuilds the
    // first page, even when it was already current.
    m_tabs->setCurrentIndex(0);
    showTab(0);
}

void MainScreenFrame::showTab(int index)
{
    if (m_page) {
        m_page->hide();
        // The old page disappears at once but is destroyed later, at the event loop. Because
        // m_page is a QPointer, it turns null if the page is destroyed some other way.
        m_page->deleteLater();
    }
    // value() gives an empty factory for an index out of range, such as -1 when the bar has no tab
    // left, and the page is then a blank widget.
    const PageFactory &factory = m_factories.value(index);
    m_page = factory ? factory() : new QWidget;
    m_page->setParent(m_pageHost);
    m_pageHost->layout()->addWidget(m_page);
    m_page->show();
}

void MainScreenFrame::setBody(QWidget *body)
{
    m_bodyLayout->addWidget(body, 1);
}
