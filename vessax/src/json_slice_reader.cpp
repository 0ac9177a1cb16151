/*
 * Parses JSON as a resumable state machine. step() dispatches on expect_, and value(), member(),
 * commaOrClose() and close() each consume one token and set the next expectation, so parsing can
 * pause between any two tokens. Open containers sit on the open_ stack, and deliver() places each
 * finished value in the top one or makes it the result. Maps inside a list record their names as
 * the list's shape, so the next record's names can be matched by byte comparison and appended
 * without a duplicate look-up. Texts without escapes come straight from the input, and string()
 * decodes the rest.
 */
#include "json_slice_reader.h"

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Utf8.h"

namespace vessax {

using vessa::BoxList;
using vessa::BoxMap;
using vessa::BoxValue;

namespace {

// value() refuses to start a value while more than this many containers are open, which bounds
// both the open_ stack and the nesting.
constexpr std::size_t kMaxDepth = 256;

// Encodes a code point as one to four UTF-8 bytes, chosen by range. For example, U+00E9 gives
// 0xC0|3 = 0xC3, then 0x80|0x29 = 0xA9. string() turns every surrogate into U+FFFD before calling
// this.
void putUtf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// True when none of the eight bytes ends or escapes a text, is a control
// character or is outside ASCII.
inline bool plainWord(std::uint64_t w) noexcept {
  constexpr std::uint64_t ones = 0x0101010101010101ULL;
  constexpr std::uint64_t highs = 0x8080808080808080ULL;
  const std::uint64_t quote = w ^ (ones * '"');
  const std::uint64_t backslash = w ^ (ones * '\\');
  // The trailing | w flags any byte at 0x80 or above, so words holding UTF-8 fall through to the
  // byte-wise loop in text(), which notes that the span needs validating.
  const std::uint64_t special = ((w - ones * 0x20) & ~w) | ((quote - ones) & ~quote) | ((backslash - ones) & ~backslash) | w;
  return (special & highs) == 0;
}

}  // namespace

// begin_, p_ and end_ point into json_'s data, which nothing in the reader modifies afterwards, so
// the pointers stay valid for the reader's life.
JsonSliceReader::JsonSliceReader(QByteArray json)
    : json_(std::move(json)),
      begin_(json_.constData()),
      p_(begin_),
      end_(begin_ + json_.size()) {
  open_.reserve(8);
}

void JsonSliceReader::fail(const char* what) const {
  // The offset is wherever p_ stands when the error is found, which can be inside the failing
  // token, for example after hex4 has advanced.
  throw vessa::FormatException("Invalid JSON at offset " + std::to_string(p_ - begin_) + ": " + what);
}

void JsonSliceReader::skipSpace() noexcept {
  while (p_ != end_ && (*p_ == ' ' || *p_ == '\t' || *p_ == '\n' || *p_ == '\r')) ++p_;
}

bool JsonSliceReader::literal(const char* word, std::size_t n) noexcept {
  if (static_cast<std::size_t>(end_ - p_) >= n && std::memcmp(p_, word, n) == 0) {
    p_ += n;
    return true;
  }
  return false;
}

// Each pass of the loop handles one whole token, so a slice ends at the first token boundary at or
// past stop. Once p_ reaches end_ the loop keeps going, and every state except End throws there,
// so a call at the end either completes the document or fails. For "[1]" with bytes 1, the first
// call opens the list and the second delivers 1. The third closes the list and, now at the end,
// finishes.
bool JsonSliceReader::step(std::size_t bytes) {
  if (done_) return true;
  const std::size_t left = static_cast<std::size_t>(end_ - p_);
  // Clamping to end_ keeps p_ + bytes from pointing past the buffer when bytes exceeds what is
  // left.
  const char* stop = bytes >= left ? end_ : p_ + bytes;
  while (!done_ && (p_ < stop || p_ == end_)) {
    switch (expect_) {
      case Expect::Value: value(); break;
      case Expect::ValueOrClose:
        skipSpace();
        // An empty list closes here without entering value(), which would reject ']'.
        if (p_ != end_ && *p_ == ']') {
          ++p_;
          close();
        } else {
          value();
        }
        break;
      case Expect::Member: member(); break;
      case Expect::MemberOrClose:
        skipSpace();
        if (p_ != end_ && *p_ == '}') {
          ++p_;
          close();
        } else {
          member();
        }
        break;
      case Expect::CommaOrClose: commaOrClose(); break;
      case Expect::End:
        skipSpace();
        if (p_ != end_) fail("unexpected text after the value");
        done_ = true;
        break;
    }
  }
  return done_;
}

void JsonSliceReader::value() {
  if (open_.size() > kMaxDepth) fail("nested too deeply");
  skipSpace();
  if (p_ == end_) fail("unexpected end");
  switch (*p_) {
    case '{': {
      ++p_;
      // A map opened as a list element reserves room for as many members as the list's current
      // shape holds. A map anywhere else starts with no reserve.
      const std::size_t members = !open_.empty() && !open_.back().isMap ? open_.back().shape.size() : 0;
      open_.push_back(Open{true, {}, {}, {}, {}});
      if (members) open_.back().map.reserve(members);
      expect_ = Expect::MemberOrClose;
      return;
    }
    case '[':
      ++p_;
      open_.push_back(Open{false, {}, {}, {}, {}});
      expect_ = Expect::ValueOrClose;
      return;
    case '"': return deliver(text());
    case 't':
      if (literal("true", 4)) return deliver(BoxValue(true));
      break;
    case 'f':
      if (literal("false", 5)) return deliver(BoxValue(false));
      break;
    case 'n':
      if (literal("null", 4)) return deliver(BoxValue());
      break;
    default:
      if (*p_ == '-' || (*p_ >= '0' && *p_ <= '9')) return deliver(number());
      break;
  }
  fail("unexpected character");
}

// Only a list directly below the top container offers a shape. A map inside a map gets nullptr and
// never takes the shape path.
JsonSliceReader::Open* JsonSliceReader::parentList() noexcept {
  if (open_.size() < 2) return nullptr;
  Open& parent = open_[open_.size() - 2];
  return parent.isMap ? nullptr : &parent;
}

void JsonSliceReader::member() {
  skipSpace();
  if (p_ == end_ || *p_ != '"') fail("expected a member name");
  Open& top = open_.back();
  top.keyIsNew = false;
  // Once a map has left the shape it stays off it: expected is null and every later name goes
  // through set().
  const Open* parent = top.onShape ? parentList() : nullptr;
  const ShapeKey* expected =
      parent && top.matched < parent->shape.size() ? &parent->shape[top.matched] : nullptr;
  // The members before matched the shape's, whose names differ: the same
  // name in the same place cannot be in the map yet.
  if (expected && expected->plain) {
    // Fast path: the expected name's bytes and then a closing quote are compared directly against
    // the input. Plain names hold no escapes, so equal bytes mean an equal name. A name that only
    // starts the same, such as "ab" against shape "a", fails the quote check and is read by
    // text().
    const std::string_view name = expected->name.asText();
    const char* from = p_ + 1;
    // The strict > leaves room for the closing quote read at from[name.size()].
    if (static_cast<std::size_t>(end_ - from) > name.size() && std::memcmp(from, name.data(), name.size()) == 0 &&
        from[name.size()] == '"') {
      top.key = expected->name;
      top.keyIsNew = true;
      p_ = from + name.size() + 1;
    }
  }
  if (!top.keyIsNew) {
    // Slow path: the name is decoded in full. It still counts as matching when it equals the
    // expected name, for instance when written with escapes.
    top.key = text();
    top.keyIsNew = expected && top.key == expected->name;
  }
  // matched counts only names that arrive in shape order. The first mismatch turns onShape off for
  // the rest of this map.
  if (top.keyIsNew)
    ++top.matched;
  else
    top.onShape = false;
  skipSpace();
  if (p_ == end_ || *p_ != ':') fail("expected ':'");
  ++p_;
  expect_ = Expect::Value;
}

void JsonSliceReader::commaOrClose() {
  skipSpace();
  const bool isMap = open_.back().isMap;
  if (p_ == end_) fail(isMap ? "unexpected end in an object" : "unexpected end in an array");
  // After a comma, a map expects Member and a list expects Value, not the ...OrClose states, so
  // trailing commas such as [1,] and {"a":1,} are rejected.
  if (*p_ == ',') {
    ++p_;
    expect_ = isMap ? Expect::Member : Expect::Value;
    return;
  }
  if (*p_ == (isMap ? '}' : ']')) {
    ++p_;
    close();
    return;
  }
  fail(isMap ? "expected ',' or '}'" : "expected ',' or ']'");
}

void JsonSliceReader::deliver(BoxValue v) {
  // With no open container, the value is the whole document, and only whitespace may follow it.
  if (open_.empty()) {
    result_ = std::move(v);
    expect_ = Expect::End;
    return;
  }
  Open& top = open_.back();
  // A name matched against the shape cannot already be in the map, so appendUnique skips the
  // look-up. Any other name goes through set(), which keeps a repeated name in its first place
  // with the last value.
  if (top.isMap && top.keyIsNew)
    top.map.appendUnique(std::move(top.key), std::move(v));
  else if (top.isMap)
    top.map.set(std::move(top.key), std::move(v));
  else
    top.list.push_back(std::move(v));
  expect_ = Expect::CommaOrClose;
}

void JsonSliceReader::close() {
  Open& top = open_.back();
  if (top.isMap) {
    Open* parent = parentList();
    // The shape is kept only when this map followed it exactly: the same names, in the same order,
    // with none missing or extra. Otherwise it is rebuilt from this map's names. For example,
    // after shape [a,b], {"a":1} has matched 1 of 2, so the shape becomes [a].
    if (parent && !(top.onShape && top.matched == parent->shape.size())) {
      // A map's names are unique: they are the shape for the next record.
      parent->shape.clear();
      parent->shape.reserve(top.map.size());
      for (const auto& [name, value] : top.map) {
        // A name is plain only if it is text with no quote, backslash or control byte, the bytes
        // JSON must escape, so member() can compare it against raw input.
        bool plain = name.isText();
        if (plain)
          for (const char c : name.asText())
            if (c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20) plain = false;
        parent->shape.push_back({name, plain});
      }
    }
  }
  // v is built before pop_back because top refers into open_. deliver() then runs with the parent
  // as the top container.
  BoxValue v = top.isMap ? BoxValue(std::move(top.map)) : BoxValue(std::move(top.list));
  open_.pop_back();
  deliver(std::move(v));
}

// Reads exactly four hex digits of either case; "00e9" gives 0xE9. p_ advances digit by digit.
std::uint32_t JsonSliceReader::hex4() {
  if (end_ - p_ < 4) fail("short \\u escape");
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) {
    char c = *p_++;
    v <<= 4;
    if (c >= '0' && c <= '9') v |= static_cast<std::uint32_t>(c - '0');
    else if (c >= 'a' && c <= 'f') v |= static_cast<std::uint32_t>(c - 'a' + 10);
    else if (c >= 'A' && c <= 'F') v |= static_cast<std::uint32_t>(c - 'A' + 10);
    else fail("bad \\u escape");
  }
  return v;
}

