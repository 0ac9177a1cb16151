/*
 * Implements the heap side of BoxValue, which reaches text, byte, list, map, big-integer and
 * object-list payloads through reference-counted representations: construction sets the tag and
 * representation together, releaseSlow frees the representation when the last reference goes, and
 * mutableList and mutableMap first copy a shared one. Kind-checked accessors, equality, hashing
 * and text output build on these, and any walk over lists and maps (freeing, comparing, hashing,
 * printing) uses a heap stack, so nesting depth never exhausts the thread's stack. BoxMap keeps
 * entries in insertion order and adds an open-addressing index once it grows past kIndexThreshold
 * entries.
 */
#include "vessa/value.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <ctime>
#include <limits>
#include <memory>
#include <new>

#include "vessa/object_list.h"
#include "vessa/error.h"

namespace vessa {

namespace detail {

// One allocation holds the BlobRep header followed by n payload bytes, so a text or byte array
// needs a single allocation.
struct BlobRepAlloc {
  static BlobRep* make(std::size_t n) {
    void* mem = ::operator new(sizeof(BlobRep) + n);
    auto* r = new (mem) BlobRep();
    r->size = n;
    return r;
  }
  // The block came from ::operator new with room beyond the type, so plain delete cannot be used:
  // the destructor runs by hand and the raw block is freed.
  static void destroy(BlobRep* r) noexcept {
    r->~BlobRep();
    ::operator delete(static_cast<void*>(r));
  }
};
// Blocks from ::operator new are aligned for max_align_t, so this assertion guarantees they also
// suit BlobRep.
static_assert(alignof(BlobRep) <= alignof(std::max_align_t));

struct ListRep : RepBase {
  explicit ListRep(BoxList l) : list(std::move(l)) {}
  BoxList list;
};

// A map's representation; a map the decoder makes has its entries right
// behind it, in the same allocation.
struct MapRep : RepBase {
  BoxMap map;

