/*
 * Keeps the registered adapters in a vector and finds them by value or by type id through linear
 * scans. The order of registration decides which adapter wins when several match.
 */
#include "registry/type_registry.h"

#include <string>

#include "adapters/big_int_adapter.h"
#include "adapters/date_time_adapter.h"
#include "vessa/error.h"

namespace vessa {

void TypeRegistryImpl::registerAdapter(std::shared_ptr<TypeAdapter> adapter) {
  if (!adapter) throw VessaError("Cannot register an empty adapter.");
  // Ids up to 12 are refused, so an adapter can never take over one of the box format's own type
  // ids.
  if (adapter->typeId() <= 12)
    throw VessaError("Type id " + std::to_string(adapter->typeId()) + " belongs to the box format.");
  for (auto& a : adapters_) {
    // A second adapter under the same id takes the first one's slot, so the search order keeps the
    // first registration's position.
    if (a->typeId() == adapter->typeId()) {
      a = std::move(adapter);
      return;
    }
  }
  adapters_.push_back(std::move(adapter));
}

void TypeRegistryImpl::registerBuiltInAdapters() {
  registerAdapter(std::make_shared<DateTimeWithTimezoneAdapter>());
  registerAdapter(std::make_shared<DateTimeAdapter>());
  registerAdapter(std::make_shared<BigIntAdapter>());
}

std::optional<ResolvedAdapter> TypeRegistryImpl::findAdapterForValue(const BoxValue& value) const noexcept {
  // Two passes, so an exact match anywhere beats a subtype match earlier in the order.
  for (const auto& a : adapters_)
    if (a->servesExactly(value)) return ResolvedAdapter{a.get(), a->typeId()};
  for (const auto& a : adapters_)
    if (a->servesSubtype(value)) return ResolvedAdapter{a.get(), a->typeId()};
  return std::nullopt;
}

std::optional<ResolvedAdapter> TypeRegistryImpl::findAdapterForTypeId(std::uint8_t typeId) const noexcept {
  for (const auto& a : adapters_)
    if (a->typeId() == typeId) return ResolvedAdapter{a.get(), a->typeId()};
  return std::nullopt;
}

}  // namespace vessa
