#pragma once

// What a benchmark reads off the window as a user meets it: the time from a
// key sent through the X server to the last frame it caused, as the server
// draws it, and the longest stop of the window's thread, as a timer ticking
// every 2 ms sees it.

#include "Navigator.h"
#include "XProbe.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QObject>
#include <QPushButton>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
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

// The benchmarks' probe of the X server; a benchmark cannot time what the
// user sees without one, so it stops here.
inline XProbe &probe()
{
    XProbe *x = XProbe::instance();
    if (!x) {
        std::fprintf(stderr, "the benchmarks time input and frames through an X server: run them with "
                             "QT_QPA_PLATFORM=xcb under Xvfb, as bench/run.sh does\n");
        std::exit(1);
    }
    return *x;
}

// How long after the last frame a key, click or wheel turn counts as done:
// longer than any pause between the frames one input causes.
inline constexpr int quietMs = 150;

// One key typed as a user types it, through the X server into the window
// with the keyboard's focus (`field` has it), in milliseconds until the
// window had shown all it changed: the field's first frame, and the last
// frame that drew into `view` (each redraw of its cells that follows
// included). The field's own animations (its clear button fading in) are
// not waited for.
inline double keystroke(QWidget *field, QAbstractItemView *view, char character, Qt::Key key = Qt::Key_unknown)
{
    XProbe &x = probe();
    if (!field->hasFocus())
        field->setFocus();
    bool changed = false;
    QAbstractItemModel *model = view->model();
    const auto mark = [&] { changed = true; };
    const QList<QMetaObject::Connection> watching = {
        QObject::connect(model, &QAbstractItemModel::modelReset, mark),
        QObject::connect(model, &QAbstractItemModel::rowsRemoved, mark),
        QObject::connect(model, &QAbstractItemModel::rowsInserted, mark),
        QObject::connect(model, &QAbstractItemModel::layoutChanged, mark)};
    PaintWatch viewPaints(view->viewport());
    QString dataChanges;
    qint64 sentAt = 0;
    const auto dataWatch = QObject::connect(model, &QAbstractItemModel::dataChanged, [&](const QModelIndex &a) {
        dataChanges += QString::asprintf(" %d@%.1f", a.row(), XProbe::ms(sentAt, XProbe::now()));
    });
    QWidget *window = view->window();
    const QRect viewArea(view->viewport()->mapTo(window, QPoint(0, 0)), view->viewport()->size());
    timespec cpu0{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu0);
    const qint64 sent = sentAt = x.key(key == Qt::Key_Backspace ? XKeys::backspace : unsigned(character));
    const qint64 last = x.lastFrame(sent, quietMs, 5000);
    QObject::disconnect(dataWatch);
    timespec cpu1{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu1);
    for (const auto &c : watching)
        QObject::disconnect(c);
    if (last < 0) {
        std::fprintf(stderr, "key %c drew nothing in 5 s\n", character ? character : '<');
        return 5000;
    }
    const double ms = std::max(XProbe::ms(sent, x.firstFrameAfter(sent)), XProbe::ms(sent, x.lastFrameAfter(sent, viewArea)));
    if (qEnvironmentVariableIsSet("BENCH_EACH_KEY")) {
        QString frames, inView;
        for (qint64 f : x.framesAfter(sent))
            frames += QString::asprintf(" %.1f", XProbe::ms(sent, f));
        for (qint64 f : x.framesAfter(sent, viewArea))
            inView += QString::asprintf(" %.1f", XProbe::ms(sent, f));
        const double cpuMs = (cpu1.tv_sec - cpu0.tv_sec) * 1e3 + (cpu1.tv_nsec - cpu0.tv_nsec) / 1e6;
        std::fprintf(stderr, "key %c -> %.2f ms (window thread busy %.2f ms, %d view paints%s); frames at%s; in the view at%s%s%s\n",
                     key == Qt::Key_Backspace ? '<' : character, ms, cpuMs, viewPaints.paints,
                     changed ? "" : ", rows unchanged", qPrintable(frames), qPrintable(inView),
                     dataChanges.isEmpty() ? "" : "; cells changed (row@ms):", qPrintable(dataChanges));
    }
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
// The client's window at 1920 x 1080, shown, as the screens' navigator,
// with the keyboard's focus and its frames watched.
struct MainWindow
{
    Navigator nav;
    MainWindow()
    {
        Navigator::setMain(&nav);
        nav.setGeometry(0, 0, 1920, 1080);
        nav.show();
        (void)QTest::qWaitForWindowExposed(&nav);
        probe().watch(&nav);
        probe().focus(&nav);
    }
    ~MainWindow() { Navigator::setMain(nullptr); }
};

// A screen with one button that pushes the screen `make` gives, as a
// button of the program opens it; the button is clicked through the X
// server. Returns when the click was sent, -1 when the launcher did not
// show.
inline qint64 openByClick(Navigator &nav, const std::function<QWidget *()> &make)
{
    auto *launcher = new QWidget;
    auto *button = new QPushButton(QStringLiteral("Open"), launcher);
    button->setGeometry(100, 100, 200, 60);
    QObject::connect(button, &QPushButton::clicked, &nav, [&nav, make] { nav.push(make()); });
    XProbe &x = probe();
    const qint64 since = XProbe::now();
    nav.replaceStack(launcher);
    if (!QTest::qWaitForWindowExposed(&nav) || x.lastFrame(since, quietMs, 10000) < 0 || !button->isVisible())
        return -1;
    return x.click(button->mapToGlobal(button->rect().center()));
}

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