  // The guard raises bad_alloc when sizeof(MapRep) + room * sizeof(Entry) would overflow size_t,
  // instead of allocating a block that is too short.
  static MapRep* make(std::size_t room) {
    if (room > (std::numeric_limits<std::size_t>::max() - sizeof(MapRep)) / sizeof(BoxMap::Entry))
      throw std::bad_alloc();
    void* mem = ::operator new(sizeof(MapRep) + room * sizeof(BoxMap::Entry));
    auto* rep = new (mem) MapRep();
    if (room) {
      // rep + 1 is the first byte past the MapRep, kept aligned for Entry by the assertion below;
      // kEmbedded in capacity_ tells releaseStorage that this storage is not the map's own to
      // free.
      rep->map.data_ = reinterpret_cast<BoxMap::Entry*>(rep + 1);
      rep->map.capacity_ = room | BoxMap::kEmbedded;
    }
    return rep;
  }
  static void destroy(MapRep* rep) noexcept {
    rep->~MapRep();
    ::operator delete(static_cast<void*>(rep));
  }
};
// Keeps the entries placed right after a MapRep correctly aligned.
static_assert(sizeof(MapRep) % alignof(BoxMap::Entry) == 0);

struct BigIntRep : RepBase {
  explicit BigIntRep(BigInt b) : value(std::move(b)) {}
  BigInt value;
};

struct ObjectListRep : RepBase {
  explicit ObjectListRep(VessaListImpl l) : list(std::move(l)) {}
  VessaListImpl list;
};

}  // namespace detail

// These names appear in error messages through typeName and throwKind.
const char* kindName(ValueKind kind) noexcept {
  switch (kind) {
    case ValueKind::Null: return "Null";
    case ValueKind::Integer: return "int";
    case ValueKind::Real: return "double";
    case ValueKind::Boolean: return "bool";
    case ValueKind::Text: return "String";
    case ValueKind::Bytes: return "Uint8List";
    case ValueKind::List: return "List";
    case ValueKind::Map: return "Map";
    case ValueKind::DateTime: return "DateTime";
    case ValueKind::DateTimeWithoutTZ: return "DateTimeWithoutTZ";
    case ValueKind::BigInt: return "BigInt";
    case ValueKind::ObjectList: return "VessaList";
  }
  return "unknown";
}

// A single static null that look-ups return by reference when they find nothing, so the reference
// stays valid for the whole program.
const BoxValue& nullValue() noexcept {
  static const BoxValue v;
  return v;
}

// ---- BigInt ----

BigInt BigInt::parse(std::string_view text) {
  // Accepts an optional sign followed by at least one decimal digit; an empty text, a lone sign or
  // any other character raises a FormatException.
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  if (i >= text.size()) throw FormatException("Could not parse BigInt: \"" + std::string(text) + "\"");
  for (std::size_t k = i; k < text.size(); ++k) {
    if (text[k] < '0' || text[k] > '9')
      throw FormatException("Could not parse BigInt: \"" + std::string(text) + "\"");
  }
  while (i + 1 < text.size() && text[i] == '0') ++i;
  BigInt b;
  // Leading zeros are skipped, but at least one digit is kept: "+0012" gives "12", and "-000"
  // gives "0" because negative zero loses its sign below.
  std::string digits(text.substr(i));
  b.text_ = (negative && digits != "0") ? "-" + digits : digits;
  return b;
}

// ---- BoxValue construction ----

char* BoxValue::initText(std::size_t size) {
  // Texts up to kInlineTextBytes are stored inside the value with a one-byte length; longer ones
  // go to a BlobRep. Either way the caller fills the bytes returned.
  if (size <= kInlineTextBytes) {
    setTag(Tag::TextInline);
    s_.len = static_cast<std::uint8_t>(size);
    return s_.chars;
  }
  auto* rep = detail::BlobRepAlloc::make(size);
  setTag(Tag::TextHeap);
  h_.u.rep = rep;
  return rep->data();
}

BoxValue::BoxValue(std::string_view text) {
  char* dst = initText(text.size());
  // memcpy requires a valid source pointer even for zero bytes, and an empty view may hold none.
  if (!text.empty()) std::memcpy(dst, text.data(), text.size());
}

// Byte arrays always get a heap representation, even when empty.
BoxValue BoxValue::bytes(const std::uint8_t* data, std::size_t size) {
  BoxValue v;
  auto* rep = detail::BlobRepAlloc::make(size);
  if (size) std::memcpy(rep->data(), data, size);
  v.setTag(Tag::Bytes);
  v.h_.u.rep = rep;
  return v;
}

BoxValue::BoxValue(BoxList list) {
  auto* rep = new detail::ListRep(std::move(list));
  setTag(Tag::List);
  h_.u.rep = rep;
}

BoxValue::BoxValue(BoxMap map) {
  // The representation carries no embedded room, so the moved-in map keeps storage of its own.
  auto* rep = detail::MapRep::make(0);
  rep->map = std::move(map);
  setTag(Tag::Map);
  h_.u.rep = rep;
}

// Allocates the map with room entries directly behind its representation and hands out a pointer
// to that map, so a caller can append entries in place; the returned value owns the storage.
BoxValue BoxValue::mapWithRoom(std::size_t room, BoxMap*& map) {
  auto* rep = detail::MapRep::make(room);
  BoxValue v;
  v.setTag(Tag::Map);
  v.h_.u.rep = rep;
  map = &rep->map;
  return v;
}

BoxValue::BoxValue(BigInt big) {
  auto* rep = new detail::BigIntRep(std::move(big));
  setTag(Tag::BigInt);
  h_.u.rep = rep;
}

BoxValue::BoxValue(VessaListImpl list) {
  auto* rep = new detail::ObjectListRep(std::move(list));
  setTag(Tag::ObjectList);
  h_.u.rep = rep;
}

namespace {

// Lists and maps are freed from a work list rather than by recursion, so a
// value nested however deeply is freed on any stack: while one container is
// being freed, the containers it held are queued instead of freed inside it.
// The list lives on the outermost call's stack; the thread-local pointer is
// trivially destructible, so values freed at the program's end (after the
// thread's own objects are gone) are safe.
using FreeList = std::vector<std::pair<detail::RepBase*, bool>>;  // (rep, is a map)
// Non-null only while an outermost destroyContainer on this thread is draining its work list.
thread_local FreeList* activeFrees = nullptr;

// Destroying a container releases its elements, and any list or map among them comes back to
// destroyContainer, where it is queued rather than freed inside this call.
void freeContainer(detail::RepBase* rep, bool isMap) noexcept {
  if (isMap) {
    detail::MapRep::destroy(static_cast<detail::MapRep*>(rep));
  } else {
    delete static_cast<detail::ListRep*>(rep);
  }
}

}  // namespace

void BoxValue::destroyContainer(detail::RepBase* rep, bool isMap) noexcept {
  // Inside a drain the container is only queued, so the call stack stays one level deep however
  // deep the nesting.
  if (FreeList* queue = activeFrees) {
    try {
      queue->emplace_back(rep, isMap);
      return;
    } catch (...) {
      // No memory for the queue: free it here, by recursion.
    }
    freeContainer(rep, isMap);
    return;
  }
  // Outermost call: frees rep, then keeps popping queued containers, each of which may queue more.
  // A list in a list in a list frees the outer list, queues the middle one, frees it, queues the
  // inner one and frees it.
  FreeList work;
  activeFrees = &work;
  freeContainer(rep, isMap);
  while (!work.empty()) {
    auto [next, map] = work.back();
    work.pop_back();
    freeContainer(next, map);
  }
  // Cleared so that the next container freed on this thread starts its own drain.
  activeFrees = nullptr;
}

void BoxValue::releaseSlow() noexcept {
  detail::RepBase* rep = h_.u.rep;
  // Sole owner: nobody else can add a reference meanwhile.
  if (rep->refs.load(std::memory_order_acquire) != 1 &&
      rep->refs.fetch_sub(1, std::memory_order_acq_rel) != 1)
    return;
  // Only the last reference gets here. The tag decides how the representation was allocated: blobs
  // and maps came from ::operator new with extra room and go through their own destroy functions.
  switch (tag()) {
    case Tag::TextHeap:
    case Tag::Bytes: detail::BlobRepAlloc::destroy(static_cast<detail::BlobRep*>(rep)); break;
    case Tag::List: destroyContainer(rep, false); break;
    case Tag::Map: destroyContainer(rep, true); break;
    case Tag::BigInt: delete static_cast<detail::BigIntRep*>(rep); break;
    case Tag::ObjectList: delete static_cast<detail::ObjectListRep*>(rep); break;
    default: break;
  }
}

// Values without a representation report 1, as a sole owner would.
std::uint32_t BoxValue::useCount() const noexcept {
  return hasRep() ? h_.u.rep->refs.load(std::memory_order_relaxed) : 1;
}

// ---- kind and accessors ----

void BoxValue::throwKind(const char* wanted) const {
  throw VessaError(std::string("The value is a ") + typeName() + ", not a " + wanted + ".");
}

std::int64_t BoxValue::asInteger() const {
  if (tag() != Tag::Integer) throwKind("int");
  return h_.u.i;
}

double BoxValue::asReal() const {
  if (tag() != Tag::Real) throwKind("double");
  return h_.u.d;
}

// Accepts either numeric kind; an integer becomes the nearest double, which differs from it for
// magnitudes above 2^53.
double BoxValue::asNumber() const {
  if (tag() == Tag::Integer) return static_cast<double>(h_.u.i);
  if (tag() != Tag::Real) throwKind("num");
  return h_.u.d;
}

bool BoxValue::asBool() const {
  if (tag() != Tag::Boolean) throwKind("bool");
  return h_.u.b;
}

std::span<const std::uint8_t> BoxValue::asBytes() const {
  if (tag() != Tag::Bytes) throwKind("Uint8List");
  auto* rep = static_cast<const detail::BlobRep*>(h_.u.rep);
  return {reinterpret_cast<const std::uint8_t*>(rep->data()), rep->size};
}

const BoxList& BoxValue::asList() const {
  if (tag() != Tag::List) throwKind("List");
  return static_cast<const detail::ListRep*>(h_.u.rep)->list;
}

const BoxMap& BoxValue::asMap() const {
  if (tag() != Tag::Map) throwKind("Map");
  return static_cast<const detail::MapRep*>(h_.u.rep)->map;
}

DateTime BoxValue::asDateTime() const {
  if (tag() != Tag::DateTime) throwKind("DateTime");
  return DateTime{h_.u.i, h_.flag != 0};
}

DateTimeWithoutTZ BoxValue::asDateTimeWithoutTZ() const {
  if (tag() != Tag::DateTimeWithoutTZ) throwKind("DateTimeWithoutTZ");
  return DateTimeWithoutTZ{h_.u.i};
}

const BigInt& BoxValue::asBigInt() const {
  if (tag() != Tag::BigInt) throwKind("BigInt");
  return static_cast<const detail::BigIntRep*>(h_.u.rep)->value;
}

const VessaListImpl& BoxValue::asObjectList() const {
  if (tag() != Tag::ObjectList) throwKind("VessaList");
  return static_cast<const detail::ObjectListRep*>(h_.u.rep)->list;
}

// Copy on write: a shared list is copied into a new representation before this value drops its
// reference, so the other holders keep the old list unchanged.
BoxList& BoxValue::mutableList() {
  if (tag() != Tag::List) throwKind("List");
  auto* rep = static_cast<detail::ListRep*>(h_.u.rep);
  if (rep->refs.load(std::memory_order_acquire) != 1) {
    auto* copy = new detail::ListRep(rep->list);
    release();
    h_.u.rep = copy;
    rep = copy;
  }
  return rep->list;
}

BoxMap& BoxValue::mutableMap() {
  if (tag() != Tag::Map) throwKind("Map");
  auto* rep = static_cast<detail::MapRep*>(h_.u.rep);
  if (rep->refs.load(std::memory_order_acquire) != 1) {
    auto* copy = detail::MapRep::make(0);
    // If copying the entries throws, the half-built copy is freed and this value still points at
    // the shared original.
    try {
      copy->map = rep->map;
    } catch (...) {
      detail::MapRep::destroy(copy);
      throw;
    }
    release();
    h_.u.rep = copy;
    rep = copy;
  } else if (rep->map.embedded()) {
    // The caller may move the map away: its entries get storage of its own.
    rep->map.growTo(rep->map.size_);
  }
  return rep->map;
}

// Indexing a value that is not a map yields null instead of throwing.
const BoxValue& BoxValue::operator[](std::string_view key) const {
  if (tag() != Tag::Map) return nullValue();
  return asMap().get(key);
}

// ---- equality and hashing ----

namespace {

// Lists and maps are compared and hashed as the sequence of their elements
// (a map's keys and values in turn), walked with a stack on the heap so that
// a value nested however deeply never exhausts the thread's stack.
std::size_t childCount(const BoxValue& v) noexcept {
  // A map has two children per entry, key then value: three entries give six children, with keys
  // at even positions and values at odd ones.
  return v.isMap() ? 2 * v.asMap().size() : v.asList().size();
}

const BoxValue& childAt(const BoxValue& v, std::size_t i) noexcept {
  if (v.isMap()) {
    const auto& e = v.asMap().entryAt(i / 2);
    return i % 2 ? e.second : e.first;
  }
  return v.asList()[i];
}

bool isContainer(const BoxValue& v) noexcept { return v.isList() || v.isMap(); }

// Same kind of container with as many elements (lists: the same declared kind).
bool sameShape(const BoxValue& a, const BoxValue& b) noexcept {
  if (a.isMap()) return b.isMap() && a.asMap().size() == b.asMap().size();
  return b.isList() && a.asList().kind() == b.asList().kind() && a.asList().size() == b.asList().size();
}

bool containersEqual(const BoxValue& a, const BoxValue& b) noexcept {
  struct Step {
    const BoxValue* a;
    const BoxValue* b;
    std::size_t next;
    std::size_t count;
  };
  // Each Step pairs two containers of the same shape with the position of their next child; a
  // shape mismatch anywhere answers false at once.
  if (!sameShape(a, b)) return false;
  std::vector<Step> stack;
  stack.push_back({&a, &b, 0, childCount(a)});
  while (!stack.empty()) {
    Step& top = stack.back();
    if (top.next == top.count) {
      stack.pop_back();
      continue;
    }
    const BoxValue& x = childAt(*top.a, top.next);
    const BoxValue& y = childAt(*top.b, top.next);
    ++top.next;
    if (isContainer(x) && isContainer(y)) {
      // Containers sharing one representation are equal without being walked.
      if (x.sharesRepWith(y)) continue;
      if (!sameShape(x, y)) return false;
      stack.push_back({&x, &y, 0, childCount(x)});
    } else if (!(x == y)) {
      return false;
    }
  }
  return true;
}

}  // namespace

bool operator==(const BoxValue& a, const BoxValue& b) noexcept {
  using Tag = BoxValue::Tag;
  Tag ta = a.tag(), tb = b.tag();
  // Two inline texts are compared by their 16 raw bytes in one step.
  if (ta == Tag::TextInline && tb == Tag::TextInline) return std::memcmp(&a.raw_, &b.raw_, 16) == 0;
  // An inline and a heap text with the same characters are equal, so mixed cases compare the
  // characters themselves.
  if (a.isText() && b.isText()) return a.asText() == b.asText();
  if (ta != tb) return false;
  switch (ta) {
    case Tag::Null: return true;
    case Tag::Integer: return a.h_.u.i == b.h_.u.i;
    // Unlike IEEE comparison, NaN equals NaN here; hashScalar gives every NaN the same hash to
    // match.
    case Tag::Real: return a.h_.u.d == b.h_.u.d || (std::isnan(a.h_.u.d) && std::isnan(b.h_.u.d));
    case Tag::Boolean: return a.h_.u.b == b.h_.u.b;
    case Tag::Bytes: {
      if (a.h_.u.rep == b.h_.u.rep) return true;
      auto x = a.asBytes(), y = b.asBytes();
      return x.size() == y.size() && (x.empty() || std::memcmp(x.data(), y.data(), x.size()) == 0);
    }
    case Tag::List:
    case Tag::Map: return a.h_.u.rep == b.h_.u.rep || containersEqual(a, b);
    // Two DateTime values are equal only when both the microseconds and the flag match.
    case Tag::DateTime: return a.h_.u.i == b.h_.u.i && a.h_.flag == b.h_.flag;
    case Tag::DateTimeWithoutTZ: return a.h_.u.i == b.h_.u.i;
    case Tag::BigInt: return a.asBigInt() == b.asBigInt();
    case Tag::ObjectList: return a.asObjectList() == b.asObjectList();
    default: return false;
  }
}

namespace {

// Scrambles all 64 bits so that inputs differing in a few bits produce widely different outputs.
inline std::uint64_t mix(std::uint64_t x) noexcept {
  x ^= x >> 30;
  x *= 0xbf58476d1ce4e5b9ULL;
  x ^= x >> 27;
  x *= 0x94d049bb133111ebULL;
  x ^= x >> 31;
  return x;
}

// The result depends on the order of folding, so lists with the same elements in a different order
// generally hash apart.
inline std::uint64_t combine(std::uint64_t h, std::uint64_t v) noexcept { return mix(h ^ (v + 0x9E3779B97F4A7C15ULL)); }

}  // namespace

// Reads eight bytes per step and packs the last zero to seven bytes into one word, byte i at bits
// 8i; the length seeds h. A 10-byte text runs the loop once, then packs bytes 8 and 9 into tail.
std::size_t hashText(std::string_view text) noexcept {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  std::size_t n = text.size();
  std::uint64_t h = 0x243F6A8885A308D3ULL ^ n;
  while (n >= 8) {
    std::uint64_t k;
    std::memcpy(&k, p, 8);
    h = (h ^ mix(k)) * 0x9E3779B97F4A7C15ULL;
    p += 8;
    n -= 8;
  }
  std::uint64_t tail = 0;
  for (std::size_t i = 0; i < n; ++i) tail |= static_cast<std::uint64_t>(p[i]) << (8 * i);
  return static_cast<std::size_t>(mix(h ^ tail));
}

std::size_t BoxValue::hash() const noexcept {
  if (!isContainer(*this)) return hashScalar();
  struct Step {
    const BoxValue* v;
    std::size_t next;
    std::size_t count;
    std::uint64_t h;
  };
  // Maps and each list kind get distinct seeds, so an empty map, an empty List<int> and an empty
  // List<dynamic> hash apart, matching sameShape and equality.
  auto seed = [](const BoxValue& v) -> std::uint64_t {
    return v.isMap() ? 0x7777 : 0x6666 + static_cast<int>(v.asList().kind());
  };
  std::vector<Step> stack;
  stack.push_back({this, 0, childCount(*this), seed(*this)});
  for (;;) {
    Step& top = stack.back();
    if (top.next == top.count) {
      std::uint64_t done = top.h;
      stack.pop_back();
      // A finished container's hash is folded into its parent exactly as a scalar child's hash
      // would be.
      if (stack.empty()) return done;
      stack.back().h = combine(stack.back().h, done);
      continue;
    }
    const BoxValue& child = childAt(*top.v, top.next++);
    if (isContainer(child)) {
      stack.push_back({&child, 0, childCount(child), seed(child)});
    } else {
      top.h = combine(top.h, child.hashScalar());
    }
  }
}

std::size_t BoxValue::hashScalar() const noexcept {
  switch (tag()) {
    case Tag::Null: return 0x5bd1e995;
    case Tag::Integer: return mix(static_cast<std::uint64_t>(h_.u.i) ^ 0x1111);
    case Tag::Real: {
      double d = h_.u.d;
      // Every NaN gets the same hash, because operator== treats all NaNs as equal.
      if (std::isnan(d)) return 0x7ff8;
      if (d == 0) d = 0;  // -0.0 equals 0.0
      return mix(std::bit_cast<std::uint64_t>(d) ^ 0x2222);
    }
    case Tag::Boolean: return h_.u.b ? 0x3331 : 0x3330;
    case Tag::TextInline:
    // Must remain hashText of the characters: BoxMap::find with a string_view probes the index
    // with hashText directly.
    case Tag::TextHeap: return hashText(asText());
    case Tag::Bytes: {
      auto b = asBytes();
      return combine(0x5555, hashText(std::string_view(reinterpret_cast<const char*>(b.data()), b.size())));
    }
    case Tag::List:
    // Containers take the full stack walk in hash().
    case Tag::Map: return hash();
    // The flag is folded in, as equality compares it too.
    case Tag::DateTime: return combine(mix(static_cast<std::uint64_t>(h_.u.i)), h_.flag);
    case Tag::DateTimeWithoutTZ: return combine(mix(static_cast<std::uint64_t>(h_.u.i)), 0x8888);
    case Tag::BigInt: return combine(0x9999, hashText(asBigInt().toString()));
    case Tag::ObjectList: {
      std::uint64_t h = combine(0xAAAA, hashText(asObjectList().boxName()));
      for (const auto& k : asObjectList().keys()) h = combine(h, k.hash());
      return h;
    }
  }
  return 0;
}

// ---- text forms ----

std::string formatDouble(double d) {
  // Starts from the shortest round-trip scientific form of to_chars, then writes plain decimals
  // for magnitudes in [1e-6, 1e21) and exponent form otherwise. Zero, NaN and the infinities are
  // handled first because they need fixed spellings and zero has no useful exponent.
  if (std::isnan(d)) return "NaN";
  if (std::isinf(d)) return d > 0 ? "Infinity" : "-Infinity";
  if (d == 0) return std::signbit(d) ? "-0.0" : "0.0";
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific);
  std::string sci(buf, res.ptr);
  bool negative = sci[0] == '-';
  if (negative) sci.erase(0, 1);
  auto epos = sci.find('e');
  std::string mant = sci.substr(0, epos);
  int exp = std::stoi(sci.substr(epos + 1));
  std::string digits;
  for (char c : mant)
    if (c != '.') digits.push_back(c);
  std::string out = negative ? "-" : "";
  double a = std::fabs(d);
  if (a >= 1e-6 && a < 1e21) {
    if (exp >= 0) {
      // 100.0 gives digits "1" and exponent 2, padded to "100.0"; 1234.5 gives digits "12345" and
      // exponent 3, split into "1234.5".
      if (static_cast<int>(digits.size()) <= exp + 1) {
        out += digits + std::string(exp + 1 - digits.size(), '0') + ".0";
      } else {
        out += digits.substr(0, exp + 1) + "." + digits.substr(exp + 1);
      }
    } else {
      // 0.00012 gives digits "12" and exponent -4: three zeros follow the point, giving "0.00012".
      out += "0." + std::string(-exp - 1, '0') + digits;
    }
  } else {
    // 1e21 gives "1e+21" and 1.5e-7 gives "1.5e-7": the first digit, the rest after a point if
    // any, then a signed exponent.
    out += digits.substr(0, 1);
    if (digits.size() > 1) out.append(".").append(digits, 1, std::string::npos);
    out += "e";
    out += exp >= 0 ? "+" : "-";
    out += std::to_string(exp >= 0 ? exp : -exp);
  }
  return out;
}

