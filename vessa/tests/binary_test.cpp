// frame format, encoder, decoder, CRC-32, registry and adapters.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <thread>

#include "support.h"

using namespace vessa;
using vessa_test::builtInRegistry;
using vessa_test::encodeFrames;
using vessa_test::hex;

namespace {

FramePtr decodeOne(const std::vector<std::uint8_t>& bytes, std::int64_t offset = 0) {
  BinaryReaderImpl r(bytes.data(), bytes.size(), builtInRegistry());
  return r.readFrame(offset);
}

std::vector<std::uint8_t> encodeValue(const BoxValue& v) {
  BinaryWriterImpl w(builtInRegistry());
  w.write(v);
  auto b = w.toBytes();
  return {b.begin(), b.end()};
}

BoxValue decodeValue(const std::vector<std::uint8_t>& bytes) {
  BinaryReaderImpl r(bytes.data(), bytes.size(), builtInRegistry());
  return r.read();
}

// Wraps value bytes into a frame with a correct checksum (text key "k").
std::vector<std::uint8_t> frameAround(const std::vector<std::uint8_t>& content) {
  std::vector<std::uint8_t> f(4);
  f.insert(f.end(), content.begin(), content.end());
  auto L = static_cast<std::uint32_t>(f.size() + 4);
  for (int i = 0; i < 4; ++i) f[i] = static_cast<std::uint8_t>(L >> (8 * i));
  std::uint32_t crc = Crc32::compute(f.data(), 0, f.size());
  for (int i = 0; i < 4; ++i) f.push_back(static_cast<std::uint8_t>(crc >> (8 * i)));
  return f;
}

}  // namespace

TEST(Crc32, StandardCheckValueAndTable) {
  const std::string check = "123456789";
  EXPECT_EQ(Crc32::compute(reinterpret_cast<const std::uint8_t*>(check.data()), 0, check.size()), 0xCBF43926u);
  EXPECT_EQ(Crc32::tableEntry(1), 0x77073096u);
  // Offsets and lengths (every length up to 300: each tail behind the folded
  // blocks); each way this CPU has, and the one update() takes, equals the
  // byte-by-byte computation, also continued from a CRC of the bytes before.
  std::vector<std::uint8_t> data(5000);
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>((i * 2654435761u) >> 13);
  std::vector<std::size_t> lengths = {991u, 4096u, 4985u};
  for (std::size_t len = 0; len <= 300; ++len) lengths.push_back(len);
  std::vector<Crc32::Method> methods;
  for (auto m : {Crc32::Method::Table, Crc32::Method::Pclmul, Crc32::Method::Vpclmul})
    if (Crc32::supports(m)) methods.push_back(m);
  std::printf("CRC-32 methods on this CPU: %zu of 3\n", methods.size());
  for (std::size_t off : {0u, 1u, 3u, 8u, 15u}) {
    for (std::size_t len : lengths) {
      std::uint32_t c = 0xFFFFFFFFu;
      for (std::size_t i = off; i < off + len; ++i) c = Crc32::tableEntry((c ^ data[i]) & 0xFF) ^ (c >> 8);
      c ^= 0xFFFFFFFFu;
      EXPECT_EQ(Crc32::compute(data.data(), off, len), c) << off << "/" << len;
      const std::size_t cut = len / 3;
      for (auto m : methods) {
        const std::uint32_t first = Crc32::update(m, 0, data.data() + off, cut);
        EXPECT_EQ(Crc32::update(m, 0, data.data() + off, len), c) << static_cast<int>(m) << ": " << off << "/" << len;
        EXPECT_EQ(Crc32::update(m, first, data.data() + off + cut, len - cut), c)
            << static_cast<int>(m) << ": " << off << "/" << cut << "/" << len;
      }
    }
  }
}

struct ExampleFrame {
  const char* name;
  Frame frame;
  const char* bytes;
};

TEST(FrameFormat, TheThreeExampleFramesEncodeAndDecodeExactly) {
  const std::vector<ExampleFrame> examples = {
      {"int key 0, text abc", Frame::valueFrame(0, "abc"), "15 00 00 00 00 00 00 00 00 04 03 00 00 00 61 62 63 fb 08 d7 55"},
      {"deletion of abc", Frame::deletion("abc"), "0d 00 00 00 01 03 61 62 63 77 ed f6 f2"},
      {"text key n, integer 7", Frame::valueFrame("n", 7), "14 00 00 00 01 01 6e 01 00 00 00 00 00 00 1c 40 ae 96 78 cc"},
  };
  for (const auto& ex : examples) {
    Frame f = ex.frame;
    BinaryWriterImpl w(builtInRegistry());
    std::uint32_t L = w.writeFrame(f);
    auto bytes = w.toBytes();
    auto want = hex(ex.bytes);
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), want) << ex.name;
    EXPECT_EQ(L, want.size()) << ex.name;
    EXPECT_EQ(f.length, static_cast<std::int64_t>(want.size()));

    FramePtr back = decodeOne(want, 42);
    ASSERT_TRUE(back) << ex.name;
    EXPECT_EQ(*back, f) << ex.name;
    EXPECT_EQ(back->offset, 42);
    EXPECT_EQ(back->deleted, ex.frame.deleted);
  }
  // The value of the third frame is an integer, not a real.
  auto third = decodeOne(hex(examples[2].bytes));
  EXPECT_TRUE(third->value.isInteger());
  EXPECT_EQ(third->value.asInteger(), 7);
}

