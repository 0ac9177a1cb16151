// StorageBackend: the storage of one box. The file backend
// (StorageBackendVm) is its only kind.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "binary/frame.h"
#include "box/keystore.h"
#include "registry/type_registry.h"
#include "vessa/pending.h"

namespace vessa {

class StorageBackend {
 public:
  virtual ~StorageBackend() = default;
  virtual const std::string& path() const noexcept = 0;
  virtual void initialize(const TypeRegistry& registry, Keystore& keystore) = 0;
  virtual Pending<void> writeFrames(std::vector<FramePtr> frames) = 0;
  // Rewrites the file with the frames that `framesNow` gives when the
  // compaction runs; `moved` hears where they were once they are in the new
  // file (back to back, in that order).
  virtual Pending<void> compact(std::function<FrameSpans()> framesNow, std::function<void(const FrameSpans&)> moved) = 0;
  virtual Pending<void> clear() = 0;
  virtual Pending<void> close() = 0;
};

}  // namespace vessa
