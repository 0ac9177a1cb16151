#include "io/frame_io_helper.h"

#include "binary/binary_reader.h"

namespace vessa {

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

std::int64_t FrameIoHelper::framesFromFile(io::FileSystem& fs, const std::string& path, Keystore& keystore,
                                           const TypeRegistry& registry) {
  io::ByteBuffer bytes = fs.readFile(path);
  return FrameHelper::framesFromBytes(bytes.data.get(), bytes.size, keystore, registry);
}

}  // namespace vessa
