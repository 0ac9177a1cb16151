#include "binary/frame.h"

#include <new>

namespace vessa::detail {
namespace {

// The blocks kept for this thread; trivially destructible, so it is still
// there for frames let go while the thread ends (after the owner below).
struct FrameBlocks {
  static constexpr unsigned kBatch = 32;
  void* blocks[kBatch];
  unsigned count;
  std::size_t size;  // of every block (one kind of frame is made); 0 before the first
  bool gone;         // the thread is ending: no more blocks are kept
};
constinit thread_local FrameBlocks tBlocks{};

// Frees the blocks left when the thread ends.
struct FrameBlocksOwner {
  FrameBlocksOwner() = default;
  FrameBlocksOwner(const FrameBlocksOwner&) = delete;
  FrameBlocksOwner& operator=(const FrameBlocksOwner&) = delete;
  ~FrameBlocksOwner() {
    while (tBlocks.count) ::operator delete(tBlocks.blocks[--tBlocks.count]);
    tBlocks.gone = true;
  }
};

[[gnu::noinline]] void* refill(std::size_t size) {
  FrameBlocks& b = tBlocks;
  if (b.gone || (b.size && b.size != size)) return ::operator new(size);
  static thread_local FrameBlocksOwner owner;  // made with the first batch
  (void)owner;
  b.size = size;
  try {
    while (b.count < FrameBlocks::kBatch) b.blocks[b.count++] = ::operator new(size);
  } catch (const std::bad_alloc&) {
    if (!b.count) throw;
  }
  return b.blocks[--b.count];
}

}  // namespace

void* takeFrameBlock(std::size_t size) {
  FrameBlocks& b = tBlocks;
  if (b.count && b.size == size) return b.blocks[--b.count];
  return refill(size);
}

}  // namespace vessa::detail
