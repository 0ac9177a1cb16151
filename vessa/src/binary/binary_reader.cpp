#include "binary/binary_reader.h"

#include <cassert>
#include <cmath>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <limits>
#include <memory>
#include <vector>

#include "binary/binary_writer.h"
#include "crypto/crc32.h"
#include "vessa/object_list.h"
#include "util/utf8.h"
#include "vessa/error.h"
#include "vessa_impl.h"

namespace vessa {

void BinaryReaderImpl::notEnoughBytes() { throw RangeError("Not enough bytes available."); }

void BinaryReaderImpl::skip(std::size_t n) {
  need(n);
  pos_ += n;
}

double BinaryReaderImpl::readDouble() {
  need(8);
  std::uint64_t bits = 0;
  for (int i = 7; i >= 0; --i) bits = (bits << 8) | data_[pos_ + i];
  pos_ += 8;
  double d;
  std::memcpy(&d, &bits, 8);
  return d;
}

std::int64_t BinaryReaderImpl::readInt() {
  double d = readDouble();
  if (!std::isfinite(d)) throw FormatException("Infinity or NaN toInt");
  if (d >= 9223372036854775807.0) return std::numeric_limits<std::int64_t>::max();
  if (d <= -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(d);  // truncation
}

bool BinaryReaderImpl::readBool() { return readByte() != 0; }

std::string BinaryReaderImpl::readString(std::optional<std::size_t> byteCount) {
  std::size_t n = byteCount ? *byteCount : readUint32();
  need(n);
  const char* p = reinterpret_cast<const char*>(data_ + pos_);
  if (!utf8::isValid(p, n)) throw FormatException("Malformed UTF-8 text.");
  pos_ += n;
  return std::string(p, n);
}

#if defined(__SSE2__) && defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
#define VESSA_INLINE_TEXTS_SSE2 1
namespace {
// 16 bytes set, then 16 clear: the 16 bytes from 16 - n keep the first n.
alignas(16) constexpr std::uint8_t kFirstBytes[32] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                      0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
}  // namespace

// A text of up to 14 bytes of ASCII at `p`, made into `out` in place: the
// bytes it took, or 0 (nothing changed) for anything else. The caller sees
// to it that kInlineReach bytes may be read at `p`. An inline value is its
// tag (4, the type byte's own value), its length and its bytes: the first
// two bytes of the encoded text, then the text, which one load from the
// length's two high bytes (zero) brings in two bytes on; what follows the
// text in that load is cleared.
#if defined(__GNUC__)
__attribute__((always_inline))
#endif
inline std::size_t BinaryReaderImpl::inlineAsciiAt(const std::uint8_t* p, BoxValue& out) noexcept {
  static_assert(static_cast<int>(BoxValue::Tag::TextInline) == 4);
  std::uint64_t head;
  std::memcpy(&head, p, 8);
  // Type 4 and a length of at most 14, in one test: less the 4, a byte
  // left in the type's place rotates to the top.
  const std::uint64_t typeOff = (head & 0xFFFFFFFFFFULL) - 4;
  const std::uint64_t n = (typeOff >> 8) | (typeOff << 56);
  if (n > BoxValue::kInlineTextBytes) return 0;
  const __m128i keep = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kFirstBytes + 14 - n));
  const __m128i text = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 3)), keep);
  if (_mm_movemask_epi8(text) != 0) return 0;
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out.raw_.b), _mm_insert_epi16(text, static_cast<int>(head), 0));
  return 5 + n;
}
#endif

