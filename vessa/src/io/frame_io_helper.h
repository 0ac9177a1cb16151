// Replay of box files: FrameHelper replays bytes into a keystore,
// FrameIoHelper reads a whole file into memory of its own and replays it,
// the values left encoded in those bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "box/keystore.h"
#include "io/file_system.h"
#include "registry/type_registry.h"

namespace vessa {

class FrameHelper {
 public:
  // Inserts every good frame into the keystore (notification off); returns
  // the offset of the first bad frame, or -1 when every frame was good.
  // Errors inside a frame whose checksum is right are raised.
  static std::int64_t framesFromBytes(const std::uint8_t* bytes, std::size_t size, Keystore& keystore,
                                      const TypeRegistry& registry);
  // The same from a buffer the replayed frames keep: their values stay
  // encoded in it until they are read. Frames whose keys ascend go into the
  // keystore's run (when it has none yet), the others in one by one.
  static std::int64_t framesFromBuffer(io::ByteBuffer bytes, Keystore& keystore, const TypeRegistry& registry);

  // From this many bytes on, the checksums and values of a buffer are checked
  // on several threads, each over a slice of its frames (the frames' starts
  // found first from their length fields); the outcome is that of one pass
  // from the start. Settable so that tests can slice small files.
  static std::size_t parallelFrom;
  static unsigned parallelSlices;
  // False: the slices run one after another on the calling thread (the fuzz
  // target's many small inputs would spend their time starting threads).
  static bool slicesOnThreads;
};

class FrameIoHelper {
 public:
  static std::int64_t framesFromFile(io::FileSystem& fs, const std::string& path, Keystore& keystore,
                                     const TypeRegistry& registry);
};

}  // namespace vessa
