/*
 * An application-wide event filter that swallows the second click of a double-click and what
 * follows it. It is installed at start through a start-up hook, once per application. Each
 * spontaneous left press is judged once, even when Qt hands it on to parent widgets. A press is a
 * second click when it is a double-click event, or when it lands within the style hints'
 * double-click interval and distance of the last press that began a pair. A second click is let
 * through only when both clicks fall under the same widget with its own double-click. Once a press
 * is swallowed, its moves and release are swallowed too, until no button is held.
 */
#include "PressGuard.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCalendarWidget>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QStyleHints>
#include <QTextEdit>
#include <QVariant>

namespace {
const char *const ownDoubleClick = "dovKeepsDoubleClick";

// The widget that has a double-click of its own under `w`, or null.
QWidget *doubleClickOwner(QWidget *w)
{
    // The walk stops at the window, so a press in a dialog is never matched with a field of the
    // window under it.
    for (QWidget *p = w; p; p = p->parentWidget()) {
        if (p->property(ownDoubleClick).toBool() || qobject_cast<QLineEdit *>(p) || qobject_cast<QTextEdit *>(p)
            || qobject_cast<QPlainTextEdit *>(p) || qobject_cast<QAbstractSpinBox *>(p)
            || qobject_cast<QCalendarWidget *>(p) || qobject_cast<QAbstractSlider *>(p))
            return p;
        if (p->isWindow())
            break;
    }
    return nullptr;
}

void installOnStart()
{
    PressGuard::install();
}
} // namespace

Q_COREAPP_STARTUP_FUNCTION(installOnStart)

// Named in the client library's link options, so that every program linking
// the library keeps this file, and with it the start-up hook above.
extern "C" const int dovPressGuardLinked = 1;

PressGuard::PressGuard(QObject *parent) : QObject(parent) {}

void PressGuard::install()
{
    auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    // A program without a GUI application gets no guard, and a guard already parented to the
    // application is not added again.
    if (!app || app->findChild<PressGuard *>(QString(), Qt::FindDirectChildrenOnly))
        return;
    // Parented to the application, the filter lives as long as the application does.
    app->installEventFilter(new PressGuard(app));
}

void PressGuard::keepsDoubleClick(QWidget *widget)
{
    widget->setProperty(ownDoubleClick, true);
}

bool PressGuard::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        return watched->isWidgetType() && pressed(static_cast<QWidget *>(watched), static_cast<QMouseEvent *>(event));
    case QEvent::MouseMove:
        return m_held && watched->isWidgetType();
    case QEvent::MouseButtonRelease:
        if (!m_held || !watched->isWidgetType())
            return false;
        // The release is swallowed either way; the hold ends only when no button is still down.
        m_held = static_cast<QMouseEvent *>(event)->buttons() != Qt::NoButton;
        return true;
    default:
        return false;
    }
}

bool PressGuard::pressed(QWidget *widget, QMouseEvent *event)
{
    // Presses sent by the program itself, and presses of other buttons, pass unjudged.
    if (!event->spontaneous() || event->button() != Qt::LeftButton)
        return false;
    const quint64 at = event->timestamp();
    const QPointF global = event->globalPosition();
    // The same press handed on to a parent that the widget under it left it
    // to: judged once, where it landed.
    if (m_judged.set && m_judged.type == event->type() && m_judged.at == at && m_judged.global == global)
        return m_judged.held;
    m_judged = {true, event->type(), at, global, judge(widget, event)};
    return m_judged.held;
}

bool PressGuard::judge(QWidget *widget, QMouseEvent *event)
{
    const QStyleHints *hints = QGuiApplication::styleHints();
    const quint64 at = event->timestamp();
    const QPointF global = event->globalPosition();
    QWidget *owner = doubleClickOwner(widget);
    const QPointF moved = global - m_last.global;
    // The comparison with the previous time stamp keeps the unsigned subtraction from wrapping
    // when stamps go backwards.
    const bool soon = m_last.set && at >= m_last.at && at - m_last.at < quint64(hints->mouseDoubleClickInterval());
    const bool near = qMax(qAbs(moved.x()), qAbs(moved.y())) <= hints->mouseDoubleClickDistance();
    const bool second = event->type() == QEvent::MouseButtonDblClick || (soon && near);
    // Only a first press becomes m_last, so a third quick click is measured from the first: with a
    // 400 ms interval, clicks at 1000, 1200 and 1450 ms let through the first and the third.
    if (!second) {
        m_last = {true, at, global, owner};
        m_held = false;
        return false;
    }
    // Both clicks must share one owner; when there is none, the second click is swallowed.
    if (owner && owner == m_last.owner)
        return false;
    m_held = true;
    event->accept();
    return true;
}
