// A box key: an integer or a text. In a file an integer key takes
// 32 bits (0 to 4294967295) and a text key at most 255 bytes of UTF-8; the box
// rejects keys outside those limits with a VessaError before anything
// changes (see checkKeyForWrite).
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

namespace vessa {

class BoxKey {
 public:
  static constexpr std::int64_t kMaxIntKey = 4294967295LL;
  static constexpr std::size_t kMaxTextKeyBytes = 255;

  BoxKey() noexcept : v_(std::int64_t{0}) {}
  template <class I>
    requires(std::is_integral_v<I> && !std::is_same_v<I, bool> && !std::is_same_v<I, char>)
  BoxKey(I value) noexcept : v_(clampInt(value)) {}  // NOLINT(google-explicit-constructor)
  BoxKey(std::string text) : v_(std::move(text)) {}  // NOLINT(google-explicit-constructor)
  BoxKey(std::string_view text) : v_(std::string(text)) {}  // NOLINT(google-explicit-constructor)
  BoxKey(const char* text) : v_(std::string(text)) {}  // NOLINT(google-explicit-constructor)

  bool isInt() const noexcept { return v_.index() == 0; }
  bool isText() const noexcept { return v_.index() == 1; }
  std::int64_t asInt() const noexcept { return isInt() ? std::get<0>(v_) : 0; }
  const std::string& asText() const noexcept {
    static const std::string empty;
    return isText() ? std::get<1>(v_) : empty;
  }

  // The key as the format prints it: the integer in decimal, or the text.
  std::string toString() const { return isInt() ? std::to_string(asInt()) : asText(); }

  friend bool operator==(const BoxKey& a, const BoxKey& b) noexcept { return a.v_ == b.v_; }
  friend bool operator!=(const BoxKey& a, const BoxKey& b) noexcept { return !(a == b); }

  std::size_t hash() const noexcept {
    if (isInt()) return std::hash<std::int64_t>()(asInt()) * 0x9E3779B97F4A7C15ULL;
    return std::hash<std::string_view>()(asText());
  }

 private:
  template <class I>
  static std::int64_t clampInt(I value) noexcept {
    if constexpr (std::is_unsigned_v<I> && sizeof(I) >= sizeof(std::int64_t)) {
      if (value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
        return std::numeric_limits<std::int64_t>::max();
    }
    return static_cast<std::int64_t>(value);
  }
  std::variant<std::int64_t, std::string> v_;
};

struct BoxKeyHash {
  std::size_t operator()(const BoxKey& k) const noexcept { return k.hash(); }
};

// Raises a VessaError when the key cannot be written to a box file: an
// integer outside 0..4294967295, or a text longer than 255 bytes or not
// well-formed UTF-8.
void checkKeyForWrite(const BoxKey& key);

}  // namespace vessa
