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

std::uint32_t lengthAt(const std::uint8_t* p) noexcept {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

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
    const std::uint32_t L = size - at >= 4 ? lengthAt(data + at) : 0;
    return L >= 8 && end > at ? (end - at) / L + 1 : 1;
  };
}

// A replayed file: its bytes and the frames read from them, whose values stay
// encoded there. Every frame's pointer shares ownership of the whole, so the
// bytes live as long as any of the frames does.
struct ReplayedFile {
  io::ByteBuffer bytes;
  FrameBlocks frames;
};

// The frames of one slice, in blocks that its own thread makes (so that the
// fresh memory is touched, and cleared by the kernel, on that thread). The
// slice's frames share the ownership of it, and it that of the file: the
// counts they change are the slice's own, not one that all threads would
// fight over.
struct SliceFrames {
  std::shared_ptr<ReplayedFile> file;
  FrameBlocks frames;
};

// What one slice's thread makes: its frames and, for as long as they are
// value frames with keys that ascend (a file written in key order), the
// index of them, which then joins the keystore whole instead of frame by
// frame on one thread. Then how the slice ended: past its last byte at
// `endsAt`, or at its first frame that is bad (`failed`) or whose checked
// value raised `error`.
struct SliceRun {
  std::shared_ptr<SliceFrames> frames = std::make_shared<SliceFrames>();
  FrameSkipList index;
  std::size_t read = 0;     // the frames that read
  std::size_t indexed = 0;  // the frames in `index`, from the slice's first
  std::int64_t maxIntKey = -1;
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
    const std::uint32_t L = lengthAt(data + p);
    if (L < 8 || L > kSyncLength || L > size - p) continue;
    if (Crc32::compute(data, p, L - 4) == lengthAt(data + p + L - 4)) return p;
    summed += L;
    if (summed > kSyncSums) break;
  }
  return size;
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
// keystore, and it gives the bad offset or raises its error. A slice that
// does not end right at the next one's start (that start was no frame's) has
// the rest of the file read again from where it did end, in one pass.
std::int64_t replaySliced(const std::shared_ptr<ReplayedFile>& owner, Keystore& keystore,
                          const TypeRegistry& registry, unsigned slices, unsigned threadCount) {
  const std::uint8_t* const data = owner->bytes.data.get();
  const std::size_t size = owner->bytes.size;
  std::vector<std::size_t> from(slices + 1);
  from[slices] = size;
  for (unsigned s = 1; s < slices; ++s)
    from[s] = std::max(from[s - 1], likelyFrameStart(data, size, size / slices * s));
  std::vector<SliceRun> runs(slices);
  const KeyComparator cmp;
  const auto readSlice = [&](unsigned s) {
    SliceRun& run = runs[s];
    SliceFrames& frames = *run.frames;
    frames.file = owner;
    if (owner->bytes.fill) owner->bytes.fill(data + from[s], from[s + 1] - from[s]);
    bool indexing = true;
    BinaryReaderImpl reader(data + from[s], size - from[s], registry);
    BinaryReaderImpl::EncodedSpan pair[2];
    const std::size_t sliceEnd = from[s + 1] - from[s];
    std::size_t at = from[s];
    const auto indexFrame = [&](Frame* frame) {
      ++run.read;
      if (indexing) {
        const FramePtr* last = run.index.last();
        indexing = !frame->deleted && (!last || cmp((*last)->key, frame->key) < 0);
        try {
          if (indexing) run.index.insert(frame->key, FramePtr(run.frames, frame));
        } catch (...) {
          indexing = false;  // no memory for the index: the rest goes in one by one
        }
        if (indexing) {
          if (frame->key.isInt()) run.maxIntKey = frame->key.asInt();
          ++run.indexed;
        }
      }
    };
    for (; at < from[s + 1]; at = from[s] + reader.position()) {
      Frame* frame = nullptr;
      try {
        if (reader.spanPair(pair, sliceEnd)) {
          for (const auto& span : pair) {
            frame = &frames.frames.next(framesExpected(data, size, from[s] + span.start, from[s + 1]));
            reader.takeSpan(span, *frame, static_cast<std::int64_t>(from[s] + span.start));
            indexFrame(frame);
          }
          continue;
        }
        frame = &frames.frames.next(framesExpected(data, size, at, from[s + 1]));
        if (!reader.readEncodedFrame(*frame, static_cast<std::int64_t>(at))) {
          run.failed = true;
          break;
        }
      } catch (...) {
        run.error = std::current_exception();
        break;
      }
      indexFrame(frame);
    }
    run.endsAt = at;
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

  // A slice's index joins when its keys lie above all before it; otherwise,
  // and after its index ends, its frames go in one by one as in one pass.
  for (unsigned s = 0; s < slices; ++s) {
    SliceRun& run = runs[s];
    std::size_t skip = 0;
    if (run.indexed && keystore.appendReplayed(run.index, run.maxIntKey)) skip = run.indexed;
    std::size_t i = skip;
    run.frames->frames.forEachFrom(skip, [&](Frame& f) {
      if (i++ < run.read) keystore.insert(FramePtr(run.frames, &f), false);  // not the failed one
    });
    if (run.error) std::rethrow_exception(run.error);
    if (run.failed) return static_cast<std::int64_t>(run.endsAt);
    if (run.endsAt != from[s + 1]) {
      // The next slice started inside a frame: the rest in one pass.
      BinaryReaderImpl reader(data + run.endsAt, size - run.endsAt, registry);
      while (reader.position() < size - run.endsAt) {
        const std::size_t at = run.endsAt + reader.position();
        Frame& frame = owner->frames.next(framesExpected(data, size, at, size));
        if (!reader.readEncodedFrame(frame, static_cast<std::int64_t>(at))) return static_cast<std::int64_t>(at);
        keystore.insert(FramePtr(owner, &frame), false);
      }
      return -1;
    }
  }
  return -1;
}

}  // namespace