namespace {

// Days since 1970-01-01 to a civil date (proleptic Gregorian).
void civilFromDays(std::int64_t z, std::int64_t& y, unsigned& m, unsigned& d) noexcept {
  // Counts days from 0000-03-01 so each year ends with February, splits them into 400-year eras of
  // 146097 days and rounds the era down for negative counts. Day 0 gives era 4, day of era 135080,
  // year 369 of the era and day of year 306, which is 1970-01-01.
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const auto doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  y = static_cast<std::int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  y += (m <= 2);
}

// The offset is found by reading one instant as local and as UTC calendar fields and letting
// mktime turn both back into seconds; UTC+2 gives 7200. Any failed conversion yields offset 0.
std::int64_t localOffsetSeconds(std::int64_t epochSeconds) {
  std::time_t t = static_cast<std::time_t>(epochSeconds);
  std::tm local{};
#if defined(_WIN32)
  if (localtime_s(&local, &t) != 0) return 0;
  std::tm utc{};
  if (gmtime_s(&utc, &t) != 0) return 0;
#else
  if (!localtime_r(&t, &local)) return 0;
  std::tm utc{};
  if (!gmtime_r(&t, &utc)) return 0;
#endif
  // Copying the daylight flag keeps mktime from shifting the UTC fields by a daylight hour.
  utc.tm_isdst = local.tm_isdst;
  return static_cast<std::int64_t>(std::difftime(std::mktime(&local), std::mktime(&utc)));
}

// Pads the magnitude and puts any minus sign in front: pad(-5, 4) is "-0005".
std::string pad(std::int64_t v, int width) {
  std::string s = std::to_string(v < 0 ? -v : v);
  if (static_cast<int>(s.size()) < width) s.insert(0, width - s.size(), '0');
  return v < 0 ? "-" + s : s;
}

std::string formatDateTime(std::int64_t micros, bool utc) {
  std::int64_t secs = micros / 1000000;
  std::int64_t rem = micros % 1000000;
  // Floor division: -1 microsecond becomes second -1 with remainder 999999, which prints as
  // 1969-12-31 23:59:59.999999.
  if (rem < 0) {
    rem += 1000000;
    --secs;
  }
  // Local times move by the offset in force at that instant before being split into days.
  if (!utc) secs += localOffsetSeconds(secs);
  std::int64_t days = secs / 86400;
  std::int64_t sod = secs % 86400;
  if (sod < 0) {
    sod += 86400;
    --days;
  }
  std::int64_t y;
  unsigned m, d;
  civilFromDays(days, y, m, d);
  std::string out = pad(y, 4) + "-" + pad(m, 2) + "-" + pad(d, 2) + " " + pad(sod / 3600, 2) + ":" +
                    pad(sod / 60 % 60, 2) + ":" + pad(sod % 60, 2) + "." + pad(rem / 1000, 3);
  // The last three digits print only when they are not zero: a remainder of 1500 microseconds
  // shows ".001500", one of 1000 shows ".001".
  if (rem % 1000) out += pad(rem % 1000, 3);
  if (utc) out += "Z";
  return out;
}

}  // namespace