// Short ASCII texts, the bulk of a record's fields, are built in place: a
// few loads and stores, no calls. Anything else takes read().
#if defined(__GNUC__)
__attribute__((always_inline))
#endif
inline BoxValue BinaryReaderImpl::readElement() {
  const std::size_t left = limit_ - pos_;
  const std::uint8_t* p = data_ + pos_;
#if defined(VESSA_INLINE_TEXTS_SSE2)
  if (left >= kInlineReach) {
    BoxValue v;
    if (const std::size_t took = inlineAsciiAt(p, v)) {
      pos_ += took;
      return v;
    }
  }
#elif defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  if (left >= 5 + BoxValue::kInlineTextBytes && p[0] == 4) {
    const std::uint32_t n = static_cast<std::uint32_t>(p[1]) | (static_cast<std::uint32_t>(p[2]) << 8) |
                            (static_cast<std::uint32_t>(p[3]) << 16) | (static_cast<std::uint32_t>(p[4]) << 24);
    if (n <= BoxValue::kInlineTextBytes) {
      std::uint64_t lo, hi;
      std::memcpy(&lo, p + 5, 8);   // chars 0..7 (6 and 7 again in hi)
      std::memcpy(&hi, p + 11, 8);  // chars 6..13
      const std::uint64_t loMask = n >= 6 ? 0xFFFFFFFFFFFFULL : ((std::uint64_t{1} << (8 * n)) - 1);
      const std::uint64_t hiMask = n <= 6 ? 0 : n >= 14 ? ~std::uint64_t{0} : ((std::uint64_t{1} << (8 * (n - 6))) - 1);
      lo &= loMask;
      hi &= hiMask;
      if (((lo | hi) & 0x8080808080808080ULL) == 0) {
        BoxValue v;
        const std::uint64_t w0 = static_cast<std::uint64_t>(BoxValue::Tag::TextInline) |
                                 (static_cast<std::uint64_t>(n) << 8) | (lo << 16);
        std::memcpy(v.raw_.b, &w0, 8);
        std::memcpy(v.raw_.b + 8, &hi, 8);
        pos_ += 5 + n;
        return v;
      }
    }
  }
#else
  (void)left;
  (void)p;
#endif
  return read();
}

BoxValue BinaryReaderImpl::readTextValue(std::size_t n) {
  need(n);
  const char* p = reinterpret_cast<const char*>(data_ + pos_);
  if (!checked_ && !utf8::isValid(p, n)) throw FormatException("Malformed UTF-8 text.");
  BoxValue v;
  char* dst = v.initText(n);
  if (n) std::memcpy(dst, p, n);
  pos_ += n;
  return v;
}

BoxValue BinaryReaderImpl::readByteList(std::optional<std::size_t> length) {
  std::size_t n = length ? *length : readUint32();
  need(n);
  BoxValue v = BoxValue::bytes(data_ + pos_, n);
  pos_ += n;
  return v;
}

BoxList BinaryReaderImpl::readIntList(std::optional<std::size_t> length) {
  std::size_t n = length ? *length : readUint32();
  if (n > availableBytes() / 8) throw RangeError("Not enough bytes available.");
  BoxList l(ListKind::Integer);
  l.reserve(n);
  for (std::size_t i = 0; i < n; ++i) l.emplace_back(readInt());
  return l;
}

BoxList BinaryReaderImpl::readDoubleList(std::optional<std::size_t> length) {
  std::size_t n = length ? *length : readUint32();
  if (n > availableBytes() / 8) throw RangeError("Not enough bytes available.");
  BoxList l(ListKind::Real);
  l.reserve(n);
  for (std::size_t i = 0; i < n; ++i) l.emplace_back(readDouble());
  return l;
}

BoxList BinaryReaderImpl::readBoolList(std::optional<std::size_t> length) {
  std::size_t n = length ? *length : readUint32();
  need(n);
  BoxList l(ListKind::Boolean);
  l.reserve(n);
  for (std::size_t i = 0; i < n; ++i) l.emplace_back(data_[pos_ + i] != 0);
  pos_ += n;
  return l;
}

BoxList BinaryReaderImpl::readStringList(std::optional<std::size_t> length) {
  std::size_t n = length ? *length : readUint32();
  BoxList l(ListKind::Text);
  l.reserve(countAtMost(n, 4));
  for (std::size_t i = 0; i < n; ++i) l.push_back(readTextValue(readUint32()));
  return l;
}

