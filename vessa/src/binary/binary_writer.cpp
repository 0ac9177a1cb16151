#include "binary/binary_writer.h"

#include <cstring>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "crypto/crc32.h"
#include "vessa/object_list.h"
#include "util/utf8.h"
#include "vessa/error.h"

namespace vessa {

BinaryWriterImpl::BinaryWriterImpl(const TypeRegistry& registry, std::size_t initialSize)
    : registry_(&registry), buf_(new std::uint8_t[initialSize]), cap_(initialSize) {}

void BinaryWriterImpl::reserve(std::size_t k) {
  std::size_t want = 2 * (pos_ + k);
  std::size_t size = 1;
  while (size < want) size <<= 1;
  std::unique_ptr<std::uint8_t[]> next(new std::uint8_t[size]);
  if (pos_) std::memcpy(next.get(), buf_.get(), pos_);
  buf_ = std::move(next);
  cap_ = size;
}

std::unique_ptr<std::uint8_t[]> BinaryWriterImpl::takeBuffer() {
  std::unique_ptr<std::uint8_t[]> out = std::move(buf_);
  buf_.reset(new std::uint8_t[kInitialBufferSize]);
  cap_ = kInitialBufferSize;
  pos_ = 0;
  return out;
}

void BinaryWriterImpl::putUint32At(std::size_t at, std::uint32_t v) noexcept {
  std::uint8_t* p = buf_.get() + at;
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
  p[2] = static_cast<std::uint8_t>(v >> 16);
  p[3] = static_cast<std::uint8_t>(v >> 24);
}

void BinaryWriterImpl::throwTooLong() {
  throw VessaError("Cannot write more than 4294967295 elements or bytes in one value.");
}

void BinaryWriterImpl::writeDouble(double v) {
  std::uint64_t bits;
  std::memcpy(&bits, &v, 8);
  std::uint8_t* p = claim(8);
  for (int i = 0; i < 8; ++i) p[i] = static_cast<std::uint8_t>(bits >> (8 * i));
}

void BinaryWriterImpl::writeInt(std::int64_t v) { writeDouble(static_cast<double>(v)); }

void BinaryWriterImpl::writeBool(bool v) { writeByte(v ? 1 : 0); }

void BinaryWriterImpl::writeString(std::string_view text, bool writeByteCount) {
  if (!utf8::isValid(text)) throw VessaError("Cannot write a text that is not well-formed UTF-8.");
  checkLength(text.size());
  if (writeByteCount) writeUint32(static_cast<std::uint32_t>(text.size()));
  if (!text.empty()) std::memcpy(claim(text.size()), text.data(), text.size());
}

void BinaryWriterImpl::writeByteList(std::span<const std::uint8_t> bytes, bool writeLength) {
  checkLength(bytes.size());
  if (writeLength) writeUint32(static_cast<std::uint32_t>(bytes.size()));
  if (!bytes.empty()) std::memcpy(claim(bytes.size()), bytes.data(), bytes.size());
}

void BinaryWriterImpl::writeIntList(const BoxList& list, bool writeLength) {
  checkLength(list.size());
  if (writeLength) writeUint32(static_cast<std::uint32_t>(list.size()));
  for (const auto& v : list) writeInt(v.asInteger());
}

void BinaryWriterImpl::writeDoubleList(const BoxList& list, bool writeLength) {
  checkLength(list.size());
  if (writeLength) writeUint32(static_cast<std::uint32_t>(list.size()));
  for (const auto& v : list) writeDouble(v.asReal());
}

void BinaryWriterImpl::writeBoolList(const BoxList& list, bool writeLength) {
  checkLength(list.size());
  if (writeLength) writeUint32(static_cast<std::uint32_t>(list.size()));
  for (const auto& v : list) writeBool(v.asBool());
}

void BinaryWriterImpl::writeStringList(const BoxList& list, bool writeLength) {
  checkLength(list.size());
  if (writeLength) writeUint32(static_cast<std::uint32_t>(list.size()));
  for (const auto& v : list) writeString(v.asText());
}

void BinaryWriterImpl::writeList(const BoxList& list, bool writeLength) {
  checkLength(list.size());
  if (writeLength) writeUint32(static_cast<std::uint32_t>(list.size()));
  for (const auto& v : list) write(v);
}

namespace {

constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;

inline std::uint64_t load64(const void* p) noexcept {
  std::uint64_t w;
  std::memcpy(&w, p, 8);
  return w;
}
inline void store64(void* p, std::uint64_t w) noexcept { std::memcpy(p, &w, 8); }

// A short text's encoding takes at most this many bytes: type, count, 14 bytes.
constexpr std::size_t kShortTextBytes = 5 + BoxValue::kInlineTextBytes;
// The room a pair of short texts takes in writeMap's run (16 bytes stored
// behind the type and count of each).
constexpr std::size_t kShortPairRoom = 2 * (5 + 16);

}  // namespace

// A short text is its 16 bytes in the value: the tag (TextInline, which is
// also the format's type byte of a text), the count and 14 bytes, zero
// behind the text. Written at p: those first two bytes, three zero bytes
// of the count and the 14 bytes (what lies past the text is overwritten
// later or lies past the position). A long text's bytes are copied 16 at a
// time, the last 16 taken again where they overlap, and their high bits
// gathered on the way: a text that has none is ASCII, and so UTF-8.
#if defined(__GNUC__)
[[gnu::always_inline]]
#endif
inline std::size_t BinaryWriterImpl::putText(std::uint8_t* p, std::size_t room, const BoxValue& v) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  static_assert(static_cast<std::uint8_t>(BoxValue::Tag::TextInline) == 4, "the tag is the type byte");
  if (v.tag() == BoxValue::Tag::TextInline) {
    if (room < kShortTextBytes) return 0;
    const std::uint64_t w0 = load64(v.raw_.b), w1 = load64(v.raw_.b + 8);
    const std::size_t n = v.s_.len;
    if (((w0 | w1) & kHighBits) && !utf8::isValid(v.s_.chars, n)) return 0;
    store64(p, w0 & 0xFFFF);
    store64(p + 5, load64(v.raw_.b + 2));
    store64(p + 11, w1);
    return 5 + n;
  }
  if (v.tag() != BoxValue::Tag::TextHeap) return 0;
  const auto* rep = static_cast<const detail::BlobRep*>(v.h_.u.rep);
  const std::size_t n = rep->size;
  if (n < 16 || n > 0xFFFFFFFFu || room < 5 + n) return 0;
  const char* src = rep->data();
  store64(p, 4 | (static_cast<std::uint64_t>(n) << 8));
  std::uint8_t* dst = p + 5;
  std::uint64_t any = 0;
  for (std::size_t i = 0;; i += 16) {
    if (i + 16 > n) i = n - 16;
    const std::uint64_t a = load64(src + i), b = load64(src + i + 8);
    store64(dst + i, a);
    store64(dst + i + 8, b);
    any |= a | b;
    if (i + 16 == n) break;
  }
  if ((any & kHighBits) && !utf8::isValid(src, n)) return 0;
  return 5 + n;
#else
  (void)p;
  (void)room;
  (void)v;
  return 0;
#endif
}

