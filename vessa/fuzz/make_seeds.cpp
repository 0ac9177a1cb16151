// Writes the fuzzer's seed corpus: the three example frames,
// and small box files made of them, of the other value types and of records.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "vessa_internal.h"

using namespace vessa;

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  TypeRegistryImpl registry;
  registry.registerBuiltInAdapters();
  std::vector<std::vector<Frame>> files = {
      {Frame::valueFrame(0, "abc")},
      {Frame::deletion("abc")},
      {Frame::valueFrame("n", 7)},
      {Frame::valueFrame(0, "abc"), Frame::valueFrame("n", 7), Frame::deletion("abc")},
      {Frame::valueFrame(1, BoxValue(BoxMap{{"qty", "27.0"}, {"price", 35.5}, {"ok", true}, {"none", BoxValue()}})),
       Frame::valueFrame(2, BoxValue(BoxList{1, "two", 3.0, BoxValue(BoxList(ListKind::Text, {"a", "b"}))})),
       Frame::valueFrame("ints", BoxValue(BoxList(ListKind::Integer, {1, 2, 3}))),
       Frame::valueFrame("reals", BoxValue(BoxList(ListKind::Real, {1.5}))),
       Frame::valueFrame("bools", BoxValue(BoxList(ListKind::Boolean, {true, false}))),
       Frame::valueFrame("bytes", BoxValue::bytes(std::vector<std::uint8_t>{0, 1, 255})),
       Frame::valueFrame("dt", BoxValue(DateTime{1700000000123000, true})),
       Frame::valueFrame("dtl", BoxValue(DateTimeWithoutTZ{-5000})),
       Frame::valueFrame("big", BoxValue(BigInt::parse("-123456789012345678901234567890"))),
       Frame::valueFrame("objs", BoxValue(VessaListImpl(nullptr, "other", {BoxKey(1), BoxKey("x")})))},
      // Cart lines as the client keeps them (maps of ASCII texts), which are
      // checked two at a time, one beyond ASCII among them.
      {Frame::valueFrame(1, BoxValue(BoxMap{{"product", "Chateau 1"}, {"qty", "12.0"}})),
       Frame::valueFrame(2, BoxValue(BoxMap{{"product", "Chateau 2"}, {"qty", "6.0"}})),
       Frame::valueFrame("line", BoxValue(BoxMap{{"product", "Ros\xC3\xA9"}})),
       Frame::valueFrame(4, BoxValue(BoxMap{{"img", "wine_4.png"}}))},
  };
  int n = 0;
  for (auto& frames : files) {
    BinaryWriterImpl w(registry);
    for (auto& f : frames) w.writeFrame(f);
    std::string path = std::string(argv[1]) + "/seed" + std::to_string(n++);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(w.toBytes().data()), static_cast<std::streamsize>(w.position()));
  }
  std::printf("%d seeds in %s\n", n, argv[1]);
  return 0;
}
