/*
 * Turns a left mouse press on any widget into a call of the stored action. The filter is parented
 * to the widget, so it is deleted with it.
 */
#include "TapFilter.h"

#include <QEvent>
#include <QMouseEvent>
#include <QWidget>

TapFilter::TapFilter(QWidget *widget, std::function<void()> action) : QObject(widget), m_action(std::move(action))
{
    widget->installEventFilter(this);
    widget->setCursor(Qt::PointingHandCursor);
}

TapFilter *TapFilter::onTap(QWidget *widget, std::function<void()> action)
{
    return new TapFilter(widget, std::move(action));
}

bool TapFilter::eventFilter(QObject *, QEvent *event)
{
    if (event->type() != QEvent::MouseButtonPress || static_cast<QMouseEvent *>(event)->button() != Qt::LeftButton)
        return false;
    if (m_action)
        m_action();
    // The press is consumed even when there is no action, so the widget never sees it.
    return true;
}
