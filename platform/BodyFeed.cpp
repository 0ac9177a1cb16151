#include "BodyFeed.h"

#include <system_error>
#include <thread>

BodyFeed::View BodyFeed::waitBeyond(qsizetype have)
{
    std::unique_lock lock(m_mutex);
    const auto ready = [&] {
        return m_view.size > have || m_view.state == State::Ended || m_view.state == State::Abandoned;
    };
    if (!ready()) {
        m_readerWaitsBeyond = have;
        m_changed.notify_all();
        m_changed.wait(lock, ready);
        m_readerWaitsBeyond = -1;
    }
    return m_view;
}

void BodyFeed::begin()
{
    {
        std::lock_guard lock(m_mutex);
        if (m_view.state != State::Waiting)
            return;
        m_view.state = State::Streaming;
        m_reading = true;
    }
    // A thread of its own: it waits on the network for most of its life,
    // which would hold a worker of the shared pool.
    try {
        std::thread([self = shared_from_this()] {
            self->m_read(*self);
            std::lock_guard lock(self->m_mutex);
            self->m_reading = false;
            self->m_changed.notify_all();
        }).detach();
    } catch (const std::system_error &) {
        // No thread to be had: the body is read after its last byte instead.
        std::lock_guard lock(m_mutex);
        m_view.state = State::Abandoned;
        m_reading = false;
    }
}

void BodyFeed::wrote(const QByteArray &body)
{
    std::lock_guard lock(m_mutex);
    if (m_view.state != State::Streaming)
        return;
    if (m_view.data && m_view.data != body.constData()) {
        // Moved without a word: the reader must not go on.
        m_view.state = State::Abandoned;
    } else {
        m_view.data = body.constData();
        m_view.size = body.size();
    }
    m_changed.notify_all();
}

void BodyFeed::end(const QByteArray &body)
{
    std::lock_guard lock(m_mutex);
    if (m_view.state == State::Ended || m_view.state == State::Abandoned)
        return;
    if (m_view.state == State::Streaming && (!m_view.data || m_view.data == body.constData())) {
        m_keep = body;
        m_view.data = body.constData();
        m_view.size = body.size();
        m_view.state = State::Ended;
    } else {
        m_view.state = State::Abandoned;
    }
    m_changed.notify_all();
}

void BodyFeed::abandon(const QByteArray &body)
{
    std::lock_guard lock(m_mutex);
    if (m_view.state == State::Ended || m_view.state == State::Abandoned)
        return;
    // Only the storage the reader was told of needs keeping.
    if (m_view.data && m_view.data == body.constData())
        m_keep = body;
    m_view.state = State::Abandoned;
    m_changed.notify_all();
}

void BodyFeed::waitForReader()
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [&] { return !m_reading; });
}

void BodyFeed::waitForReaderAt(qsizetype size)
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [&] { return !m_reading || m_readerWaitsBeyond >= size; });
}
