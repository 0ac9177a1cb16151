/*
 * Shows a server message as a label pinned across the bottom of a window, wrapped to at most three
 * lines of the window's width. show() hides and schedules deletion of any bars already in that
 * window before making a new one, which removes itself after the given duration. Each bar filters
 * its window's resize events, so it re-wraps and stays on the bottom edge.
 */
#include "BottomBar.h"

#include "LongText.h"
#include "Navigator.h"

#include <QEvent>
#include <QTimer>

namespace {
constexpr int padSide = 20; // the style sheet's left and right padding
constexpr int maxLines = 3; // a longer message ends with "…"

QString styleOn(const QColor &ground)
{
    return QStringLiteral("QLabel { background: %1; color: white; padding: 14px %2px; font-size: 14px; }")
        .arg(ground.name())
        .arg(padSide);
}
} // namespace

BottomBar::BottomBar(QWidget *window, const QString &text) : QLabel(window), m_full(text)
{
    setObjectName(QStringLiteral("bottomBar"));
    setTextFormat(Qt::PlainText);
    setStyleSheet(styleOn(QColor(0x32, 0x32, 0x32)));
    window->installEventFilter(this);
    place();
    raise();
    QLabel::show();
}

void BottomBar::setGround(const QColor &colour)
{
    setStyleSheet(styleOn(colour));
    place();
}

void BottomBar::place()
{
    // A server's message may be of any length: wrapped to the window's
    // width, a few lines of it.
    QWidget *w = parentWidget();
    ensurePolished();
    // ensurePolished runs first so font() carries the style sheet's 14px size before wrapping; the
    // width left for text takes off both side paddings, so a 400-wide window wraps at 360.
    setText(LongText::wrapped(font(), m_full, w->width() - 2 * padSide, maxLines));
    setFixedWidth(w->width());
    adjustSize();
    // adjustSize has just set the height from the wrapped lines, so this move keeps the bar's
    // bottom on the window's bottom.
    move(0, w->height() - height());
}

bool BottomBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    return QLabel::eventFilter(watched, event);
}

BottomBar *BottomBar::current(const QWidget *w)
{
    QWidget *window = Navigator::windowOf(w);
    if (!window)
        return nullptr;
    for (auto *bar : window->findChildren<BottomBar *>(Qt::FindDirectChildrenOnly))
        if (bar->isVisible())
            return bar;
    return nullptr;
}

BottomBar *BottomBar::show(const QWidget *anyWidgetInWindow, const QString &text, int durationMs)
{
    QWidget *window = Navigator::windowOf(anyWidgetInWindow);
    if (!window)
        return nullptr;
    for (auto *old : window->findChildren<BottomBar *>(Qt::FindDirectChildrenOnly)) {
        old->hide();
        old->deleteLater();
    }
    auto *bar = new BottomBar(window, text);
    QTimer::singleShot(durationMs, bar, [bar] {
        bar->hide();
        bar->deleteLater();
    });
    return bar;
}
