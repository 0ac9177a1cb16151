// BoxValue: the dynamic value that a box stores under a key.
//
// One of: null; integer (int64; stored in files as a double, so only integers
// up to 2^53 in magnitude come back unchanged); real (double); boolean; text
// (UTF-8); byte array; list (declared with elements of one kind, or of any
// kind); map (keeps insertion order, with lookup by key); date-time (UTC or
// local); DateTimeWithoutTZ; big integer; object list (VessaListImpl).
//
// A BoxValue is 16 bytes. Texts of up to 14 bytes are kept inline; longer
// texts, byte arrays, lists, maps, big integers and object lists live in
// immutable shared representations, so copying a BoxValue never copies its
// content (the reference count is atomic). mutableList()/mutableMap() copy a
// shared representation before changing it (copy on write), so a value read
// from a box can be changed freely without changing the box.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "vessa/key.h"

namespace vessa {

enum class ValueKind : std::uint8_t {
  Null,
  Integer,
  Real,
  Boolean,
  Text,
  Bytes,
  List,
  Map,
  DateTime,
  DateTimeWithoutTZ,
  BigInt,
  ObjectList,
};

// The declared element kind of a list (types 6 to 10).
enum class ListKind : std::uint8_t { Any, Integer, Real, Boolean, Text };

const char* kindName(ValueKind kind) noexcept;

// An instant in microseconds since 1970-01-01 00:00 UTC, in UTC or local time.
struct DateTime {
  std::int64_t microsecondsSinceEpoch = 0;
  bool isUtc = false;

  static DateTime fromMillisecondsSinceEpoch(std::int64_t ms, bool isUtc) {
    return DateTime{ms * 1000, isUtc};
  }
  // Floor of the microseconds divided by 1000 (towards minus infinity).
  std::int64_t millisecondsSinceEpoch() const noexcept {
    std::int64_t q = microsecondsSinceEpoch / 1000;
    if (microsecondsSinceEpoch % 1000 < 0) --q;
    return q;
  }
  friend bool operator==(const DateTime&, const DateTime&) = default;
};

// A date-time stored without its time zone; always read back as local time.
struct DateTimeWithoutTZ {
  std::int64_t microsecondsSinceEpoch = 0;
  std::int64_t millisecondsSinceEpoch() const noexcept {
    return DateTime{microsecondsSinceEpoch, false}.millisecondsSinceEpoch();
  }
  friend bool operator==(const DateTimeWithoutTZ&, const DateTimeWithoutTZ&) = default;
};

// A big integer of any precision, kept as its canonical decimal text.
class BigInt {
 public:
  BigInt() : text_("0") {}
  explicit BigInt(std::int64_t v) : text_(std::to_string(v)) {}
  // Parses an optional sign and decimal digits; raises a FormatException for
  // anything else.
  static BigInt parse(std::string_view text);
  const std::string& toString() const noexcept { return text_; }
  friend bool operator==(const BigInt&, const BigInt&) = default;

 private:
  std::string text_;
};

class BoxList;
class BoxMap;
class VessaListImpl;

namespace detail {
struct RepBase {
  std::atomic<std::uint32_t> refs{1};
};
// The bytes of a long text or of a byte array, right after the header.
struct BlobRep : RepBase {
  std::size_t size = 0;
  char* data() noexcept { return reinterpret_cast<char*>(this + 1); }
  const char* data() const noexcept { return reinterpret_cast<const char*>(this + 1); }
};
struct ListRep;
struct MapRep;
struct BigIntRep;
struct ObjectListRep;
}  // namespace detail

class BoxValue {
 public:
  static constexpr std::size_t kInlineTextBytes = 14;