TEST(FrameFormat, BytesThatAreNoFrame) {
  auto good = hex("15 00 00 00 00 00 00 00 00 04 03 00 00 00 61 62 63 fb 08 d7 55");
  std::vector<std::pair<const char*, std::vector<std::uint8_t>>> cases = {
      {"length below 8", hex("07 00 00 00 00 00 00 00")},
      {"three bytes before the end", hex("15 00 00")},
      {"length runs past the end", std::vector<std::uint8_t>(good.begin(), good.end() - 1)},
      {"empty", {}},
  };
  for (std::size_t i = 0; i + 4 < good.size(); ++i) {
    auto changed = good;
    changed[i] ^= 0x20;
    cases.emplace_back("changed byte before the checksum", changed);
  }
  for (auto& [name, bytes] : cases) {
    BinaryReaderImpl r(bytes.data(), bytes.size(), builtInRegistry());
    EXPECT_FALSE(r.readFrame(0)) << name;
  }
}

TEST(FrameFormat, ErrorsInsideAFrameWithARightChecksum) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> content;  // after the length field
    const char* what;
  };
  const std::vector<Case> cases = {
      {"key kind 2", hex("02 00 00 00 00"), "VessaError: Unsupported key type. Frame might be corrupted."},
      {"type byte 20", hex("01 01 6b 14"), "VessaError: Cannot read, unknown typeId: 20. Did you forget to register an adapter?"},
      {"text runs past the content", hex("01 01 6b 04 09 00 00 00 61"), "Not enough bytes available."},
      {"malformed UTF-8", hex("01 01 6b 04 02 00 00 00 c3 28"), "FormatException: Malformed UTF-8 text."},
      {"overlong UTF-8 key", hex("01 02 c0 af 00"), "FormatException: Malformed UTF-8 text."},
      {"infinite integer", hex("01 01 6b 01 00 00 00 00 00 00 f0 7f"), "FormatException: Infinity or NaN toInt"},
      {"bad big integer", hex("01 01 6b 11 02 31 78"), "FormatException: Could not parse BigInt: \"1x\""},
      {"date-time out of range", hex("01 01 6b 12 00 00 00 00 00 00 40 43 01"), "DateTime is outside valid range: 9007199254740992"},
      // Deep inside lists and maps, behind texts that are all ASCII.
      {"malformed UTF-8 as a map's second value",
       hex("01 01 6b 0b 02 00 00 00 04 01 00 00 00 61 04 01 00 00 00 62 04 01 00 00 00 63 04 02 00 00 00 c3 28"),
       "FormatException: Malformed UTF-8 text."},
      {"malformed UTF-8 in a text list", hex("01 01 6b 09 01 00 00 00 02 00 00 00 c3 28"),
       "FormatException: Malformed UTF-8 text."},
      {"infinite integer in an integer list", hex("01 01 6b 06 01 00 00 00 00 00 00 00 00 00 f0 7f"),
       "FormatException: Infinity or NaN toInt"},
      {"real list runs past the content", hex("01 01 6b 07 02 00 00 00 00 00 00 00 00 00 f0 3f"),
       "Not enough bytes available."},
      {"list counts more than it holds", hex("01 01 6b 0a 05 00 00 00 00"), "Not enough bytes available."},
      {"type byte 20 after an empty map in a list", hex("01 01 6b 0a 02 00 00 00 0b 00 00 00 00 14"),
       "VessaError: Cannot read, unknown typeId: 20. Did you forget to register an adapter?"},
      {"object list with key kind 2", hex("01 01 6b 0c 01 00 00 00 01 62 02"),
       "VessaError: Unsupported key type. Frame might be corrupted."},
  };
  // A frame read with its value left encoded is checked as strictly as one
  // read whole: the same error at the same frame.
  for (const auto& c : cases) {
    auto bytes = frameAround(c.content);
    for (bool encoded : {false, true}) {
      BinaryReaderImpl r(bytes.data(), bytes.size(), builtInRegistry());
      try {
        Frame f;
        if (encoded) {
          r.readEncodedFrame(f, 0);
        } else {
          r.readFrame(0);
        }
        ADD_FAILURE() << c.name << (encoded ? " (encoded)" : "") << ": no error";
      } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), c.what) << c.name << (encoded ? " (encoded)" : "");
      }
    }
  }
}

TEST(FrameFormat, BytesLeftBeforeTheChecksumAreSkipped) {
  // Key "k", null value, then two stray bytes, then the next frame.
  auto first = frameAround(hex("01 01 6b 00 aa bb"));
  auto second = encodeFrames({Frame::valueFrame(1, true)});
  auto bytes = first;
  bytes.insert(bytes.end(), second.begin(), second.end());
  BinaryReaderImpl r(bytes.data(), bytes.size(), builtInRegistry());
  auto f1 = r.readFrame(0);
  ASSERT_TRUE(f1);
  EXPECT_TRUE(f1->value.isNull());
  EXPECT_FALSE(f1->deleted);
  EXPECT_EQ(r.position(), first.size());
  auto f2 = r.readFrame(static_cast<std::int64_t>(first.size()));
  ASSERT_TRUE(f2);
  EXPECT_EQ(f2->key, BoxKey(1));
  EXPECT_EQ(f2->offset, static_cast<std::int64_t>(first.size()));
}

TEST(FrameFormat, KeysAndTheirLimits) {
  BinaryWriterImpl w(builtInRegistry());
  w.writeKey(BoxKey(""));
  EXPECT_EQ(std::vector<std::uint8_t>(w.toBytes().begin(), w.toBytes().end()), hex("01 00"));

  struct Case {
    BoxKey key;
    bool ok;
  };
  const std::vector<Case> cases = {
      {BoxKey(0), true},
      {BoxKey(4294967295LL), true},
      {BoxKey(-1), false},
      {BoxKey(4294967296LL), false},
      {BoxKey(std::string(255, 'a')), true},
      {BoxKey(std::string(256, 'a')), false},
      {BoxKey(std::string("\xc3\xa9t\xc3\xa9")), true},
      {BoxKey(std::string("\xff")), false},
  };
  for (const auto& c : cases) {
    BinaryWriterImpl wr(builtInRegistry());
    if (c.ok) {
      EXPECT_NO_THROW(wr.writeKey(c.key)) << c.key.toString();
    } else {
      EXPECT_THROW(wr.writeKey(c.key), VessaError) << c.key.toString();
      EXPECT_THROW(checkKeyForWrite(c.key), VessaError);
    }
  }
}

