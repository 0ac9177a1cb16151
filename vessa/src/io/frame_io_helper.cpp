#include "io/frame_io_helper.h"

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

}  // namespace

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