namespace {

// The text of a value that holds no other values (a byte array and an object
// list print their bytes and keys).
void appendScalar(std::string& out, const BoxValue& v) {
  // Lists and maps print nothing here; toString opens and walks them itself.
  switch (v.kind()) {
    case ValueKind::Null: out += "null"; return;
    case ValueKind::Integer: out += std::to_string(v.asInteger()); return;
    case ValueKind::Real: out += formatDouble(v.asReal()); return;
    case ValueKind::Boolean: out += v.asBool() ? "true" : "false"; return;
    case ValueKind::Text: out += v.asText(); return;
    case ValueKind::Bytes: {
      out += '[';
      bool first = true;
      for (auto b : v.asBytes()) {
        if (!first) out += ", ";
        first = false;
        out += std::to_string(b);
      }
      out += ']';
      return;
    }
    case ValueKind::DateTime: out += formatDateTime(v.asDateTime().microsecondsSinceEpoch, v.asDateTime().isUtc); return;
    case ValueKind::DateTimeWithoutTZ: out += formatDateTime(v.asDateTimeWithoutTZ().microsecondsSinceEpoch, false); return;
    case ValueKind::BigInt: out += v.asBigInt().toString(); return;
    case ValueKind::ObjectList: {
      out += "VessaList(" + v.asObjectList().boxName() + ": [";
      bool first = true;
      for (const auto& k : v.asObjectList().keys()) {
        if (!first) out += ", ";
        first = false;
        out += k.toString();
      }
      out += "])";
      return;
    }
    case ValueKind::List:
    case ValueKind::Map: return;
  }
}

}  // namespace