TEST(Values, TypeBytesAndRoundTrips) {
  BoxMap map{{"b", 1}, {"a", BoxValue()}, {"c", "x"}};
  // Texts of every inline length, empty, of 14 bytes exactly, not ASCII, longer.
  BoxMap texts{{"", "e"},
               {"fourteen bytes", "13 bytes long"},
               {"k\xc3\xa9", "\xc3\xa9t\xc3\xa9"},
               {"long key over fourteen", std::string(15, 'v')},
               {"6bytes", "7 bytes"}};
  BigInt big = BigInt::parse("-123456789012345678901234567890");
  struct Case {
    const char* name;
    BoxValue value;
    std::uint8_t typeByte;
  };
  const std::vector<Case> cases = {
      {"null", BoxValue(), 0},
      {"integer", BoxValue(-42), 1},
      {"real", BoxValue(2.5), 2},
      {"whole real stays real", BoxValue(12.0), 2},
      {"boolean", BoxValue(true), 3},
      {"short text", BoxValue("abc"), 4},
      {"long text", BoxValue(std::string(300, 'z')), 4},
      {"non-ASCII text", BoxValue("Ch\xc3\xa2teau \xe2\x82\xac \xf0\x9f\x8d\xb7"), 4},
      {"bytes", BoxValue::bytes(std::vector<std::uint8_t>{1, 2, 255}), 5},
      {"int list", BoxValue(BoxList(ListKind::Integer, {1, 2})), 6},
      {"real list", BoxValue(BoxList(ListKind::Real, {1.5, 2.0})), 7},
      {"bool list", BoxValue(BoxList(ListKind::Boolean, {true, false})), 8},
      {"text list", BoxValue(BoxList(ListKind::Text, {"a", "bc"})), 9},
      {"any list of integers", BoxValue(BoxList{1, 2}), 10},
      {"int list holding a null", BoxValue(BoxList(ListKind::Integer, {1, BoxValue()})), 10},
      {"int list holding a text", BoxValue(BoxList(ListKind::Integer, {1, "x"})), 10},
      {"map with a null value", BoxValue(map), 11},
      {"map of texts", BoxValue(texts), 11},
      {"nested", BoxValue(BoxList{BoxValue(map), BoxValue(BoxList{1, "two", 3.0})}), 10},
      {"UTC date-time", BoxValue(DateTime{1700000000123000, true}), 18},
      {"local date-time", BoxValue(DateTime{-86400000000, false}), 18},
      {"date-time without zone", BoxValue(DateTimeWithoutTZ{1700000000123000}), 16},
      {"big integer", BoxValue(big), 17},
  };
  for (const auto& c : cases) {
    auto bytes = encodeValue(c.value);
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(bytes[0], c.typeByte) << c.name;
    BoxValue back = decodeValue(bytes);
    {
      // The same value kept encoded in a frame and read from there.
      std::vector<std::uint8_t> content = hex("01 01 6b");
      content.insert(content.end(), bytes.begin(), bytes.end());
      auto frame = frameAround(content);
      BinaryReaderImpl r(frame.data(), frame.size(), builtInRegistry());
      Frame f;
      ASSERT_TRUE(r.readEncodedFrame(f, 0)) << c.name;
      EXPECT_EQ(f.readValue(), back) << c.name;
      EXPECT_EQ(Frame(f).value, back) << c.name << ": a copy holds the value itself";
      EXPECT_EQ(r.position(), frame.size()) << c.name;
    }
    if (c.typeByte == 10 && c.value.asList().kind() != ListKind::Any) {
      // Written as a list of any values, so read back as one.
      EXPECT_EQ(back.asList().kind(), ListKind::Any) << c.name;
      EXPECT_EQ(back.asList().items(), c.value.asList().items()) << c.name;
      continue;
    }
    EXPECT_EQ(back, c.value) << c.name << ": " << back.toString();
  }
  // Type 10 with two type-1 elements; type 6 with two f64.
  EXPECT_EQ(encodeValue(BoxValue(BoxList{1, 2})),
            hex("0a 02 00 00 00 01 00 00 00 00 00 00 f0 3f 01 00 00 00 00 00 00 00 40"));
  EXPECT_EQ(encodeValue(BoxValue(BoxList(ListKind::Integer, {1, 2}))),
            hex("06 02 00 00 00 00 00 00 00 00 00 f0 3f 00 00 00 00 00 00 00 40"));
  // A map whose value is null: the pair carries type byte 0, order kept.
  EXPECT_EQ(encodeValue(BoxValue(BoxMap{{"z", BoxValue()}, {"a", 1}})),
            hex("0b 02 00 00 00 04 01 00 00 00 7a 00 04 01 00 00 00 61 01 00 00 00 00 00 00 f0 3f"));
  BoxValue m = decodeValue(encodeValue(BoxValue(BoxMap{{"z", BoxValue()}, {"a", 1}})));
  ASSERT_EQ(m.asMap().size(), 2u);
  EXPECT_EQ(m.asMap().entryAt(0).first, BoxValue("z"));
  EXPECT_TRUE(m.asMap().entryAt(0).second.isNull());
}

TEST(Values, IntegersTravelAsDoubles) {
  const std::int64_t two53 = std::int64_t{1} << 53;
  struct Case {
    std::int64_t in, out;
  };
  for (auto c : {Case{two53, two53}, Case{two53 + 1, two53}, Case{-two53 - 1, -two53}, Case{7, 7},
                 Case{std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::max()}}) {
    EXPECT_EQ(decodeValue(encodeValue(BoxValue(c.in))).asInteger(), c.out) << c.in;
  }
  // Truncation of a real read where an integer is expected.
  EXPECT_EQ(decodeValue(hex("01 66 66 66 66 66 66 0a c0")).asInteger(), -3);
}