BoxValue JsonSliceReader::text() {
  // Most texts hold no escape: they go from the input into the value at once.
  const char* from = p_ + 1;
  const char* q = from;
  bool ascii = true;
  for (;;) {
    // Whole words with no special byte are skipped. The byte-wise loop below then finds the exact
    // stopping byte.
    while (end_ - q >= 8) {
      std::uint64_t w;
      std::memcpy(&w, q, 8);
      if (!plainWord(w)) break;
      q += 8;
    }
    if (q == end_) break;
    const auto c = static_cast<unsigned char>(*q);
    if (c == '"' || c == '\\' || c < 0x20) break;
    // plainWord rejects non-ASCII words, so only this loop sees high bytes, and ascii stays true
    // exactly when the span is pure ASCII.
    if (c >= 0x80) ascii = false;
    ++q;
  }
  // A stop on an escape, a control byte or the end leaves p_ at the opening quote, so string()
  // rereads the whole text from there.
  if (q != end_ && *q == '"') {
    const auto n = static_cast<std::size_t>(q - from);
    p_ = q + 1;
    // An ASCII span is already valid UTF-8, so the check runs only when a high byte was seen.
    if (!ascii && !Utf8::isValid(from, n)) fail("text is not UTF-8");
    return BoxValue(std::string_view(from, n));
  }
  const std::string s = string();
  return BoxValue(std::string_view(s));
}

