#pragma once

#include "StreamedBytes.h"

#include <QByteArray>
#include <functional>
#include <memory>

// A reply's body as it arrives, and optionally one reader on a thread of its
// own that reads it as it streams in, so a big reply is read while it comes
// instead of after its last byte. The window's thread appends the bytes
// through the feed, which owns them; the reader reads those shown so far,
// holding a share of them (StreamedBytes), and waits for more. When the body
// has to move (it outgrew its announced length) or is dropped (the reply
// failed, or was abandoned), the reader is stopped where it is and keeps
// what it holds. A reply that never begins a body the reader can take (no
// announced length, another charset than UTF-8, a redirect) never starts
// the reader.
class BodyFeed : public std::enable_shared_from_this<BodyFeed>
{
public:
    using Bytes = StreamedBytes<QByteArray>;
    using State = Bytes::State;
    using View = Bytes::View;
    using Read = std::function<void(BodyFeed &)>;

    // Without `read`, the feed only holds the body.
    explicit BodyFeed(Read read = {}) : m_read(std::move(read)) {}

    // The reader's side: waits until more than `have` bytes are there or no
    // more will come (ended or abandoned).
    View waitBeyond(qsizetype have) { return m_bytes.waitBeyond(have); }

    // The writer's side, on one thread. begin() makes room for `length`
    // bytes and, when `read`, starts the reader; once only.
    void begin(qsizetype length, bool read);
    bool begun() const { return m_bytes.begun(); }
    qsizetype size() const { return m_bytes.size(); }
    // Appends up to `want` bytes that `fill(char *to, qsizetype want)` writes
    // (it says how many); begins the body first when it was not.
    template <class Fill>
    qsizetype append(qsizetype want, Fill &&fill)
    {
        if (!begun())
            begin(0, false);
        return m_bytes.append(want, std::forward<Fill>(fill));
    }
    // The body is whole: handed over (shared, not copied), the reader reads
    // to its end.
    QByteArray end() { return m_bytes.end(); }
    // No more bytes: the reader stops, keeping what it holds.
    void abandon() { m_bytes.abandon(); }

    // From any thread: the reader is told no more comes and returns with
    // what it holds; the writer goes on unseen.
    void stopReading() { m_bytes.stopReading(); }

    // Waits for the reader to return; at once when it never started.
    void waitForReader() { m_bytes.waitForReader(); }
    // Waits until the reader has taken every byte of `size` and waits for
    // more, or has returned.
    void waitForReaderAt(qsizetype size) { m_bytes.waitForReaderAt(size); }

    // Stops every reader still running and waits for each to return. Runs
    // when the application object goes (and at exit without one): no reader
    // outlives it.
    static void stopReaders();

private:
    Read m_read;
    Bytes m_bytes;
};