TEST(Values, ValuesThatCannotBeWritten) {
  const std::vector<std::pair<const char*, BoxValue>> cases = {
      {"malformed text", BoxValue(std::string_view("\xc3"))},
      {"big integer of 256 characters", BoxValue(BigInt::parse(std::string(256, '9')))},
  };
  for (const auto& [name, v] : cases) EXPECT_THROW(encodeValue(v), VessaError) << name;
  BoxValue deep;
  for (int i = 0; i < BinaryWriterImpl::kMaxDepth + 1; ++i) deep = BoxValue(BoxList{deep});
  EXPECT_THROW(encodeValue(deep), VessaError);
  // The same limit for a frame's value with maps from the top: as deep as
  // the limit it is written (and reads back), one level more is refused and
  // leaves nothing in the writer.
  BoxValue maps("leaf");
  for (int i = 0; i < BinaryWriterImpl::kMaxDepth; ++i) maps = BoxValue(BoxMap{{"m", maps}, {"n", i}});
  BinaryWriterImpl frames(builtInRegistry());
  Frame atLimit = Frame::valueFrame(1, maps);
  const std::uint32_t length = frames.writeFrame(atLimit);
  EXPECT_EQ(decodeOne({frames.toBytes().begin(), frames.toBytes().end()})->value, maps);
  Frame past = Frame::valueFrame(2, BoxValue(BoxMap{{"m", maps}}));
  EXPECT_THROW(frames.writeFrame(past), VessaError);
  EXPECT_EQ(frames.position(), length);
  // With no adapters, a date-time has no type byte.
  TypeRegistryImpl bare;
  BinaryWriterImpl w(bare);
  try {
    w.write(BoxValue(DateTime{0, true}));
    ADD_FAILURE();
  } catch (const VessaError& e) {
    EXPECT_STREQ(e.what(), "VessaError: Cannot write, unknown type: DateTime. Did you forget to register an adapter?");
  }
}

TEST(Values, DecoderNeverTrustsCounts) {
  // A list claiming 4 billion elements and a nesting bomb cut short fail
  // cleanly.
  EXPECT_THROW(decodeValue(hex("0a ff ff ff ff 00")), RangeError);
  EXPECT_THROW(decodeValue(hex("06 ff ff ff ff")), RangeError);
  EXPECT_THROW(decodeValue(hex("0b ff ff ff ff 00")), RangeError);
  std::vector<std::uint8_t> bomb;
  for (int i = 0; i < 100000; ++i) {
    for (auto b : hex("0a 01 00 00 00")) bomb.push_back(b);
  }
  EXPECT_THROW(decodeValue(bomb), RangeError);
  // A map with a repeated key keeps the later value in the first place.
  BoxValue m = decodeValue(hex("0b 03 00 00 00 04 01 00 00 00 61 01 00 00 00 00 00 00 f0 3f 04 01 00 00 00 62 00 "
                               "04 01 00 00 00 61 03 01"));
  ASSERT_EQ(m.asMap().size(), 2u);
  EXPECT_EQ(m.asMap().entryAt(0).second, BoxValue(true));
}

TEST(Writer, BufferGrowth) {
  BinaryWriterImpl w(builtInRegistry());
  EXPECT_EQ(w.capacity(), 4096u);
  std::vector<std::uint8_t> chunk(4000, 1);
  w.writeByteList(chunk, false);
  EXPECT_EQ(w.capacity(), 4096u);
  std::vector<std::uint8_t> more(1000, 2);
  w.writeByteList(more, false);
  EXPECT_EQ(w.capacity(), 16384u);
  EXPECT_EQ(w.position(), 5000u);
  EXPECT_EQ(w.toBytes()[3999], 1);
  EXPECT_EQ(w.toBytes()[4000], 2);
}

TEST(Registry, BuiltInAdaptersAndLookup) {
  TypeRegistryImpl r;
  r.registerBuiltInAdapters();
  EXPECT_EQ(r.adapterCount(), 3u);
  EXPECT_EQ(r.findAdapterForValue(BoxValue(DateTime{})).value().typeId, 18);
  // Exact match beats the earlier subtype match.
  EXPECT_EQ(r.findAdapterForValue(BoxValue(DateTimeWithoutTZ{})).value().typeId, 16);
  EXPECT_EQ(r.findAdapterForValue(BoxValue(BigInt(5))).value().typeId, 17);
  EXPECT_FALSE(r.findAdapterForValue(BoxValue(1)).has_value());
  EXPECT_EQ(r.findAdapterForTypeId(17).value().adapter->name(), "BigIntAdapter");
  EXPECT_FALSE(r.findAdapterForTypeId(13).has_value());
  // Re-registration replaces in place.
  r.registerAdapter(std::make_shared<BigIntAdapter>());
  EXPECT_EQ(r.adapterCount(), 3u);
  EXPECT_THROW(r.registerAdapter(nullptr), VessaError);
}

TEST(Registry, DateTimeMilliseconds) {
  // Floor towards minus infinity, and the UTC byte.
  EXPECT_EQ(encodeValue(BoxValue(DateTime{-1, true})), hex("12 00 00 00 00 00 00 f0 bf 01"));
  BoxValue back = decodeValue(encodeValue(BoxValue(DateTime{1234567, false})));
  EXPECT_EQ(back.asDateTime().microsecondsSinceEpoch, 1234000);
  EXPECT_FALSE(back.asDateTime().isUtc);
  EXPECT_EQ(BoxValue(DateTime{1700000000123000, true}).toString(), "2023-11-14 22:13:20.123Z");
}

TEST(FrameText, Forms) {
  Frame f = Frame::valueFrame("abc", 7);
  EXPECT_EQ(f.toString(), "Frame(key: abc, value: 7, length: null, offset: -1)");
  Frame d = Frame::deletion(3);
  d.length = 13;
  EXPECT_EQ(d.toString(), "Frame.deleted(key: 3, length: 13)");
  EXPECT_EQ(VessaError("boom").what(), std::string("VessaError: boom"));
  Frame g = Frame::valueFrame("abc", 7);
  g.offset = 99;
  EXPECT_EQ(f, g);  // offsets do not count
  g.length = 4;
  EXPECT_NE(f, g);
}