// Copies each run between escapes with one append and decodes the escape after it. Raw and decoded
// bytes are checked as UTF-8 together at the end.
std::string JsonSliceReader::string() {
  ++p_;  // opening quote
  std::string out;
  const char* start = p_;
  for (;;) {
    if (p_ == end_) fail("unterminated text");
    auto c = static_cast<unsigned char>(*p_);
    if (c == '"') {
      out.append(start, p_);
      ++p_;
      break;
    }
    if (c < 0x20) fail("control character in a text");
    if (c != '\\') {
      ++p_;
      continue;
    }
    out.append(start, p_);
    ++p_;
    if (p_ == end_) fail("unterminated escape");
    char e = *p_++;
    switch (e) {
      case '"': out.push_back('"'); break;
      case '\\': out.push_back('\\'); break;
      case '/': out.push_back('/'); break;
      case 'b': out.push_back('\b'); break;
      case 'f': out.push_back('\f'); break;
      case 'n': out.push_back('\n'); break;
      case 'r': out.push_back('\r'); break;
      case 't': out.push_back('\t'); break;
      case 'u': {
        std::uint32_t cp = hex4();
        if (cp >= 0xD800 && cp <= 0xDBFF && end_ - p_ >= 6 && p_[0] == '\\' && p_[1] == 'u') {
          const char* save = p_;
          p_ += 2;
          std::uint32_t lo = hex4();
          if (lo >= 0xDC00 && lo <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
          } else {
            // p_ moves back so the second escape is decoded on its own in the next pass, and the
            // unpaired high surrogate becomes U+FFFD.
            p_ = save;
            cp = 0xFFFD;
          }
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
          cp = 0xFFFD;  // a lone surrogate
        }
        putUtf8(out, cp);
        break;
      }
      default: fail("bad escape");
    }
    start = p_;
  }
  if (!Utf8::isValid(out)) fail("text is not UTF-8");
  return out;
}

