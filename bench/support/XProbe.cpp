/*
 * Records, through a separate X connection, when the server reports drawing and window mapping,
 * and fakes input through XTest. The connection and a reader thread start once in instance(). The
 * thread appends damage times with their areas, and map times, to vectors under one mutex; the
 * public queries read those vectors under the same lock. The waiting methods spin the Qt event
 * loop and poll the vectors. Frames are recorded only for windows passed to watch(), or for
 * windows mapped after watchNewWindows(). The destructor wakes the thread through an eventfd and
 * joins it before disconnecting.
 */
#include "XProbe.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <xcb/damage.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <poll.h>
#include <sys/eventfd.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

struct XProbe::Impl
{
    xcb_connection_t *conn = nullptr;
    xcb_window_t root = 0;
    // First event code the server gave the Damage extension; a damage notify arrives as this plus
    // XCB_DAMAGE_NOTIFY.
    uint8_t damageEvent = 0;
    xcb_keycode_t minKeycode = 0;
    // Flat keyboard map: perKeycode keysyms for each keycode, starting at minKeycode.
    std::vector<xcb_keysym_t> keysyms;
    int perKeycode = 0;
    int wake = -1;
    std::thread reader;

    mutable std::mutex lock;
    // frames and drawn are parallel, so drawn[i] is the area of frames[i]. Only the reader thread
    // appends, each time stamped when read, which keeps frames ascending as upper_bound needs.
    std::vector<qint64> frames; // ascending
    std::vector<QRect> drawn;   // each frame's area, in its window
    // Times of every MapNotify seen, including those of override-redirect windows, in the order
    // they arrived.
    std::vector<qint64> maps;
    std::vector<xcb_window_t> watched;
    bool watchNew = false;