// Lists and maps (their keys too) are walked with a stack of their own: a
// key or value nested a million levels prints like a shallow one.
std::string BoxValue::toString(std::size_t maxDepth) const {
  struct Level {
    const BoxValue* value;
    std::size_t next = 0;
    bool valueNext = false;  // a map's entry whose key is out
  };
  std::vector<Level> stack;
  std::string out;
  const BoxValue* at = this;
  for (;;) {
    // at is the next value to print: a scalar prints at once, a container writes its opening
    // bracket and is pushed.
    if (at) {
      if (!at->isList() && !at->isMap()) {
        appendScalar(out, *at);
      } else if (stack.size() >= maxDepth) {
        out += "null";
      } else {
        out += at->isList() ? '[' : '{';
        stack.push_back({at});
      }
      at = nullptr;
    }
    if (stack.empty()) return out;
    Level& top = stack.back();
    if (top.value->isList()) {
      const BoxList& list = top.value->asList();
      if (top.next == list.size()) {
        out += ']';
        stack.pop_back();
        continue;
      }
      if (top.next) out += ", ";
      at = &list[top.next++];
      continue;
    }
    const BoxMap& map = top.value->asMap();
    // Each map entry takes two passes: the first prints the key and sets valueNext, the second
    // prints ": " and the value and only then advances next.
    if (top.valueNext) {
      out += ": ";
      at = &map.entryAt(top.next++).second;
      top.valueNext = false;
      continue;
    }
    if (top.next == map.size()) {
      out += '}';
      stack.pop_back();
      continue;
    }
    if (top.next) out += ", ";
    at = &map.entryAt(top.next).first;
    top.valueNext = true;
  }
}

