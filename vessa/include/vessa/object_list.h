// VessaListImpl: a list of objects stored in another box, kept
// as that box's name and the objects' keys (value type 12). The
// system never makes one; a value of type 12 can only come from a file written
// by other software. Only its read operations are offered.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "vessa/key.h"
#include "vessa/value.h"

namespace vessa {

class Box;
class VessaImpl;

class VessaListImpl {
 public:
  VessaListImpl(VessaImpl* store, std::string boxName, std::vector<BoxKey> keys)
      : store_(store), boxName_(std::move(boxName)), keys_(std::move(keys)) {}

  VessaImpl* store() const noexcept { return store_; }
  const std::string& boxName() const noexcept { return boxName_; }
  const std::vector<BoxKey>& keys() const noexcept { return keys_; }

  // The box that holds the objects; VessaError when it is not open or is lazy.
  Box& box() const;
  // The values stored in that box under the keys, passing over keys that are
  // no longer present; built at the first use and reused afterwards.
  const std::vector<BoxValue>& objects() const;

  std::size_t length() const { return objects().size(); }
  bool isEmpty() const { return objects().empty(); }
  const BoxValue& operator[](std::size_t i) const { return objects().at(i); }
  std::vector<BoxValue>::const_iterator begin() const { return objects().begin(); }
  std::vector<BoxValue>::const_iterator end() const { return objects().end(); }

  friend bool operator==(const VessaListImpl& a, const VessaListImpl& b) noexcept {
    return a.boxName_ == b.boxName_ && a.keys_ == b.keys_;
  }

 private:
  VessaImpl* store_;
  std::string boxName_;
  std::vector<BoxKey> keys_;
  mutable Box* box_ = nullptr;
  mutable std::optional<std::vector<BoxValue>> objects_;
};

}  // namespace vessa