TEST(Values, MapKeepsInsertionOrderAndLooksUp) {
  BoxMap m;
  for (int i = 99; i >= 0; --i) m.set("k" + std::to_string(i), i);  // indexed beyond 64 entries
  m.set("k50", "replaced");
  ASSERT_EQ(m.size(), 100u);
  EXPECT_EQ(m.entryAt(0).first, BoxValue("k99"));
  EXPECT_EQ(m.get("k50"), BoxValue("replaced"));
  EXPECT_EQ(m.entryAt(49).first, BoxValue("k50"));
  EXPECT_TRUE(m.remove(BoxValue("k99")));
  EXPECT_EQ(m.entryAt(0).first, BoxValue("k98"));
  EXPECT_EQ(m.find("k99"), nullptr);
  EXPECT_EQ(m.get("k3"), BoxValue(3));
  // Copy on write: changing a copy leaves the original alone.
  BoxValue a(m);
  BoxValue b = a;
  b.mutableMap().set("new", 1);
  EXPECT_EQ(a.asMap().size(), 99u);
  EXPECT_EQ(b.asMap().size(), 100u);
  EXPECT_EQ(formatDouble(12), "12.0");
  EXPECT_EQ(formatDouble(0.1), "0.1");
  EXPECT_EQ(formatDouble(1e21), "1e+21");
  EXPECT_EQ(formatDouble(1.5e-7), "1.5e-7");
  EXPECT_EQ(formatDouble(123456.789), "123456.789");
  EXPECT_EQ(formatDouble(-0.0), "-0.0");
}

namespace {

// A map of n members of many kinds: short and long texts (keys too), an
// integer key, reals, nulls and a map inside, in an order no hash keeps.
BoxMap mixedMap(std::size_t n) {
  BoxMap m;
  for (std::size_t i = 0; i < n; ++i) {
    const int at = static_cast<int>(i);
    BoxValue key = i % 7 == 3    ? BoxValue("a key longer than fourteen bytes " + std::to_string(i))
                   : i % 11 == 5 ? BoxValue(at)
                                 : BoxValue("k" + std::to_string(n - i));
    BoxValue value;
    switch (i % 5) {
      case 0: value = BoxValue("v" + std::to_string(i)); break;
      case 1: value = BoxValue("a value past the inline texts " + std::to_string(i)); break;
      case 2: value = BoxValue(at / 4.0); break;
      case 3: value = BoxValue(BoxMap{{"inner", "a text of the inner map, long"}, {"n", at}}); break;
      default: break;
    }
    m.set(std::move(key), std::move(value));
  }
  return m;
}

// A map's bytes with its members as given, keys that repeat included.
std::vector<std::uint8_t> mapBytes(const std::vector<std::pair<BoxValue, BoxValue>>& members) {
  BinaryWriterImpl w(builtInRegistry());
  w.writeByte(11);
  w.writeUint32(static_cast<std::uint32_t>(members.size()));
  for (const auto& [k, v] : members) {
    w.write(k);
    w.write(v);
  }
  auto b = w.toBytes();
  return {b.begin(), b.end()};
}

}  // namespace

// A decoded map holds its entries in the allocation of its representation;
// it must read, compare, look up, copy on write, move out and free as a map
// built by set() does, at every size either side of the index's threshold.
TEST(Values, DecodedMapsOfEverySize) {
  for (std::size_t n : {0, 1, 17, 64, 65, 200}) {
    const std::string name = std::to_string(n) + " entries";
    const BoxMap built = mixedMap(n);
    ASSERT_EQ(built.size(), n);
    const auto bytes = encodeValue(BoxValue(built));
    const BoxValue decoded = decodeValue(bytes);
    ASSERT_TRUE(decoded.isMap()) << name;
    const BoxMap& m = decoded.asMap();
    EXPECT_TRUE(m == built) << name;
    EXPECT_EQ(decoded.hash(), BoxValue(built).hash()) << name;
    EXPECT_EQ(encodeValue(decoded), bytes) << name;
    for (std::size_t i = 0; i < n; ++i) {
      EXPECT_EQ(m.entryAt(i).first, built.entryAt(i).first) << name << " at " << i;
      const BoxValue* found = m.find(built.entryAt(i).first);
      ASSERT_NE(found, nullptr) << name << " at " << i;
      EXPECT_EQ(*found, built.entryAt(i).second) << name << " at " << i;
    }
    EXPECT_EQ(m.find("absent"), nullptr) << name;
    EXPECT_EQ(m.entries().size(), n) << name;

    // A copy changed after the copy leaves the decoded map as it was.
    BoxValue copy = decoded;
    copy.mutableMap().set("added", 1);
    if (n) EXPECT_TRUE(copy.mutableMap().remove(built.entryAt(0).first)) << name;
    EXPECT_TRUE(decoded.asMap() == built) << name;
    EXPECT_EQ(copy.asMap().size(), n ? n : 1) << name;
    EXPECT_EQ(copy.asMap().get("added"), BoxValue(1)) << name;

    // Its sole owner changes it in place; a map moved out of it, and one
    // moved again, outlive the value.
    BoxMap taken;
    {
      BoxValue sole = decodeValue(bytes);
      BoxMap& inPlace = sole.mutableMap();
      for (int i = 0; i < 3; ++i) inPlace.set("added " + std::to_string(i), i);
      taken = std::move(sole.mutableMap());
      EXPECT_TRUE(sole.asMap().empty()) << name;
    }
    BoxMap again(std::move(taken));
    ASSERT_EQ(again.size(), n + 3) << name;
    for (std::size_t i = 0; i < n; ++i) EXPECT_EQ(again.entryAt(i), built.entryAt(i)) << name << " at " << i;
    EXPECT_EQ(again.get("added 2"), BoxValue(2)) << name;

    // Keys and values taken out of it outlive it, freed in any order: some
    // before the map, the rest after it, odd ones first.
    std::vector<BoxValue> parts;
    {
      BoxValue v = decodeValue(bytes);
      for (const auto& [k, x] : v.asMap()) {
        parts.push_back(k);
        parts.push_back(x);
      }
      for (std::size_t i = 0; i < parts.size(); i += 4) parts[i] = BoxValue();
    }
    for (std::size_t i = 1; i < parts.size(); i += 2) parts[i] = BoxValue();
    for (std::size_t i = 2; i < parts.size(); i += 4) EXPECT_EQ(parts[i], built.entryAt(i / 2).first) << name;
  }
}