void BinaryWriterImpl::writeMap(const BoxMap& map, bool writeLength) {
  checkLength(map.size());
  if (writeLength) writeUint32(static_cast<std::uint32_t>(map.size()));
  const BoxMap::Entry* it = map.entries().data();
  const BoxMap::Entry* const end = it + map.size();
  std::uint8_t* base = buf_.get();
  std::uint8_t* p = base + pos_;
  std::uint8_t* lim = base + cap_;
  while (it != end) {
    // A run of pairs that fit as short texts in the room left: one buffer
    // check for the run, not one per member.
    const auto left = static_cast<std::size_t>(end - it);
    std::size_t run = static_cast<std::size_t>(lim - p) / kShortPairRoom;
    if (run == 0) {
      pos_ = static_cast<std::size_t>(p - base);
      reserve((left < 64 ? left : 64) * kShortPairRoom);
      base = buf_.get();
      p = base + pos_;
      lim = base + cap_;
      continue;
    }
    const BoxMap::Entry* const stop = it + static_cast<std::ptrdiff_t>(run < left ? run : left);
#if defined(__SSE2__)
    // Pairs of short ASCII texts (most members of a record): both values'
    // bytes without a high bit (a tag and a count have none) and both tags
    // TextInline. Each goes out as its first two bytes, three zero bytes of
    // the count and its 14 bytes (16 stored).
    for (; it != stop; ++it) {
      const __m128i k = _mm_loadu_si128(reinterpret_cast<const __m128i*>(it->first.raw_.b));
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(it->second.raw_.b));
      const auto kw = static_cast<std::uint32_t>(_mm_cvtsi128_si32(k));
      const auto vw = static_cast<std::uint32_t>(_mm_cvtsi128_si32(v));
      if ((static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_or_si128(k, v))) |
           (((kw & 0xFF) | ((vw & 0xFF) << 8)) ^ 0x0404)) != 0)
        break;
      store64(p, kw & 0xFFFF);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 5), _mm_srli_si128(k, 2));
      p += 5 + ((kw >> 8) & 0xFF);
      store64(p, vw & 0xFFFF);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 5), _mm_srli_si128(v, 2));
      p += 5 + ((vw >> 8) & 0xFF);
    }
    if (it == stop) continue;
