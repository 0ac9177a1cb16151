#pragma once

#include <QPoint>
#include <QPointer>
#include <QWindow>

class QWidget;

// Clicks made as the window system makes them: the widget under the point at
// that moment takes the click, and the clicks carry the user's own clock.
// Two clicks of one place a few milliseconds apart on that clock are a
// double-click, however long the test waits between them (for a reply, a
// reloaded page). QTest's own clicks are always far apart on that clock.
class UserClick
{
public:
    // Clicks the middle of `widget` (or `local` in it) now.
    static UserClick on(QWidget *widget, QPoint local = {});
    // Clicks the same place of the window `ms` after this click began.
    UserClick again(int ms) const;
    // Clicks the middle of `widget` (or `local` in it) `ms` after this click began.
    UserClick then(QWidget *widget, int ms, QPoint local = {}) const;

    QPoint place() const { return m_place; }

private:
    UserClick(QWindow *window, QPoint place, int at) : m_window(window), m_place(place), m_at(at) {}
    static UserClick at(QWindow *window, QPoint place, int at);
    static QPoint placeOf(QWidget *widget, QPoint local);

    QPointer<QWindow> m_window;
    QPoint m_place; // in the window
    int m_at = 0;   // the press's time stamp
};
