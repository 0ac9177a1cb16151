/*
 * Encodes and decodes the built-in date-time and big-integer values: each write puts a value's
 * fields through the writer, and the matching read takes them back in the same order to rebuild a
 * BoxValue, with date-times range-checked on the way in.
 */
#include <string>

#include "adapters/big_int_adapter.h"
#include "adapters/date_time_adapter.h"
#include "binary/binary_reader.h"
#include "binary/binary_writer.h"
#include "vessa/error.h"

namespace vessa {

std::int64_t checkedDateTimeMilliseconds(std::int64_t ms) {
  // kMax is 8.64e15 milliseconds, and both bounds are allowed.
  constexpr std::int64_t kMax = 8640000000000000LL;
  if (ms > kMax || ms < -kMax) throw RangeError("DateTime is outside valid range: " + std::to_string(ms));
  return ms;
}

void DateTimeWithTimezoneAdapter::write(BinaryWriterImpl& w, const BoxValue& v) const {
  // A DateTimeWithoutTZ written here is stored with its UTC byte false, so it reads back as a
  // local DateTime.
  if (v.isDateTimeWithoutTZ()) {
    w.writeInt(v.asDateTimeWithoutTZ().millisecondsSinceEpoch());
    w.writeBool(false);
    return;
  }
  DateTime dt = v.asDateTime();
  w.writeInt(dt.millisecondsSinceEpoch());
  w.writeBool(dt.isUtc);
}

BoxValue DateTimeWithTimezoneAdapter::read(BinaryReaderImpl& r) const {
  std::int64_t ms = checkedDateTimeMilliseconds(r.readInt());
  bool utc = r.readBool();
  return BoxValue(DateTime::fromMillisecondsSinceEpoch(ms, utc));
}

void DateTimeAdapter::write(BinaryWriterImpl& w, const BoxValue& v) const {
  w.writeInt(v.asDateTimeWithoutTZ().millisecondsSinceEpoch());
}

BoxValue DateTimeAdapter::read(BinaryReaderImpl& r) const {
  std::int64_t ms = checkedDateTimeMilliseconds(r.readInt());
  // Only whole milliseconds survive a round trip: 1234567 µs is written as 1234 ms and reads back
  // as 1234000 µs.
  return BoxValue(DateTimeWithoutTZ{ms * 1000});
}

void BigIntAdapter::write(BinaryWriterImpl& w, const BoxValue& v) const {
  const std::string& text = v.asBigInt().toString();
  // The length is written in one byte, so 255 characters is the most it can hold.
  if (text.size() > 255)
    throw VessaError("Cannot write a big integer of more than 255 characters (" + std::to_string(text.size()) +
                     ").");
  w.writeByte(static_cast<std::uint8_t>(text.size()));
  w.writeString(text, false);
}

BoxValue BigIntAdapter::read(BinaryReaderImpl& r) const {
  std::size_t n = r.readByte();
  // The text must be an optional sign and decimal digits, or parse raises a FormatException.
  std::string text = r.readString(n);
  return BoxValue(BigInt::parse(text));
}

}  // namespace vessa
