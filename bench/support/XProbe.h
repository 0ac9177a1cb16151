#pragma once

// The benchmarks' view from outside the program: input sent through the X
// server as a keyboard or mouse gives it (XTest), and the window's frames as
// the server draws them (Damage), each read on a connection of its own by a
// thread of its own, so that neither waits for the window's thread. Times
// are CLOCK_MONOTONIC nanoseconds, the clock QElapsedTimer reads.

#include <QList>
#include <QPoint>
#include <QRect>
#include <QtGlobal>

#include <functional>
#include <memory>

class QWidget;

class XProbe
{
public:
    // The probe of this process's display; nullptr (with the reason on
    // stderr) when the display is not an X server with both extensions.
    static XProbe *instance();
    ~XProbe();
    XProbe(const XProbe &) = delete;
    XProbe &operator=(const XProbe &) = delete;

    static qint64 now();

    // Every frame drawn into the window (a top-level widget's) from now on.
    void watch(QWidget *window);
    // Every top-level window mapped from now on, by any program, and the
    // frames drawn into it.
    void watchNewWindows();
    // The first time a window was mapped since `since`, or -1.
    qint64 firstMapAfter(qint64 since) const;

    // The keyboard's focus to the window (there is no window manager to give
    // it), and the window active as the program sees it.
    void focus(QWidget *window);

    // Input, each sent at once; the time it was sent. A key by X keysym
    // (a lower-case letter or a digit is its own keysym).
    qint64 key(unsigned keysym);
    qint64 click(QPoint global);
    qint64 wheel(QPoint global, int steps); // up when positive
    qint64 movePointer(QPoint global);
    // The left button held down or let go where the pointer is.
    qint64 button(bool down);

    // Frames drawn after `since`; with `within` (in the window's
    // coordinates), only those that drew into it.
    QList<qint64> framesAfter(qint64 since, const QRect &within = {}) const;
    qint64 firstFrameAfter(qint64 since) const;
    qint64 lastFrameAfter(qint64 since, const QRect &within = {}) const;

    // Runs the event loop until `done` holds (from the start when not given)
    // and then no frame came for `quietMs`; the time of the last frame after
    // `since`, or -1 when none came before `timeoutMs`.
    qint64 lastFrame(qint64 since, int quietMs, int timeoutMs, const std::function<bool()> &done = {});
    // Runs the event loop until a frame after `since` came; its time or -1.
    qint64 waitFirstFrame(qint64 since, int timeoutMs);

    static double ms(qint64 from, qint64 to) { return to < 0 ? -1 : (to - from) / 1e6; }

    struct Impl;

private:
    XProbe();
    std::unique_ptr<Impl> d;
};

// X keysyms the benchmarks type besides letters and digits.
namespace XKeys {
inline constexpr unsigned backspace = 0xff08;
inline constexpr unsigned returnKey = 0xff0d;
inline constexpr unsigned space = 0x20;
}