  BoxValue() noexcept { setTag(Tag::Null); }
  BoxValue(std::nullptr_t) noexcept { setTag(Tag::Null); }  // NOLINT
  template <class B>
    requires std::is_same_v<B, bool>
  BoxValue(B b) noexcept {  // NOLINT
    setTag(Tag::Boolean);
    h_.u.b = b;
  }
  template <class I>
    requires(std::is_integral_v<I> && !std::is_same_v<I, bool> && !std::is_same_v<I, char>)
  BoxValue(I i) noexcept {  // NOLINT
    setTag(Tag::Integer);
    h_.u.i = static_cast<std::int64_t>(i);
  }
  BoxValue(double d) noexcept {  // NOLINT
    setTag(Tag::Real);
    h_.u.d = d;
  }
  BoxValue(float d) noexcept : BoxValue(static_cast<double>(d)) {}  // NOLINT
  BoxValue(char) = delete;
  BoxValue(const char* text) : BoxValue(std::string_view(text)) {}  // NOLINT
  BoxValue(const std::string& text) : BoxValue(std::string_view(text)) {}  // NOLINT
  BoxValue(std::string_view text);  // NOLINT
  BoxValue(BoxList list);           // NOLINT
  BoxValue(BoxMap map);             // NOLINT
  BoxValue(DateTime dt) noexcept {  // NOLINT
    setTag(Tag::DateTime);
    h_.flag = dt.isUtc ? 1 : 0;
    h_.u.i = dt.microsecondsSinceEpoch;
  }
  BoxValue(DateTimeWithoutTZ dt) noexcept {  // NOLINT
    setTag(Tag::DateTimeWithoutTZ);
    h_.u.i = dt.microsecondsSinceEpoch;
  }
  BoxValue(BigInt big);          // NOLINT
  BoxValue(VessaListImpl list);  // NOLINT

  static BoxValue integer(std::int64_t i) noexcept { return BoxValue(i); }
  static BoxValue real(double d) noexcept { return BoxValue(d); }
  static BoxValue text(std::string_view t) { return BoxValue(t); }
  static BoxValue bytes(const std::uint8_t* data, std::size_t size);
  static BoxValue bytes(std::span<const std::uint8_t> data) { return bytes(data.data(), data.size()); }
  static BoxValue bytes(const std::vector<std::uint8_t>& data) { return bytes(data.data(), data.size()); }

  BoxValue(const BoxValue& o) noexcept {
    copyRaw(o);
    retain();
  }
  BoxValue(BoxValue&& o) noexcept {
    copyRaw(o);
    o.setTag(Tag::Null);
  }
  BoxValue& operator=(const BoxValue& o) noexcept {
    if (this != &o) {
      BoxValue tmp(o);
      swap(tmp);
    }
    return *this;
  }
  BoxValue& operator=(BoxValue&& o) noexcept {
    if (this != &o) {
      release();
      copyRaw(o);
      o.setTag(Tag::Null);
    }
    return *this;
  }
  ~BoxValue() { release(); }

  void swap(BoxValue& o) noexcept {
    Raw t = raw_;
    raw_ = o.raw_;
    o.raw_ = t;
  }

  ValueKind kind() const noexcept {
    constexpr ValueKind kinds[] = {ValueKind::Null,     ValueKind::Integer,  ValueKind::Real,
                                   ValueKind::Boolean,  ValueKind::Text,     ValueKind::Text,
                                   ValueKind::Bytes,    ValueKind::List,     ValueKind::Map,
                                   ValueKind::DateTime, ValueKind::DateTimeWithoutTZ, ValueKind::BigInt,
                                   ValueKind::ObjectList};
    return kinds[static_cast<std::uint8_t>(tag())];
  }
  bool isNull() const noexcept { return tag() == Tag::Null; }
  bool isInteger() const noexcept { return tag() == Tag::Integer; }
  bool isReal() const noexcept { return tag() == Tag::Real; }
  bool isNumber() const noexcept { return isInteger() || isReal(); }
  bool isBool() const noexcept { return tag() == Tag::Boolean; }
  bool isText() const noexcept { return tag() == Tag::TextInline || tag() == Tag::TextHeap; }
  bool isBytes() const noexcept { return tag() == Tag::Bytes; }
  bool isList() const noexcept { return tag() == Tag::List; }
  bool isMap() const noexcept { return tag() == Tag::Map; }
  bool isDateTime() const noexcept { return tag() == Tag::DateTime; }
  bool isDateTimeWithoutTZ() const noexcept { return tag() == Tag::DateTimeWithoutTZ; }
  bool isBigInt() const noexcept { return tag() == Tag::BigInt; }
  bool isObjectList() const noexcept { return tag() == Tag::ObjectList; }