std::string BoxValue::typeName() const {
  if (tag() == Tag::List) {
    switch (asList().kind()) {
      case ListKind::Integer: return "List<int>";
      case ListKind::Real: return "List<double>";
      case ListKind::Boolean: return "List<bool>";
      case ListKind::Text: return "List<String>";
      case ListKind::Any: return "List<dynamic>";
    }
  }
  if (tag() == Tag::Map) return "Map<dynamic, dynamic>";
  return kindName(kind());
}

// ---- BoxMap ----

struct BoxMap::Index {
  std::vector<std::uint32_t> slots;  // entry index + 1; 0 = empty
  std::size_t mask = 0;
};

BoxMap::BoxMap(std::initializer_list<Entry> entries) {
  reserve(entries.size());
  for (const auto& e : entries) set(e.first, e.second);
}

BoxMap::BoxMap(const BoxMap& o) {
  if (o.size_ == 0) return;
  growTo(o.size_);
  for (const Entry& e : o) new (data_ + size_++) Entry(e);  // copies of values do not throw
  // An index is built only if the source had one, so small maps stay without one.
  if (o.index_) buildIndex();
}

// Copies into a temporary first, so a copy that throws leaves this map unchanged.
BoxMap& BoxMap::operator=(const BoxMap& o) {
  if (this != &o) {
    BoxMap tmp(o);
    *this = std::move(tmp);
  }
  return *this;
}

