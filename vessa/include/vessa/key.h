// BoxKey: a box key, an integer or a text. In a file an integer key takes
// 32 bits (0 to 4294967295) and a text key at most 255 bytes of UTF-8; a
// write with a key outside those limits (or a text key that is not UTF-8)
// fails with a VessaError before anything changes.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace vessa {

class BoxKey {
 public:
  static constexpr std::int64_t kMaxIntKey = 4294967295LL;
  static constexpr std::size_t kMaxTextKeyBytes = 255;

  BoxKey() noexcept = default;
  template <class I>
    requires(std::is_integral_v<I> && !std::is_same_v<I, bool> && !std::is_same_v<I, char>)
  BoxKey(I value) noexcept : int_(clampInt(value)) {}  // NOLINT(google-explicit-constructor)
  BoxKey(std::string text) : text_(new Text(std::move(text))) {}  // NOLINT(google-explicit-constructor)
  BoxKey(std::string_view text) : BoxKey(std::string(text)) {}  // NOLINT(google-explicit-constructor)
  BoxKey(const char* text) : BoxKey(std::string(text)) {}  // NOLINT(google-explicit-constructor)

  BoxKey(const BoxKey& o) noexcept : int_(o.int_), text_(o.text_) {
    if (text_) text_->refs.fetch_add(1, std::memory_order_relaxed);
  }
  BoxKey(BoxKey&& o) noexcept : int_(o.int_), text_(o.text_) {
    o.int_ = 0;
    o.text_ = nullptr;
  }
  BoxKey& operator=(const BoxKey& o) noexcept {
    BoxKey copy(o);
    swap(copy);
    return *this;
  }
  BoxKey& operator=(BoxKey&& o) noexcept {
    BoxKey taken(std::move(o));
    swap(taken);
    return *this;
  }
  ~BoxKey() {
    if (text_ && text_->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete text_;
  }
  void swap(BoxKey& o) noexcept {
    std::swap(int_, o.int_);
    std::swap(text_, o.text_);
  }

  bool isInt() const noexcept { return text_ == nullptr; }
  bool isText() const noexcept { return text_ != nullptr; }
  std::int64_t asInt() const noexcept { return int_; }
  const std::string& asText() const noexcept {
    static const std::string empty;
    return text_ ? text_->text : empty;
  }

  // The key as the format prints it: the integer in decimal, or the text.
  std::string toString() const { return isInt() ? std::to_string(asInt()) : asText(); }

  friend bool operator==(const BoxKey& a, const BoxKey& b) noexcept {
    if (!a.text_ || !b.text_) return !a.text_ && !b.text_ && a.int_ == b.int_;
    return a.text_ == b.text_ || a.text_->text == b.text_->text;
  }
  friend bool operator!=(const BoxKey& a, const BoxKey& b) noexcept { return !(a == b); }

  std::size_t hash() const noexcept {
    if (isInt()) return std::hash<std::int64_t>()(asInt()) * 0x9E3779B97F4A7C15ULL;
    return std::hash<std::string_view>()(asText());
  }

 private:
  // A text key's text, shared by the key's copies (it never changes), so
  // that a key is 16 bytes: the frames of a box, one per key, stay small.
  struct Text {
    explicit Text(std::string t) noexcept : text(std::move(t)) {}
    std::atomic<std::uint32_t> refs{1};
    std::string text;
  };

  template <class I>
  static std::int64_t clampInt(I value) noexcept {
    if constexpr (std::is_unsigned_v<I> && sizeof(I) >= sizeof(std::int64_t)) {
      if (value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
        return std::numeric_limits<std::int64_t>::max();
    }
    return static_cast<std::int64_t>(value);
  }
  std::int64_t int_ = 0;  // an integer key's value (0 for a text key)
  Text* text_ = nullptr;  // a text key's text; null for an integer key
};

static_assert(sizeof(BoxKey) == 16, "BoxKey is 16 bytes");

struct BoxKeyHash {
  std::size_t operator()(const BoxKey& k) const noexcept { return k.hash(); }
};

}  // namespace vessa
