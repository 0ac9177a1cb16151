/*
 * Holds box-file frames in ascending key order as 8-byte entries that point into the file's shared
 * bytes, and reads keys and values from those bytes only when asked. start takes room that costs
 * memory only as it is written, append and appendFrom fill it, and finish gives back what stayed
 * empty. find and after then binary-search the keys in place. valueAt keeps large values decoded
 * in kept_ by entry index and releases their encoded pages, so every later read of such an entry
 * must go through kept_.
 */
#include "box/replayed_run.h"

#include <algorithm>

#include "binary/binary_reader.h"

namespace vessa {
namespace {

// Where a frame's value lies: after its length field and key, up to its
// checksum.
struct ValueSpan {
  const std::uint8_t* at;
  std::size_t size;
};
ValueSpan valueOf(const std::uint8_t* frame) noexcept {
  // The key starts at byte 4 and takes five bytes when that byte is zero, else two bytes plus the
  // count in byte 5, so a count of 3 makes 5 key bytes.
  const std::size_t keyBytes = frame[4] == 0 ? 5 : 2 + std::size_t(frame[5]);
  const std::uint32_t length = uint32At(frame);
  // The 8 covers the 4-byte length field and the 4-byte checksum: a frame of length 30 with a
  // 5-byte key has a 17-byte value starting 9 bytes in.
  return ValueSpan{frame + 4 + keyBytes, length - 8 - keyBytes};
}

}  // namespace

void releaseEncodedBytes(const ReplayedFile& file, const std::uint8_t* from, std::size_t size) noexcept {
  if (file.bytes.pagesReleasable) io::releasePages(const_cast<std::uint8_t*>(from), size);
}

void ReplayedRun::start(std::shared_ptr<ReplayedFile> file, std::size_t room) {
  clear();
  room_bytes_ = io::freshPages(room * sizeof(Entry));
  entries_ = reinterpret_cast<Entry*>(room_bytes_.data.get());
  room_ = room;
  file_ = std::move(file);
}

void ReplayedRun::grow() {
  // Not met when the room was mostFrames() of the file: kept for safety.
  const std::size_t room = std::max<std::size_t>(2 * room_, 1024);
  io::ByteBuffer bigger = io::freshPages(room * sizeof(Entry));
  // Only the used entries are copied; assigning room_bytes_ frees the old room, so entries_ must
  // be pointed at the new one straight after.
  if (size_) std::memcpy(bigger.data.get(), entries_, size_ * sizeof(Entry));
  room_bytes_ = std::move(bigger);
  entries_ = reinterpret_cast<Entry*>(room_bytes_.data.get());
  room_ = room;
}

void ReplayedRun::finish() noexcept {
  if (!room_bytes_.pagesReleasable) return;
  const std::size_t used = size_ * sizeof(Entry);
  // Only whole pages inside the unused tail go back, so the page holding the last entry stays.
  io::releasePages(room_bytes_.data.get() + used, room_bytes_.size - used);
}

std::uint32_t ReplayedRun::lengthAt(std::size_t i) const noexcept { return uint32At(frameBytes(i)); }

std::size_t ReplayedRun::find(const KeyView& key) const noexcept {
  const std::size_t n = size_;
  if (n == 0) return npos;
  // Most look-ups ask for the key found last or the one after it.
  for (std::size_t i = finger_; i < n && i <= finger_ + 1; ++i) {
    if (sameKey(keyAt(i), key)) {
      finger_ = i;
      return isLive(i) ? i : npos;
    }
  }
  if (compareKeys(lastKey(), key) < 0) return npos;  // above every key (add)
  // Lower bound: lo ends at the first key not below `key`, so with keys 10, 20, 30 and 20 asked,
  // lo is 1.
  std::size_t lo = 0, hi = n;
  while (lo < hi) {
    const std::size_t mid = lo + (hi - lo) / 2;
    if (compareKeys(keyAt(mid), key) < 0) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  if (lo == n || !sameKey(keyAt(lo), key)) return npos;
  finger_ = lo;
  return isLive(lo) ? lo : npos;
}

std::size_t ReplayedRun::after(const KeyView& key) const noexcept {
  std::size_t lo = 0, hi = size_;
  while (lo < hi) {
    const std::size_t mid = lo + (hi - lo) / 2;
    // Comparing with <= makes this an upper bound: with keys 10, 20, 30 and 20 asked, the result
    // is 2.
    if (compareKeys(keyAt(mid), key) <= 0) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return lo;
}

BoxValue ReplayedRun::valueAt(std::size_t i) const {
  const Entry& e = entries_[i];
  if (e.at & kKept) return kept_.find(static_cast<std::uint32_t>(i))->second;
  const ValueSpan span = valueOf(frameBytes(i));
  BoxValue v = BinaryReaderImpl::readCheckedValue(span.at, span.size, *file_->registry);
  // The value is decoded before its pages are released, because span.at is not to be read
  // afterwards; the kKept bit then sends every later read to kept_.
  if (span.size >= kKeepDecodedFrom) {
    kept_.emplace(static_cast<std::uint32_t>(i), v);
    const_cast<Entry&>(e).at |= kKept;
    releaseEncodedBytes(*file_, span.at, span.size);
  }
  return v;
}

FramePtr ReplayedRun::frameAt(std::size_t i) const {
  // The frame keeps the bytes alive; its value stays encoded in them unless
  // it is one that is kept decoded.
  struct Held {
    std::shared_ptr<ReplayedFile> file;
    Frame frame;
  };
  auto held = std::make_shared<Held>();
  held->file = file_;
  Frame& f = held->frame;
  const std::uint8_t* bytes = frameBytes(i);
  f.key = keyAt(i).toKey();
  f.length = lengthAt(i);
  f.offset = entries_[i].offset;
  const ValueSpan span = valueOf(bytes);
  // A large value is always handed out decoded, so no frame points into pages that valueAt may
  // give back.
  if ((entries_[i].at & kKept) || span.size >= kKeepDecodedFrom) {
    f.value = valueAt(i);
  } else {
    f.keepEncoded(span.at, *file_->registry);
  }
  return FramePtr(std::move(held), &f);
}

void ReplayedRun::markGone(std::size_t i) noexcept {
  Entry& e = entries_[i];
  // An entry marked twice does not lower live_ twice.
  if (e.offset == kGone) return;
  e.offset = kGone;
  --live_;
  if (e.at & kKept) {
    kept_.erase(static_cast<std::uint32_t>(i));
    e.at &= ~kKept;
  }
}

void ReplayedRun::moveOffsets(const std::vector<std::pair<std::uint64_t, std::uint64_t>>& spans,
                              const std::vector<std::uint64_t>& newOffsets) noexcept {
  // Both ascend: the entries were read in file order and a compaction keeps it.
  std::size_t j = 0;
  for (std::size_t i = 0; i < size_; ++i) {
    Entry& e = entries_[i];
    if (e.offset == kGone) continue;
    while (j < spans.size() && spans[j].first < e.offset) ++j;
    if (j == spans.size()) break;
    if (spans[j].first == e.offset) e.offset = static_cast<std::uint32_t>(newOffsets[j]);
  }
}

void ReplayedRun::clear() noexcept {
  room_bytes_ = io::ByteBuffer();
  entries_ = nullptr;
  size_ = room_ = 0;
  kept_ = {};
  live_ = 0;
  finger_ = 0;
  file_.reset();
}

}  // namespace vessa
