// The built-in BigIntAdapter (type 17): u8 length of the decimal
// text, then the text (without its own byte count).
#pragma once

#include "registry/type_adapter.h"

namespace vessa {

class BigIntAdapter final : public TypeAdapter {
 public:
  std::uint8_t typeId() const noexcept override { return 17; }
  std::string_view name() const noexcept override { return "BigIntAdapter"; }
  bool servesExactly(const BoxValue& v) const noexcept override { return v.isBigInt(); }
  void write(BinaryWriterImpl& writer, const BoxValue& value) const override;
  BoxValue read(BinaryReaderImpl& reader) const override;
};

}  // namespace vessa
