// defaultCompactionStrategy: compact when more than 60 frames
// have been displaced and they are more than 15% of the live keys (both strict;
// with no live keys the quotient is infinite).
#pragma once

#include <cstddef>
#include <functional>

namespace vessa {

using CompactionStrategy = std::function<bool(std::size_t entries, std::size_t deletedEntries)>;

inline bool defaultCompactionStrategy(std::size_t entries, std::size_t deletedEntries) noexcept {
  if (deletedEntries <= 60) return false;
  if (entries == 0) return true;
  return static_cast<double>(deletedEntries) / static_cast<double>(entries) > 0.15;
}

}  // namespace vessa
