#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

// The longest time the window's thread went without a turn of its event
// loop while a meter ran: a timer due every two milliseconds reads the
// thread's own CPU clock at each turn, and the longest stretch between two
// turns is the longest hold. The thread's clock, not the wall's, so a loaded
// machine that takes the processor away is never mistaken for a hold; the
// wall's longest stretch is kept beside it for the report.
//
// With LONGTEXT_HOLD_TRACES set, a watcher prints where the thread was once
// it has gone that long without a turn, to find what holds it.
class LoopHolds : public QObject
{
public:
    LoopHolds();
    ~LoopHolds() override;
    void start();
    void stop();
    // Work of the test's own between these is no hold of the window's.
    void leaveOutFromHere();
    void leaveOutUntilHere();
    double longestMs() const { return m_longestCpuNs / 1e6; }
    double longestWallMs() const { return m_longestWallNs / 1e6; }

private:
    void turn();
    QTimer m_timer;
    QElapsedTimer m_wall;
    qint64 m_lastCpuNs = 0, m_lastWallNs = 0;
    qint64 m_longestCpuNs = 0, m_longestWallNs = 0;
    struct Watcher;
    Watcher *m_watcher = nullptr;
};
