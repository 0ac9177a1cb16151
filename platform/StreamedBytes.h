#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <cstring>
#include <memory>
#include <mutex>
#include <utility>

// A body that one writer appends to while one reader, on another thread,
// reads what is there so far. The bytes are the feed's own: the writer
// appends only through it, and a reader's view holds a share of the storage
// it points into, so no write, move or drop can pull bytes from under a
// reader however the writer goes about it. Plain C++: `Bytes` is any
// contiguous byte buffer with reserve/resize/capacity/data/size
// (QByteArray, std::string).
template <class Bytes>
class StreamedBytes
{
public:
    enum class State { Waiting, Streaming, Ended, Abandoned };
    // What the reader may read: `size` bytes from `data`, alive while it
    // holds `keep`. Once the storage had to move, or the body was dropped,
    // the state is Abandoned and the view stays as it was.
    struct View
    {
        const char *data = nullptr;
        std::ptrdiff_t size = 0;
        State state = State::Waiting;
        std::shared_ptr<const void> keep;
    };

    // The reader's side: waits until more than `have` bytes are there or no
    // more will come (ended or abandoned).
    View waitBeyond(std::ptrdiff_t have)
    {
        std::unique_lock lock(m_mutex);
        const auto ready = [&] { return m_view.size > have || m_view.state == State::Ended || m_view.state == State::Abandoned; };
        if (!ready()) {
            m_readerWaitsBeyond = have;
            m_changed.notify_all();
            m_changed.wait(lock, ready);
            m_readerWaitsBeyond = -1;
        }
        return m_view;
    }
    // The reader is done: nothing it holds is read any more.
    void readerReturned()
    {
        std::lock_guard lock(m_mutex);
        m_reading = false;
        m_changed.notify_all();
    }

    // The writer's side, all on one thread. begin() makes room for
    // `capacity` bytes; false when it was begun before. `reading` says that
    // a reader will read (and call readerReturned()).
    bool begin(std::ptrdiff_t capacity, bool reading)
    {
        std::lock_guard lock(m_mutex);
        if (m_bytes || m_view.state != State::Waiting)
            return false;
        m_bytes = std::make_shared<Bytes>();
        m_bytes->reserve(capacity);
        m_view.state = reading ? State::Streaming : State::Abandoned;
        m_reading = reading;
        return true;
    }
    bool begun() const { return m_bytes != nullptr; }
    // The writer's count of bytes so far.
    std::ptrdiff_t size() const { return m_bytes ? std::ptrdiff_t(m_bytes->size()) : 0; }
    // Lets `fill(char *to, want)` write up to `want` bytes at the end and
    // returns how many it wrote (0 when it says less than nothing). Past the
    // room there is, the bytes move to a bigger storage; the reader keeps
    // the old one and stops there. Within the room nothing moves: a buffer
    // grows into what reserve() gave it without reallocating.
    template <class Fill>
    std::ptrdiff_t append(std::ptrdiff_t want, Fill &&fill)
    {
        if (!m_bytes || want <= 0)
            return 0;
        const std::ptrdiff_t at = std::ptrdiff_t(m_bytes->size());
        if (std::ptrdiff_t(m_bytes->capacity()) < at + want) {
            auto grown = std::make_shared<Bytes>();
            grown->reserve(std::max<std::ptrdiff_t>(at + want, std::ptrdiff_t(m_bytes->capacity()) * 2));
            grown->resize(at);
            if (at > 0)
                std::memcpy(grown->data(), m_bytes->data(), std::size_t(at));
            std::lock_guard lock(m_mutex);
            m_bytes = std::move(grown);
            stopReader();
        }
        // Past every byte the reader was shown: it never reads here.
        m_bytes->resize(at + want);
        std::ptrdiff_t got = std::ptrdiff_t(fill(m_bytes->data() + at, want));
        got = std::max<std::ptrdiff_t>(0, std::min(got, want));
        m_bytes->resize(at + got);
        std::lock_guard lock(m_mutex);
        if (m_view.state == State::Streaming) {
            m_view.data = m_bytes->data();
            m_view.size = at + got;
            m_view.keep = m_bytes;
            m_changed.notify_all();
        }
        return got;
    }
    // The body is whole: the reader may read all of it. Hands the bytes
    // over (shared, not copied, where `Bytes` shares) and lets go of them;
    // nothing is appended after.
    Bytes end()
    {
        std::lock_guard lock(m_mutex);
        if (!m_bytes)
            return Bytes();
        if (m_view.state == State::Streaming) {
            m_view.data = m_bytes->data();
            m_view.size = std::ptrdiff_t(m_bytes->size());
            m_view.keep = m_bytes;
            m_view.state = State::Ended;
            m_changed.notify_all();
        } else {
            stopReader();
        }
        Bytes out = *m_bytes;
        m_bytes.reset();
        return out;
    }
    // No more bytes for the reader, and the writer lets go of them: what the
    // reader holds stays alive until it lets go itself.
    void abandon()
    {
        std::lock_guard lock(m_mutex);
        stopReader();
        m_bytes.reset();
    }
    // From any thread: the reader is told no more will come (it keeps what
    // it holds); the writer goes on unseen.
    void stopReading()
    {
        std::lock_guard lock(m_mutex);
        stopReader();
    }

    // Waits for the reader to return; at once when it never started.
    void waitForReader()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return !m_reading; });
    }
    // Waits until the reader has taken every byte of `size` and waits for
    // more, or has returned: a writer that goes on in step with it cuts the
    // body exactly where it writes.
    void waitForReaderAt(std::ptrdiff_t size)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return !m_reading || m_readerWaitsBeyond >= size; });
    }

private:
    void stopReader() // under the lock
    {
        if (m_view.state == State::Ended || m_view.state == State::Abandoned)
            return;
        m_view.state = State::Abandoned;
        m_changed.notify_all();
    }

    // The writer's alone: the reader sees the storage only through m_view.
    std::shared_ptr<Bytes> m_bytes;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    View m_view;
    bool m_reading = false;
    std::ptrdiff_t m_readerWaitsBeyond = -1;
};
