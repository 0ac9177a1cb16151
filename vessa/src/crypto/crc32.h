// The standard CRC-32: reflected polynomial 0xEDB88320, initial
// value 0xFFFFFFFF, final XOR 0xFFFFFFFF. The result is the one of the
// byte-by-byte table algorithm; it is computed eight bytes at a time through
// the tables derived from the same 256-entry table, or by folding with
// carry-less multiplication where the CPU has it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vessa {

class Crc32 {
 public:
  // The CRC-32 of `length` bytes from `offset`.
  static std::uint32_t compute(const std::uint8_t* bytes, std::size_t offset, std::size_t length) noexcept {
    return compute(bytes + offset, length);
  }
  static std::uint32_t compute(const std::uint8_t* bytes, std::size_t length) noexcept {
    return update(0, bytes, length);
  }
  // Continues a CRC-32 (`crc` is a finished CRC of the bytes before).
  [[gnu::hot]] static std::uint32_t update(std::uint32_t crc, const std::uint8_t* bytes, std::size_t length) noexcept;

  // The ways of computing it: the tables, everywhere; folding with PCLMULQDQ,
  // or with VPCLMULQDQ on 32-byte registers, where the CPU has them (from 64
  // bytes on). update() takes the fastest this CPU has; tests compare them.
  enum class Method { Table, Pclmul, Vpclmul };
  static bool supports(Method method) noexcept;
  static std::uint32_t update(Method method, std::uint32_t crc, const std::uint8_t* bytes,
                              std::size_t length) noexcept;
  // Entry i of the 256-entry table of the polynomial.
  static std::uint32_t tableEntry(std::uint8_t i) noexcept;
};

}  // namespace vessa