  // Accessors raise a VessaError when the value is of another kind.
  std::int64_t asInteger() const;
  double asReal() const;
  double asNumber() const;  // an integer or a real, as a double
  bool asBool() const;
  std::string_view asText() const {
    if (tag() == Tag::TextInline) return std::string_view(s_.chars, s_.len);
    if (tag() != Tag::TextHeap) throwKind("String");
    auto* rep = static_cast<const detail::BlobRep*>(h_.u.rep);
    return std::string_view(rep->data(), rep->size);
  }
  std::string textString() const { return std::string(asText()); }
  std::span<const std::uint8_t> asBytes() const;
  const BoxList& asList() const;
  const BoxMap& asMap() const;
  DateTime asDateTime() const;
  DateTimeWithoutTZ asDateTimeWithoutTZ() const;
  const BigInt& asBigInt() const;
  const VessaListImpl& asObjectList() const;

  // Copy-on-write access: the representation is copied first when shared.
  BoxList& mutableList();
  BoxMap& mutableMap();

  // Map look-up by text key: the value, or a null value when this is not a
  // map or the key is absent.
  const BoxValue& operator[](std::string_view key) const;
  const BoxValue& operator[](const char* key) const { return (*this)[std::string_view(key)]; }

  // Deep equality: same kind and equal content (maps: the same pairs in the
  // same order; reals: == or both NaN).
  friend bool operator==(const BoxValue& a, const BoxValue& b) noexcept;
  friend bool operator!=(const BoxValue& a, const BoxValue& b) noexcept { return !(a == b); }
  std::size_t hash() const noexcept;
  // Whether both share one representation (the same list or map, copied).
  bool sharesRepWith(const BoxValue& o) const noexcept {
    return hasRep() && o.hasRep() && h_.u.rep == o.h_.u.rep;
  }

  // The text form: null, 7, 7.0, true, the text itself, [1, 2], {a: 1},
  // 2024-01-01 00:00:00.000Z, ...; lists and maps (keys too) nested deeper
  // than `maxDepth` levels print as null.
  std::string toString(std::size_t maxDepth = SIZE_MAX) const;
  // The name of the value's type, as error messages give it.
  std::string typeName() const;

  // Number of references to a shared representation (1 for inline values).
  std::uint32_t useCount() const noexcept;

 private:
  enum class Tag : std::uint8_t {
    Null,
    Integer,
    Real,
    Boolean,
    TextInline,
    TextHeap,
    Bytes,
    List,
    Map,
    DateTime,
    DateTimeWithoutTZ,
    BigInt,
    ObjectList,
  };
  struct Heap {
    Tag tag;
    std::uint8_t flag;
    std::uint8_t pad[6];
    union {
      std::int64_t i;
      double d;
      bool b;
      detail::RepBase* rep;
    } u;
  };
  struct Inline {
    Tag tag;
    std::uint8_t len;
    char chars[kInlineTextBytes];
  };
  struct alignas(8) Raw {
    unsigned char b[16];
  };
  union {
    Heap h_;
    Inline s_;
    Raw raw_;
  };

  friend class BinaryReaderImpl;
  friend class BinaryWriterImpl;
  friend struct detail::ListRep;
  friend struct detail::MapRep;

