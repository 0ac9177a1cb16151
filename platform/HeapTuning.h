#pragma once

// Reference downloads and product lists arrive as JSON replies of 10-20 MB
// and are parsed into fresh memory. On virtual machines every first touch of
// a 4 KiB page is a costly fault (tens of microseconds), which made parsing
// such a reply several times slower than the parse itself. Asking for
// transparent huge pages on the heap takes those faults from thousands to a
// few dozen. Call once, first thing in main(); elsewhere (or where the kernel
// offers no huge pages) it does nothing.
namespace HeapTuning {
void preferHugePages();
}
