#pragma once

#include <QByteArray>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

// A reply's body handed to one reader on a thread of its own while it still
// arrives, so a big reply is read as it streams in instead of after its last
// byte. The window's thread writes the bytes; the reader reads those written
// so far and waits for more. The bytes it was given never move or change
// under it: when the body has to move (it outgrew its announced length) or
// is dropped (the reply failed, or was abandoned), the feed is abandoned and
// keeps the old bytes alive until the reader lets go. A reply that never
// begins a body the feed can take (no announced length, another charset than
// UTF-8, a redirect) never starts the reader.
class BodyFeed : public std::enable_shared_from_this<BodyFeed>
{
public:
    enum class State { Waiting, Streaming, Ended, Abandoned };
    // What the reader may read: `size` bytes from `data`.
    struct View
    {
        const char *data = nullptr;
        qsizetype size = 0;
        State state = State::Waiting;
    };
    using Read = std::function<void(BodyFeed &)>;

    explicit BodyFeed(Read read) : m_read(std::move(read)) {}

    // The reader's side: waits until more than `have` bytes are there or no
    // more will come (ended or abandoned).
    View waitBeyond(qsizetype have);

    // The writer's side, on the window's thread. begin() starts the reader.
    void begin();
    // `body` holds all the bytes so far, in the storage the reader was told of.
    void wrote(const QByteArray &body);
    // The body is whole; it is kept alive for the reader.
    void end(const QByteArray &body);
    // No more bytes for the reader: `body` (its old storage) is kept alive
    // until the reader lets go. Nothing after the first end() or abandon().
    void abandon(const QByteArray &body);

    // Waits for the reader to return; at once when it never started.
    void waitForReader();
    // Waits until the reader has taken every byte of `size` and waits for
    // more, or has returned: a writer that goes on in step with it cuts the
    // body exactly where it writes.
    void waitForReaderAt(qsizetype size);

private:
    Read m_read;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    View m_view;
    QByteArray m_keep;
    bool m_reading = false;
    qsizetype m_readerWaitsBeyond = -1;
};
