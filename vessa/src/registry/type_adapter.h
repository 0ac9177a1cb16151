// Type adapters: each serves one value type under a type id and
// writes/reads its payload.
#pragma once

#include <cstdint>
#include <string_view>

#include "vessa/value.h"

namespace vessa {

class BinaryWriterImpl;
class BinaryReaderImpl;

class TypeAdapter {
 public:
  virtual ~TypeAdapter() = default;
  virtual std::uint8_t typeId() const noexcept = 0;
  virtual std::string_view name() const noexcept = 0;
  // Whether the value's type is exactly the adapter's value type.
  virtual bool servesExactly(const BoxValue& value) const noexcept = 0;
  // Whether the value belongs to the adapter's value type as a subtype.
  virtual bool servesSubtype(const BoxValue& value) const noexcept { return servesExactly(value); }
  virtual void write(BinaryWriterImpl& writer, const BoxValue& value) const = 0;
  virtual BoxValue read(BinaryReaderImpl& reader) const = 0;
};

struct ResolvedAdapter {
  const TypeAdapter* adapter = nullptr;
  std::uint8_t typeId = 0;
};

}  // namespace vessa
