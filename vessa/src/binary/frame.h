// Frame: one record of a box file: a key with the value now
// stored under it, or a key alone for a deletion.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "binary/box_key.h"
#include "binary/box_value.h"

namespace vessa {

class TypeRegistry;

struct Frame {
  BoxKey key;
  // The value; null while it is still encoded (see `encoded`).
  BoxValue value;
  bool deleted = false;
  // Byte count of the encoded value that `encoded` points at.
  std::uint32_t encodedSize = 0;
  // Frames replayed from a file keep their value encoded in the file's
  // bytes, which their owner keeps alive, and decode it at each read: a box
  // opens without building every value, and holds its file once, not twice.
  const std::uint8_t* encoded = nullptr;
  const TypeRegistry* registry = nullptr;
  // Byte count of the whole encoded frame; -1 until encoded or read.
  std::int64_t length = -1;
  // Byte position in the box file; -1 until written.
  std::int64_t offset = -1;
  // Internal: number of the write that made the frame (0 for frames read from
  // the file); lets `clear` keep the writes made after it was asked for.
  std::uint64_t seq = 0;

  Frame() = default;
  Frame(BoxKey k, BoxValue v) : key(std::move(k)), value(std::move(v)) {}
  // A copy may outlive the bytes an encoded value points at: it gets the
  // decoded value instead.
  Frame(const Frame& o)
      : key(o.key), value(o.readValue()), deleted(o.deleted), length(o.length), offset(o.offset), seq(o.seq) {}
  Frame(Frame&& o)
      : key(std::move(o.key)),
        value(o.encoded ? o.readValue() : std::move(o.value)),
        deleted(o.deleted),
        length(o.length),
        offset(o.offset),
        seq(o.seq) {}
  Frame& operator=(const Frame& o) {
    if (this != &o) {
      Frame copy(o);
      key = std::move(copy.key);
      value = std::move(copy.value);
      deleted = copy.deleted;
      encoded = nullptr;
      encodedSize = 0;
      registry = nullptr;
      length = copy.length;
      offset = copy.offset;
      seq = copy.seq;
    }
    return *this;
  }

  static Frame valueFrame(BoxKey k, BoxValue v) { return Frame(std::move(k), std::move(v)); }
  static Frame deletion(BoxKey k) {
    Frame f;
    f.key = std::move(k);
    f.deleted = true;
    return f;
  }

  // The value, decoded from its bytes when it is still encoded (each call
  // decodes anew; nothing is kept).
  BoxValue readValue() const;

  // Keys, values, lengths and deleted flags; the offset does not count.
  friend bool operator==(const Frame& a, const Frame& b) {
    return a.key == b.key && a.readValue() == b.readValue() && a.length == b.length && a.deleted == b.deleted;
  }

  // "Frame(key: K, value: V, length: L, offset: O)" or
  // "Frame.deleted(key: K, length: L)"; an unset length prints as null.
  std::string toString() const {
    std::string len = length < 0 ? "null" : std::to_string(length);
    if (deleted) return "Frame.deleted(key: " + key.toString() + ", length: " + len + ")";
    return "Frame(key: " + key.toString() + ", value: " + readValue().toString() + ", length: " + len +
           ", offset: " + std::to_string(offset) + ")";
  }
};

using FramePtr = std::shared_ptr<Frame>;

inline FramePtr makeValueFrame(BoxKey k, BoxValue v) {
  return std::make_shared<Frame>(std::move(k), std::move(v));
}
inline FramePtr makeDeletionFrame(BoxKey k) { return std::make_shared<Frame>(Frame::deletion(std::move(k))); }

}  // namespace vessa