// Keys that repeat: the later value in the first key's place, for small maps
// (a filter of the keys' hashes) and for those past the index's threshold,
// with short, long and integer keys, repeated first, last and more than once.
TEST(Values, DecodedMapsWithRepeatedKeys) {
  for (std::size_t n : {2, 17, 64, 65, 200}) {
    for (const BoxValue& repeated : {BoxValue("k0"), BoxValue("a key longer than fourteen bytes"), BoxValue(7)}) {
      std::vector<std::pair<BoxValue, BoxValue>> members;
      members.emplace_back(repeated, "first");
      for (std::size_t i = 1; i + 1 < n; ++i) {
        members.emplace_back("k" + std::to_string(i), static_cast<int>(i));
        if (i == n / 2) members.emplace_back(repeated, "middle");
      }
      members.emplace_back(repeated, "last");
      members.emplace_back("k1", "k1 again");
      BoxMap expected;
      for (const auto& [k, v] : members) expected.set(k, v);
      const BoxValue decoded = decodeValue(mapBytes(members));
      const std::string name = std::to_string(n) + " members, repeated " + repeated.toString();
      EXPECT_TRUE(decoded.asMap() == expected) << name << ": " << decoded.toString();
      EXPECT_EQ(decoded.asMap().entryAt(0).second, BoxValue("last")) << name;
      EXPECT_EQ(decoded.asMap().get("k1"), BoxValue("k1 again")) << name;
    }
  }
}

// Texts of up to 14 bytes are read straight into the value, the bytes behind
// them cleared: at every length, ASCII or not, as keys, values and list
// elements, and as the last bytes of the value (where fewer than 16 bytes
// follow them).
TEST(Values, ShortTextsReadAtEveryLengthAndPlace) {
  const std::string ascii = "abcdefghijklmnopq";
  for (std::size_t len = 0; len <= 16; ++len) {
    for (bool plain : {true, false}) {
      std::string t = ascii.substr(0, len);
      if (!plain) {
        if (len < 2) continue;
        t.replace(len / 2 - 1, 2, "\xc3\xa9");
      }
      const BoxValue text(t);
      const std::vector<std::pair<std::string, BoxValue>> places = {
          {"alone", text},
          {"key", BoxValue(BoxMap{{t, 1}})},
          {"last value", BoxValue(BoxMap{{"a", 1}, {"b", t}})},
          {"first of many", BoxValue(BoxMap{{t, t}, {"x", "y"}, {"z", 2.5}, {"w", "a longer text than fourteen"}})},
          {"in a list", BoxValue(BoxList{t, "x", t})},
      };
      for (const auto& [where, value] : places) {
        const BoxValue back = decodeValue(encodeValue(value));
        EXPECT_EQ(back, value) << len << (plain ? " ASCII, " : " not ASCII, ") << where;
        EXPECT_EQ(back.hash(), value.hash()) << len << ", " << where;
      }
      EXPECT_EQ(decodeValue(encodeValue(text)).asText(), t) << len;
    }
  }
}

// A text key's copies share its text: they compare and hash as the key,
// outlive it, and may be made and let go on several threads at once.
TEST(FrameFormat, KeysCopiedAndLetGo) {
  const std::string longText(40, 'x');
  BoxKey key(longText);
  std::vector<BoxKey> copies(8, key);
  key = BoxKey(3);
  EXPECT_TRUE(key.isInt());
  for (const BoxKey& c : copies) {
    EXPECT_TRUE(c.isText());
    EXPECT_EQ(c.asText(), longText);
    EXPECT_EQ(c, BoxKey(longText));
    EXPECT_EQ(c.hash(), BoxKey(longText).hash());
  }
  EXPECT_NE(BoxKey(0), BoxKey("0"));
  EXPECT_NE(BoxKey("a"), BoxKey("b"));
  EXPECT_EQ(BoxKey(""), BoxKey(std::string()));
  const BoxKey* same = &copies[0];
  copies[0] = *same;
  EXPECT_EQ(copies[0], BoxKey(longText));
  BoxKey moved = std::move(copies[1]);
  copies[1] = copies[2];
  EXPECT_EQ(moved, copies[1]);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&copies] {
      for (int i = 0; i < 20000; ++i) {
        BoxKey c = copies[static_cast<std::size_t>(i) % copies.size()];
        BoxKey d(c);
        c = d;
      }
    });
  }
  for (auto& t : threads) t.join();
  copies.clear();
  EXPECT_EQ(moved.asText(), longText);
}

