// libFuzzer target: replays arbitrary bytes as a box file. Any error is an
// allowed outcome; a crash, a leak or undefined behaviour is not. Every frame
// that decodes is encoded again (unless nested deeper than the writer goes)
// and must decode to the same key and value.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string_view>

#include "vessa.h"

using namespace vessa;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static TypeRegistryImpl* registry = [] {
    auto* r = new TypeRegistryImpl();
    r->registerBuiltInAdapters();
    return r;
  }();
  Keystore keystore;
  try {
    FrameHelper::framesFromBytes(data, size, keystore, *registry);
  } catch (const std::exception&) {
    // A frame with a right checksum that does not decode: the box would not open.
  }
  BinaryWriterImpl writer(*registry);
  keystore.forEachFrame([&](const FramePtr& f) {
    Frame copy = *f;
    writer.reset();
    try {
      writer.writeFrame(copy);  // everything decoded can be written...
    } catch (const VessaError& e) {
      // ...except values nested deeper than the writer goes (the reader
      // takes any depth the format allows).
      if (std::string_view(e.what()).find("nested deeper than") == std::string_view::npos) __builtin_trap();
      return;
    }
    auto bytes = writer.toBytes();
    BinaryReaderImpl reader(bytes.data(), bytes.size(), *registry);
    FramePtr back = reader.readFrame(0);
    if (!back || !(back->key == f->key) || !(back->value == f->value) || back->length != copy.length)
      __builtin_trap();
  });
  return 0;
}
