// Frame: one record of a box file: a key with the value now
// stored under it, or a key alone for a deletion.
#pragma once

#include <cassert>
#include <cstdint>
#include <memory>
#include <string>

#include "vessa/key.h"
#include "vessa/value.h"

namespace vessa {

// A 32-bit field of the frame layout (little-endian), at any alignment.
inline std::uint32_t uint32At(const std::uint8_t* p) noexcept {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

class TypeRegistry;

struct Frame {
  BoxKey key;
  // The value; null while it is still encoded (see `encoded`).
  BoxValue value;
  // Frames replayed from a file keep their value encoded in the file's
  // bytes, which their owner keeps alive, and decode it at each read: a box
  // opens without building every value, and holds its file once, not twice.
  // The bytes run from here to the frame's checksum (see encodedSize()).
  const std::uint8_t* encoded = nullptr;
  // Byte position in the box file; -1 until written.
  std::int64_t offset = -1;
  // Byte count of the whole encoded frame; -1 until encoded or read. (A frame
  // counts its length in 32 bits, so the 63 here lose nothing; `deleted`
  // shares its word, which keeps a box's frames at 64 bytes each: a field of
  // the same 64-bit type, as the Windows layout shares a word only then.)
  std::int64_t length : 63 = -1;
  std::uint64_t deleted : 1 = false;

  Frame() : seq_(0) {}
  Frame(BoxKey k, BoxValue v) : key(std::move(k)), value(std::move(v)), seq_(0) {}
  // A copy may outlive the bytes an encoded value points at: it gets the
  // decoded value instead.
  Frame(const Frame& o)
      : key(o.key), value(o.readValue()), offset(o.offset), length(o.length), deleted(o.deleted), seq_(o.seq()) {}
  Frame(Frame&& o)
      : key(std::move(o.key)),
        value(o.encoded ? o.readValue() : std::move(o.value)),
        offset(o.offset),
        length(o.length),
        deleted(o.deleted),
        seq_(o.seq()) {}
  Frame& operator=(const Frame& o) {
    if (this != &o) {
      Frame copy(o);
      key = std::move(copy.key);
      value = std::move(copy.value);
      encoded = nullptr;
      offset = copy.offset;
      length = copy.length;
      deleted = copy.deleted;
      seq_ = copy.seq_;
    }
    return *this;
  }

  // The value's bytes are those at `at` (up to the checksum), to be decoded
  // with `registry` at each read; the frame's length and key must be set.
  void keepEncoded(const std::uint8_t* at, const TypeRegistry& registry) noexcept {
    encoded = at;
    registry_ = &registry;
  }
  // The value read from the bytes, kept from now on in place of them.
  void keepDecoded(BoxValue v) noexcept {
    value = std::move(v);
    encoded = nullptr;
    seq_ = 0;
  }
  // Byte count of the encoded value: the frame less its length and checksum
  // words and its key (a type byte and 32 bits, or a type byte, a length
  // byte and the text).
  std::uint32_t encodedSize() const noexcept {
    const std::int64_t keyBytes = key.isInt() ? 5 : 2 + static_cast<std::int64_t>(key.asText().size());
    return static_cast<std::uint32_t>(length - 8 - keyBytes);
  }

  // Internal: number of the write that made the frame (0 for frames read from
  // the file); lets `clear` keep the writes made after it was asked for.
  std::uint64_t seq() const noexcept { return encoded ? 0 : seq_; }
  // Only a write's own frames are numbered, and they hold their value.
  void setSeq(std::uint64_t n) noexcept {
    assert(!encoded);
    seq_ = n;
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

 private:
  // A frame read from a file is never numbered, and a numbered one holds its
  // value: the two share a word.
  union {
    std::uint64_t seq_;               // while `encoded` is null
    const TypeRegistry* registry_;  // while it is not
  };
};

static_assert(sizeof(Frame) == 64, "a box's frames stay at 64 bytes each");

using FramePtr = std::shared_ptr<Frame>;

inline FramePtr makeValueFrame(BoxKey k, BoxValue v) {
  return std::make_shared<Frame>(std::move(k), std::move(v));
}
inline FramePtr makeDeletionFrame(BoxKey k) { return std::make_shared<Frame>(Frame::deletion(std::move(k))); }

}  // namespace vessa