namespace {

// A value nested `depth` levels deep, one container per level, around `true`:
// as a list, as a map's value, or as a map's key. Built in memory without the
// writer (which stops at its own limit).
enum class Nesting { List, MapValue, MapKey };

std::vector<std::uint8_t> nestedBytes(Nesting how, int depth) {
  const auto list = hex("0a 01 00 00 00"), mapValue = hex("0b 01 00 00 00 04 01 00 00 00 61"),
             map = hex("0b 01 00 00 00");
  std::vector<std::uint8_t> out;
  out.reserve(static_cast<std::size_t>(depth) * 11 + 4);
  for (int i = 0; i < depth; ++i) {
    const auto& level = how == Nesting::List ? list : how == Nesting::MapValue ? mapValue : map;
    out.insert(out.end(), level.begin(), level.end());
  }
  out.push_back(0x03);
  out.push_back(0x01);
  if (how == Nesting::MapKey)
    for (int i = 0; i < depth; ++i) out.push_back(0x00);  // each map's value: null
  return out;
}

BoxValue nestedValue(Nesting how, int depth) {
  BoxValue v(true);
  for (int i = 0; i < depth; ++i) {
    switch (how) {
      case Nesting::List: v = BoxValue(BoxList{std::move(v)}); break;
      case Nesting::MapValue: v = BoxValue(BoxMap{{"a", std::move(v)}}); break;
      case Nesting::MapKey: v = BoxValue(BoxMap{{std::move(v), BoxValue()}}); break;
    }
  }
  return v;
}

// The depth of a list or of a map-value nesting.
int depthOf(const BoxValue& v) {
  int d = 0;
  const BoxValue* at = &v;
  while (at->isList() || at->isMap()) {
    ++d;
    at = at->isList() ? &at->asList()[0] : &at->asMap().entryAt(0).second;
  }
  return d;
}

}  // namespace

TEST(Values, ValuesNestedPastTheWritersLimitDecode) {
  // Far past the writer's 256 levels, and past what recursion on an 8 MiB
  // stack could walk or free.
  for (int depth : {BinaryWriterImpl::kMaxDepth + 1, 5000, 200000}) {
    for (Nesting how : {Nesting::List, Nesting::MapValue, Nesting::MapKey}) {
      const std::string name = std::to_string(depth) + "/" + std::to_string(static_cast<int>(how));
      BoxValue decoded = decodeValue(nestedBytes(how, depth));
      BoxValue built = nestedValue(how, depth);
      EXPECT_TRUE(decoded == built) << name;
      EXPECT_EQ(decoded.hash(), built.hash()) << name;
      EXPECT_FALSE(decoded == nestedValue(how, depth - 1)) << name;
      if (how != Nesting::MapKey) EXPECT_EQ(depthOf(decoded), depth) << name;
    }
  }
  // The same rules as shallow values: a repeated key keeps its first place
  // with the later value, also deep down.
  auto deepMap = nestedBytes(Nesting::List, 300);
  deepMap.resize(deepMap.size() - 2);
  for (auto b : hex("0b 02 00 00 00 04 01 00 00 00 61 01 00 00 00 00 00 00 f0 3f 04 01 00 00 00 61 03 01"))
    deepMap.push_back(b);
  BoxValue v = decodeValue(deepMap);
  const BoxValue* at = &v;
  for (int i = 0; i < 300; ++i) at = &at->asList()[0];
  ASSERT_TRUE(at->isMap());
  EXPECT_EQ(at->asMap().size(), 1u);
  EXPECT_EQ(at->asMap().get("a"), BoxValue(true));
}