BoxMap::BoxMap(BoxMap&& o) noexcept { *this = std::move(o); }

BoxMap& BoxMap::operator=(BoxMap&& o) noexcept {
  if (this == &o) return *this;
  destroyEntries();
  delete index_;
  index_ = nullptr;
  if (o.embedded()) {
    // Storage inside another map's representation cannot change hands.
    // (Only the decoder holds such maps other than through a const
    // reference, and it never moves them.)
    if (capacity() < o.size_) growTo(o.size_);
    for (Entry *e = o.data_, *end = o.data_ + o.size_; e != end; ++e) new (data_ + size_++) Entry(std::move(*e));
    o.destroyEntries();
    index_ = o.index_;
    o.index_ = nullptr;
    return *this;
  }
  // Storage of its own changes hands by pointer, and the source is left empty.
  releaseStorage();
  data_ = o.data_;
  size_ = o.size_;
  capacity_ = o.capacity_;
  index_ = o.index_;
  o.data_ = nullptr;
  o.size_ = 0;
  o.capacity_ = 0;
  o.index_ = nullptr;
  return *this;
}

BoxMap::~BoxMap() {
  destroyEntries();
  releaseStorage();
  delete index_;
}

void BoxMap::releaseStorage() noexcept {
  // Embedded storage belongs to the MapRep block and is freed with it.
  if (!embedded() && data_) ::operator delete(static_cast<void*>(data_));
  data_ = nullptr;
  capacity_ = 0;
}

// Moves the entries into a new block of exactly n slots, but never fewer than size_, destroying
// each old entry after its move; with n and size_ both zero, data_ ends up null.
void BoxMap::growTo(std::size_t n) {
  if (n < size_) n = size_;
  Entry* fresh = nullptr;
  if (n) {
    // The half-of-maximum limit rejects counts whose byte size would overflow.
    if (n > std::numeric_limits<std::size_t>::max() / 2 / sizeof(Entry)) throw std::bad_alloc();
    fresh = static_cast<Entry*>(::operator new(n * sizeof(Entry)));
  }
  for (std::size_t i = 0; i < size_; ++i) {
    new (fresh + i) Entry(std::move(data_[i]));
    data_[i].~Entry();
  }
  const std::size_t count = size_;
  size_ = 0;
  releaseStorage();
  data_ = fresh;
  size_ = count;
  capacity_ = n;
}

// Order matters: the same entries in a different order compare unequal.
bool operator==(const BoxMap& a, const BoxMap& b) noexcept {
  if (a.size_ != b.size_) return false;
  for (std::size_t i = 0; i < a.size_; ++i)
    if (!(a.data_[i].first == b.data_[i].first) || !(a.data_[i].second == b.data_[i].second)) return false;
  return true;
}

void BoxMap::clear() noexcept {
  destroyEntries();
  delete index_;
  index_ = nullptr;
}

