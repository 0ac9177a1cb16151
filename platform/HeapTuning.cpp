#include "HeapTuning.h"

#include <cstdlib> // defines __GLIBC__ where glibc is the C library
#include <cstring>

bool HeapTuning::enabled()
{
    static const bool on = [] {
        const char *v = std::getenv("DOVRELANT_HEAP_TUNING");
        return !(v && (std::strcmp(v, "off") == 0 || std::strcmp(v, "0") == 0));
    }();
    return on;
}

#if defined(__linux__) && defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <mutex>

void HeapTuning::preferHugePages()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (!enabled())
            return;
        constexpr int reserve = static_cast<int>(reserveBytes);
        // Big blocks on the heap (the largest threshold glibc accepts), where
        // freed memory is reused as it is; a mapping of its own would come
        // back cleared by the kernel at every download.
        mallopt(M_MMAP_THRESHOLD, 32 << 20);
        // One heap for every thread: memory a worker let go of is reused by
        // the next, whichever thread it is, instead of each arena keeping its
        // own spare pages.
        mallopt(M_ARENA_MAX, 1);
        // Never handed back on its own, so the advised range stays in use.
        mallopt(M_TRIM_THRESHOLD, 2 * reserve);
        // A block larger than all the heap's free memory (little, this early)
        // grows the heap, by the pad too: the range is reserved, and advised
        // while nothing else runs.
        mallopt(M_TOP_PAD, reserve);
        auto *const start = static_cast<char *>(sbrk(0));
        void *volatile probe = std::malloc(mallinfo2().fordblks + (1 << 20));
        auto *const end = static_cast<char *>(sbrk(0));
        std::free(probe);
        mallopt(M_TOP_PAD, 128 << 10); // glibc's default: later growth in ordinary steps
        const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
        auto *const first = reinterpret_cast<char *>((reinterpret_cast<std::uintptr_t>(start) + page - 1) & ~(page - 1));
        if (end > first)
            madvise(first, static_cast<std::size_t>(end - first), MADV_HUGEPAGE);
    });
}

void HeapTuning::returnFreeMemory()
{
    if (enabled())
        malloc_trim(0);
}
#else
void HeapTuning::preferHugePages() {}
void HeapTuning::returnFreeMemory() {}
#endif
