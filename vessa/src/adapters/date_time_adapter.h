// The built-in date-time adapters: DateTimeWithTimezoneAdapter
// (type 18: milliseconds as an integer, then the UTC byte) and DateTimeAdapter
// (type 16, DateTimeWithoutTZ: milliseconds, read back as local time).
#pragma once

#include "registry/type_adapter.h"

namespace vessa {

class DateTimeWithTimezoneAdapter final : public TypeAdapter {
 public:
  std::uint8_t typeId() const noexcept override { return 18; }
  std::string_view name() const noexcept override { return "DateTimeWithTimezoneAdapter"; }
  bool servesExactly(const BoxValue& v) const noexcept override { return v.isDateTime(); }
  // A DateTimeWithoutTZ is a date-time too.
  bool servesSubtype(const BoxValue& v) const noexcept override {
    return v.isDateTime() || v.isDateTimeWithoutTZ();
  }
  void write(BinaryWriterImpl& writer, const BoxValue& value) const override;
  BoxValue read(BinaryReaderImpl& reader) const override;
};

class DateTimeAdapter final : public TypeAdapter {
 public:
  std::uint8_t typeId() const noexcept override { return 16; }
  std::string_view name() const noexcept override { return "DateTimeAdapter"; }
  bool servesExactly(const BoxValue& v) const noexcept override { return v.isDateTimeWithoutTZ(); }
  void write(BinaryWriterImpl& writer, const BoxValue& value) const override;
  BoxValue read(BinaryReaderImpl& reader) const override;
};

// Milliseconds since 1970 outside Dart's date-time range (+-8.64e15) raise a
// RangeError.
std::int64_t checkedDateTimeMilliseconds(std::int64_t ms);

}  // namespace vessa