  Tag tag() const noexcept { return h_.tag; }
  void setTag(Tag t) noexcept {
    raw_ = Raw{};
    h_.tag = t;
  }
  void copyRaw(const BoxValue& o) noexcept { raw_ = o.raw_; }
  static constexpr std::uint32_t kRepTags =
      (1u << static_cast<unsigned>(Tag::TextHeap)) | (1u << static_cast<unsigned>(Tag::Bytes)) |
      (1u << static_cast<unsigned>(Tag::List)) | (1u << static_cast<unsigned>(Tag::Map)) |
      (1u << static_cast<unsigned>(Tag::BigInt)) | (1u << static_cast<unsigned>(Tag::ObjectList));
  bool hasRep() const noexcept { return ((kRepTags >> static_cast<unsigned>(tag())) & 1u) != 0; }
  void retain() noexcept {
    if (hasRep()) h_.u.rep->refs.fetch_add(1, std::memory_order_relaxed);
  }
  void release() noexcept {
    if (hasRep()) releaseSlow();
  }
  void releaseSlow() noexcept;
  std::size_t hashScalar() const noexcept;
  static void destroyContainer(detail::RepBase* rep, bool isMap) noexcept;
  [[noreturn]] void throwKind(const char* wanted) const;

  // Makes a text of `size` bytes whose content the caller fills in; returns
  // where to write the bytes.
  char* initText(std::size_t size);
  // An empty map with room for `room` entries in the allocation of its
  // representation (for the decoder, which fills `*map` in).
  static BoxValue mapWithRoom(std::size_t room, BoxMap*& map);
};

static_assert(sizeof(BoxValue) == 16, "BoxValue is 16 bytes");

const BoxValue& nullValue() noexcept;

class BoxList {
 public:
  using iterator = std::vector<BoxValue>::iterator;
  using const_iterator = std::vector<BoxValue>::const_iterator;

  BoxList() = default;
  explicit BoxList(ListKind kind) : kind_(kind) {}
  BoxList(std::initializer_list<BoxValue> items) : items_(items) {}
  BoxList(ListKind kind, std::vector<BoxValue> items) : kind_(kind), items_(std::move(items)) {}

  ListKind kind() const noexcept { return kind_; }
  void setKind(ListKind k) noexcept { kind_ = k; }

  std::size_t size() const noexcept { return items_.size(); }
  bool empty() const noexcept { return items_.empty(); }
  const BoxValue& operator[](std::size_t i) const { return items_[i]; }
  BoxValue& operator[](std::size_t i) { return items_[i]; }
  const BoxValue& at(std::size_t i) const { return items_.at(i); }
  const_iterator begin() const noexcept { return items_.begin(); }
  const_iterator end() const noexcept { return items_.end(); }
  iterator begin() noexcept { return items_.begin(); }
  iterator end() noexcept { return items_.end(); }
  void push_back(BoxValue v) { items_.push_back(std::move(v)); }
  template <class... A>
  BoxValue& emplace_back(A&&... a) {
    return items_.emplace_back(std::forward<A>(a)...);
  }
  void reserve(std::size_t n) { items_.reserve(n); }
  void clear() noexcept { items_.clear(); }
  std::vector<BoxValue>& items() noexcept { return items_; }
  const std::vector<BoxValue>& items() const noexcept { return items_; }

  friend bool operator==(const BoxList& a, const BoxList& b) noexcept {
    return a.kind_ == b.kind_ && a.items_ == b.items_;
  }

 private:
  ListKind kind_ = ListKind::Any;
  std::vector<BoxValue> items_;
};

// A map from values to values that keeps the order of insertion. Setting a
// key that is present replaces its value in place; look-up is by equality of
// values (see BoxValue::operator==). Maps of more than 64 entries keep a hash
// index beside their entries.
//
// The entries lie side by side in storage of the map's own, or, for a map
// that the decoder made inside a value, right behind the value's shared
// representation in the same allocation (one allocation per decoded map).
// Such a map is only ever reached through a const reference (asMap());
// mutableMap() gives it storage of its own first.
class BoxMap {
 public:
  using Entry = std::pair<BoxValue, BoxValue>;
  using const_iterator = const Entry*;
  static constexpr std::size_t kIndexThreshold = 64;

  BoxMap() noexcept = default;
  BoxMap(std::initializer_list<Entry> entries);
  BoxMap(const BoxMap& o);
  BoxMap(BoxMap&& o) noexcept;
  BoxMap& operator=(const BoxMap& o);
  BoxMap& operator=(BoxMap&& o) noexcept;
  ~BoxMap();

