#pragma once

// What a benchmark reads off the window as a user meets it: the time from a
// key to the window painted with its result, and the longest stop of the
// window's thread, as a timer ticking every 2 ms sees it.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QObject>
#include <QTest>
#include <QTimer>
#include <QWidget>

namespace BenchWindow {
// Counts the paint events a widget gets.
class PaintWatch : public QObject
{
public:
    explicit PaintWatch(QWidget *widget) : m_widget(widget) { widget->installEventFilter(this); }
    ~PaintWatch() override
    {
        if (m_widget)
            m_widget->removeEventFilter(this);
    }
    int paints = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_widget && event->type() == QEvent::Paint)
            ++paints;
        return false;
    }

private:
    QWidget *m_widget;
};

// One key typed into `field` (a character, or Qt::Key_Backspace with
// `key`), in milliseconds until the window has painted it: the field paints
// in the same pass as the views its text changed, and that pass ends with
// the window flushed.
inline double keystroke(QWidget *field, char character, Qt::Key key = Qt::Key_unknown)
{
    QCoreApplication::processEvents(); // whatever the last key left
    PaintWatch watch(field);
    QElapsedTimer t;
    t.start();
    if (key != Qt::Key_unknown)
        QTest::keyClick(field, key);
    else
        QTest::keyClick(field, character);
    while (watch.paints == 0 && t.elapsed() < 5000)
        QCoreApplication::processEvents();
    return t.nsecsElapsed() / 1e6;
}

// The longest gap between two ticks of a 2 ms timer while it runs, less the
// 2 ms it waits anyway: how long the window could not answer.
class StopWatch : public QObject
{
public:
    StopWatch()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(2);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            if (m_last >= 0)
                m_longest = std::max(m_longest, now - m_last);
            m_last = now;
        });
    }
    void start()
    {
        m_longest = 0;
        m_last = -1;
        m_clock.start();
        m_timer.start();
    }
    // Milliseconds, once stopped.
    double stop()
    {
        m_timer.stop();
        // The gap up to now counts too: the work may have ended in a stop.
        if (m_last >= 0)
            m_longest = std::max(m_longest, m_clock.nsecsElapsed() - m_last);
        return std::max(0.0, m_longest / 1e6 - 2);
    }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = -1;
    qint64 m_longest = 0;
};
} // namespace BenchWindow
