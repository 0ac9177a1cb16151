#pragma once

#include "vessa/value.h"

#include <QByteArray>

// A big JSON document read by several threads at once: a top-level object's
// long lists are cut at their elements into slices, each read on a thread of
// its own, and joined again. The result is what vessax::JsonSliceReader
// gives for the whole text, and so are its errors: anything the cutting does
// not expect (another top level, a member name given twice, lists whose
// slices read as different kinds) is read whole, as the reader reads it.
namespace ParallelJson {
// Throws vessa::FormatException for malformed input. Call it off the
// window's thread: it waits for its threads.
vessa::BoxValue read(const QByteArray &json, int threads);
}
