#include "BodyFeed.h"

#include <QCoreApplication>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace {
// Every reader thread started, until it is joined: a thread that returned
// is joined at the next start, the rest when the application goes.
class Readers
{
public:
    struct Entry
    {
        std::thread thread;
        std::weak_ptr<BodyFeed> feed;
        std::shared_ptr<std::atomic<bool>> returned;
    };

    void add(Entry entry)
    {
        std::vector<Entry> done;
        {
            std::lock_guard lock(m_mutex);
            const auto finished = std::stable_partition(m_entries.begin(), m_entries.end(),
                                                        [](const Entry &e) { return !e.returned->load(); });
            std::move(finished, m_entries.end(), std::back_inserter(done));
            m_entries.erase(finished, m_entries.end());
            m_entries.push_back(std::move(entry));
        }
        for (Entry &e : done)
            e.thread.join(); // returned already
    }

    void stopAll()
    {
        std::vector<Entry> all;
        {
            std::lock_guard lock(m_mutex);
            all.swap(m_entries);
        }
        for (Entry &e : all)
            if (const auto feed = e.feed.lock())
                feed->stopReading();
        for (Entry &e : all)
            e.thread.join();
    }

    ~Readers() { stopAll(); }

private:
    std::mutex m_mutex;
    std::vector<Entry> m_entries;
};

Readers &readers()
{
    static Readers all;
    return all;
}
} // namespace

void BodyFeed::begin(qsizetype length, bool read)
{
    const bool reading = read && m_read;
    if (!m_bytes.begin(std::max<qsizetype>(0, length), reading) || !reading)
        return;
    // Once per application object, on the thread that makes the first reader.
    static const QCoreApplication *hooked = nullptr;
    if (QCoreApplication *app = QCoreApplication::instance(); app && app != hooked) {
        hooked = app;
        qAddPostRoutine(&BodyFeed::stopReaders);
    }
    auto returned = std::make_shared<std::atomic<bool>>(false);
    // A thread of its own: it waits on the network for most of its life,
    // which would hold a worker of the shared pool.
    try {
        std::thread thread([self = shared_from_this(), returned] {
            self->m_read(*self);
            self->m_bytes.readerReturned();
            returned->store(true);
        });
        readers().add({std::move(thread), weak_from_this(), std::move(returned)});
    } catch (const std::system_error &) {
        // No thread to be had: the body is read after its last byte instead.
        m_bytes.stopReading();
        m_bytes.readerReturned();
    }
}

void BodyFeed::stopReaders()
{
    readers().stopAll();
}
