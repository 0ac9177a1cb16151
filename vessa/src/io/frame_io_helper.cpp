#include "io/frame_io_helper.h"

#include <algorithm>
#include <exception>
#include <thread>
#include <vector>

#include "binary/binary_reader.h"

namespace vessa {
namespace {

// A replayed file: its bytes and the frames read from them, whose values stay
// encoded there. Every frame's pointer shares ownership of the whole, so the
// bytes live as long as any of the frames does; the frames come in blocks, so
// that none is ever moved and the file's frames take a few allocations, not
// one each.
struct ReplayedFile {
  static constexpr std::size_t kBlock = 512;
  io::ByteBuffer bytes;
  std::vector<std::unique_ptr<Frame[]>> blocks;
  std::size_t usedInLast = kBlock;

  Frame& next() {
    if (usedInLast == kBlock) {
      blocks.emplace_back(new Frame[kBlock]);
      usedInLast = 0;
    }
    return blocks.back()[usedInLast++];
  }
};

// The frames of one slice, in blocks that its own thread makes (so that the
// fresh memory is touched, and cleared by the kernel, on that thread).
// The last block holds only the frames left, so that no slice makes frames
// it never fills.
struct SliceFrames {
  std::vector<std::unique_ptr<Frame[]>> blocks;
  std::size_t used = ReplayedFile::kBlock;
  std::size_t left = 0;  // frames of the slice not yet given out
  Frame& next() {
    if (used == ReplayedFile::kBlock) {
      blocks.emplace_back(new Frame[std::min(left, ReplayedFile::kBlock)]);
      used = 0;
    }
    --left;
    return blocks.back()[used++];
  }
  Frame& at(std::size_t i) { return blocks[i / ReplayedFile::kBlock][i % ReplayedFile::kBlock]; }
};

std::uint32_t lengthAt(const std::uint8_t* p) noexcept {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// How one slice of frames ended: at its end, or at its first frame that is
// bad (`failed` true) or whose checked value raised `error`.
struct SliceEnd {
  std::size_t frame = SIZE_MAX;
  std::size_t offset = 0;
  bool failed = false;
  std::exception_ptr error;
};

// The sliced pass: the frames' starts from their length fields alone (the
// walk stops where a length cannot be right: that frame is bad whatever its
// checksum), the file cut into slices of about equal bytes at frame starts,
// each slice read on a thread of its own, and only then are the slices' ends
// looked at in file order. Only the first frame that did not read counts, as
// in one pass from the start: the frames before it go into the keystore, and
// it gives the bad offset or raises its error.
std::int64_t replaySliced(ReplayedFile& file, const std::shared_ptr<ReplayedFile>& owner, Keystore& keystore,
                          const TypeRegistry& registry, unsigned slices) {
  const std::uint8_t* const data = file.bytes.data.get();
  const std::size_t size = file.bytes.size;
  // Slice s holds the frames from number first[s] at byte from[s] up to
  // those of slice s + 1; the last bound is where the walk ended.
  std::vector<std::size_t> from(slices + 1), first(slices + 1);
  std::size_t pos = 0, count = 0;
  unsigned cut = 0;
  while (size - pos >= 4) {
    const std::uint32_t L = lengthAt(data + pos);
    if (L < 8 || size - pos < L) break;
    while (cut < slices && pos >= size / slices * cut) {
      from[cut] = pos;
      first[cut] = count;
      ++cut;
    }
    ++count;
    pos += L;
  }
  for (; cut <= slices; ++cut) {
    from[cut] = pos;
    first[cut] = count;
  }
  std::vector<SliceEnd> ends(slices);
  std::vector<SliceFrames> frames(slices);
  const auto readSlice = [&](unsigned s) {
    if (first[s] == first[s + 1]) return;
    frames[s].left = first[s + 1] - first[s];
    BinaryReaderImpl reader(data + from[s], from[s + 1] - from[s], registry);
    for (std::size_t i = first[s]; i < first[s + 1]; ++i) {
      const std::size_t at = from[s] + reader.position();
      try {
        if (!reader.readEncodedFrame(frames[s].next(), static_cast<std::int64_t>(at))) {
          ends[s] = {i, at, true, nullptr};
          return;
        }
      } catch (...) {
        ends[s] = {i, at, false, std::current_exception()};
        return;
      }
    }
  };
  std::vector<std::thread> threads;
  threads.reserve(slices - 1);
  unsigned started = 1;
  try {
    if (FrameHelper::slicesOnThreads)
      for (; started < slices; ++started) threads.emplace_back(readSlice, started);
  } catch (...) {
    // No more threads to be had: the slices left run here.
  }
  for (unsigned s = started; s < slices; ++s) readSlice(s);
  readSlice(0);
  for (auto& t : threads) t.join();

  std::size_t good = count;
  const SliceEnd* end = nullptr;
  for (const auto& e : ends) {
    if (e.frame != SIZE_MAX) {
      good = e.frame;
      end = &e;
      break;
    }
  }
  for (unsigned s = 0; s < slices && first[s] < good; ++s) {
    const std::size_t last = std::min(good, first[s + 1]);
    for (std::size_t i = first[s]; i < last; ++i)
      keystore.insert(FramePtr(owner, &frames[s].at(i - first[s])), false);
  }
  for (auto& f : frames)
    for (auto& b : f.blocks) file.blocks.push_back(std::move(b));
  if (end && end->error) std::rethrow_exception(end->error);
  if (end) return static_cast<std::int64_t>(end->offset);
  // Every frame the walk found is good: what follows them, if anything, is a
  // frame whose length cannot be right.
  return pos < size ? static_cast<std::int64_t>(pos) : -1;
}

}  // namespace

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
    unsigned slices = parallelSlices ? parallelSlices : std::min(4u, std::max(1u, std::thread::hardware_concurrency()));
    if (slices > 1) return replaySliced(*file, file, keystore, registry, slices);
  }
  BinaryReaderImpl reader(file->bytes.data.get(), size, registry);
  while (reader.position() < size) {
    std::size_t start = reader.position();
    Frame& frame = file->next();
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
