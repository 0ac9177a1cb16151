// The key order of a box (defaultKeyComparator): every integer key
// before every text key; integers by value; texts by UTF-16 code units.
#pragma once

#include "binary/box_key.h"
#include "util/utf8.h"

namespace vessa {

inline int defaultKeyComparator(const BoxKey& a, const BoxKey& b) noexcept {
  if (a.isInt()) {
    if (!b.isInt()) return -1;
    return a.asInt() < b.asInt() ? -1 : (a.asInt() > b.asInt() ? 1 : 0);
  }
  if (b.isInt()) return 1;
  return utf8::compareUtf16(a.asText(), b.asText());
}

struct KeyComparator {
  int operator()(const BoxKey& a, const BoxKey& b) const noexcept { return defaultKeyComparator(a, b); }
};

}  // namespace vessa
