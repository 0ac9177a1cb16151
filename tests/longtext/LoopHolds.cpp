/*
 * Measures the longest time the window's thread goes between turns of its event loop, by that
 * thread's CPU clock and by the wall clock. A 2 ms timer calls turn() on each turn. start() and
 * stop() bracket a measurement, and leaveOutFromHere/leaveOutUntilHere bracket the test's own work
 * inside it. An optional Watcher thread shares lastTurnNs and traced with turn(); when a stretch
 * runs long, it signals the window's thread, which saves its own stack for the Watcher to print.
 */
#include "LoopHolds.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <execinfo.h>
#include <pthread.h>
#include <thread>
#include <unistd.h>

namespace {
// This is only called on the window's thread, so it reads that thread's CPU time.
qint64 threadCpuNs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}
} // namespace

namespace {
void *traceFrames[64];
std::atomic<int> traceDepth{-1};
// Runs as the SIGUSR2 handler on the window's thread and records where that thread is. A depth of
// -1 means no trace yet.
void takeTrace(int)
{
    traceDepth = backtrace(traceFrames, 64);
}
} // namespace

// Reads the window thread's CPU clock from beside it; once a stretch passes
// the limit, asks the thread for its stack and prints it, and again each
// second the stretch goes on.
struct LoopHolds::Watcher
{
    // pthread_self() here means the Watcher must be built on the window's thread, which the
    // LoopHolds constructor ensures.
    pthread_t window = pthread_self();
    clockid_t clock{};
    std::atomic<qint64> lastTurnNs{0};
    std::atomic<int> traced{0};
    std::atomic<bool> stop{false};
    std::thread thread;

    Watcher()
    {
        pthread_getcpuclockid(window, &clock);
        std::signal(SIGUSR2, takeTrace);
        thread = std::thread([this] { watch(); });
    }
    ~Watcher()
    {
        stop = true;
        thread.join();
    }
    qint64 now() const
    {
        timespec t{};
        clock_gettime(clock, &t);
        return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
    }
    void watch()
    {
        while (!stop) {
            usleep(5000);
            // Checked every 5 ms. A value of zero means no meter is running. The threshold is 50
            // ms of CPU plus one second per trace already taken, so traces come at 50 ms, 1.05 s,
            // 2.05 s and so on.
            if (lastTurnNs == 0 || now() - lastTurnNs < 50000000 + qint64(traced) * 1000000000)
                continue;
            ++traced;
            traceDepth = -1;
            pthread_kill(window, SIGUSR2);
            // Waits up to about 100 ms for the handler; fd 2 below is stderr.
            for (int i = 0; i < 100 && traceDepth < 0; ++i)
                usleep(1000);
            if (traceDepth > 0) {
                std::fprintf(stderr, "--- the window's thread is held here:\n");
                backtrace_symbols_fd(traceFrames, traceDepth, 2);
            }
        }
    }
};

LoopHolds::~LoopHolds()
{
    delete m_watcher;
}

LoopHolds::LoopHolds()
{
    if (qEnvironmentVariableIsSet("LONGTEXT_HOLD_TRACES"))
        m_watcher = new Watcher;
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(2);
    connect(&m_timer, &QTimer::timeout, this, &LoopHolds::turn);
}

void LoopHolds::start()
{
    m_longestCpuNs = m_longestWallNs = 0;
    m_wall.start();
    m_lastWallNs = 0;
    m_lastCpuNs = threadCpuNs();
    m_timer.start();
    if (m_watcher)
        m_watcher->lastTurnNs = m_lastCpuNs;
}

void LoopHolds::stop()
{
    // Runs turn() first so the stretch since the last turn is counted.
    turn(); // the stretch since the last turn counts too
    m_timer.stop();
    if (m_watcher)
        m_watcher->lastTurnNs = 0;
}

void LoopHolds::leaveOutFromHere()
{
    if (m_timer.isActive())
        turn();
}

void LoopHolds::leaveOutUntilHere()
{
    if (!m_timer.isActive())
        return;
    // Moves the last-turn marks to now, so the time since leaveOutFromHere falls in no stretch.
    m_lastCpuNs = threadCpuNs();
    m_lastWallNs = m_wall.nsecsElapsed();
    if (m_watcher) {
        m_watcher->lastTurnNs = m_lastCpuNs;
        m_watcher->traced = 0;
    }
}

void LoopHolds::turn()
{
    const qint64 cpu = threadCpuNs(), wall = m_wall.nsecsElapsed();
    // The stretch is the CPU time since the previous turn: a previous reading of 10 ms and a
    // current one of 72 ms give 62 ms.
    m_longestCpuNs = qMax(m_longestCpuNs, cpu - m_lastCpuNs);
    m_longestWallNs = qMax(m_longestWallNs, wall - m_lastWallNs);
    m_lastCpuNs = cpu;
    m_lastWallNs = wall;
    if (m_watcher) {
        m_watcher->lastTurnNs = cpu;
        m_watcher->traced = 0;
    }
}
