// TypeRegistryImpl: the registered adapters by type id, in the
// order of registration. The store object (VessaImpl) is the one registry of
// the system; it registers the three built-in adapters when it is made.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "registry/type_adapter.h"

namespace vessa {

class TypeRegistry {
 public:
  virtual ~TypeRegistry() = default;
  virtual std::optional<ResolvedAdapter> findAdapterForValue(const BoxValue& value) const noexcept = 0;
  virtual std::optional<ResolvedAdapter> findAdapterForTypeId(std::uint8_t typeId) const noexcept = 0;
};

class TypeRegistryImpl : public TypeRegistry {
 public:
  TypeRegistryImpl() = default;
  TypeRegistryImpl(const TypeRegistryImpl&) = delete;
  TypeRegistryImpl& operator=(const TypeRegistryImpl&) = delete;

  // Records the adapter under its type id after those already registered; a
  // second registration under the same id replaces the first in its place.
  // Type ids 0 to 12 belong to the format itself: VessaError.
  void registerAdapter(std::shared_ptr<TypeAdapter> adapter);
  // Registers DateTimeWithTimezoneAdapter (18), DateTimeAdapter (16) and
  // BigIntAdapter (17), in this order.
  void registerBuiltInAdapters();

  // The first adapter whose value type is exactly the value's, else the first
  // whose value type the value belongs to as a subtype, else none.
  std::optional<ResolvedAdapter> findAdapterForValue(const BoxValue& value) const noexcept override;
  std::optional<ResolvedAdapter> findAdapterForTypeId(std::uint8_t typeId) const noexcept override;

  std::size_t adapterCount() const noexcept { return adapters_.size(); }

 private:
  std::vector<std::shared_ptr<TypeAdapter>> adapters_;
};

}  // namespace vessa
