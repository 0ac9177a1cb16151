#pragma once

// What a benchmark reads off the window as a user meets it: the time from a
// key to the window painted with its result, and the longest stop of the
// window's thread, as a timer ticking every 2 ms sees it.

#include "Navigator.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <sys/resource.h>
#include <functional>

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
    qint64 firstPaintAt = -1; // by the clock given, when it started
    const QElapsedTimer *clock = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_widget && event->type() == QEvent::Paint) {
            if (paints++ == 0 && clock)
                firstPaintAt = clock->nsecsElapsed();
        }
        return false;
    }

private:
    QPointer<QWidget> m_widget; // the widget may go first
};

// One key typed into `field` (a character, or Qt::Key_Backspace with
// `key`), in milliseconds until the window has painted it: the field, and
// `view` too when the key changed its model's rows. A pass of painting ends
// with the window flushed.
inline double keystroke(QWidget *field, QAbstractItemView *view, char character, Qt::Key key = Qt::Key_unknown)
{
    QCoreApplication::processEvents(); // whatever the last key left
    PaintWatch fieldPaints(field), viewPaints(view->viewport());
    bool changed = false;
    qint64 changedAt = -1;
    QElapsedTimer t;
    viewPaints.clock = &t;
    QAbstractItemModel *model = view->model();
    const auto mark = [&] {
        if (!changed)
            changedAt = t.nsecsElapsed();
        changed = true;
    };
    const QList<QMetaObject::Connection> watching = {
        QObject::connect(model, &QAbstractItemModel::modelReset, mark),
        QObject::connect(model, &QAbstractItemModel::rowsRemoved, mark),
        QObject::connect(model, &QAbstractItemModel::rowsInserted, mark),
        QObject::connect(model, &QAbstractItemModel::layoutChanged, mark)};
    timespec cpu0{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu0);
    rusage use0{};
    getrusage(RUSAGE_THREAD, &use0);
    t.start();
    if (key != Qt::Key_unknown)
        QTest::keyClick(field, key);
    else
        QTest::keyClick(field, character);
    while ((fieldPaints.paints == 0 || (changed && viewPaints.paints == 0)) && t.elapsed() < 5000)
        QCoreApplication::processEvents();
    const double ms = t.nsecsElapsed() / 1e6;
    timespec cpu1{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu1);
    const double cpuMs = (cpu1.tv_sec - cpu0.tv_sec) * 1e3 + (cpu1.tv_nsec - cpu0.tv_nsec) / 1e6;
    rusage use1{};
    getrusage(RUSAGE_THREAD, &use1);
    const double sysMs = (use1.ru_stime.tv_sec - use0.ru_stime.tv_sec) * 1e3
                         + (use1.ru_stime.tv_usec - use0.ru_stime.tv_usec) / 1e3;
    const long faults = use1.ru_minflt - use0.ru_minflt;
    for (const auto &c : watching)
        QObject::disconnect(c);
    if (qEnvironmentVariableIsSet("BENCH_EACH_KEY"))
        std::fprintf(stderr, "key %c -> %.2f ms, window thread busy %.2f ms (%.2f in the system, %ld page faults)%s (rows changed at %.2f, view paints from %.2f)\n",
                     key == Qt::Key_Backspace ? '<' : character, ms, cpuMs, sysMs, faults, changed ? "" : " (rows unchanged)",
                     changedAt / 1e6, viewPaints.firstPaintAt / 1e6);
    return ms;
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
// The client's window at 1920 x 1080, shown, as the screens' navigator.
struct MainWindow
{
    Navigator nav;
    MainWindow()
    {
        Navigator::setMain(&nav);
        nav.resize(1920, 1080);
        nav.show();
        (void)QTest::qWaitForWindowExposed(&nav);
    }
    ~MainWindow() { Navigator::setMain(nullptr); }
};

// Until `done` holds, the window's own event loop running meanwhile as the
// program runs it: every event is handled as it comes. (QTest::qWaitFor
// sleeps 10 ms between its passes, which a stop watch reads as stops and
// every cross-thread hand-over pays as a wait.) False after `timeoutMs`.
inline bool waitUntil(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    QTimer wake; // so the time-out is seen even when nothing else comes
    wake.start(20);
    while (!done()) {
        if (t.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}
// Words typed into a field a letter at a time and taken back, each key timed
// as keystroke() times it.
struct Typing
{
    QList<double> ms;
    void word(QWidget *field, QAbstractItemView *view, const char *text)
    {
        for (const char *c = text; *c; ++c)
            ms.append(keystroke(field, view, *c));
        for (const char *c = text; *c; ++c)
            ms.append(keystroke(field, view, 0, Qt::Key_Backspace));
    }
    double worst() const { return ms.isEmpty() ? 0 : *std::max_element(ms.cbegin(), ms.cend()); }
    // The share of keys that took `limit` or more, in percent.
    double over(double limit) const
    {
        return ms.isEmpty() ? 0 : 100.0 * std::count_if(ms.cbegin(), ms.cend(), [=](double v) { return v >= limit; }) / ms.size();
    }
};

} // namespace BenchWindow
