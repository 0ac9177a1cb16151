#include "io/frame_io_helper.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>
#include <new>
#include <thread>
#include <vector>

#include "binary/binary_reader.h"
#include "crypto/crc32.h"

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace vessa {
namespace {

// Frames in blocks, so that none is ever moved and a file's frames take a
// few allocations, not one each. A block is sized from the frames expected
// (at most kBlock), so the pages it lies on, mapped when it is made, are those
// its frames fill as they are read.
class FrameBlocks {
 public:
  static constexpr std::size_t kBlock = 512;

  FrameBlocks() = default;
  FrameBlocks(const FrameBlocks&) = delete;
  FrameBlocks& operator=(const FrameBlocks&) = delete;
  ~FrameBlocks() {
    for (Block& b : blocks_) {
      std::destroy_n(b.frames, b.used);
      ::operator delete(static_cast<void*>(b.frames));
    }
  }

  // A new frame; `expected()` tells how many more are likely when a block
  // is to be made.
  template <class Expected>
  Frame& next(Expected&& expected) {
    if (blocks_.empty() || blocks_.back().used == blocks_.back().size) {
      const std::size_t size = std::clamp<std::size_t>(expected(), 1, kBlock);
      blocks_.reserve(blocks_.size() + 1);
      blocks_.push_back(Block{static_cast<Frame*>(::operator new(size * sizeof(Frame))), size, 0});
      populate(blocks_.back().frames, size * sizeof(Frame));
    }
    Block& b = blocks_.back();
    Frame* f = new (b.frames + b.used) Frame();
    ++b.used;
    return *f;
  }

  // Calls f(Frame&) for the frames after the first `skip`, in order.
  template <class F>
  void forEachFrom(std::size_t skip, F&& f) {
    for (Block& b : blocks_) {
      for (std::size_t i = 0; i < b.used; ++i) {
        if (skip) {
          --skip;
        } else {
          f(b.frames[i]);
        }
      }
    }
  }

 private:
  struct Block {
    Frame* frames;
    std::size_t size;
    std::size_t used;
  };
  std::vector<Block> blocks_;

  // The whole pages of a new block, mapped in one call: its frames are made
  // right after, and a page mapped at its first touch costs a third more here.
  static void populate(void* p, std::size_t n) noexcept {
#if defined(__linux__)
    constexpr int kPopulateWrite = 23;  // MADV_POPULATE_WRITE, Linux 5.14 on; older kernels refuse it
    constexpr std::uintptr_t kPage = 4096;
    const auto from = (reinterpret_cast<std::uintptr_t>(p) + kPage - 1) & ~(kPage - 1);
    const auto to = (reinterpret_cast<std::uintptr_t>(p) + n) & ~(kPage - 1);
    if (to > from) (void)::madvise(reinterpret_cast<void*>(from), to - from, kPopulateWrite);
#else
    (void)p;
    (void)n;
#endif
  }
};

// How many frames are likely to lie from `at` to `end`, from the length of
// the frame at `at`.
auto framesExpected(const std::uint8_t* data, std::size_t size, std::size_t at, std::size_t end) noexcept {
  return [=]() -> std::size_t {
    const std::uint32_t L = size - at >= 4 ? uint32At(data + at) : 0;
    return L >= 8 && end > at ? (end - at) / L + 1 : 1;
  };
}

// The frames of a file that do not go into the run (deletions, and frames
// whose keys do not ascend), made in blocks, their values left encoded in the
// file's bytes. Every such frame's pointer shares the ownership of its
// blocks, and these that of the bytes.
struct LooseFrames {
  std::shared_ptr<ReplayedFile> file;
  FrameBlocks frames;
};

// Where a frame starts and where its value does; its key's bytes come next to
// the length field.
KeyView keyOf(const std::uint8_t* data, const BinaryReaderImpl::EncodedSpan& span) noexcept {
  return KeyView::at(data + span.start + 4);
}
bool isDeletion(const BinaryReaderImpl::EncodedSpan& span) noexcept {
  return span.valueAt == span.start + span.length - 4;
}
void makeFrame(const ReplayedFile& file, const BinaryReaderImpl::EncodedSpan& span, Frame& frame) {
  const std::uint8_t* data = file.bytes.data.get();
  frame.key = keyOf(data, span).toKey();
  frame.length = span.length;
  frame.offset = static_cast<std::int64_t>(span.start);
  if (isDeletion(span)) {
    frame.deleted = true;
  } else {
    frame.keepEncoded(data + span.valueAt, *file.registry);
  }
}

// The span of a frame of a run, at `at` in the bytes.
BinaryReaderImpl::EncodedSpan spanOfRunFrame(const std::uint8_t* data, std::uint32_t at) noexcept {
  const std::uint8_t* p = data + at;
  const std::size_t keyBytes = p[4] == 0 ? 5 : 2 + std::size_t(p[5]);
  return BinaryReaderImpl::EncodedSpan{at, at + 4 + keyBytes, uint32At(p)};
}

// The one-pass rule: a value frame whose key lies above every key met so far
// goes into the run (nothing made for it); any other frame goes into the
// keystore as a frame.
class OnePass {
 public:
  OnePass(const std::shared_ptr<LooseFrames>& loose, Keystore& keystore, bool runs) noexcept
      : loose_(loose), keystore_(keystore), runs_(runs) {}

  void take(const BinaryReaderImpl::EncodedSpan& span) {
    const std::uint8_t* data = loose_->file->bytes.data.get();
    const KeyView key = keyOf(data, span);
    const bool above = !seen_ || compareKeys(key, highest_) > 0;
    if (above) {
      highest_ = key;
      seen_ = true;
    }
    if (above && runs_ && !isDeletion(span)) {
      keystore_.run().append(static_cast<std::uint32_t>(span.start));
      if (!key.isText()) keystore_.noteIntKey(key.integer);
      return;
    }
    // Blocks that grow with the frames met out of order.
    Frame& frame = loose_->frames.next([this] { return made_ + 16; });
    ++made_;
    makeFrame(*loose_->file, span, frame);
    keystore_.insertReplayed(FramePtr(loose_, &frame));
  }
  // A frame made elsewhere (a slice's), in its turn.
  void take(const FramePtr& frame, const KeyView& key) {
    if (!seen_ || compareKeys(key, highest_) > 0) {
      highest_ = key;
      seen_ = true;
    }
    keystore_.insertReplayed(frame);
  }
  // A slice's whole run, when its first key lies above every key met so far
  // (and so all of them do); `highest` is the highest key of the slice.
  bool takeRun(std::size_t from, std::size_t count, std::int64_t maxIntKey, const KeyView& first,
               const KeyView& highest) {
    if (!runs_ || (seen_ && compareKeys(first, highest_) <= 0)) return false;
    keystore_.run().appendFrom(from, count);
    keystore_.noteIntKey(maxIntKey);
    highest_ = highest;
    seen_ = true;
    return true;
  }
 private:
  std::shared_ptr<LooseFrames> loose_;
  Keystore& keystore_;
  const bool runs_;
  KeyView highest_;
  bool seen_ = false;
  std::size_t made_ = 0;
};

// What one slice's thread makes: the frames of its run (value frames whose
// keys lie above every key before them in the slice) as places in the bytes,
// written in the keystore's run at room of the slice's own (`entries`, from
// `base`, as many as the slice can hold), and the rest as loose frames in blocks of its own (so that the fresh memory
// is touched, and cleared by the kernel, on that thread). Then how the slice
// ended: past its last byte at `endsAt`, or at its first frame that is bad
// (`failed`) or whose checked value raised `error`.
struct SliceRun {
  std::shared_ptr<LooseFrames> loose = std::make_shared<LooseFrames>();
  std::size_t base = 0;
  ReplayedRun::Entry* entries = nullptr;
  std::size_t count = 0;
  std::size_t looseCount = 0;
  std::int64_t maxIntKey = -1;
  KeyView highest;
  bool seen = false;
  std::size_t endsAt = 0;
  bool failed = false;
  std::exception_ptr error;
};

// The first offset from `at` that looks like a frame's start: a length field
// that fits and a right checksum behind it. It is only a guess (a value may
// hold such bytes), which the slice before confirms by ending right there.
// Only frames up to kSyncLength are looked for, within kSyncWindow bytes and
// with at most kSyncSums bytes summed (values full of small length-like
// numbers would otherwise cost a checksum at every few bytes); `size` when
// there is none, and the slice before then reads on.
constexpr std::size_t kSyncLength = 64u << 10;
constexpr std::size_t kSyncWindow = 1u << 20;
constexpr std::size_t kSyncSums = 1u << 20;
std::size_t likelyFrameStart(const std::uint8_t* data, std::size_t size, std::size_t at) noexcept {
  const std::size_t stop = size - at > kSyncWindow ? at + kSyncWindow : size;
  std::size_t summed = 0;
  for (std::size_t p = at; p < stop && size - p >= 8; ++p) {
    const std::uint32_t L = uint32At(data + p);
    if (L < 8 || L > kSyncLength || L > size - p) continue;
    if (Crc32::compute(data, p, L - 4) == uint32At(data + p + L - 4)) return p;
    summed += L;
    if (summed > kSyncSums) break;
  }
  return size;
}

// Reads frames from `reader` (over the file's bytes from `base`) until
// `end`, handing each to take(span); the offset where it stopped, and false
// when that is a bad frame. Errors inside a frame raise.
template <class Take>
bool readFrames(BinaryReaderImpl& reader, std::size_t base, std::size_t end, std::size_t& at, Take&& take) {
  BinaryReaderImpl::EncodedSpan pair[2];
  const std::size_t limit = end - base;
  for (at = base + reader.position(); at < end; at = base + reader.position()) {
    if (reader.spanPair(pair, limit)) {
      for (auto span : pair) {
        span.start += base;
        span.valueAt += base;
        take(span);
      }
      reader.skip(pair[1].start + pair[1].length - reader.position());
      continue;
    }
    BinaryReaderImpl::EncodedSpan span;
    if (!reader.checkEncodedFrame(span)) return false;
    span.start += base;
    span.valueAt += base;
    take(span);
  }
  return true;
}

// The sliced pass: the file cut into slices of about equal bytes, each
// starting where a frame seems to start (found without walking the frames
// before it) and read up to the first frame that starts at or past the next
// slice's start. `threadCount` threads take the slices in turn, the next one
// as each finishes one: there are several slices to a thread, so that a
// thread that runs slower (a busy core, a sibling hyperthread) holds up the
// open by one small slice, not by a quarter of the file. Only then are the
// slices looked at in file order, and only the first frame that did not read
// counts, as in one pass from the start: the frames before it go into the
// keystore, and it gives the bad offset or raises its error. A slice whose
// run starts above every key before it joins the keystore's run whole;
// another one's frames go in one by one by the one-pass rule. A slice that
// does not end right at the next one's start (that start was no frame's) has
// the rest of the file read again from where it did end, in one pass.
std::int64_t replaySliced(const std::shared_ptr<LooseFrames>& owner, Keystore& keystore, bool intoRun, unsigned slices,
                          unsigned threadCount) {
  const ReplayedFile& file = *owner->file;
  const std::uint8_t* const data = file.bytes.data.get();
  const std::size_t size = file.bytes.size;
  const TypeRegistry& registry = *file.registry;
  std::vector<std::size_t> from(slices + 1);
  from[slices] = size;
  for (unsigned s = 1; s < slices; ++s)
    from[s] = std::max(from[s - 1], likelyFrameStart(data, size, size / slices * s));
  std::vector<SliceRun> runs(slices);
  if (intoRun) {
    // Room in the run for as many frames as each slice can hold, one after
    // the other: no slice's entries are copied but once, when they join.
    std::size_t base = 0;
    for (unsigned s = 0; s < slices; ++s) {
      runs[s].base = base;
      runs[s].entries = keystore.run().roomAt(base);
      base += ReplayedRun::mostFrames(from[s + 1] - from[s]);
    }
  }
  const auto readSlice = [&](unsigned s) {
    SliceRun& run = runs[s];
    run.loose->file = owner->file;
    BinaryReaderImpl reader(data + from[s], size - from[s], registry);
    const auto take = [&](const BinaryReaderImpl::EncodedSpan& span) {
      const KeyView key = keyOf(data, span);
      const bool above = !run.seen || compareKeys(key, run.highest) > 0;
      if (above) {
        run.highest = key;
        run.seen = true;
        if (intoRun && !isDeletion(span)) {
          run.entries[run.count++] =
              ReplayedRun::Entry{static_cast<std::uint32_t>(span.start), static_cast<std::uint32_t>(span.start)};
          if (!key.isText()) run.maxIntKey = key.integer;
          return;
        }
      }
      Frame& frame = run.loose->frames.next(framesExpected(data, size, span.start, from[s + 1]));
      makeFrame(file, span, frame);
      ++run.looseCount;
    };
    try {
      run.failed = !readFrames(reader, from[s], from[s + 1], run.endsAt, take);
    } catch (...) {
      run.error = std::current_exception();
      run.endsAt = from[s] + reader.position();
    }
  };
  std::atomic<unsigned> next{0};
  const auto readSlices = [&] {
    for (unsigned s; (s = next.fetch_add(1, std::memory_order_relaxed)) < slices;) readSlice(s);
  };
  std::vector<std::thread> threads;
  if (FrameHelper::slicesOnThreads) {
    threads.reserve(threadCount - 1);
    try {
      while (threads.size() + 1 < threadCount) threads.emplace_back(readSlices);
    } catch (...) {
      // No more threads to be had: those there are take the slices.
    }
  }
  readSlices();
  for (auto& t : threads) t.join();

  OnePass pass(owner, keystore, intoRun);
  for (unsigned s = 0; s < slices; ++s) {
    SliceRun& run = runs[s];
    const auto looseInOrder = [&](auto&& f) { run.loose->frames.forEachFrom(0, f); };
    if (run.count &&
        pass.takeRun(run.base, run.count, run.maxIntKey, KeyView::at(data + run.entries[0].at + 4), run.highest)) {
      looseInOrder([&](Frame& f) { keystore.insertReplayed(FramePtr(run.loose, &f)); });
    } else {
      // In file order, the run's frames and the loose ones merged by place
      // (an entry the pass appends to the run lands at or below the one read).
      std::size_t r = 0;
      looseInOrder([&](Frame& f) {
        for (; r < run.count && run.entries[r].at < static_cast<std::uint64_t>(f.offset); ++r)
          pass.take(spanOfRunFrame(data, run.entries[r].at));
        pass.take(FramePtr(run.loose, &f), KeyView::of(f.key));
      });
      for (; r < run.count; ++r) pass.take(spanOfRunFrame(data, run.entries[r].at));
    }
    if (run.error) std::rethrow_exception(run.error);
    if (run.failed) return static_cast<std::int64_t>(run.endsAt);
    if (run.endsAt != from[s + 1]) {
      // The next slice started inside a frame: the rest in one pass.
      BinaryReaderImpl reader(data + run.endsAt, size - run.endsAt, registry);
      std::size_t at = run.endsAt;
      if (!readFrames(reader, run.endsAt, size, at, [&](const BinaryReaderImpl::EncodedSpan& span) { pass.take(span); }))
        return static_cast<std::int64_t>(at);
      return -1;
    }
  }
  return -1;
}

}  // namespace

// Enough slices that the threads end close together, few enough that each
// slice's own set-up (finding its first frame, its first blocks) stays small.
constexpr unsigned kSlicesPerThread = 4;
// As many threads as the file's read takes.
constexpr unsigned kSliceThreads = 8;

std::size_t FrameHelper::parallelFrom = std::size_t(4) << 20;
unsigned FrameHelper::parallelSlices = 0;
bool FrameHelper::slicesOnThreads = true;

std::int64_t FrameHelper::framesFromBytes(const std::uint8_t* bytes, std::size_t size, Keystore& keystore,
                                          const TypeRegistry& registry) {
  BinaryReaderImpl reader(bytes, size, registry);
  while (reader.position() < size) {
    std::size_t start = reader.position();
    FramePtr frame = reader.readFrame(static_cast<std::int64_t>(start));
    if (!frame) return static_cast<std::int64_t>(start);
    keystore.insertReplayed(std::move(frame));
  }
  return -1;
}

std::int64_t FrameHelper::framesFromBuffer(io::ByteBuffer bytes, Keystore& keystore, const TypeRegistry& registry) {
  auto loose = std::make_shared<LooseFrames>();
  loose->file = std::make_shared<ReplayedFile>();
  loose->file->bytes = std::move(bytes);
  loose->file->registry = &registry;
  // A keystore holds one run: the frames of any later replay into it go in
  // one by one.
  const std::size_t size = loose->file->bytes.size;
  const bool runs = keystore.run().size() == 0 && size <= ReplayedRun::kMaxBytes;
  unsigned slices = 1, threads = 1;
  if (size >= parallelFrom) {
    threads = std::clamp(std::thread::hardware_concurrency(), 1u, kSliceThreads);
    slices = parallelSlices ? parallelSlices : threads > 1 ? threads * kSlicesPerThread : 1;
  }
  // Room for as many frames as the file can hold (each slice's bound is
  // rounded up by one), taken as it is written.
  if (runs) keystore.run().start(loose->file, ReplayedRun::mostFrames(size) + slices);
  std::int64_t bad = -1;
  if (slices > 1) {
    bad = replaySliced(loose, keystore, runs, slices, std::min(threads, slices));
  } else {
    OnePass pass(loose, keystore, runs);
    BinaryReaderImpl reader(loose->file->bytes.data.get(), size, registry);
    std::size_t at = 0;
    if (!readFrames(reader, 0, size, at, [&](const BinaryReaderImpl::EncodedSpan& span) { pass.take(span); }))
      bad = static_cast<std::int64_t>(at);
  }
  if (runs) keystore.run().finish();
  return bad;
}

std::int64_t FrameIoHelper::framesFromFile(io::FileSystem& fs, const std::string& path, Keystore& keystore,
                                           const TypeRegistry& registry) {
  return FrameHelper::framesFromBuffer(fs.readFile(path), keystore, registry);
}

}  // namespace vessa