// Checks the number grammar by hand before converting the span. A leading 0 takes no more digits,
// so in "01" the number ends after 0 and the next state rejects the '1'.
BoxValue JsonSliceReader::number() {
  const char* start = p_;
  bool integral = true;
  if (*p_ == '-') ++p_;
  if (p_ == end_ || !(*p_ >= '0' && *p_ <= '9')) fail("bad number");
  if (*p_ == '0') {
    ++p_;
  } else {
    while (p_ != end_ && *p_ >= '0' && *p_ <= '9') ++p_;
  }
  if (p_ != end_ && *p_ == '.') {
    integral = false;
    ++p_;
    if (p_ == end_ || !(*p_ >= '0' && *p_ <= '9')) fail("bad fraction");
    while (p_ != end_ && *p_ >= '0' && *p_ <= '9') ++p_;
  }
  if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
    integral = false;
    ++p_;
    if (p_ != end_ && (*p_ == '+' || *p_ == '-')) ++p_;
    if (p_ == end_ || !(*p_ >= '0' && *p_ <= '9')) fail("bad exponent");
    while (p_ != end_ && *p_ >= '0' && *p_ <= '9') ++p_;
  }
  // Without a fraction or exponent, the span becomes an int64 when it fits, so 9007199254740993
  // stays exact. An integer too large for from_chars falls through to double. "12.0" and "1e2"
  // always become reals.
  if (integral) {
    std::int64_t i = 0;
    auto r = std::from_chars(start, p_, i);
    if (r.ec == std::errc() && r.ptr == p_) return BoxValue(i);
  }
  double d = 0;
  auto r = std::from_chars(start, p_, d);
  if (r.ec == std::errc::result_out_of_range) {
    d = std::strtod(std::string(start, p_).c_str(), nullptr);  // +-HUGE_VAL or a tiny/zero value
  } else if (r.ec != std::errc() || r.ptr != p_) {
    fail("bad number");
  }
  return BoxValue(d);
}

}  // namespace vessax
