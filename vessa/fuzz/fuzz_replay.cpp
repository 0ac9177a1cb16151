// libFuzzer target: replays arbitrary bytes as a box file. Any error is an
// allowed outcome; a crash, a leak or undefined behaviour is not. Every frame
// that decodes is encoded again (unless nested deeper than the writer goes)
// and must decode to the same key and value; the same bytes replayed with the
// values left encoded must give the same outcome, keys and values, also when
// checked in slices on several threads (the frames whose keys ascend kept in
// the keystore's run, the others as frames), with the same counters.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <exception>
#include <string_view>
#include <vector>

#include "vessa_internal.h"

using namespace vessa;

namespace {

std::vector<FramePtr> framesOf(const Keystore& keystore) {
  std::vector<FramePtr> out;
  keystore.forEachFrame([&](const FramePtr& f) { out.push_back(f); });
  return out;
}

// The counters a replay leaves, which later writes and compactions go by.
bool sameCounters(const Keystore& a, const Keystore& b) {
  return a.length() == b.length() && a.deletedEntries() == b.deletedEntries() &&
         a.autoIncrementCounter() == b.autoIncrementCounter();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static TypeRegistryImpl* registry = [] {
    auto* r = new TypeRegistryImpl();
    r->registerBuiltInAdapters();
    return r;
  }();
  Keystore keystore;
  std::int64_t bad = -2;
  try {
    bad = FrameHelper::framesFromBytes(data, size, keystore, *registry);
  } catch (const std::exception&) {
    // A frame with a right checksum that does not decode: the box would not open.
  }
  Keystore encoded;
  std::int64_t encodedBad = -2;
  {
    io::ByteBuffer copy(size);
    if (size) std::memcpy(copy.data.get(), data, size);
    try {
      encodedBad = FrameHelper::framesFromBuffer(std::move(copy), encoded, *registry);
    } catch (const std::exception&) {
    }
  }
  if (bad != encodedBad) __builtin_trap();
  // And checked in slices, as a large file is (here one after another: the
  // slices share nothing but the bytes they read).
  Keystore sliced;
  std::int64_t slicedBad = -2;
  {
    io::ByteBuffer copy(size);
    if (size) std::memcpy(copy.data.get(), data, size);
    const std::size_t from = FrameHelper::parallelFrom;
    const unsigned slices = FrameHelper::parallelSlices;
    FrameHelper::parallelFrom = 0;
    FrameHelper::parallelSlices = 3;
    FrameHelper::slicesOnThreads = false;
    try {
      slicedBad = FrameHelper::framesFromBuffer(std::move(copy), sliced, *registry);
    } catch (const std::exception&) {
    }
    FrameHelper::parallelFrom = from;
    FrameHelper::parallelSlices = slices;
    FrameHelper::slicesOnThreads = true;
  }
  if (bad != slicedBad) __builtin_trap();
  if (bad != -2) {
    if (!sameCounters(keystore, sliced)) __builtin_trap();
    std::vector<FramePtr> a = framesOf(keystore), b = framesOf(sliced);
    if (a.size() != b.size()) __builtin_trap();
    for (std::size_t i = 0; i < a.size(); ++i)
      if (!(a[i]->key == b[i]->key) || !(a[i]->value == b[i]->readValue()) || a[i]->length != b[i]->length ||
          a[i]->offset != b[i]->offset)
        __builtin_trap();
  }
  if (bad != -2) {
    if (!sameCounters(keystore, encoded)) __builtin_trap();
    std::vector<FramePtr> a = framesOf(keystore), b = framesOf(encoded);
    if (a.size() != b.size()) __builtin_trap();
    for (std::size_t i = 0; i < a.size(); ++i)
      if (!(a[i]->key == b[i]->key) || !(a[i]->value == b[i]->readValue()) || a[i]->length != b[i]->length)
        __builtin_trap();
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