namespace {
// Lists and maps nested up to this depth are read by recursion; deeper ones
// (the format sets no limit) by readDeep, whose stack is on the heap, so any
// depth a file can hold opens on any thread's stack.
constexpr int kRecursionDepth = 64;

struct DepthGuard {
  int& d;
  explicit DepthGuard(int& depth) : d(depth) { ++d; }
  ~DepthGuard() { --d; }
};
}  // namespace

BoxValue BinaryReaderImpl::readDeep(std::uint8_t type) {
  struct Level {
    bool isMap;
    bool haveKey = false;
    std::size_t left;
    BoxList list{ListKind::Any};
    BoxMap map{};
    BoxValue key{};
  };
  std::vector<Level> stack;
  auto open = [&](std::uint8_t t) {
    std::size_t n = readUint32();
    Level& l = stack.emplace_back(Level{t == 11, false, n});
    if (l.isMap) {
      l.map.reserve(countAtMost(n, 2));
    } else {
      l.list.reserve(countAtMost(n, 1));
    }
  };
  auto place = [](Level& l, BoxValue v) {
    if (!l.isMap) {
      l.list.push_back(std::move(v));
      --l.left;
    } else if (!l.haveKey) {
      l.key = std::move(v);
      l.haveKey = true;
    } else {
      l.map.set(std::move(l.key), std::move(v));  // a repeated key keeps its first place
      l.key = BoxValue();
      l.haveKey = false;
      --l.left;
    }
  };
  open(type);
  for (;;) {
    Level& top = stack.back();
    if (top.left == 0) {
      BoxValue done = top.isMap ? BoxValue(std::move(top.map)) : BoxValue(std::move(top.list));
      stack.pop_back();
      if (stack.empty()) return done;
      place(stack.back(), std::move(done));
      continue;
    }
    std::uint8_t t = readByte();
    if (t == 10 || t == 11) {
      open(t);
    } else {
      place(top, read(t));
    }
  }
}

std::uint64_t BinaryReaderImpl::quickHash(const BoxValue& v) noexcept {
  if (v.tag() == BoxValue::Tag::TextInline) {
    std::uint64_t a, b;
    std::memcpy(&a, v.raw_.b, 8);
    std::memcpy(&b, v.raw_.b + 8, 8);
    std::uint64_t h = (a * 0x9E3779B97F4A7C15ULL) ^ (b * 0xC2B2AE3D27D4EB4FULL);
    return h >> 56;
  }
  return v.hash() >> 7;
}

BoxList BinaryReaderImpl::readList(std::optional<std::size_t> length) {
  std::size_t n = length ? *length : readUint32();
  DepthGuard guard(depth_);
  BoxList l(ListKind::Any);
  l.reserve(countAtMost(n, 1));
  for (std::size_t i = 0; i < n; ++i) l.push_back(readElement());
  return l;
}

BoxMap BinaryReaderImpl::readMap(std::optional<std::size_t> length) {
  std::size_t n = length ? *length : readUint32();
  DepthGuard guard(depth_);
  BoxMap m;
  m.reserve(countAtMost(n, 2));
  readEntries(m, n);
  return m;
}

BoxValue BinaryReaderImpl::readMapValue() {
  const std::size_t n = readUint32();
  DepthGuard guard(depth_);
  BoxMap* m = nullptr;
  BoxValue v = BoxValue::mapWithRoom(countAtMost(n, 2), m);
  readEntries(*m, n);
  return v;
}

// The members of an entry that the inline path left (`from` of them done),
// read at the read position.
void BinaryReaderImpl::readMembers(BoxMap::Entry& e, int from) {
  if (from == 0) e.first = readElement();
  e.second = readElement();
}