    void addDamage(xcb_window_t window)
    {
        {
            const std::lock_guard<std::mutex> hold(lock);
            // Checking and inserting under the lock keeps a window from getting two damage
            // objects; the request itself is sent outside the lock.
            if (std::find(watched.cbegin(), watched.cend(), window) != watched.cend())
                return;
            watched.push_back(window);
        }
        // Raw rectangles give one notify per damaged rectangle, so one redraw can add several
        // entries to frames.
        xcb_damage_create(conn, xcb_generate_id(conn), window, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
        xcb_flush(conn);
    }

    void read()
    {
        pollfd fds[2] = {{xcb_get_file_descriptor(conn), POLLIN, 0}, {wake, POLLIN, 0}};
        for (;;) {
            // Drains the events xcb already holds before polling the socket.
            while (xcb_generic_event_t *event = xcb_poll_for_event(conn)) {
                const qint64 at = XProbe::now();
                // Masking off the high bit treats SendEvent-generated events like real ones.
                const uint8_t type = event->response_type & 0x7f;
                if (type == damageEvent + XCB_DAMAGE_NOTIFY) {
                    const auto *damage = reinterpret_cast<xcb_damage_notify_event_t *>(event);
                    const std::lock_guard<std::mutex> hold(lock);
                    frames.push_back(at);
                    drawn.emplace_back(damage->area.x, damage->area.y, damage->area.width, damage->area.height);
                } else if (type == XCB_MAP_NOTIFY) {
                    const auto *map = reinterpret_cast<xcb_map_notify_event_t *>(event);
                    bool add = false;
                    {
                        const std::lock_guard<std::mutex> hold(lock);
                        maps.push_back(at);
                        // Override-redirect windows such as menus get their map time recorded but
                        // no damage watch.
                        add = watchNew && !map->override_redirect;
                    }
                    if (add)
                        addDamage(map->window);
                }
                std::free(event);
            }
            if (xcb_connection_has_error(conn))
                return;
            // Not for ever: a request written meanwhile may have read events
            // into the connection's queue, which the socket no longer shows.
            if (poll(fds, 2, 2) < 0)
                continue;
            // Only the destructor writes the eventfd; reading it ends the thread.
            if (fds[1].revents & POLLIN)
                return;
        }
    }

    // One input event; a motion goes to `at` on the root window.
    void fake(uint8_t type, uint8_t detail, QPoint at = {})
    {
        // Motion is placed relative to the root window, so `at` is in screen coordinates; other
        // types ignore it. Coordinates are cut to 16 bits.
        xcb_test_fake_input(conn, type, detail, XCB_CURRENT_TIME, type == XCB_MOTION_NOTIFY ? root : XCB_NONE,
                            int16_t(at.x()), int16_t(at.y()), 0);
    }
    // What was faked goes out; when.
    qint64 send()
    {
        // The time is taken before the flush, so it falls just before the requests leave.
        const qint64 at = XProbe::now();
        xcb_flush(conn);
        return at;
    }

    // Only column 0 of each keycode (unshifted) matches. With perKeycode 4, a match at index 40
    // gives minKeycode + 10. X keycodes start at 8 or above, so 0 means no key.
    xcb_keycode_t keycodeOf(unsigned keysym) const
    {
        for (std::size_t i = 0; i < keysyms.size(); ++i)
            if (keysyms[i] == keysym && int(i % std::size_t(perKeycode)) == 0)
                return xcb_keycode_t(minKeycode + i / std::size_t(perKeycode));
        return 0;
    }
};

qint64 XProbe::now()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

XProbe::XProbe() : d(std::make_unique<Impl>()) {}

// The reader uses conn, so it is joined before the disconnect.
XProbe::~XProbe()
{
    if (d->wake >= 0) {
        const uint64_t one = 1;
        (void)!write(d->wake, &one, sizeof one);
    }
    if (d->reader.joinable())
        d->reader.join();
    if (d->wake >= 0)
        close(d->wake);
    if (d->conn)
        xcb_disconnect(d->conn);
}

XProbe *XProbe::instance()
{
    // The probe is built once per process. A failure stores nullptr, so every later call also
    // returns nullptr, and p's destructor disconnects.
    static std::unique_ptr<XProbe> probe = []() -> std::unique_ptr<XProbe> {
        std::unique_ptr<XProbe> p(new XProbe);
        Impl &d = *p->d;
        int screenNumber = 0;
        d.conn = xcb_connect(nullptr, &screenNumber);
        if (xcb_connection_has_error(d.conn)) {
            std::fprintf(stderr, "XProbe: no X display (run under Xvfb with QT_QPA_PLATFORM=xcb)\n");
            return nullptr;
        }
        const xcb_setup_t *setup = xcb_get_setup(d.conn);
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(setup);
        // Steps to the screen that xcb_connect picked from the display name.
        for (int i = 0; i < screenNumber; ++i)
            xcb_screen_next(&it);
        d.root = it.data->root;
        const xcb_query_extension_reply_t *damage = xcb_get_extension_data(d.conn, &xcb_damage_id);
        const xcb_query_extension_reply_t *test = xcb_get_extension_data(d.conn, &xcb_test_id);
        if (!damage || !damage->present || !test || !test->present) {
            std::fprintf(stderr, "XProbe: the X server lacks the DAMAGE or XTEST extension\n");
            return nullptr;
        }
        d.damageEvent = damage->first_event;
        // The Damage version must be negotiated before damage objects are created; the reply
        // itself is discarded.
        std::free(xcb_damage_query_version_reply(d.conn, xcb_damage_query_version(d.conn, 1, 1), nullptr));
        d.minKeycode = setup->min_keycode;
        // With min 8 and max 255 this is 248 keycodes.
        const int count = setup->max_keycode - setup->min_keycode + 1;
        if (auto *map = xcb_get_keyboard_mapping_reply(
                d.conn, xcb_get_keyboard_mapping(d.conn, setup->min_keycode, uint8_t(count)), nullptr)) {
            d.perKeycode = map->keysyms_per_keycode;
            const xcb_keysym_t *syms = xcb_get_keyboard_mapping_keysyms(map);
            d.keysyms.assign(syms, syms + xcb_get_keyboard_mapping_keysyms_length(map));
            std::free(map);
        }
        d.wake = eventfd(0, EFD_CLOEXEC);
        // The capture by reference stays valid because Impl lives as long as the static probe.
        d.reader = std::thread([&d] { d.read(); });
        return p;
    }();
    return probe.get();
}

void XProbe::watch(QWidget *window)
{
    d->addDamage(xcb_window_t(window->window()->winId()));
}

void XProbe::watchNewWindows()
{
    {
        const std::lock_guard<std::mutex> hold(d->lock);
        d->watchNew = true;
    }
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    // SubstructureNotify on the root reports MapNotify for top-level windows of any client; this
    // only changes what this connection receives.
    xcb_change_window_attributes(d->conn, d->root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(d->conn);
}

qint64 XProbe::firstMapAfter(qint64 since) const
{
    const std::lock_guard<std::mutex> hold(d->lock);
    for (qint64 t : d->maps)
        if (t > since)
            return t;
    return -1;
}

void XProbe::focus(QWidget *window)
{
    QWidget *top = window->window();
    xcb_set_input_focus(d->conn, XCB_INPUT_FOCUS_POINTER_ROOT, xcb_window_t(top->winId()), XCB_CURRENT_TIME);
    xcb_flush(d->conn);
    top->activateWindow();
    QElapsedTimer t;
    t.start();
    // Waits at most 2 s for the program to see its window active.
    while (!top->isActiveWindow() && t.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

qint64 XProbe::key(unsigned keysym)
{
    const xcb_keycode_t code = d->keycodeOf(keysym);
    // Nothing is sent, but a time is still returned, so callers measure from now.
    if (code == 0) {
        std::fprintf(stderr, "XProbe: no key gives keysym 0x%x\n", keysym);
        return now();
    }
    d->fake(XCB_KEY_PRESS, code);
    d->fake(XCB_KEY_RELEASE, code);
    return d->send();
}

qint64 XProbe::movePointer(QPoint global)
{
    d->fake(XCB_MOTION_NOTIFY, 0, global);
    return d->send();
}

qint64 XProbe::button(bool down)
{
    d->fake(down ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE, 1);
    return d->send();
}

qint64 XProbe::click(QPoint global)
{
    d->fake(XCB_MOTION_NOTIFY, 0, global);
    d->fake(XCB_BUTTON_PRESS, 1);
    d->fake(XCB_BUTTON_RELEASE, 1);
    return d->send();
}

qint64 XProbe::wheel(QPoint global, int steps)
{
    d->fake(XCB_MOTION_NOTIFY, 0, global);
    // X buttons 4 and 5 scroll up and down. With steps -3, button 5 is pressed and released three
    // times.
    const uint8_t button = steps > 0 ? 4 : 5;
    for (int i = 0; i < std::abs(steps); ++i) {
        d->fake(XCB_BUTTON_PRESS, button);
        d->fake(XCB_BUTTON_RELEASE, button);
    }
    return d->send();
}

QList<qint64> XProbe::framesAfter(qint64 since, const QRect &within) const
{
    const std::lock_guard<std::mutex> hold(d->lock);
    QList<qint64> after;
    // upper_bound skips frames stamped exactly at `since`; an index into frames is also an index
    // into drawn.
    for (auto it = std::upper_bound(d->frames.cbegin(), d->frames.cend(), since); it != d->frames.cend(); ++it)
        if (within.isNull() || d->drawn[std::size_t(it - d->frames.cbegin())].intersects(within))
            after.append(*it);
    return after;
}

qint64 XProbe::lastFrameAfter(qint64 since, const QRect &within) const
{
    const QList<qint64> after = framesAfter(since, within);
    return after.isEmpty() ? -1 : after.last();
}

qint64 XProbe::firstFrameAfter(qint64 since) const
{
    const std::lock_guard<std::mutex> hold(d->lock);
    const auto it = std::upper_bound(d->frames.cbegin(), d->frames.cend(), since);
    return it == d->frames.cend() ? -1 : *it;
}

namespace {
qint64 lastOf(const std::vector<qint64> &frames, qint64 since)
{
    // Because frames ascend, the last element is the only candidate; if it is at or before
    // `since`, no frame came after it.
    return frames.empty() || frames.back() <= since ? -1 : frames.back();
}
} // namespace

qint64 XProbe::lastFrame(qint64 since, int quietMs, int timeoutMs, const std::function<bool()> &done)
{
    QTimer tick; // so that quiet is seen when nothing else comes
    tick.start(2);
    // Without `done`, quiet is counted from `since` itself.
    qint64 doneAt = done ? -1 : since;
    const qint64 quiet = qint64(quietMs) * 1000000;
    const qint64 end = since + qint64(timeoutMs) * 1000000;
    for (;;) {
        const qint64 t = now();
        if (doneAt < 0 && done())
            doneAt = t;
        qint64 last = -1;
        {
            const std::lock_guard<std::mutex> hold(d->lock);
            last = lastOf(d->frames, since);
        }
        // Quiet runs from the later of the last frame and the moment done held. With 100 ms quiet,
        // done at 1.00 s and a frame at 1.05 s, this returns 1.05 s once the time reaches 1.15 s.
        // It returns -1 if done and quiet held with no frame.
        if (doneAt >= 0 && t - std::max(last, doneAt) >= quiet)
            return last;
        // The timeout counts from `since`, not from this call.
        if (t > end)
            return -1;
        // This blocks until an event arrives; the 2 ms timer guarantees one, so frames recorded by
        // the reader thread are noticed.
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

qint64 XProbe::waitFirstFrame(qint64 since, int timeoutMs)
{
    QTimer tick;
    tick.start(2);
    const qint64 end = since + qint64(timeoutMs) * 1000000;
    for (;;) {
        const qint64 first = firstFrameAfter(since);
        if (first >= 0 || now() > end)
            return first;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}
