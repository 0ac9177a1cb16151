// The key order of a box (defaultKeyComparator): every integer key
// before every text key; integers by value; texts by UTF-16 code units.
// Keys are compared as BoxKeys or as KeyViews, which also see a key where it
// lies in a box file's bytes.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

#include "util/utf8.h"
#include "vessa/key.h"

namespace vessa {

// A key owned elsewhere: a BoxKey, or the key of a frame in a file's bytes.
struct KeyView {
  std::int64_t integer = 0;
  const char* text = nullptr;  // null for an integer key
  std::uint32_t size = 0;

  bool isText() const noexcept { return text != nullptr; }
  std::string_view asText() const noexcept { return {text, size}; }

  static KeyView of(const BoxKey& k) noexcept {
    if (k.isInt()) return KeyView{k.asInt(), nullptr, 0};
    return KeyView{0, k.asText().data(), static_cast<std::uint32_t>(k.asText().size())};
  }
  // The key in the frame layout's key form at `p` (a kind byte, then a u32,
  // or a byte count and the text), already checked.
  static KeyView at(const std::uint8_t* p) noexcept {
    if (p[0] == 0) {
      return KeyView{static_cast<std::int64_t>(static_cast<std::uint32_t>(p[1]) | (static_cast<std::uint32_t>(p[2]) << 8) |
                                                (static_cast<std::uint32_t>(p[3]) << 16) |
                                                (static_cast<std::uint32_t>(p[4]) << 24)),
                     nullptr, 0};
    }
    return KeyView{0, reinterpret_cast<const char*>(p + 2), p[1]};
  }
  BoxKey toKey() const { return isText() ? BoxKey(std::string(text, size)) : BoxKey(integer); }
};

inline int compareKeys(const KeyView& a, const KeyView& b) noexcept {
  if (!a.isText()) {
    if (b.isText()) return -1;
    return a.integer < b.integer ? -1 : (a.integer > b.integer ? 1 : 0);
  }
  if (!b.isText()) return 1;
  return utf8::compareUtf16(a.asText(), b.asText());
}

inline bool sameKey(const KeyView& a, const KeyView& b) noexcept {
  if (a.isText() != b.isText()) return false;
  if (!a.isText()) return a.integer == b.integer;
  return a.size == b.size && std::memcmp(a.text, b.text, a.size) == 0;
}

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
  int operator()(const BoxKey& a, const KeyView& b) const noexcept { return compareKeys(KeyView::of(a), b); }
};

}  // namespace vessa
