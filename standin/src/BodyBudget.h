#pragma once

#include <QObject>

// The request bodies the server holds at once, over every connection. A body
// is held whole in memory until its script has run, so many big posts at
// once would hold them all: past the limit a new one is refused until
// earlier ones are done. When none is held after many bytes came in (taken,
// or refused and thrown away), the heap's free pages go back to the system.
class BodyBudget : public QObject
{
    Q_OBJECT

public:
    // Below this much taken in big bodies since the last time, nothing is
    // given back: trimming the heap has its cost, and it also gives back the
    // freed reply buffers the next big list would reuse. Small bodies leave
    // little behind and are not counted.
    static constexpr qint64 giveBackAfterBytes = qint64(8) << 20;
    static constexpr qint64 bigBodyBytes = qint64(1) << 20;

    explicit BodyBudget(qint64 limitBytes) : m_limit(limitBytes) {}

    // False, taking nothing, when `bytes` more would pass the limit.
    bool take(qint64 bytes);
    void release(qint64 bytes);
    // Bytes of a refused request read and thrown away: they passed through
    // the heap all the same.
    void dropped(qint64 bytes);
    // A connection went away; the HTTP server kept its last request, whose
    // body of `lastBody` bytes goes with it.
    void connectionGone(qint64 lastBody);
    qint64 held() const { return m_held; }

private:
    void giveBackWhenIdle();

    qint64 m_limit;
    qint64 m_held = 0;
    qint64 m_sinceGiveBack = 0;
    bool m_giveBackPending = false;
};