void BinaryReaderImpl::readEntries(BoxMap& m, std::size_t n) {
  if (n > BoxMap::kIndexThreshold) {
    for (std::size_t i = 0; i < n; ++i) {
      BoxValue k = read();
      BoxValue v = read();
      m.set(std::move(k), std::move(v));  // an equal key read later replaces the earlier value
    }
    return;
  }
  // Small maps: a 256-bit filter of the keys' hashes spares the search for
  // keys that cannot be repeats. Each entry is made in its place, its key
  // and value read straight into it; while both are short ASCII texts, the
  // read position stays in a local, with one test of the bytes left for
  // both.
  std::uint64_t seen[4] = {0, 0, 0, 0};
  const std::uint8_t* const data = data_;
  const std::size_t limit = limit_;
  std::size_t pos = pos_;
  BoxMap::Entry* slot = m.data_ + m.size_;
  std::size_t room = m.capacity() - m.size_;
  for (std::size_t i = 0; i < n; ++i) {
    // The room for every entry was made up front (an entry takes at least
    // two bytes), so this only grows for a map read into one of its own.
    if (room == 0) [[unlikely]] {
      slot = m.slotAtEnd();
      room = m.capacity() - m.size_;
    }
    BoxMap::Entry* e = new (slot) BoxMap::Entry();
    int done = 0;
#if defined(VESSA_INLINE_TEXTS_SSE2)
    if (limit - pos >= 2 * kInlineReach) {
      if (const std::size_t k = inlineAsciiAt(data + pos, e->first)) {
        pos += k;
        done = 1;
        if (const std::size_t v = inlineAsciiAt(data + pos, e->second)) {
          pos += v;
          done = 2;
        }
      }
    }
#else
    (void)data;
    (void)limit;
#endif
    if (done < 2) {
      pos_ = pos;
      try {
        readMembers(*e, done);
      } catch (...) {
        std::destroy_at(e);
        throw;
      }
      pos = pos_;
    }
    const std::uint64_t h = quickHash(e->first);
    std::uint64_t& word = seen[(h >> 6) & 3];
    const std::uint64_t bit = std::uint64_t{1} << (h & 63);
    if (word & bit) {
      const std::ptrdiff_t at = m.indexOf(e->first, 0);
      if (at >= 0) {
        m.data_[at].second = std::move(e->second);
        std::destroy_at(e);
        continue;
      }
    }
    word |= bit;
    ++m.size_;
    ++slot;
    --room;
  }
  pos_ = pos;
}

VessaListImpl BinaryReaderImpl::readVessaList(std::optional<std::size_t> length) {
  std::size_t n = length ? *length : readUint32();
  std::size_t m = readByte();
  need(m);
  std::string name = utf8::fromLatin1(data_ + pos_, m);
  pos_ += m;
  std::vector<BoxKey> keys;
  keys.reserve(countAtMost(n, 2));
  for (std::size_t i = 0; i < n; ++i) keys.push_back(readKey());
  auto* store = dynamic_cast<const VessaImpl*>(registry_);
  return VessaListImpl(const_cast<VessaImpl*>(store), std::move(name), std::move(keys));
}

BoxKey BinaryReaderImpl::readKey() {
  std::uint8_t kind = readByte();
  if (kind == 0) return BoxKey(static_cast<std::int64_t>(readUint32()));
  if (kind == 1) {
    std::size_t n = readByte();
    return BoxKey(readString(n));
  }
  throw VessaError("Unsupported key type. Frame might be corrupted.");
}

BoxValue BinaryReaderImpl::read(std::optional<std::uint8_t> typeId) {
  std::uint8_t t = typeId ? *typeId : readByte();
  switch (t) {
    case 0: return BoxValue();
    case 1: return BoxValue(readInt());
    case 2: return BoxValue(readDouble());
    case 3: return BoxValue(readBool());
    case 4: return readTextValue(readUint32());
    case 5: return readByteList();
    case 6: return BoxValue(readIntList());
    case 7: return BoxValue(readDoubleList());
    case 8: return BoxValue(readBoolList());
    case 9: return BoxValue(readStringList());
    case 10: return depth_ < kRecursionDepth ? BoxValue(readList()) : readDeep(t);
    case 11: return depth_ < kRecursionDepth ? readMapValue() : readDeep(t);
    case 12: return BoxValue(readVessaList());
    default: break;
  }
  auto resolved = registry_->findAdapterForTypeId(t);
  if (!resolved)
    throw VessaError("Cannot read, unknown typeId: " + std::to_string(t) + ". Did you forget to register an adapter?");
  return resolved->adapter->read(*this);
}

