#include "HeapTuning.h"

#include <cstdlib> // defines __GLIBC__ where glibc is the C library

#if defined(__linux__) && defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <vector>

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23 // Linux 5.14
#endif

namespace {
std::mutex adviceLock;
// The heap from its lowest advised byte: every range advised lies above it.
char *heapStart = nullptr;
int ordinaryHolders = 0;

void adviseHeap(int advice)
{
    auto *const end = static_cast<char *>(sbrk(0));
    if (heapStart && end > heapStart)
        madvise(heapStart, static_cast<std::size_t>(end - heapStart), advice);
}

void reserveAndAdvise()
{
    constexpr int reserve = static_cast<int>(HeapTuning::reserveBytes);
    // Keep big blocks on the heap (the largest threshold glibc accepts) and
    // never hand the heap back, so the advised range stays the one in use.
    // The range is only reserved: pages become resident as they are touched.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    // One heap for every thread: a worker that reads a big reply then
    // allocates from the advised range too, instead of first touching the
    // small pages of an arena of its own (and the arenas' spare memory adds
    // up).
    mallopt(M_ARENA_MAX, 1);
    mallopt(M_TRIM_THRESHOLD, 2 * reserve);
    mallopt(M_TOP_PAD, reserve);
    auto *const start = static_cast<char *>(sbrk(0));
    // The probe grows the heap by the pad. It is larger than all the heap's
    // free memory, and kept off mmap, so no block freed earlier can hold it:
    // once a trim has left such blocks (after the reference download) a
    // small probe fitted in one, the heap did not grow, and it later grew in
    // ordinary steps into ranges that never asked for huge pages.
    const std::size_t free = mallinfo2().fordblks;
    mallopt(M_MMAP_MAX, 0);
    void *volatile probe = std::malloc(free + (1 << 20));
    mallopt(M_MMAP_MAX, 65536); // glibc's default
    if (probe)
        static_cast<char *>(probe)[0] = 1;
    std::free(probe);
    mallopt(M_TOP_PAD, 128 << 10); // later growth in ordinary steps
    auto *const end = static_cast<char *>(sbrk(0));
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    auto *const first = reinterpret_cast<char *>((reinterpret_cast<std::uintptr_t>(start) + page - 1) & ~(page - 1));
    if (end > first) {
        // While ordinary pages are asked for, the last of them advises the lot.
        if (ordinaryHolders == 0)
            madvise(first, static_cast<std::size_t>(end - first), MADV_HUGEPAGE);
        if (!heapStart || first < heapStart) // a trimmed heap starts lower again
            heapStart = first;
    }
}
} // namespace

void HeapTuning::preferHugePages()
{
    const std::lock_guard<std::mutex> hold(adviceLock);
    reserveAndAdvise();
}

void HeapTuning::returnFreeMemory()
{
    const std::lock_guard<std::mutex> hold(adviceLock);
    malloc_trim(0);
    reserveAndAdvise();
}

void HeapTuning::prepareGrowth(std::size_t bytes)
{
    char *start = nullptr;
    {
        const std::lock_guard<std::mutex> hold(adviceLock);
        if (!heapStart || ordinaryHolders > 0)
            return;
        start = heapStart;
    }
    auto *const end = static_cast<char *>(sbrk(0));
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    if (end <= start)
        return;
    const std::size_t pages = static_cast<std::size_t>(end - start) / page;
    std::vector<unsigned char> resident(pages);
    if (mincore(start, pages * page, resident.data()) != 0)
        return;
    std::size_t first = pages; // the page above the highest resident one
    while (first > 0 && !(resident[first - 1] & 1))
        --first;
    const std::size_t count = std::min(pages - first, (bytes + page - 1) / page);
    // Faulting in leaves the pages already there as they are, so malloc may
    // hand out this memory meanwhile. A huge page at a time, so a thread
    // that maps memory meanwhile waits for one page, not for all of them.
    constexpr std::size_t step = std::size_t(2) << 20;
    for (std::size_t done = 0; done < count * page; done += step)
        if (madvise(start + first * page + done, std::min(step, count * page - done), MADV_POPULATE_WRITE) != 0)
            return;
}

void HeapTuning::faultIn(const void *start, std::size_t bytes)
{
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto from = reinterpret_cast<std::uintptr_t>(start) & ~(page - 1);
    const auto to = reinterpret_cast<std::uintptr_t>(start) + bytes;
    constexpr std::uintptr_t step = std::uintptr_t(2) << 20; // as prepareGrowth, a huge page at a time
    for (std::uintptr_t at = from; at < to; at += step)
        if (madvise(reinterpret_cast<void *>(at), static_cast<std::size_t>(std::min(step, to - at)), MADV_POPULATE_WRITE) != 0)
            return;
}

HeapTuning::OrdinaryPages::OrdinaryPages()
{
    const std::lock_guard<std::mutex> hold(adviceLock);
    // Huge pages already in place stay; no new ones are made or collapsed.
    if (ordinaryHolders++ == 0)
        adviseHeap(MADV_NOHUGEPAGE);
}

HeapTuning::OrdinaryPages::~OrdinaryPages()
{
    const std::lock_guard<std::mutex> hold(adviceLock);
    if (--ordinaryHolders > 0 || !heapStart)
        return;
    // The part the work used keeps ordinary pages: what it freed stays
    // resident in small pages for the next blocks rather than being gathered
    // into huge ones. Handing it back (malloc_trim) would cost 100 ms over
    // such a heap, all the while holding every thread's allocations.
    auto *const end = static_cast<char *>(sbrk(0));
    const std::size_t top = mallinfo2().keepcost; // the free top of the heap
    constexpr std::uintptr_t huge = std::uintptr_t(2) << 20;
    auto *const above = reinterpret_cast<char *>((reinterpret_cast<std::uintptr_t>(end - top) + huge - 1) & ~(huge - 1));
    if (end > above)
        madvise(above, static_cast<std::size_t>(end - above), MADV_HUGEPAGE);
}
#else
void HeapTuning::preferHugePages() {}
void HeapTuning::returnFreeMemory() {}
void HeapTuning::prepareGrowth(std::size_t) {}
void HeapTuning::faultIn(const void *, std::size_t) {}
HeapTuning::OrdinaryPages::OrdinaryPages() {}
HeapTuning::OrdinaryPages::~OrdinaryPages() {}
#endif