#endif
    // Another pair (room for a pair of short texts is left at p): texts
    // of any length in place, anything else through write().
    const std::size_t a = putText(p, static_cast<std::size_t>(lim - p), it->first);
    if (a) {
      const std::size_t b = putText(p + a, static_cast<std::size_t>(lim - p) - a, it->second);
      if (b) {
        p += a + b;
        ++it;
        continue;
      }
    }
    pos_ = static_cast<std::size_t>(p - base) + a;
    if (!a) write(it->first);
    write(it->second);
    base = buf_.get();
    p = base + pos_;
    lim = base + cap_;
    ++it;
  }
  pos_ = static_cast<std::size_t>(p - base);
}

void BinaryWriterImpl::writeVessaList(const VessaListImpl& list, bool writeLength) {
  std::string name;
  if (!utf8::toLatin1(list.boxName(), name))
    throw VessaError("Cannot write an object list whose box name has characters above U+00FF.");
  if (name.size() > 255) throw VessaError("Cannot write an object list whose box name is longer than 255.");
  checkLength(list.keys().size());
  if (writeLength) writeUint32(static_cast<std::uint32_t>(list.keys().size()));
  writeByte(static_cast<std::uint8_t>(name.size()));
  if (!name.empty()) std::memcpy(claim(name.size()), name.data(), name.size());
  for (const auto& k : list.keys()) writeKey(k);
}

void BinaryWriterImpl::writeKey(const BoxKey& key) {
  checkKeyForWrite(key);
  if (key.isText()) {
    const std::string& t = key.asText();
    writeByte(1);
    writeByte(static_cast<std::uint8_t>(t.size()));
    if (!t.empty()) std::memcpy(claim(t.size()), t.data(), t.size());
  } else {
    writeByte(0);
    writeUint32(static_cast<std::uint32_t>(key.asInt()));
  }
}

namespace {

// Eight bytes at a time, the last eight read again where they overlap.
bool isAscii(std::string_view t) noexcept {
  const char* p = t.data();
  const std::size_t n = t.size();
  std::uint64_t any = 0, w;
  if (n < 8) {
    for (std::size_t i = 0; i < n; ++i) any |= static_cast<unsigned char>(p[i]);
    return (any & 0x80) == 0;
  }
  for (std::size_t i = 0; i + 8 <= n; i += 8) {
    std::memcpy(&w, p + i, 8);
    any |= w;
  }
  std::memcpy(&w, p + n - 8, 8);
  return ((any | w) & 0x8080808080808080ULL) == 0;
}

bool allOf(const BoxList& list, bool (BoxValue::*pred)() const noexcept) {
  for (const auto& v : list)
    if (!(v.*pred)()) return false;
  return true;
}

bool holdsNull(const BoxList& list) {
  for (const auto& v : list)
    if (v.isNull()) return true;
  return false;
}

}  // namespace