bool BinaryReaderImpl::frameAt(std::size_t start, std::uint32_t& length) const noexcept {
  if (limit_ - start < 4) return false;
  const std::uint8_t* p = data_ + start;
  const std::uint32_t L = static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
                          (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
  if (L < 8 || limit_ - start - 4 < L - 4) return false;
  // The sum first, then the stored one after it: the bytes are met in file
  // order, which is what the memory's prefetching expects.
  const std::uint32_t sum = Crc32::compute(data_, start, L - 4);
  const std::size_t crcAt = start + L - 4;
  const std::uint32_t stored = static_cast<std::uint32_t>(data_[crcAt]) |
                               (static_cast<std::uint32_t>(data_[crcAt + 1]) << 8) |
                               (static_cast<std::uint32_t>(data_[crcAt + 2]) << 16) |
                               (static_cast<std::uint32_t>(data_[crcAt + 3]) << 24);
  if (stored != sum) return false;
  length = L;
  return true;
}

bool BinaryReaderImpl::enterFrame(std::uint32_t& length) noexcept {
  const std::size_t start = pos_;
  if (!frameAt(start, length)) return false;
  pos_ = start + 4;
  limit_ = start + length - 4;
  return true;
}

FramePtr BinaryReaderImpl::readFrame(std::int64_t offset) {
  std::uint32_t L = 0;
  if (!enterFrame(L)) return nullptr;
  auto frame = std::make_shared<Frame>();
  frame->key = readKey();
  if (pos_ == limit_) {
    frame->deleted = true;
  } else {
    frame->value = read();
  }
  frame->length = L;
  frame->offset = offset;
  pos_ = limit_;
  limit_ = size_;
  pos_ += 4;
  return frame;
}

bool BinaryReaderImpl::readEncodedFrame(Frame& frame, std::int64_t offset) {
  const std::size_t start = pos_;
  std::uint32_t L = 0;
  if (!frameAt(start, L)) return false;
  const std::size_t crcAt = start + L - 4;
  pos_ = start + 4;
  limit_ = crcAt;
  frame.key = readKey();
  frame.length = L;
  if (pos_ == limit_) {
    frame.deleted = true;
  } else {
    const std::size_t valueAt = pos_;
    skipValue();
    // What follows the value inside the frame is passed over, as a read does.
    frame.keepEncoded(data_ + valueAt, *registry_);
    assert(frame.encodedSize() == crcAt - valueAt);
  }
  frame.offset = offset;
  pos_ = crcAt + 4;
  limit_ = size_;
  return true;
}

bool BinaryReaderImpl::checkEncodedFrame(EncodedSpan& span) {
  const std::size_t start = pos_;
  std::uint32_t L = 0;
  if (!enterFrame(L)) return false;
  const std::size_t crcAt = limit_;
  skipKey();
  span = EncodedSpan{start, pos_, L};
  // What follows the value inside the frame is passed over, as a read does.
  if (pos_ != limit_) skipValue();
  pos_ = crcAt + 4;
  limit_ = size_;
  return true;
}

void BinaryReaderImpl::skipText(std::size_t n) {
  need(n);
  if (!checked_ && !utf8::isValid(reinterpret_cast<const char*>(data_ + pos_), n)) throw FormatException("Malformed UTF-8 text.");
  pos_ += n;
}

void BinaryReaderImpl::skipInt() { (void)readInt(); }

void BinaryReaderImpl::skipKey() {
  std::uint8_t kind = readByte();
  if (kind == 0) {
    skip(4);
  } else if (kind == 1) {
    skipText(readByte());
  } else {
    throw VessaError("Unsupported key type. Frame might be corrupted.");
  }
}

namespace {
bool isAscii(const std::uint8_t* p, std::size_t n) noexcept {
  std::uint64_t any = 0;
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t w;
    std::memcpy(&w, p + i, 8);
    any |= w;
  }
  for (; i < n; ++i) any |= p[i];
  return (any & 0x8080808080808080ULL) == 0;
}
}  // namespace

