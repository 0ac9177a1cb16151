#include "HeapTuning.h"

#include <cstdlib> // defines __GLIBC__ where glibc is the C library

#if defined(__linux__) && defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

void HeapTuning::preferHugePages()
{
    constexpr int reserve = static_cast<int>(reserveBytes);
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
    void *volatile probe = std::malloc(1 << 20); // grows the heap by the pad
    if (probe)
        static_cast<char *>(probe)[0] = 1;
    std::free(probe);
    mallopt(M_TOP_PAD, 128 << 10); // later growth in ordinary steps
    auto *const end = static_cast<char *>(sbrk(0));
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    auto *const first = reinterpret_cast<char *>((reinterpret_cast<std::uintptr_t>(start) + page - 1) & ~(page - 1));
    if (end > first)
        madvise(first, static_cast<std::size_t>(end - first), MADV_HUGEPAGE);
}

void HeapTuning::returnFreeMemory()
{
    malloc_trim(0);
    preferHugePages();
}
#else
void HeapTuning::preferHugePages() {}
void HeapTuning::returnFreeMemory() {}
#endif