// Enough slices that the threads end close together, few enough that each
// slice's own set-up (finding its first frame, its first blocks) stays small.
constexpr unsigned kSlicesPerThread = 4;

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
    keystore.insert(std::move(frame), false);
  }
  return -1;
}

std::int64_t FrameHelper::framesFromBuffer(io::ByteBuffer bytes, Keystore& keystore, const TypeRegistry& registry,
                                          std::function<void()>* detach) {
  auto file = std::make_shared<ReplayedFile>();
  file->bytes = std::move(bytes);
  if (detach && file->bytes.detach) {
    *detach = [weak = std::weak_ptr<ReplayedFile>(file)] {
      if (auto f = weak.lock()) f->bytes.detachFromFile();
    };
  }
  const std::size_t size = file->bytes.size;
  if (size >= parallelFrom) {
    const unsigned threads = std::min(4u, std::max(1u, std::thread::hardware_concurrency()));
    const unsigned slices = parallelSlices ? parallelSlices : threads > 1 ? threads * kSlicesPerThread : 1;
    if (slices > 1) return replaySliced(file, keystore, registry, slices, std::min(threads, slices));
  }
  BinaryReaderImpl reader(file->bytes.data.get(), size, registry);
  BinaryReaderImpl::EncodedSpan pair[2];
  while (reader.position() < size) {
    if (reader.spanPair(pair, size)) {
      for (const auto& span : pair) {
        Frame& frame = file->frames.next(framesExpected(file->bytes.data.get(), size, span.start, size));
        reader.takeSpan(span, frame, static_cast<std::int64_t>(span.start));
        keystore.insert(FramePtr(file, &frame), false);
      }
      continue;
    }
    std::size_t start = reader.position();
    Frame& frame = file->frames.next(framesExpected(file->bytes.data.get(), size, start, size));
    if (!reader.readEncodedFrame(frame, static_cast<std::int64_t>(start))) return static_cast<std::int64_t>(start);
    keystore.insert(FramePtr(file, &frame), false);
  }
  return -1;
}

std::int64_t FrameIoHelper::framesFromFile(io::FileSystem& fs, const std::string& path, Keystore& keystore,
                                           const TypeRegistry& registry, std::function<void()>* detach) {
  return FrameHelper::framesFromBuffer(fs.readFile(path), keystore, registry, detach);
}

}  // namespace vessa