// The checks are those of read(), in the same order, so a value that passes
// here reads without error later; lists and maps of any depth are walked on
// a stack of counts.
void BinaryReaderImpl::skipValue() {
  skipStack_.clear();
  // Where no byte up to the limit has its high bit set, every text in there
  // is ASCII and so UTF-8: one pass over the bytes instead of one per text.
  const bool wasChecked = checked_;
  if (!checked_) checked_ = isAscii(data_ + pos_, limit_ - pos_);
  struct Restore {
    bool& flag;
    bool value;
    ~Restore() { flag = value; }
  } restore{checked_, wasChecked};
  // The innermost open list or map: how many values it still holds, and how
  // many are open; the outer ones' counts wait on the stack.
  std::uint64_t left = 0;
  std::size_t depth = 0;
  // One value has ended: it counts for the innermost open list or map,
  // which may end with it, and so on outwards; true when all has ended.
  const auto ended = [&]() {
    for (;;) {
      if (depth == 0) return true;
      if (--left != 0) return false;
      if (--depth) {
        left = skipStack_.back();
        skipStack_.pop_back();
      }
    }
  };
  for (;;) {
    if (checked_) {
      // Runs of texts, most of what a record holds, in a loop of their own.
      const std::uint8_t* const d = data_;
      const std::size_t lim = limit_;
      std::size_t pos = pos_;
      bool done = false;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
      // The type byte and the length in one load: the next text's place
      // hangs on this one's length, so the fewer steps in between the better.
      while (lim - pos >= 8) {
        std::uint64_t w;
        std::memcpy(&w, d + pos, 8);
        if ((w & 0xFF) != 4) break;
        const std::size_t n = static_cast<std::uint32_t>(w >> 8);
        if (n > lim - pos - 5) break;
        pos += 5 + n;
        if (ended()) {
          done = true;
          break;
        }
      }
#endif
      while (!done && lim - pos >= 5 && d[pos] == 4) {
        const std::size_t n = static_cast<std::uint32_t>(d[pos + 1]) | (static_cast<std::uint32_t>(d[pos + 2]) << 8) |
                              (static_cast<std::uint32_t>(d[pos + 3]) << 16) |
                              (static_cast<std::uint32_t>(d[pos + 4]) << 24);
        if (n > lim - pos - 5) break;
        pos += 5 + n;
        if (ended()) {
          done = true;
          break;
        }
      }
      pos_ = pos;
      if (done) return;
    }
    std::uint8_t t = readByte();
    switch (t) {
      case 0: break;
      case 1: skipInt(); break;
      case 2: skip(8); break;
      case 3: skip(1); break;
      case 4: {
        const std::size_t n = readUint32();
        need(n);
        if (!checked_ && !utf8::isValid(reinterpret_cast<const char*>(data_ + pos_), n))
          throw FormatException("Malformed UTF-8 text.");
        pos_ += n;
        break;
      }
      case 5: skip(readUint32()); break;
      case 6: {
        std::size_t n = readUint32();
        if (n > availableBytes() / 8) throw RangeError("Not enough bytes available.");
        for (std::size_t i = 0; i < n; ++i) skipInt();
        break;
      }
      case 7: {
        std::size_t n = readUint32();
        if (n > availableBytes() / 8) throw RangeError("Not enough bytes available.");
        pos_ += n * 8;
        break;
      }
      case 8: skip(readUint32()); break;
      case 9: {
        std::size_t n = readUint32();
        for (std::size_t i = 0; i < n; ++i) skipText(readUint32());
        break;
      }
      case 10:
      case 11: {
        std::uint64_t n = std::uint64_t{readUint32()} * (t == 11 ? 2 : 1);
        if (n != 0) {
          if (depth) skipStack_.push_back(left);
          left = n;
          ++depth;
          continue;  // its elements come next
        }
        break;  // an empty one ends at once
      }
      case 12: {
        std::size_t n = readUint32();
        skip(readByte());  // the box name, Latin-1
        for (std::size_t i = 0; i < n; ++i) skipKey();
        break;
      }
      default: {
        auto resolved = registry_->findAdapterForTypeId(t);
        if (!resolved)
          throw VessaError("Cannot read, unknown typeId: " + std::to_string(t) +
                           ". Did you forget to register an adapter?");
        (void)resolved->adapter->read(*this);
        break;
      }
    }
    if (ended()) return;
  }
}

