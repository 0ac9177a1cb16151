/*
 * Builds the left navigation rail from a section table, either the one installed process-wide or
 * one passed in, and lets other code open a section by its label. The tiles are made by buildRail
 * inside the ScreenLoader held in m_futureGT. Once it reports loaded, and at every show and
 * resize, the icons are sized to the window. Each tile's moves and resizes are watched, and one
 * event-loop turn later followPointer resends a mouse move if the tiles' hover state disagrees
 * with the pointer. A click replaces the Navigator's stack with the screen the section builds.
 */
#include "SideNaviGation.h"

#include "GlyphIcon.h"
#include "Navigator.h"
#include "ScreenLoader.h"

#include <QApplication>
#include <QCursor>
#include <QFrame>
#include <QMouseEvent>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

namespace {
bool sees(const QStringList &levels, const QString &level)
{
    // An empty list admits every level, even a level text that no list names.
    return levels.isEmpty() || levels.contains(level);
}

const QColor iconGrey(0x42, 0x42, 0x42);

SideNaviGation::Sections &installedSections()
{
    // This is a function-local static: one table for the process, made on first use and replaced
    // whole by install.
    static SideNaviGation::Sections sections;
    return sections;
}

void replaceStackFrom(const QWidget *origin, const SideNaviGation::Section &section, const AccountContext &context)
{
    Navigator *nav = Navigator::of(origin);
    // With no Navigator for origin, or no builder, nothing happens; a null screen from the builder
    // leaves the stack as it is.
    if (!nav || !section.open)
        return;
    if (QWidget *screen = section.open(context))
        nav->replaceStack(screen);
}
} // namespace

void SideNaviGation::install(Sections sections)
{
    installedSections() = std::move(sections);
}

bool SideNaviGation::openSection(const QString &label, const AccountContext &context, const QWidget *origin)
{
    // The first section with that label wins. The search runs on the installed table, not on any
    // rail's own copy.
    for (const Section &section : installedSections()) {
        if (section.label == label) {
            replaceStackFrom(origin, section, context);
            return true;
        }
    }
    return false;
}

SideNaviGation::SideNaviGation(const AccountContext &context, Sections sections, QWidget *parent)
    : QWidget(parent), m_context(context), m_sections(std::move(sections)),
      m_futureGT(new ScreenLoader({}, [this] { return buildRail(); }, this)), m_pointerCheck(new QTimer(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_futureGT);
    connect(m_futureGT, &ScreenLoader::loaded, this, &SideNaviGation::fitIcons);
    // Once the moves of one layout pass are over.
    m_pointerCheck->setSingleShot(true);
    // Zero interval and single shot: each Move or Resize restarts the timer, so a burst of tile
    // moves in one layout pass ends in a single check.
    m_pointerCheck->setInterval(0);
    connect(m_pointerCheck, &QTimer::timeout, this, &SideNaviGation::followPointer);
}

// The installed table is copied at this point, so a later install does not change this rail.
SideNaviGation::SideNaviGation(const AccountContext &context, QWidget *parent)
    : SideNaviGation(context, installedSections(), parent)
{
}

QWidget *SideNaviGation::buildRail()
{
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QWidget#railPanel { background: white; }"));
    auto *panel = new QWidget;
    panel->setObjectName(QStringLiteral("railPanel"));
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addSpacing(24 + 25); // the header: no top inset on the desktop
    const QString &level = m_context.accountLevel;
    for (int i = 0; i < m_sections.size(); ++i) {
        const Section &item = m_sections[i];
        if (!sees(item.seenBy, level))
            continue;
        if (item.hasDivider && sees(item.dividerBy, level)) {
            auto *line = new QFrame;
            line->setObjectName(QStringLiteral("railDivider"));
            line->setFixedHeight(1);
            line->setStyleSheet(QStringLiteral("background: #e0e0e0; border: none;"));
            column->addWidget(line);
        }
        auto *tile = new QToolButton;
        tile->setObjectName(QStringLiteral("railItem"));
        tile->setToolTip(item.label);
        tile->setAccessibleName(item.label);
        tile->setIcon(GlyphIcon::icon(item.glyph, iconGrey));
        tile->setAutoRaise(true);
        tile->setCursor(Qt::PointingHandCursor);
        tile->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        tile->setStyleSheet(QStringLiteral("QToolButton { background: white; border: none; padding: 8px; }"
                                           "QToolButton:hover { background: #f2f2f2; }"));
        // i indexes m_sections, not the tile's place in the column, since hidden sections leave
        // gaps.
        connect(tile, &QToolButton::clicked, this, [this, i] { open(i); });
        // The rail filters its own tiles' events to notice when they move or resize.
        tile->installEventFilter(this);
        column->addWidget(tile);
    }
    column->addStretch(1);
    scroll->setWidget(panel);
    return scroll;
}

QList<QToolButton *> SideNaviGation::tiles() const
{
    if (!m_futureGT->content())
        return {};
    return m_futureGT->content()->findChildren<QToolButton *>(QStringLiteral("railItem"));
}

void SideNaviGation::open(int section)
{
    replaceStackFrom(this, m_sections[section], m_context);
}

void SideNaviGation::fitIcons()
{
    // The side is four percent of the window's height, at least 16: a height of 900 gives 36, and
    // 300 gives 12, so 16.
    const int side = qMax(16, window()->height() * 4 / 100);
    for (QToolButton *tile : tiles())
        tile->setIconSize(QSize(side, side));
}

bool SideNaviGation::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Move || event->type() == QEvent::Resize)
        m_pointerCheck->start();
    return QWidget::eventFilter(watched, event);
}

// A rail shown under a resting pointer, as when a tap has replaced the stack,
// gets its tiles' places only after the window was told what lies under the
// pointer; a tile would keep or lack the hover shade until the pointer moved.
// So when the tiles have moved and their shade disagrees with the pointer, the
// window hears of the pointer again where it rests.
void SideNaviGation::followPointer()
{
    QWindow *handle = window()->windowHandle();
    // Nothing is done while a mouse button is held or a popup is open, or when the rail is hidden
    // or its window has no native handle.
    if (!handle || !isVisible() || QGuiApplication::mouseButtons() != Qt::NoButton || QApplication::activePopupWidget())
        return;
    const QPoint global = QCursor::pos();
    const QPoint local = handle->mapFromGlobal(global);
    // A pointer resting outside the window is left alone.
    if (!QRect(QPoint(), handle->size()).contains(local))
        return;
    QWidget *under = QApplication::widgetAt(global);
    bool agree = true;
    for (const QToolButton *tile : tiles())
        agree = agree && tile->underMouse() == (tile == under);
    if (agree)
        return;
    QMouseEvent move(QEvent::MouseMove, local, local, global, Qt::NoButton, Qt::NoButton,
                     QGuiApplication::keyboardModifiers());
    // The move is sent to the native window rather than to a tile, so it is delivered like a real
    // move at the resting point.
    QCoreApplication::sendEvent(handle, &move);
}

void SideNaviGation::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitIcons();
}

void SideNaviGation::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    fitIcons();
}
