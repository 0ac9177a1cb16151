#include "util/utf8.h"

#include <cstring>

namespace vessa::utf8 {

namespace {

// Decodes the code point starting at s[i]; returns -1 when malformed.
long decodeAt(std::string_view s, std::size_t i) noexcept {
  auto c = static_cast<unsigned char>(s[i]);
  if (c < 0x80) return c;
  std::size_t need;
  long cp;
  if (c >= 0xC0 && c <= 0xDF) {
    need = 1;
    cp = c & 0x1F;
  } else if (c >= 0xE0 && c <= 0xEF) {
    need = 2;
    cp = c & 0x0F;
  } else if (c >= 0xF0 && c <= 0xF7) {
    need = 3;
    cp = c & 0x07;
  } else {
    return -1;
  }
  if (i + need >= s.size()) return -1;
  for (std::size_t k = 1; k <= need; ++k) {
    auto d = static_cast<unsigned char>(s[i + k]);
    if ((d & 0xC0) != 0x80) return -1;
    cp = (cp << 6) | (d & 0x3F);
  }
  return cp;
}

// The first UTF-16 code unit of a code point, widened so that a supplementary
// character's high surrogate sorts below U+E000..U+FFFF as in UTF-16.
long firstUnit(long cp) noexcept { return cp < 0x10000 ? cp : 0xD800 + ((cp - 0x10000) >> 10); }

}  // namespace

int compareUtf16(std::string_view a, std::string_view b) noexcept {
  std::size_t n = a.size() < b.size() ? a.size() : b.size();
  std::size_t i = 0;
  while (i < n && a[i] == b[i]) ++i;
  if (i == n) {
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
  }
  auto ba = static_cast<unsigned char>(a[i]);
  auto bb = static_cast<unsigned char>(b[i]);
  if (ba < 0x80 && bb < 0x80) return ba < bb ? -1 : 1;
  // Back up to the start of the character that differs (same in both, since
  // the bytes before i are equal).
  std::size_t start = i;
  while (start > 0 && (static_cast<unsigned char>(a[start]) & 0xC0) == 0x80 &&
         (static_cast<unsigned char>(b[start]) & 0xC0) == 0x80)
    --start;
  long ca = decodeAt(a, start);
  long cb = decodeAt(b, start);
  if (ca < 0 || cb < 0) return ba < bb ? -1 : 1;
  long ua = firstUnit(ca), ub = firstUnit(cb);
  if (ua != ub) return ua < ub ? -1 : 1;
  if (ca != cb) return ca < cb ? -1 : 1;
  return ba < bb ? -1 : (ba > bb ? 1 : 0);
}

bool toLatin1(std::string_view s, std::string& out) {
  out.clear();
  if (!isValid(s)) return false;
  for (std::size_t i = 0; i < s.size();) {
    auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
      ++i;
    } else if (c == 0xC2 || c == 0xC3) {
      auto d = static_cast<unsigned char>(s[i + 1]);
      out.push_back(static_cast<char>(((c & 0x1F) << 6) | (d & 0x3F)));
      i += 2;
    } else {
      return false;
    }
  }
  return true;
}

std::string fromLatin1(const std::uint8_t* data, std::size_t size) {
  std::string out;
  out.reserve(size);
  for (std::size_t i = 0; i < size; ++i) {
    std::uint8_t c = data[i];
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

}  // namespace vessa::utf8
