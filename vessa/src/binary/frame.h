// Frame: one record of a box file: a key with the value now
// stored under it, or a key alone for a deletion.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "binary/box_key.h"
#include "binary/box_value.h"

namespace vessa {

struct Frame {
  BoxKey key;
  BoxValue value;
  bool deleted = false;
  // Byte count of the whole encoded frame; -1 until encoded or read.
  std::int64_t length = -1;
  // Byte position in the box file; -1 until written.
  std::int64_t offset = -1;
  // Internal: number of the write that made the frame (0 for frames read from
  // the file); lets `clear` keep the writes made after it was asked for.
  std::uint64_t seq = 0;

  Frame() = default;
  Frame(BoxKey k, BoxValue v) : key(std::move(k)), value(std::move(v)) {}

  static Frame valueFrame(BoxKey k, BoxValue v) { return Frame(std::move(k), std::move(v)); }
  static Frame deletion(BoxKey k) {
    Frame f;
    f.key = std::move(k);
    f.deleted = true;
    return f;
  }

  // Keys, values, lengths and deleted flags; the offset does not count.
  friend bool operator==(const Frame& a, const Frame& b) noexcept {
    return a.key == b.key && a.value == b.value && a.length == b.length && a.deleted == b.deleted;
  }

  // "Frame(key: K, value: V, length: L, offset: O)" or
  // "Frame.deleted(key: K, length: L)"; an unset length prints as null.
  std::string toString() const {
    std::string len = length < 0 ? "null" : std::to_string(length);
    if (deleted) return "Frame.deleted(key: " + key.toString() + ", length: " + len + ")";
    return "Frame(key: " + key.toString() + ", value: " + value.toString() + ", length: " + len +
           ", offset: " + std::to_string(offset) + ")";
  }
};

using FramePtr = std::shared_ptr<Frame>;

inline FramePtr makeValueFrame(BoxKey k, BoxValue v) {
  return std::make_shared<Frame>(std::move(k), std::move(v));
}
inline FramePtr makeDeletionFrame(BoxKey k) { return std::make_shared<Frame>(Frame::deletion(std::move(k))); }

}  // namespace vessa
