#include "BodyBudget.h"

#include "HeapTuning.h"

#include <QTimer>

bool BodyBudget::take(qint64 bytes)
{
    if (bytes > m_limit - m_held)
        return false;
    m_held += bytes;
    if (bytes >= bigBodyBytes)
        m_sinceGiveBack += bytes;
    return true;
}

void BodyBudget::release(qint64 bytes)
{
    m_held -= bytes;
    giveBackWhenIdle();
}

void BodyBudget::dropped(qint64 bytes)
{
    m_sinceGiveBack += bytes;
    giveBackWhenIdle();
}

void BodyBudget::connectionGone(qint64 lastBody)
{
    if (lastBody >= bigBodyBytes)
        m_sinceGiveBack += lastBody;
    giveBackWhenIdle();
}

void BodyBudget::giveBackWhenIdle()
{
    if (m_held > 0 || m_sinceGiveBack < giveBackAfterBytes || m_giveBackPending)
        return;
    // Later, once the request that let go of the last body has been answered
    // and its copies are freed.
    m_giveBackPending = true;
    QTimer::singleShot(0, this, [this] {
        m_giveBackPending = false;
        if (m_held > 0)
            return;
        m_sinceGiveBack = 0;
        HeapTuning::returnFreeMemory();
    });
}
