// BinaryReaderImpl: decodes frames, keys and typed values from an
// in-memory copy of bytes. Every read of a fixed-size field or of a counted
// run checks first that it ends at or before the limit, else raises the range
// error "Not enough bytes available."; all UTF-8 decoding is strict.
//
// Values may be nested to any depth, as the format allows (the writer stops
// at BinaryWriterImpl::kMaxDepth): deep ones are read without recursion.
// Element counts never reserve more memory than the remaining bytes could
// hold.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "vessa/key.h"
#include "vessa/value.h"
#include "binary/frame.h"
#include "registry/type_registry.h"

namespace vessa {

class BinaryReaderImpl {
 public:
  BinaryReaderImpl(const std::uint8_t* data, std::size_t size, const TypeRegistry& registry) noexcept
      : data_(data), size_(size), limit_(size), registry_(&registry) {}

  std::size_t position() const noexcept { return pos_; }
  std::size_t limit() const noexcept { return limit_; }
  std::size_t availableBytes() const noexcept { return limit_ - pos_; }
  std::size_t usedBytes() const noexcept { return pos_; }
  const TypeRegistry& registry() const noexcept { return *registry_; }

  void skip(std::size_t n);
  std::uint8_t readByte() {
    need(1);
    return data_[pos_++];
  }
  std::uint32_t readUint32() {
    need(4);
    const std::uint8_t* p = data_ + pos_;
    pos_ += 4;
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
  }
  // An f64 turned into an integer by truncation; a value that is not finite
  // raises a FormatException.
  std::int64_t readInt();
  double readDouble();
  bool readBool();
  std::string readString(std::optional<std::size_t> byteCount = std::nullopt);
  BoxValue readByteList(std::optional<std::size_t> length = std::nullopt);
  BoxList readIntList(std::optional<std::size_t> length = std::nullopt);
  BoxList readDoubleList(std::optional<std::size_t> length = std::nullopt);
  BoxList readBoolList(std::optional<std::size_t> length = std::nullopt);
  BoxList readStringList(std::optional<std::size_t> length = std::nullopt);
  BoxList readList(std::optional<std::size_t> length = std::nullopt);
  BoxMap readMap(std::optional<std::size_t> length = std::nullopt);
  VessaListImpl readVessaList(std::optional<std::size_t> length = std::nullopt);

  BoxKey readKey();
  // One value: its type byte (unless given) and its payload.
  BoxValue read(std::optional<std::uint8_t> typeId = std::nullopt);

  // The frame that starts at the read position, or null when the bytes there
  // are not a good frame; `offset` becomes the frame's offset. Errors inside a
  // frame whose checksum is right are raised.
  FramePtr readFrame(std::int64_t offset);
  // The same frame read into `frame` with its value left encoded in the
  // reader's bytes (checked as a read would check it, nothing built); false
  // when the bytes there are not a good frame.
  bool readEncodedFrame(Frame& frame, std::int64_t offset);
  // Where the parts of a frame lie (see checkEncodedFrame and spanPair).
  struct EncodedSpan {
    std::size_t start = 0;
    std::size_t valueAt = 0;  // at the checksum for a deletion frame
    std::uint32_t length = 0;
  };
  // The frame that starts at the read position, checked as
  // readEncodedFrame() checks it and moved past, with nothing built; false
  // when the bytes there are not a good frame.
  bool checkEncodedFrame(EncodedSpan& span);
  // Checks the value that starts at the read position as read() would, and
  // moves past it, without building it.
  void skipValue();
  // The value in bytes that a replay checked before (as skipValue() does):
  // their texts are not checked again.
  static BoxValue readCheckedValue(const std::uint8_t* data, std::size_t size, const TypeRegistry& registry);

  // The two frames from the read position, when both are good, the second
  // starts before `secondBefore`, and each is of the most common kind: an
  // integer or ASCII key and a map of ASCII texts. Each text's place hangs on
  // the one before, so the two frames' checks are walked side by side, as two
  // chains at once. False, and nothing moved, for any other bytes: one
  // readEncodedFrame() then gives what it always gives, since everything
  // accepted here it accepts alike.
  bool spanPair(EncodedSpan (&out)[2], std::size_t secondBefore) const noexcept;
  // Reads a frame that spanPair() found into `frame`, as readEncodedFrame()
  // would, and moves past it.
  void takeSpan(const EncodedSpan& span, Frame& frame, std::int64_t offset);

 private:
  void need(std::size_t n) const {
    if (n > limit_ - pos_) [[unlikely]]
      notEnoughBytes();
  }
  [[noreturn]] static void notEnoughBytes();
  static std::uint64_t quickHash(const BoxValue& v) noexcept;
  BoxValue readTextValue(std::size_t n);
  BoxValue readElement();
  // A map (type 11) whose type byte has been read, into one allocation.
  BoxValue readMapValue();
  // What reading a short text inline may load: its type and length, and
  // 14 bytes of text.
  static constexpr std::size_t kInlineReach = 5 + BoxValue::kInlineTextBytes;
  static std::size_t inlineAsciiAt(const std::uint8_t* p, BoxValue& out) noexcept;
  void readMembers(BoxMap::Entry& e, int from);
  // The n entries of a map of at most 64 levels of nesting.
  void readEntries(BoxMap& m, std::size_t n);
  // A list (type 10) or map (type 11) whose type byte has been read, however
  // deeply nested, on a stack of its own.
  BoxValue readDeep(std::uint8_t type);
  std::size_t countAtMost(std::size_t count, std::size_t minBytesEach) const noexcept {
    std::size_t most = availableBytes() / (minBytesEach ? minBytesEach : 1);
    return count < most ? count : most;
  }

  bool frameAt(std::size_t start, std::uint32_t& length) const noexcept;
  // Steps into the frame at the position when frameAt holds for it: its key
  // is next, and reads stop at its checksum.
  bool enterFrame(std::uint32_t& length) noexcept;
  void skipText(std::size_t n);
  void skipInt();
  void skipKey();

  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
  std::size_t limit_;
  const TypeRegistry* registry_;
  friend struct Frame;
  int depth_ = 0;
  bool checked_ = false;  // the bytes passed skipValue() before
  std::vector<std::uint64_t> skipStack_;  // values still to pass in each open list or map
};

}  // namespace vessa
