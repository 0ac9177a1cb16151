// ReplayedRun: the frames read from a box file at open whose keys ascend
// (each above every key before it: a file written in key order, keys counted
// up by add), kept as their places in the file's bytes, 8 bytes a frame and
// nothing built. Keys and values are read from the bytes when asked for, so a
// box of a million small keys opens without a million keys, frames and index
// nodes. A frame replaced or deleted later is marked gone (its key stays for
// the search). A value of kKeepDecodedFrom bytes or more is kept once it has
// been decoded, and the whole pages it took in the bytes are given back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "binary/frame.h"
#include "box/key_comparator.h"
#include "io/file_system.h"
#include "registry/type_registry.h"
#include "vessa/value.h"

namespace vessa {

// A box file's bytes as read at open, shared by everything read from them.
struct ReplayedFile {
  io::ByteBuffer bytes;
  const TypeRegistry* registry = nullptr;
};

// From this many encoded bytes on, a value read from a file is kept decoded
// (a later read copies it instead of decoding it again); smaller ones decode
// in about the time a look-up takes, and keeping those would hold every value
// twice.
inline constexpr std::size_t kKeepDecodedFrom = std::size_t(16) << 10;

// Gives the whole pages of a value that is now kept decoded back to the
// system (where its file's bytes allow it).
void releaseEncodedBytes(const ReplayedFile& file, const std::uint8_t* from, std::size_t size) noexcept;

class ReplayedRun {
 public:
  static constexpr std::size_t npos = static_cast<std::size_t>(-1);
  // Files from this size on are replayed without a run.
  static constexpr std::size_t kMaxBytes = std::size_t(0x7FFFFFFF);

  // A frame: its place in the bytes (and kKept once its value is kept
  // decoded) and its offset in the box file (kGone once replaced or
  // deleted). The two are equal until a compaction moves the frame.
  struct Entry {
    std::uint32_t at;
    std::uint32_t offset;
  };
  static constexpr std::uint32_t kKept = 0x80000000u;
  static constexpr std::uint32_t kGone = 0xFFFFFFFFu;

  ReplayedRun() = default;
  ReplayedRun(const ReplayedRun&) = delete;
  ReplayedRun& operator=(const ReplayedRun&) = delete;

  // The most frames `bytes` of a box file can hold: the least frame is its
  // length field, a key of two bytes (an empty text) and its checksum.
  static constexpr std::size_t kLeastFrameBytes = 10;
  static std::size_t mostFrames(std::size_t bytes) noexcept { return bytes / kLeastFrameBytes + 1; }

  // Starts a run over `file` (whose frames are appended next) with room for
  // `room` entries, which takes memory only as entries are written in it.
  void start(std::shared_ptr<ReplayedFile> file, std::size_t room);
  const std::shared_ptr<ReplayedFile>& file() const noexcept { return file_; }

  std::size_t size() const noexcept { return size_; }  // gone ones too
  std::size_t live() const noexcept { return live_; }
  bool isLive(std::size_t i) const noexcept { return entries_[i].offset != kGone; }
  KeyView keyAt(std::size_t i) const noexcept { return KeyView::at(frameBytes(i) + 4); }
  std::uint32_t lengthAt(std::size_t i) const noexcept;
  std::uint32_t offsetAt(std::size_t i) const noexcept { return entries_[i].offset; }
  KeyView lastKey() const noexcept { return keyAt(size_ - 1); }

  // Appends a value frame at `at` in the bytes (and in the file), whose key
  // lies above every key of the run.
  void append(std::uint32_t at) {
    if (size_ == room_) grow();
    entries_[size_++] = Entry{at, at};
    ++live_;
  }
  // The room from entry `i` on (i >= size()), where a slice of the file read
  // on a thread of its own writes its entries before they are appended.
  Entry* roomAt(std::size_t i) noexcept { return entries_ + i; }
  // Appends the n entries written at roomAt(i), whose keys all lie above
  // this run's (they move down to follow its last entry).
  void appendFrom(std::size_t i, std::size_t n) noexcept {
    if (i != size_) std::memmove(entries_ + size_, entries_ + i, n * sizeof(Entry));
    size_ += n;
    live_ += n;
  }
  // Once the last entry is in: gives back the room's pages that hold none.
  void finish() noexcept;

  // The live entry of the key, or npos. Looks next to the one found last
  // first: a walk of keys() with get() of each costs no search.
  std::size_t find(const KeyView& key) const noexcept;
  // The first entry (live or gone) whose key is above `key`.
  std::size_t after(const KeyView& key) const noexcept;
  // The first live entry from `i` on, or size().
  std::size_t nextLive(std::size_t i) const noexcept {
    while (i < size_ && entries_[i].offset == kGone) ++i;
    return i;
  }

  // The value of a live entry, decoded (or kept).
  BoxValue valueAt(std::size_t i) const;
  // A frame of its own for entry i, sharing the bytes (a large value comes
  // decoded: only one owner may give its pages back).
  FramePtr frameAt(std::size_t i) const;
  void markGone(std::size_t i) noexcept;

  // New file offsets after a compaction: `spans` are the frames it copied
  // (old offset, length), by offset, back to back in the new file.
  void moveOffsets(const std::vector<std::pair<std::uint64_t, std::uint64_t>>& spans,
                   const std::vector<std::uint64_t>& newOffsets) noexcept;

  // Calls f(offset, length) for every live entry.
  template <class F>
  void forEachLiveSpan(F&& f) const {
    for (std::size_t i = 0; i < size_; ++i)
      if (entries_[i].offset != kGone) f(entries_[i].offset, lengthAt(i));
  }

  void clear() noexcept;

 private:
  const std::uint8_t* frameBytes(std::size_t i) const noexcept {
    return file_->bytes.data.get() + (entries_[i].at & ~kKept);
  }

  void grow();

  std::shared_ptr<ReplayedFile> file_;
  io::ByteBuffer room_bytes_;  // the entries' memory
  Entry* entries_ = nullptr;
  std::size_t size_ = 0, room_ = 0;
  std::size_t live_ = 0;
  mutable std::size_t finger_ = 0;
  mutable std::unordered_map<std::uint32_t, BoxValue> kept_;  // by entry
};

}  // namespace vessa