// The table is the smallest power of two, at least 16, that is not below twice the count plus two:
// 20 entries need 42 slots and get 64. At least half the slots stay empty, so each linear probe
// ends at an empty one.
void BoxMap::buildIndex() noexcept {
  std::size_t cap = 16;
  while (cap < size_ * 2 + 2) cap <<= 1;
  try {
    std::unique_ptr<Index> fresh(new Index());
    fresh->slots.assign(cap, 0);
    fresh->mask = cap - 1;
    for (std::size_t i = 0; i < size_; ++i) {
      std::size_t s = data_[i].first.hash() & fresh->mask;
      while (fresh->slots[s]) s = (s + 1) & fresh->mask;
      fresh->slots[s] = static_cast<std::uint32_t>(i + 1);
    }
    delete index_;
    index_ = fresh.release();
  } catch (...) {
    // No memory for an index: look-ups search the entries, as in a small map.
    delete index_;
    index_ = nullptr;
  }
}

// hash is read only when there is an index, so callers pass 0 otherwise and skip hashing; without
// an index the entries are scanned in order.
std::ptrdiff_t BoxMap::indexOf(const BoxValue& key, std::size_t hash) const noexcept {
  if (index_) {
    std::size_t s = hash & index_->mask;
    while (std::uint32_t e = index_->slots[s]) {
      if (data_[e - 1].first == key) return static_cast<std::ptrdiff_t>(e - 1);
      s = (s + 1) & index_->mask;
    }
    return -1;
  }
  for (std::size_t i = 0; i < size_; ++i)
    if (data_[i].first == key) return static_cast<std::ptrdiff_t>(i);
  return -1;
}

const BoxValue* BoxMap::find(const BoxValue& key) const noexcept {
  std::ptrdiff_t i = indexOf(key, index_ ? key.hash() : 0);
  return i < 0 ? nullptr : &data_[static_cast<std::size_t>(i)].second;
}

// Looks up a text without building a BoxValue, which depends on text keys hashing exactly as
// hashText.
const BoxValue* BoxMap::find(std::string_view key) const noexcept {
  if (index_) {
    std::size_t s = hashText(key) & index_->mask;
    while (std::uint32_t e = index_->slots[s]) {
      const BoxValue& k = data_[e - 1].first;
      if (k.isText() && k.asText() == key) return &data_[e - 1].second;
      s = (s + 1) & index_->mask;
    }
    return nullptr;
  }
  for (const Entry& e : *this)
    if (e.first.isText() && e.first.asText() == key) return &e.second;
  return nullptr;
}

const BoxValue& BoxMap::get(std::string_view key) const noexcept {
  const BoxValue* v = find(key);
  return v ? *v : nullValue();
}

const BoxValue& BoxMap::get(const BoxValue& key) const noexcept {
  const BoxValue* v = find(key);
  return v ? *v : nullValue();
}

// An existing key keeps its position and takes the new value; a new key goes to the end, so
// entries stay in insertion order.
void BoxMap::set(BoxValue key, BoxValue value) {
  std::size_t h = index_ ? key.hash() : 0;
  std::ptrdiff_t i = indexOf(key, h);
  if (i >= 0) {
    data_[static_cast<std::size_t>(i)].second = std::move(value);
    return;
  }
  append(std::move(key), std::move(value), h);
}

// The caller must pass a key the map lacks; debug builds check this and use set for a duplicate.
void BoxMap::appendUnique(BoxValue key, BoxValue value) {
#ifndef NDEBUG
  if (indexOf(key, index_ ? key.hash() : 0) >= 0) {
    set(std::move(key), std::move(value));
    return;
  }
#endif
  const std::size_t h = index_ ? key.hash() : 0;
  append(std::move(key), std::move(value), h);
}

void BoxMap::append(BoxValue&& key, BoxValue&& value, std::size_t hash) {
  new (slotAtEnd()) Entry(std::move(key), std::move(value));
  ++size_;
  if (!index_) {
    // The index appears once the map grows past kIndexThreshold entries.
    if (size_ > kIndexThreshold) buildIndex();
    return;
  }
  // When the load would pass about half, the table is rebuilt larger; otherwise the new entry's
  // slot holds its position plus one, which is size_ after the increment.
  if (size_ * 2 + 2 > index_->slots.size()) {
    buildIndex();
    return;
  }
  std::size_t s = hash & index_->mask;
  while (index_->slots[s]) s = (s + 1) & index_->mask;
  index_->slots[s] = static_cast<std::uint32_t>(size_);
}

bool BoxMap::remove(const BoxValue& key) {
  std::ptrdiff_t i = indexOf(key, index_ ? key.hash() : 0);
  if (i < 0) return false;
  // Later entries shift down one place to keep insertion order, which changes their positions, so
  // the index is rebuilt, or dropped once the map is at or below the threshold.
  std::move(data_ + i + 1, data_ + size_, data_ + i);
  data_[--size_].~Entry();
  if (index_) {
    if (size_ > kIndexThreshold) {
      buildIndex();
    } else {
      delete index_;
      index_ = nullptr;
    }
  }
  return true;
}

}  // namespace vessa
