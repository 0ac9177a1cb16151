// BinaryWriterImpl: encodes frames, keys and typed values into a
// growable buffer (4096 bytes at first; before writing k bytes that do not fit,
// replaced by one of the smallest power of two that is at least
// 2 x (position + k)). The buffer never shrinks.
//
// Beyond the format, the writer refuses what could not be read back: keys
// outside the format's limits, texts that are not well-formed UTF-8, values
// nested deeper than kMaxDepth, and one-byte lengths (object-list box names,
// big integers) above 255. Each raises a VessaError, and as the box encodes a
// write before it changes anything, such a write changes nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "vessa/key.h"
#include "vessa/value.h"
#include "binary/frame.h"
#include "registry/type_registry.h"

namespace vessa {

// Raises a VessaError when the key cannot be written to a box file: an
// integer outside 0..4294967295, or a text longer than 255 bytes or not
// well-formed UTF-8.
void checkKeyForWrite(const BoxKey& key);

class BinaryWriterImpl {
 public:
  static constexpr std::size_t kInitialBufferSize = 4096;
  static constexpr int kMaxDepth = 256;

  explicit BinaryWriterImpl(const TypeRegistry& registry, std::size_t initialSize = kInitialBufferSize);
  BinaryWriterImpl(const BinaryWriterImpl&) = delete;
  BinaryWriterImpl& operator=(const BinaryWriterImpl&) = delete;

  // Appends the frame's encoding, sets its length and returns it.
  [[gnu::hot]] std::uint32_t writeFrame(Frame& frame);

  // The bytes written so far (a view of the buffer, no copy).
  std::span<const std::uint8_t> toBytes() const noexcept { return {buf_.get(), pos_}; }
  std::size_t position() const noexcept { return pos_; }
  std::size_t capacity() const noexcept { return cap_; }
  // Starts over at position 0, keeping the buffer.
  void reset() noexcept { pos_ = 0; }
  // Drops what was written after `position` (at most position()).
  void rewind(std::size_t position) noexcept { pos_ = position; }
  // Hands over the buffer (holding position() bytes) and starts over with a
  // new buffer of the initial size.
  std::unique_ptr<std::uint8_t[]> takeBuffer();

  void writeByte(std::uint8_t b) { *claim(1) = b; }
  void writeUint32(std::uint32_t v) {
    std::uint8_t* p = claim(4);
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
    p[2] = static_cast<std::uint8_t>(v >> 16);
    p[3] = static_cast<std::uint8_t>(v >> 24);
  }
  void writeInt(std::int64_t v);  // as the nearest f64
  void writeDouble(double v);
  void writeBool(bool v);
  void writeString(std::string_view text, bool writeByteCount = true);
  void writeByteList(std::span<const std::uint8_t> bytes, bool writeLength = true);
  void writeIntList(const BoxList& list, bool writeLength = true);
  void writeDoubleList(const BoxList& list, bool writeLength = true);
  void writeBoolList(const BoxList& list, bool writeLength = true);
  void writeStringList(const BoxList& list, bool writeLength = true);
  void writeList(const BoxList& list, bool writeLength = true);
  [[gnu::hot]] void writeMap(const BoxMap& map, bool writeLength = true);
  void writeVessaList(const VessaListImpl& list, bool writeLength = true);

  void writeKey(const BoxKey& key);
  [[gnu::hot]] void write(const BoxValue& value, bool withTypeId = true);

 private:
  void reserve(std::size_t k);
  std::uint8_t* claim(std::size_t k) {
    if (cap_ - pos_ < k) reserve(k);
    std::uint8_t* p = buf_.get() + pos_;
    pos_ += k;
    return p;
  }
  void putUint32At(std::size_t at, std::uint32_t v) noexcept;
  // A text written at p, which has `room` bytes: its type byte, count and
  // bytes; the count written, or 0 (nothing written) when v is no text, the
  // room is short or a text that is not ASCII is not well-formed UTF-8.
  static std::size_t putText(std::uint8_t* p, std::size_t room, const BoxValue& v);
  void checkLength(std::size_t n) {
    if (n > 0xFFFFFFFFu) [[unlikely]] throwTooLong();
  }
  [[noreturn]] static void throwTooLong();

  const TypeRegistry* registry_;
  std::unique_ptr<std::uint8_t[]> buf_;
  std::size_t cap_ = 0;
  std::size_t pos_ = 0;
  int depth_ = 0;
};

}  // namespace vessa