namespace {
// The texts of one frame's map still to pass, at `pos`, up to `end` (the
// frame's checksum); every byte up to there is known to be ASCII.
struct TextRun {
  const std::uint8_t* data;
  std::size_t pos;
  std::size_t end;
  std::uint64_t left;
  // One text passed; false where skipValue() would not pass one here.
  bool step() noexcept {
    if (end - pos < 5 || data[pos] != 4) return false;
    const std::size_t n = uint32At(data + pos + 1);
    if (n > end - pos - 5) return false;
    pos += 5 + n;
    --left;
    return true;
  }
};
}  // namespace

bool BinaryReaderImpl::spanPair(EncodedSpan (&out)[2], std::size_t secondBefore) const noexcept {
  TextRun runs[2];
  std::size_t start = pos_;
  for (int i = 0; i < 2; ++i) {
    if (i == 1 && start >= secondBefore) return false;
    // The frame's shape first, its checksum only once the shape fits: a
    // frame that takes the usual path has its sum computed there, once.
    if (limit_ - start < 4) return false;
    const std::uint32_t L = uint32At(data_ + start);
    if (L < 8 || limit_ - start - 4 < L - 4) return false;
    const std::size_t end = start + L - 4;
    std::size_t p = start + 4;
    if (p == end) return false;
    if (data_[p] == 0) {
      if (end - p < 5) return false;
      p += 5;
    } else if (data_[p] == 1) {
      if (end - p < 2) return false;
      const std::size_t n = data_[p + 1];
      if (n > end - p - 2 || !isAscii(data_ + p + 2, n)) return false;
      p += 2 + n;
    } else {
      return false;
    }
    // A deletion, a value of another kind, an empty map or a byte above
    // ASCII: the usual path.
    if (end - p < 5 || data_[p] != 11 || !isAscii(data_ + p, end - p)) return false;
    const std::uint64_t count = uint32At(data_ + p + 1);
    std::uint32_t checked = 0;
    if (count == 0 || !frameAt(start, checked)) return false;
    out[i] = EncodedSpan{start, p, L};
    runs[i] = TextRun{data_, p + 5, end, count * 2};
    start += L;
  }
  while (runs[0].left && runs[1].left) {
    const bool a = runs[0].step(), b = runs[1].step();
    if (!a || !b) return false;
  }
  for (TextRun& r : runs)
    while (r.left)
      if (!r.step()) return false;
  return true;
}

void BinaryReaderImpl::takeSpan(const EncodedSpan& span, Frame& frame, std::int64_t offset) {
  const std::uint8_t* k = data_ + span.start + 4;
  if (k[0] == 0) {
    frame.key = BoxKey(static_cast<std::int64_t>(uint32At(k + 1)));
  } else {
    frame.key = BoxKey(std::string(reinterpret_cast<const char*>(k + 2), k[1]));
  }
  frame.length = span.length;
  frame.keepEncoded(data_ + span.valueAt, *registry_);
  assert(frame.encodedSize() == span.start + span.length - 4 - span.valueAt);
  frame.offset = offset;
  pos_ = span.start + span.length;
}

BoxValue BinaryReaderImpl::readCheckedValue(const std::uint8_t* data, std::size_t size, const TypeRegistry& registry) {
  BinaryReaderImpl reader(data, size, registry);
  reader.checked_ = true;
  return reader.read();
}

BoxValue Frame::readValue() const {
  if (!encoded) return value;
  return BinaryReaderImpl::readCheckedValue(encoded, encodedSize(), *registry_);  // checked when read
}

}  // namespace vessa
