#pragma once

// Reference downloads and product lists arrive as JSON replies of 10-20 MB
// and are parsed into fresh memory. On virtual machines every first touch of
// a 4 KiB page is a costly fault (tens of microseconds), which made parsing
// such a reply several times slower than the parse itself. Asking for
// transparent huge pages on the heap takes those faults from thousands to a
// few dozen. Call once, first thing in main(); off Linux with glibc, or where
// the kernel offers no huge pages, it does nothing.
#include <cstddef>

namespace HeapTuning {
// What the heap reserves and advises; malloc_trim(reserveBytes) returns free
// memory to the system without giving up the advised range.
inline constexpr std::size_t reserveBytes = std::size_t(512) << 20;
void preferHugePages();
// Gives the heap's free pages back to the system (the range kept by
// preferHugePages holds on to every page it once touched), then reserves
// and advises a fresh range as preferHugePages does. For a process that
// just let go of far more than it keeps; it costs a few milliseconds.
void returnFreeMemory();

// Faults in up to `bytes` of the heap above its highest resident page, so
// the blocks the next moments ask for find their pages in place. The first
// touch of fresh memory costs a whole huge page, 3-15 ms on the virtual
// machines we run on, and when malloc makes that touch it holds the heap's
// lock for every thread meanwhile. Call it off the window's thread ahead of
// work that will grow the heap; the memory becomes resident now instead of
// then. It does nothing while ordinary pages are asked for, or where the
// kernel cannot fault pages in ahead.
void prepareGrowth(std::size_t bytes);

// Faults in the pages of a block taken from the heap and not yet written,
// without writing them (pages already resident stay as they are), so the
// thread that fills the block later finds them in place. Memory that the
// heap once handed back and reuses comes back a 4 kB page at a time, about
// 18 us each on our virtual machines. Any thread; a block freed meanwhile
// is only made resident again.
void faultIn(const void *start, std::size_t bytes);

// Work made of many small, short-lived blocks spread over the heap (a
// document of hundreds of pages) gains nothing from huge pages: each 2 MB
// page it touches once stays resident whole. While one of these lives the
// heap takes ordinary pages; when the last one ends the heap above what is
// in use asks for huge pages again, while the part below keeps ordinary
// ones (its free pages are reused as they are). Any thread; they nest.
class OrdinaryPages
{
public:
    OrdinaryPages();
    ~OrdinaryPages();
    OrdinaryPages(const OrdinaryPages &) = delete;
    OrdinaryPages &operator=(const OrdinaryPages &) = delete;
};
}
