/*
 * Builds clicks by feeding press and release events straight into the window with chosen time
 * stamps, so the chain's own clock, not the time that really passes, decides what is a
 * double-click. on() starts a chain 2000 ms after QTest's last click. again() and then() place
 * each later click a given number of milliseconds after the previous press. at() delivers the
 * events and moves QTest's clock past them.
 */
#include "UserClick.h"

#include <QTest>
#include <QWidget>

QPoint UserClick::placeOf(QWidget *widget, QPoint local)
{
    // A null point stands for the widget's centre; the result is in the coordinates of its window.
    return widget->mapTo(widget->window(), local.isNull() ? widget->rect().center() : local);
}

UserClick UserClick::on(QWidget *widget, QPoint local)
{
    // Well after any click made so far, so this one begins no double-click.
    return at(widget->window()->windowHandle(), placeOf(widget, local), QTest::lastMouseTimestamp + 2000);
}

UserClick UserClick::again(int ms) const
{
    return at(m_window, m_place, m_at + ms);
}

UserClick UserClick::then(QWidget *widget, int ms, QPoint local) const
{
    return at(widget->window()->windowHandle(), placeOf(widget, local), m_at + ms);
}

UserClick UserClick::at(QWindow *window, QPoint place, int at)
{
    if (window) {
        const QPointF global = window->mapToGlobal(place);
        qt_handleMouseEvent(window, place, global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress, {}, at);
        // The release follows the press by 10 ms on the same clock.
        qt_handleMouseEvent(window, place, global, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease, {},
                            at + 10);
        // Lets the click be handled before the caller goes on.
        QCoreApplication::processEvents();
    }
    // QTest's next click stays far from this one.
    QTest::lastMouseTimestamp = qMax(QTest::lastMouseTimestamp, at + 2000);
    return UserClick(window, place, at);
}
