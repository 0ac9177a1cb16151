#pragma once

// Reference downloads and product lists arrive as JSON replies of 10-20 MB
// and are parsed into fresh memory. On virtual machines every first touch of
// a 4 KiB page is a costly fault, which made parsing such a reply several
// times slower than the parse itself. preferHugePages() sets the heap up
// once, at start-up: big blocks stay on the heap rather than in fresh
// mappings, the heap is never handed back on its own, and its first range
// asks for transparent huge pages, so a second download reuses the pages of
// the first instead of having the kernel clear new ones.
//
// DOVRELANT_HEAP_TUNING=off (or 0) in the environment turns all of it off;
// it is read once. Off Linux with glibc it does nothing.
#include <cstddef>

namespace HeapTuning {
// What the heap reserves and advises at start-up (only touched pages become
// resident).
inline constexpr std::size_t reserveBytes = std::size_t(512) << 20;

// Whether the heap is tuned, as the environment said at the first call.
bool enabled();

// Call once, first thing in main(), before any other thread starts: it
// changes the allocator's settings for the whole process.
void preferHugePages();

// Gives the heap's free pages back to the system (the advised range with
// them: the heap grows on ordinary pages afterwards). For a server that
// just let go of far more than it keeps; it holds every thread's
// allocations while it runs, so never on a window's thread.
void returnFreeMemory();
}