  std::size_t size() const noexcept { return size_; }
  bool empty() const noexcept { return size_ == 0; }
  const_iterator begin() const noexcept { return data_; }
  const_iterator end() const noexcept { return data_ + size_; }
  std::span<const Entry> entries() const noexcept { return {data_, size_}; }
  const Entry& entryAt(std::size_t i) const { return data_[i]; }

  // The value under the key, or nullptr.
  const BoxValue* find(const BoxValue& key) const noexcept;
  const BoxValue* find(std::string_view key) const noexcept;
  const BoxValue* find(const char* key) const noexcept { return find(std::string_view(key)); }
  const BoxValue* find(const std::string& key) const noexcept { return find(std::string_view(key)); }
  bool contains(const BoxValue& key) const noexcept { return find(key) != nullptr; }
  bool contains(std::string_view key) const noexcept { return find(key) != nullptr; }
  bool contains(const char* key) const noexcept { return find(key) != nullptr; }
  // The value under the key, or a null value.
  const BoxValue& get(std::string_view key) const noexcept;
  const BoxValue& get(const BoxValue& key) const noexcept;
  const BoxValue& get(const char* key) const noexcept { return get(std::string_view(key)); }
  const BoxValue& get(const std::string& key) const noexcept { return get(std::string_view(key)); }
  const BoxValue& operator[](std::string_view key) const noexcept { return get(key); }

  // Stores the value under the key: in place when the key is present, else
  // appended at the end.
  void set(BoxValue key, BoxValue value);
  // Appends a member whose key the caller knows is not in the map (a reader
  // whose keys repeat those of the record before), without set()'s look-up.
  // Builds with assertions check, and store a key found present as set() does.
  void appendUnique(BoxValue key, BoxValue value);
  // Removes the key, keeping the order of the others; false when absent.
  bool remove(const BoxValue& key);
  void reserve(std::size_t n) {
    if (n > capacity()) growTo(n);
  }
  // Removes every entry (the storage stays for the next ones).
  void clear() noexcept;

  // Value equality: the same pairs in the same order.
  friend bool operator==(const BoxMap& a, const BoxMap& b) noexcept;

 private:
  struct Index;
  friend class BinaryReaderImpl;
  friend class BoxValue;
  friend struct detail::MapRep;
  // Set in capacity_ when the storage is not the map's own (it lies behind
  // the map's representation and goes with it).
  static constexpr std::size_t kEmbedded = std::size_t{1} << (sizeof(std::size_t) * 8 - 1);

  std::size_t capacity() const noexcept { return capacity_ & ~kEmbedded; }
  bool embedded() const noexcept { return (capacity_ & kEmbedded) != 0; }
  std::ptrdiff_t indexOf(const BoxValue& key, std::size_t hash) const noexcept;
  // Without memory for it the map goes without an index.
  void buildIndex() noexcept;
  // Appends an entry whose key is not present; `hash` is its hash when the
  // map has an index.
  void append(BoxValue&& key, BoxValue&& value, std::size_t hash);
  // Moves the entries into storage of the map's own for `n` entries (at
  // least size()).
  void growTo(std::size_t n);
  // Where the next entry goes, the storage grown first when full.
  Entry* slotAtEnd() {
    if (size_ == capacity()) growTo(capacity() < 2 ? 4 : capacity() * 2);
    return data_ + size_;
  }
  void destroyEntries() noexcept {
    for (Entry *e = data_, *end = data_ + size_; e != end; ++e) e->~Entry();
    size_ = 0;
  }
  void releaseStorage() noexcept;

  Entry* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;  // and kEmbedded
  Index* index_ = nullptr;
};

// The hash of a text as BoxValue::hash gives it for a text value.
std::size_t hashText(std::string_view text) noexcept;

// Dart's double.toString: shortest round-trip digits, "12.0" for whole
// numbers, exponent form below 1e-6 and from 1e21 ("1e+21"), "NaN",
// "Infinity", "-Infinity", "-0.0".
std::string formatDouble(double d);

}  // namespace vessa