void BinaryWriterImpl::write(const BoxValue& value, bool withTypeId) {
  auto tag = [&](std::uint8_t t) {
    if (withTypeId) writeByte(t);
  };
  switch (value.kind()) {
    case ValueKind::Null: tag(0); return;
    case ValueKind::Integer:
      tag(1);
      writeInt(value.asInteger());
      return;
    case ValueKind::Real:
      tag(2);
      writeDouble(value.asReal());
      return;
    case ValueKind::Boolean:
      tag(3);
      writeBool(value.asBool());
      return;
    case ValueKind::Text: {
      // One buffer check for the type byte, the count and the bytes.
      std::string_view t = value.asText();
      if (withTypeId && t.size() <= 0xFFFFFFFFu) {
        const std::size_t room = t.size() + kShortTextBytes;
        if (cap_ - pos_ < room) reserve(room);
        if (const std::size_t w = putText(buf_.get() + pos_, cap_ - pos_, value)) {
          pos_ += w;
          return;
        }
      }
      if (!isAscii(t) && !utf8::isValid(t)) throw VessaError("Cannot write a text that is not well-formed UTF-8.");
      checkLength(t.size());
      std::size_t head = withTypeId ? 5 : 4;
      std::uint8_t* p = claim(head + t.size());
      if (withTypeId) *p++ = 4;
      auto n = static_cast<std::uint32_t>(t.size());
      p[0] = static_cast<std::uint8_t>(n);
      p[1] = static_cast<std::uint8_t>(n >> 8);
      p[2] = static_cast<std::uint8_t>(n >> 16);
      p[3] = static_cast<std::uint8_t>(n >> 24);
      if (n) std::memcpy(p + 4, t.data(), n);
      return;
    }
    case ValueKind::ObjectList:
      tag(12);
      writeVessaList(value.asObjectList());
      return;
    case ValueKind::Bytes:
      tag(5);
      writeByteList(value.asBytes());
      return;
    case ValueKind::List: {
      if (++depth_ > kMaxDepth) {
        depth_ = 0;
        throw VessaError("Cannot write a value nested deeper than " + std::to_string(kMaxDepth) + " levels.");
      }
      const BoxList& l = value.asList();
      bool anyNull = holdsNull(l);
      ListKind k = anyNull ? ListKind::Any : l.kind();
      if (k == ListKind::Integer && allOf(l, &BoxValue::isInteger)) {
        tag(6);
        writeIntList(l);
      } else if (k == ListKind::Real && allOf(l, &BoxValue::isReal)) {
        tag(7);
        writeDoubleList(l);
      } else if (k == ListKind::Boolean && allOf(l, &BoxValue::isBool)) {
        tag(8);
        writeBoolList(l);
      } else if (k == ListKind::Text && allOf(l, &BoxValue::isText)) {
        tag(9);
        writeStringList(l);
      } else {
        tag(10);
        writeList(l);
      }
      --depth_;
      return;
    }
    case ValueKind::Map:
      if (++depth_ > kMaxDepth) {
        depth_ = 0;
        throw VessaError("Cannot write a value nested deeper than " + std::to_string(kMaxDepth) + " levels.");
      }
      tag(11);
      writeMap(value.asMap());
      --depth_;
      return;
    default: break;
  }
  auto resolved = registry_->findAdapterForValue(value);
  if (!resolved)
    throw VessaError("Cannot write, unknown type: " + value.typeName() + ". Did you forget to register an adapter?");
  tag(resolved->typeId);
  resolved->adapter->write(*this, value);
}

std::uint32_t BinaryWriterImpl::writeFrame(Frame& frame) {
  std::size_t start = pos_;
  depth_ = 0;
  try {
    const std::int64_t k = frame.key.asInt();
    if (frame.key.isInt() && k >= 0 && k <= BoxKey::kMaxIntKey) {
      // The length (set below), the key's type 0 and its 32 bits.
      std::uint8_t* p = claim(9);
      p[4] = 0;
      p[5] = static_cast<std::uint8_t>(k);
      p[6] = static_cast<std::uint8_t>(k >> 8);
      p[7] = static_cast<std::uint8_t>(k >> 16);
      p[8] = static_cast<std::uint8_t>(k >> 24);
    } else {
      claim(4);
      writeKey(frame.key);
    }
    if (frame.deleted) {
    } else if (frame.encoded) {
      const std::uint32_t n = frame.encodedSize();
      std::memcpy(claim(n), frame.encoded, n);
    } else if (frame.value.isMap()) {
      // A record, most values of a box: write()'s steps for a map, at depth 1.
      depth_ = 1;
      writeByte(11);
      writeMap(frame.value.asMap());
      depth_ = 0;
    } else {
      write(frame.value);
    }
  } catch (...) {
    pos_ = start;  // nothing of a frame that could not be encoded is kept
    depth_ = 0;
    throw;
  }
  std::size_t length = pos_ - start + 4;
  if (length > 0xFFFFFFFFu) {
    pos_ = start;
    throw VessaError("Cannot write a frame of more than 4294967295 bytes.");
  }
  auto L = static_cast<std::uint32_t>(length);
  putUint32At(start, L);
  std::uint32_t crc = Crc32::compute(buf_.get(), start, L - 4);
  writeUint32(crc);
  frame.length = L;
  return L;
}

}  // namespace vessa