// The text form (what a frame, a log line and a JSON key print) of values
// and keys a million levels deep, without recursion; with a depth limit the
// containers below it print as null.
TEST(Values, TextFormOfValuesAndKeysNestedAMillionLevels) {
  constexpr int kDepth = 1000000;
  const std::string list = BoxValue(nestedValue(Nesting::List, kDepth)).toString();
  EXPECT_EQ(list, std::string(kDepth, '[') + "true" + std::string(kDepth, ']'));
  const std::string key = nestedValue(Nesting::MapKey, kDepth).toString();
  ASSERT_EQ(key.size(), std::size_t(kDepth) * 8 + 4);  // "{" and ": null}" a level
  EXPECT_EQ(key.substr(kDepth - 1, 12), "{true: null}");
  struct Case {
    BoxValue value;
    std::size_t depth;
    std::string text;
  };
  const Case cases[] = {
      {nestedValue(Nesting::List, 3), 2, "[[null]]"},
      {nestedValue(Nesting::MapValue, 2), 2, "{a: {a: true}}"},
      {nestedValue(Nesting::MapKey, 3), 1, "{null: null}"},
      {BoxValue(BoxList{1, BoxList{2, BoxMap{{"k", BoxList{}}}}, "x"}), 2, "[1, [2, null], x]"},
      {BoxValue(7), 0, "7"},
      {nestedValue(Nesting::List, 1), 0, "null"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.value.toString(c.depth), c.text) << c.text;
}

// A map is written as its count and then each key and value as write()
// writes them alone; short ASCII texts take a faster path in runs, which
// must give the very same bytes (texts of 0, 13 and 14 bytes, inline texts
// that are not ASCII, long texts and other kinds between them, maps longer
// than one run, and a buffer that has to grow in the middle of a run).
namespace {
// The general writer: maps and lists member by member, texts through
// writeString (which checks and copies every text alike), other values
// through write().
void writeMembers(BinaryWriterImpl& w, const BoxValue& v) {
  if (v.isText()) {
    w.writeByte(4);
    return w.writeString(v.asText());
  }
  if (v.isList() && v.asList().kind() == ListKind::Any) {
    w.writeByte(10);
    w.writeUint32(static_cast<std::uint32_t>(v.asList().size()));
    for (const auto& m : v.asList()) writeMembers(w, m);
    return;
  }
  if (!v.isMap()) return w.write(v);
  w.writeByte(11);
  w.writeUint32(static_cast<std::uint32_t>(v.asMap().size()));
  for (const auto& [k, m] : v.asMap()) {
    writeMembers(w, k);
    writeMembers(w, m);
  }
}
}  // namespace

TEST(Writer, MapBytesAreTheWritesOfItsKeysAndValues) {
  const auto bigMap = [](int n) {
    BoxMap m;
    for (int i = 0; i < n; ++i) m.set("k" + std::to_string(i), i % 3 ? BoxValue("v" + std::to_string(i)) : BoxValue(i));
    return m;
  };
  struct Case {
    const char* name;
    BoxMap map;
  };
  BoxMap mixed;
  mixed.set("", "");
  mixed.set("exactly14bytes", "13 bytes here");
  mixed.set("caf\xc3\xa9", "na\xc3\xafve");  // inline but not ASCII
  mixed.set("long", "a text well past the fourteen bytes kept inline");
  mixed.set(BoxValue(7), BoxValue(2.5));
  mixed.set("list", BoxValue(BoxList{1, 2}));
  mixed.set("after", "short");
  BoxMap nested;
  nested.set("inner", BoxValue(mixed));
  nested.set("tail", "x");
  // Texts of every length kept inline and of the lengths around them, ASCII
  // and not, as keys and values, beside each other and beside other values.
  const auto text = [](std::size_t n, const char* unit) {
    std::string t;
    while (t.size() + std::strlen(unit) <= n) t += unit;
    while (t.size() < n) t += 'a';
    return t;
  };
  BoxMap texts, keysOnly, valuesOnly, others;
  for (std::size_t n = 0; n <= 40; ++n) {
    for (const char* unit : {"x", "\xc3\xa9", "\xe2\x82\xac", "\xf0\x9f\x8d\xb7"}) {
      const std::string t = text(n, unit);
      texts.set(t, text(40 - n, unit));
      keysOnly.set(t, BoxValue(static_cast<std::int64_t>(n)));
      valuesOnly.set(BoxValue(static_cast<std::int64_t>(n * 8 + std::strlen(unit))), t);
    }
  }
  BoxMap shortPairs;  // both members short, of every pair of lengths
  for (std::size_t n = 0; n <= BoxValue::kInlineTextBytes; ++n) {
    for (std::size_t m = 0; m <= BoxValue::kInlineTextBytes; ++m) {
      const char* unit = m % 4 == 0 ? "\xc3\xa9" : m % 4 == 1 ? "\xe2\x82\xac" : "x";
      shortPairs.set(std::string(n, static_cast<char>('a' + m)), text(m, n % 5 == 4 ? unit : "y"));
    }
  }
  for (std::size_t n : {100u, 1000u, 5000u}) {
    texts.set(text(n, "k"), text(n, "v"));
    texts.set(text(n, "\xc3\xa9"), "short");
  }
  others.set("null", BoxValue());
  others.set("yes", true);
  others.set("no", false);
  others.set("int", -42);
  others.set("real", 0.1);
  others.set(BoxValue(2.5), "real key");
  others.set("bytes", BoxValue::bytes(std::vector<std::uint8_t>{1, 2, 255}));
  others.set("ints", BoxValue(BoxList(ListKind::Integer, {1, 2})));
  others.set("texts", BoxValue(BoxList(ListKind::Text, {"a", text(20, "b")})));
  others.set("any", BoxValue(BoxList{1, "two", text(30, "\xc3\xa9"), BoxValue(mixed)}));
  others.set("when", BoxValue(DateTime{1700000000123000, true}));
  others.set("map", BoxValue(texts));
  others.set("last", "x");
  std::vector<Case> cases = {{"empty", BoxMap()},        {"mixed", mixed},           {"nested", nested},
                             {"two runs", bigMap(150)},  {"texts", texts},           {"text keys", keysOnly},
                             {"text values", valuesOnly}, {"other values", others}, {"short pairs", shortPairs}};
  for (const auto& c : cases) {
    // Buffers from tiny (growing inside the map, at many places) to roomy,
    // the map written behind a byte or several.
    for (std::size_t initial : {std::size_t{16}, std::size_t{41}, std::size_t{333}, std::size_t{4096}}) {
      for (std::size_t before : {std::size_t{1}, std::size_t{7}}) {
        BinaryWriterImpl actual(builtInRegistry(), initial);
        BinaryWriterImpl expected(builtInRegistry());
        for (std::size_t i = 0; i < before; ++i) {
          actual.writeByte(0xEE);
          expected.writeByte(0xEE);
        }
        actual.write(BoxValue(c.map));
        writeMembers(expected, BoxValue(c.map));
        auto a = actual.toBytes(), e = expected.toBytes();
        EXPECT_EQ(std::vector<std::uint8_t>(a.begin(), a.end()), std::vector<std::uint8_t>(e.begin(), e.end()))
            << c.name << ", buffer " << initial << ", behind " << before;
      }
    }
  }
  // The same texts alone, and in a list of any values.
  for (const auto& [k, v] : texts) {
    for (const BoxValue& t : {k, v, BoxValue(BoxList{k, v})}) {
      BinaryWriterImpl actual(builtInRegistry(), 16), expected(builtInRegistry());
      actual.write(t);
      writeMembers(expected, t);
      auto a = actual.toBytes(), e = expected.toBytes();
      EXPECT_EQ(std::vector<std::uint8_t>(a.begin(), a.end()), std::vector<std::uint8_t>(e.begin(), e.end()))
          << t.toString();
    }
  }
  // A text that is not UTF-8 is refused as a key and as a value, short or
  // long, its bad byte early or among the last eight.
  for (const char* bad : {"bad \xff", "bad \xc3", "\xc3\xa9\xed\xa0\x80", "a long text, bad: \xff",
                          "a longer text, bad at its end\xc3 ", "\xe2\x82 and then a long ASCII text",
                          "sixteen bytes \xc3\x28"}) {
    for (bool asKey : {true, false}) {
      BoxMap map;
      map.set("fine", "fine");
      map.set(asKey ? bad : "x", asKey ? "x" : bad);
      BinaryWriterImpl w(builtInRegistry());
      EXPECT_THROW(w.write(BoxValue(map)), VessaError) << bad << (asKey ? " as key" : " as value");
      EXPECT_THROW(w.write(BoxValue(std::string_view(bad))), VessaError) << bad << " alone";
    }
  }
}
