// files of a box, replay and recovery, appends, compaction.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <mutex>
#include <thread>

#include "support.h"

using namespace vessa;
using namespace vessa_test;

namespace {

std::vector<std::uint8_t> threeFrames() {
  return encodeFrames({Frame::valueFrame("a", 1), Frame::valueFrame("b", "two"), Frame::valueFrame(3, true)});
}

std::size_t frameLength(const Frame& f) { return encodeFrames({f}).size(); }

}  // namespace

// Frames whose keys ascend are kept as places in the file's bytes, the
// others as frames: any mix of the two gives what the frames inserted one by
// one give (keys, values, offsets, counters), and the keystore goes on alike
// after a further write over the first key and a deletion of the last.
TEST(Replay, AscendingRunAndOtherFramesGiveWhatOnePassGives) {
  struct Case {
    const char* name;
    std::vector<Frame> frames;
  };
  const auto v = [](BoxKey k, BoxValue x) { return Frame::valueFrame(std::move(k), std::move(x)); };
  const auto d = [](BoxKey k) { return Frame::deletion(std::move(k)); };
  const Case cases[] = {
      {"integers counted up", {v(0, "a"), v(1, "b"), v(2, "c")}},
      {"a key rewritten later", {v(0, "a"), v(1, "b"), v(2, "c"), v(1, "B"), v(3, "d")}},
      {"a key deleted, then keys above it", {v(0, "a"), v(1, "b"), d(1), v(2, "c"), v(1, "again")}},
      {"texts out of order", {v("b", 1), v("a", 2), v("c", 3), v("a", 4), d("b")}},
      {"integers, texts, an integer", {v(0, 1), v(7, 2), v("a", 3), v("b", 4), v(3, 5), d("a"), v("c", 6)}},
      {"a deletion of an absent key first", {d(5), v(0, "a"), v(5, "b")}},
      {"one key over and over", {v("k", 1), v("k", 2), d("k"), v("k", 3)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::uint8_t> bytes = encodeFrames(c.frames);
    Keystore plain, kept;
    ASSERT_EQ(FrameHelper::framesFromBytes(bytes.data(), bytes.size(), plain, builtInRegistry()), -1);
    io::ByteBuffer copy(bytes.size());
    std::copy(bytes.begin(), bytes.end(), copy.data.get());
    ASSERT_EQ(FrameHelper::framesFromBuffer(std::move(copy), kept, builtInRegistry()), -1);
    const auto same = [&](const char* when) {
      std::vector<std::string> a, b;
      const auto text = [](std::vector<std::string>& out) {
        return [&out](const FramePtr& f) {
          out.push_back(f->key.toString() + "=" + f->readValue().toString() + "@" + std::to_string(f->offset) + "+" +
                        std::to_string(f->length));
        };
      };
      plain.forEachFrame(text(a));
      kept.forEachFrame(text(b));
      EXPECT_EQ(a, b) << when;
      EXPECT_EQ(plain.length(), kept.length()) << when;
      EXPECT_EQ(plain.deletedEntries(), kept.deletedEntries()) << when;
      EXPECT_EQ(plain.autoIncrementCounter(), kept.autoIncrementCounter()) << when;
      EXPECT_EQ(plain.framesToKeep(), kept.framesToKeep()) << when;
    };
    same("replayed");
    std::vector<BoxKey> keys;
    plain.forEachFrame([&](const FramePtr& f) { keys.push_back(f->key); });
    if (keys.empty()) continue;
    for (Keystore* ks : {&plain, &kept}) {
      ks->beginTransaction({makeValueFrame(keys.front(), "written")});
      ks->beginTransaction({makeDeletionFrame(keys.back())});
      ks->commitTransaction();
      ks->cancelTransaction();  // the deletion failed
    }
    same("written");
  }
}

TEST(Replay, EmptyFileIsAnEmptyBoxWithoutMessages) {
  TempDir dir;
  LogCapture log;
  Store s(dir.path());
  auto& box = s.open("empty");
  EXPECT_EQ(box.length(), 0u);
  EXPECT_TRUE(log.lines().empty());
  EXPECT_TRUE(fileExists(dir.file("empty.vessa")));
  EXPECT_TRUE(fileExists(dir.file("empty.lock")));
}

TEST(Replay, PartialFrameAtTheEndIsCutOff) {
  TempDir dir;
  auto bytes = threeFrames();
  auto good = bytes.size();
  bytes.push_back(0x15);
  bytes.push_back(0x00);
  bytes.push_back(0x00);
  writeBytes(dir.file("box.vessa"), bytes);
  LogCapture log;
  Store s(dir.path());
  auto& box = s.open("box");
  EXPECT_EQ(box.length(), 3u);
  EXPECT_TRUE(log.contains("Recovering corrupted box."));
  EXPECT_EQ(readBytes(dir.file("box.vessa")).size(), good);
  box.put("next", 1);
  s.run();
  auto after = readBytes(dir.file("box.vessa"));
  EXPECT_EQ(after.size(), good + frameLength(Frame::valueFrame("next", 1)));
  EXPECT_EQ(std::vector<std::uint8_t>(after.begin(), after.begin() + good), threeFrames());
}

TEST(Replay, ChangedByteInTheSecondFrameKeepsTheFirst) {
  TempDir dir;
  auto bytes = threeFrames();
  std::size_t first = frameLength(Frame::valueFrame("a", 1));
  bytes[first + 6] ^= 0x01;
  writeBytes(dir.file("box.vessa"), bytes);
  LogCapture log;
  Store s(dir.path());
  auto& box = s.open("box");
  EXPECT_EQ(box.keys(), std::vector<BoxKey>{BoxKey("a")});
  EXPECT_EQ(readBytes(dir.file("box.vessa")).size(), first);
  EXPECT_TRUE(log.contains("Recovering corrupted box."));
}

TEST(Replay, UndecodableFrameWithRightChecksumFailsTheOpenAndKeepsTheFile) {
  TempDir dir;
  // Key kind 2 inside a frame whose checksum is right.
  std::vector<std::uint8_t> content = {0, 0, 0, 0, 2, 0, 0, 0, 0};
  content[0] = 13;
  std::uint32_t crc = Crc32::compute(content.data(), 0, content.size());
  for (int i = 0; i < 4; ++i) content.push_back(static_cast<std::uint8_t>(crc >> (8 * i)));
  auto bytes = threeFrames();
  bytes.insert(bytes.end(), content.begin(), content.end());
  writeBytes(dir.file("box.vessa"), bytes);
  Store s(dir.path());
  auto p = s.store->openBox("box");
  s.run();
  ASSERT_TRUE(p.hasError());
  EXPECT_THROW(p.value(), VessaError);
  EXPECT_EQ(readBytes(dir.file("box.vessa")), bytes);
  EXPECT_FALSE(s.store->isBoxOpen("box"));
}

TEST(Files, TrailingSeparatorAndCompactionLeftOvers) {
  TempDir dir;
  {
    Store s(dir.path() + "/");
    s.open("box").put("k", 1);
    s.run();
  }
  EXPECT_TRUE(fileExists(dir.file("box.vessa")));
  {
    // A box file together with a left-over compaction file: the box file wins.
    writeBytes(dir.file("box.vessac"), encodeFrames({Frame::valueFrame("other", 1)}));
    LogCapture log;
    Store s(dir.path());
    auto& box = s.open("box");
    EXPECT_EQ(box.get("k"), BoxValue(1));
    EXPECT_FALSE(fileExists(dir.file("box.vessac")));
    EXPECT_FALSE(log.contains("Restoring compacted file."));
  }
  {
    // A compaction file alone becomes the box file.
    std::remove(dir.file("box.vessa").c_str());
    writeBytes(dir.file("box.vessac"), encodeFrames({Frame::valueFrame("restored", 2)}));
    LogCapture log;
    Store s(dir.path());
    auto& box = s.open("box");
    EXPECT_EQ(box.get("restored"), BoxValue(2));
    EXPECT_TRUE(log.contains("Restoring compacted file."));
    EXPECT_FALSE(fileExists(dir.file("box.vessac")));
  }
  {
    // A missing home folder is created with its parents.
    Store s(dir.path() + "/a/b/c");
    s.open("deep").put(1, 1);
    s.run();
    EXPECT_TRUE(fileExists(dir.path() + "/a/b/c/deep.vessa"));
  }
}

TEST(Compaction, FileHoldsExactlyTheLiveFramesInTheirOldOrder) {
  TempDir dir;
  Store s(dir.path());
  auto& box = s.open("box");
  for (int round = 0; round < 3; ++round)
    for (int k = 0; k < 5; ++k) box.put(k, round * 10 + k);
  box.put("t", "text");
  box.delete_(2);
  s.run();
  auto c = box.compact();
  s.run();
  ASSERT_TRUE(c.isDone());
  ASSERT_FALSE(c.hasError());
  std::vector<Frame> live;
  for (int k : {0, 1, 3, 4}) live.push_back(Frame::valueFrame(k, 20 + k));
  live.push_back(Frame::valueFrame("t", "text"));
  EXPECT_EQ(readBytes(dir.file("box.vessa")), encodeFrames(live));
  std::int64_t expectOffset = 0;
  box.keystore().forEachFrame([&](const FramePtr& f) {
    EXPECT_EQ(f->offset, expectOffset);
    expectOffset += f->length;
  });
  EXPECT_EQ(box.keystore().deletedEntries(), 0u);
  box.put("after", 1);
  s.run();
  live.push_back(Frame::valueFrame("after", 1));
  EXPECT_EQ(readBytes(dir.file("box.vessa")), encodeFrames(live));
}

TEST(Compaction, SecondRequestWhileOneWaitsDoesNothingAndLaterWritesFollowIt) {
  TempDir dir;
  Store s(dir.path());
  auto& box = s.open("box");
  for (int i = 0; i < 4; ++i) box.put("k", i);
  s.run();
  auto first = box.compact();
  EXPECT_TRUE(box.backend().compactionPending());
  auto second = box.backend().compact([] { return FrameSpans{}; }, nullptr);
  EXPECT_TRUE(second.isDone());  // finished at once
  // A write asked for while the compaction waits keeps offset -1 and is
  // appended after it.
  box.put("late", "x");
  FramePtr lateFrame = box.keystore().frameOf("late");
  ASSERT_TRUE(lateFrame);
  EXPECT_EQ(lateFrame->offset, -1);
  // The compaction: its start, then its end once its thread is done.
  while (!first.isDone() && s.exec->runOne()) {
  }
  EXPECT_TRUE(first.isDone());
  EXPECT_EQ(lateFrame->offset, -1);
  EXPECT_EQ(readBytes(dir.file("box.vessa")), encodeFrames({Frame::valueFrame("k", 3)}));
  s.run();
  EXPECT_EQ(lateFrame->offset, static_cast<std::int64_t>(frameLength(Frame::valueFrame("k", 3))));
  EXPECT_EQ(readBytes(dir.file("box.vessa")),
            encodeFrames({Frame::valueFrame("k", 3), Frame::valueFrame("late", "x")}));
}

TEST(Compaction, FrameLongerThanTheBufferIsCopiedWhole) {
  TempDir dir;
  std::string big(200000, 'q');
  {
    Store s(dir.path());
    auto& box = s.open("box");
    box.put("small", 1);
    box.put("big", big);
    box.put("small", 2);
    box.put("big", big + "!");
    s.run();
    box.compact();
    s.run();
    EXPECT_EQ(readBytes(dir.file("box.vessa")),
              encodeFrames({Frame::valueFrame("small", 2), Frame::valueFrame("big", big + "!")}));
  }
  Store s(dir.path());
  EXPECT_EQ(s.open("box").get("big"), BoxValue(big + "!"));
}

TEST(BufferedIo, ReaderGrowsToTheWantedLengthAndWriterFlushesInBatches) {
  TempDir dir;
  std::vector<std::uint8_t> data(150000);
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i % 251);
  writeBytes(dir.file("f"), data);
  auto fs = io::platformFileSystem();
  auto h = fs->open(dir.file("f"), io::OpenMode::Read);
  io::BufferedFileReader r(*h);
  EXPECT_EQ(r.loadBytes(10), 64000u);
  r.skip(10);
  EXPECT_EQ(r.offset(), 10u);
  EXPECT_EQ(r.loadBytes(100000), 100000u);  // buffer replaced by one of exactly 100000 bytes
  EXPECT_EQ(r.bufferSize(), 100000u);
  EXPECT_EQ(r.viewBytes(1)[0], data[10]);
  EXPECT_EQ(r.offset(), 11u);
  r.skip(r.remainingInBuffer());
  EXPECT_EQ(r.loadBytes(100000), 150000u - 100010u);  // end of file: fewer

  auto fsys = std::make_shared<FaultyFileSystem>();
  auto out = fsys->open(dir.file("g"), io::OpenMode::Truncate);
  io::BufferedFileWriter w(*out);
  fsys->seen.clear();
  w.write(data.data(), 30000);
  w.write(data.data(), 30000);
  EXPECT_EQ(std::count(fsys->seen.begin(), fsys->seen.end(), "write"), 0);
  w.write(data.data(), 5000);  // 65000 >= 64000: one write
  EXPECT_EQ(std::count(fsys->seen.begin(), fsys->seen.end(), "write"), 1);
  w.write(data.data(), 10);
  w.flush();
  w.flush();  // nothing collected: no write
  EXPECT_EQ(std::count(fsys->seen.begin(), fsys->seen.end(), "write"), 2);
  out->close();
  EXPECT_EQ(readBytes(dir.file("g")).size(), 65010u);
}

TEST(Appends, OneFileWritePerWriteHoweverManyFrames) {
  TempDir dir;
  auto fs = std::make_shared<FaultyFileSystem>();
  Store s(dir.path(), fs);
  auto& box = s.open("box");
  fs->seen.clear();
  BoxEntries many;
  for (int i = 0; i < 500; ++i) many.emplace_back(i, vessa_test::cartLine(i));
  box.putAll(many);
  s.run();
  EXPECT_EQ(std::count(fs->seen.begin(), fs->seen.end(), "write"), 1);
  EXPECT_EQ(box.length(), 500u);
}

TEST(Backend, NoHomeFolderFailsTheOpen) {
  VessaImpl store;
  auto p = store.openBox("x");
  ASSERT_TRUE(p.hasError());
  try {
    p.value();
  } catch (const VessaError& e) {
    EXPECT_STREQ(e.what(), "VessaError: You need to initialize Vessa or provide a path to store the box.");
  }
  EXPECT_FALSE(store.isBoxOpen("x"));
}

TEST(Replay, BoxWithAValueNestedPastTheWritersLimitOpens) {
  // Frame "deep" -> a list nested 100000 levels around true; frame "n" -> 1.
  std::vector<std::uint8_t> content = hex("01 04 64 65 65 70");
  for (int i = 0; i < 100000; ++i)
    for (auto b : hex("0a 01 00 00 00")) content.push_back(b);
  content.push_back(0x03);
  content.push_back(0x01);
  std::vector<std::uint8_t> file(4);
  file.insert(file.end(), content.begin(), content.end());
  auto L = static_cast<std::uint32_t>(file.size() + 4);
  for (int i = 0; i < 4; ++i) file[i] = static_cast<std::uint8_t>(L >> (8 * i));
  std::uint32_t crc = Crc32::compute(file.data(), 0, file.size());
  for (int i = 0; i < 4; ++i) file.push_back(static_cast<std::uint8_t>(crc >> (8 * i)));
  auto second = encodeFrames({Frame::valueFrame("n", 1)});
  file.insert(file.end(), second.begin(), second.end());

  TempDir dir;
  writeBytes(dir.file("box.vessa"), file);
  {
    LogCapture log;
    Store s(dir.path());
    auto& box = s.open("box");
    EXPECT_TRUE(log.lines().empty());
    ASSERT_EQ(box.length(), 2u);
    const BoxValue deep = box.get("deep");
    const BoxValue* at = &deep;
    int depth = 0;
    for (; at->isList(); at = &at->asList()[0]) ++depth;
    EXPECT_EQ(depth, 100000);
    EXPECT_EQ(*at, BoxValue(true));
    EXPECT_EQ(box.get("n"), BoxValue(1));
    // Compaction copies the frame as it is; replacing it frees the old value.
    box.put("n", 2);
    auto c = box.compact();
    s.run();
    EXPECT_FALSE(c.hasError());
    EXPECT_EQ(readBytes(dir.file("box.vessa")).size(), file.size());
    box.put("deep", "flat now");
    s.run();
  }
  Store again(dir.path());
  EXPECT_EQ(again.open("box").get("deep"), BoxValue("flat now"));
}

#if !defined(_WIN32)
#include <sys/stat.h>

namespace {
unsigned modeOf(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return 0xFFFF;
  return st.st_mode & 07777;
}
}  // namespace

TEST(Files, BoxFilesAreOwnerOnly) {
  // Whatever the process's umask, and also for a box file made before.
  const mode_t oldMask = ::umask(0);
  TempDir dir;
  writeBytes(dir.file("older.vessa"), threeFrames());
  ::chmod(dir.file("older.vessa").c_str(), 0644);
  auto fs = std::make_shared<FaultyFileSystem>();
  unsigned compactionMode = 0;
  fs->hook = [&](const std::string& op, const std::string& path) {
    if (op == "rename" && path == dir.file("box.vessac")) compactionMode = modeOf(path);
  };
  {
    Store s(dir.path(), fs);
    auto& box = s.open("box");
    s.open("older");
    box.put("a", 1);
    box.put("a", 2);
    auto c = box.compact();
    s.run();
    EXPECT_FALSE(c.hasError());
    EXPECT_EQ(compactionMode, 0600u);
    for (const char* f : {"box.vessa", "box.lock", "older.vessa", "older.lock"})
      EXPECT_EQ(modeOf(dir.file(f)), 0600u) << f;
  }
  ::umask(oldMask);
}
#endif

TEST(Files, FolderIsFlushedAfterEachNewOrRenamedBoxFile) {
  // The folder entry of a new box file, of a restored compaction and of a
  // compaction's rename must reach the device, or a power cut loses the file.
  struct Case {
    const char* name;
    std::function<void(const TempDir&)> arrange;
    const char* op;  // the operation (on a box or compaction file) a folder flush must follow
    bool compact;
  };
  const std::vector<Case> cases = {
      {"new box file", [](const TempDir&) {}, "createFile", false},
      {"restored compaction", [](const TempDir& d) { writeBytes(d.file("box.vessac"), threeFrames()); }, "rename",
       false},
      {"compaction", [](const TempDir&) {}, "rename", true},
  };
  for (const auto& c : cases) {
    TempDir dir;
    c.arrange(dir);
    auto fs = std::make_shared<FaultyFileSystem>();
    std::vector<std::pair<std::string, std::string>> ops;
    fs->hook = [&](const std::string& op, const std::string& path) { ops.emplace_back(op, path); };
    Store s(dir.path(), fs);
    auto& box = s.open("box");
    if (c.compact) {
      for (int i = 0; i < 3; ++i) box.put("k", i);
      s.run();
      auto done = box.compact();
      s.run();
      EXPECT_FALSE(done.hasError()) << c.name;
    }
    fs->hook = nullptr;
    auto at = std::find_if(ops.rbegin(), ops.rend(), [&](const auto& o) { return o.first == c.op; });
    ASSERT_NE(at, ops.rend()) << c.name;
    auto flushed = std::find_if(ops.rbegin(), at, [&](const auto& o) {
      return o.first == "syncDirectory" && o.second == dir.path();
    });
    EXPECT_NE(flushed, at) << c.name << ": the folder is not flushed after the " << c.op;
  }
}

TEST(Compaction, CopiesOffTheCallingThreadAndWritesMadeMeanwhileFollowIt) {
  // A box of about 12 MB: its copy, its flushes and its rename run on a
  // thread of the store's own, so the thread that runs the executor (the
  // window's, in the client) only takes the snapshot and the swap. A write
  // made while the copy runs is in memory at once, reaches the file behind
  // the compacted frames, and everything is there after a reopen.
  TempDir dir;
  auto fs = std::make_shared<FaultyFileSystem>();
  Store s(dir.path(), fs);
  auto& box = s.open("big");
  const std::string big(40000, 'x');
  for (int k = 0; k < 300; ++k) box.put(k, big + std::to_string(k));
  for (int k = 0; k < 5; ++k) box.put(k, "short " + std::to_string(k));
  s.run();
  std::mutex m;
  std::vector<std::pair<std::string, std::thread::id>> ops;
  fs->hook = [&](const std::string& op, const std::string& path) {
    std::lock_guard<std::mutex> hold(m);
    if (path.ends_with(".vessac") || op == "sync" || op == "syncDirectory") ops.emplace_back(op, std::this_thread::get_id());
  };
  auto done = box.compact();
  ASSERT_TRUE(s.exec->runOne());  // the snapshot; the copy goes on elsewhere
  box.put("during", 1);
  EXPECT_EQ(box.get("during"), BoxValue(1));
  s.run();
  fs->hook = nullptr;
  ASSERT_TRUE(done.isDone());
  EXPECT_FALSE(done.hasError());
  for (const auto& [op, id] : ops) EXPECT_NE(id, std::this_thread::get_id()) << op << " ran on the calling thread";
  for (const char* op : {"write", "sync", "rename", "syncDirectory"})
    EXPECT_TRUE(std::any_of(ops.begin(), ops.end(), [&](const auto& e) { return e.first == op; })) << op;
  EXPECT_EQ(box.keystore().deletedEntries(), 0u);
  auto bytes = readBytes(box.path());
  Keystore ks;
  EXPECT_EQ(FrameHelper::framesFromBytes(bytes.data(), bytes.size(), ks, builtInRegistry()), -1);
  EXPECT_EQ(ks.length(), 301u);
  EXPECT_EQ(ks.deletedEntries(), 0u);
  s.store.reset();
  Store again(dir.path());
  auto& b = again.open("big");
  EXPECT_EQ(b.length(), 301u);
  EXPECT_EQ(b.get(3), BoxValue("short 3"));
  EXPECT_EQ(b.get(299), BoxValue(big + "299"));
  EXPECT_EQ(b.get("during"), BoxValue(1));
}

namespace {

// What a replay gave: the bad offset or the error raised, and the keys and
// values it left in the keystore, in order.
struct ReplayOutcome {
  std::int64_t bad = -2;
  std::string error;
  BoxEntries entries;
  std::size_t deleted = 0;
  std::int64_t counter = 0;
  bool operator==(const ReplayOutcome&) const = default;
};

std::ostream& operator<<(std::ostream& os, const ReplayOutcome& o) {
  return os << "bad " << o.bad << ", error '" << o.error << "', " << o.entries.size() << " keys, " << o.deleted
            << " displaced, counter " << o.counter;
}

template <class Replay>
ReplayOutcome outcomeOf(Replay replay) {
  ReplayOutcome o;
  Keystore ks;
  try {
    o.bad = replay(ks);
  } catch (const std::exception& e) {
    o.error = e.what();
  }
  ks.forEachFrame([&](const FramePtr& f) { o.entries.emplace_back(f->key, f->readValue()); });
  o.deleted = ks.deletedEntries();
  o.counter = ks.autoIncrementCounter();
  return o;
}

// Puts a right checksum on the frame at `start`.
void sealFrame(std::vector<std::uint8_t>& bytes, std::size_t start) {
  std::uint32_t L = bytes[start] | (bytes[start + 1] << 8) | (bytes[start + 2] << 16) | (std::uint32_t{bytes[start + 3]} << 24);
  std::uint32_t crc = Crc32::compute(bytes.data(), start, L - 4);
  for (int i = 0; i < 4; ++i) bytes[start + L - 4 + i] = static_cast<std::uint8_t>(crc >> (8 * i));
}

struct SlicedFixture {
  std::vector<std::uint8_t> bytes;
  std::vector<std::size_t> starts;  // of each frame, and the end
  SlicedFixture() {
    std::vector<Frame> frames;
    for (int i = 0; i < 40; ++i) {
      if (i % 9 == 4) {
        frames.push_back(Frame::deletion(i - 2));
      } else if (i % 7 == 3) {
        frames.push_back(Frame::valueFrame("text key " + std::to_string(i), BoxValue(std::string(i * 13, 'v'))));
      } else {
        frames.push_back(Frame::valueFrame(i % 11 == 0 ? 1 : i, "xx"));  // key 1 replaced now and then
      }
    }
    encode(frames);
  }
  // Keys in ascending order (a file written in key order), integers then
  // texts; `frame(i)` may put others in their place.
  template <class F>
  static SlicedFixture ascending(F frame) {
    SlicedFixture f;
    std::vector<Frame> frames;
    for (int i = 0; i < 40; ++i) frames.push_back(frame(i));
    f.encode(frames);
    return f;
  }
  static Frame ascendingFrame(int i) {
    if (i < 30) return Frame::valueFrame(i * 3, BoxValue(std::string(i * 7 + 2, 'a')));
    return Frame::valueFrame("key " + std::to_string(i), "yy");
  }
  void encode(std::vector<Frame>& frames) {
    bytes.clear();
    starts.clear();
    for (auto& f : frames) {
      starts.push_back(bytes.size());
      auto b = encodeFrames({f});
      bytes.insert(bytes.end(), b.begin(), b.end());
    }
    starts.push_back(bytes.size());
  }
  // The text "xx" of frame i (an integer-keyed one) made bad UTF-8 under a
  // right checksum: the box would not open.
  void badText(std::size_t i) {
    std::size_t end = starts[i + 1];
    bytes[end - 6] = 0xFF;
    bytes[end - 5] = 0xFE;
    sealFrame(bytes, starts[i]);
  }
  void setLength(std::size_t i, std::uint32_t L) {
    for (int k = 0; k < 4; ++k) bytes[starts[i] + k] = static_cast<std::uint8_t>(L >> (8 * k));
  }
};

struct SliceSetting {
  std::size_t from;
  unsigned slices;
  SliceSetting(std::size_t f, unsigned s) : from(f), slices(s) {
    std::swap(from, FrameHelper::parallelFrom);
    std::swap(slices, FrameHelper::parallelSlices);
  }
  ~SliceSetting() {
    FrameHelper::parallelFrom = from;
    FrameHelper::parallelSlices = slices;
  }
};

}  // namespace

// A file whose checksums and values are checked in slices on several threads
// gives exactly what one pass from the start gives: the same bad offset (the
// first bad frame, also when a later slice has one), the same error, and the
// same keys before it.
TEST(Replay, SlicedCheckGivesTheOutcomeOfOnePass) {
  struct Case {
    const char* what;
    std::function<void(SlicedFixture&)> damage;
  };
  const std::vector<Case> cases = {
      {"nothing", [](SlicedFixture&) {}},
      {"a flipped byte in the first slice", [](SlicedFixture& f) { f.bytes[f.starts[2] + 6] ^= 0x01; }},
      {"a flipped byte in a later slice", [](SlicedFixture& f) { f.bytes[f.starts[31] + 7] ^= 0x80; }},
      {"the last frame's checksum", [](SlicedFixture& f) { f.bytes[f.starts[40] - 1] ^= 0xFF; }},
      {"flipped bytes in two later slices", [](SlicedFixture& f) {
         f.bytes[f.starts[22] + 5] ^= 0x10;
         f.bytes[f.starts[35] + 5] ^= 0x10;
       }},
      {"a length below 8 in a later slice", [](SlicedFixture& f) { f.setLength(27, 3); }},
      {"a length past the end in a later slice", [](SlicedFixture& f) { f.setLength(33, 1u << 30); }},
      {"a length that lands inside the next frame", [](SlicedFixture& f) {
         f.setLength(18, static_cast<std::uint32_t>(f.starts[19] - f.starts[18] + 9));
       }},
      {"a cut inside the last frame", [](SlicedFixture& f) { f.bytes.resize(f.starts[40] - 3); }},
      {"three bytes after the last frame", [](SlicedFixture& f) { f.bytes.insert(f.bytes.end(), {1, 2, 3}); }},
      {"bad text under a right checksum in a later slice", [](SlicedFixture& f) { f.badText(29); }},
      {"bad text after a bad frame", [](SlicedFixture& f) {
         f.bytes[f.starts[12] + 6] ^= 0x01;
         f.badText(29);
       }},
      {"bad text before a bad frame", [](SlicedFixture& f) {
         f.badText(5);
         f.bytes[f.starts[34] + 6] ^= 0x01;
       }},
      {"bad text in two slices", [](SlicedFixture& f) {
         f.badText(16);
         f.badText(37);
       }},
      {"keys in ascending order", [](SlicedFixture& f) { f = SlicedFixture::ascending(SlicedFixture::ascendingFrame); }},
      {"keys in ascending order, a flipped byte in a later slice", [](SlicedFixture& f) {
         f = SlicedFixture::ascending(SlicedFixture::ascendingFrame);
         f.bytes[f.starts[26] + 9] ^= 0x02;
       }},
      {"keys in ascending order but for an earlier key again and a deletion", [](SlicedFixture& f) {
         f = SlicedFixture::ascending([](int i) {
           if (i == 21) return Frame::valueFrame(6, "again");
           if (i == 33) return Frame::deletion(9);
           if (i == 34) return Frame::valueFrame(0, "first again");
           return SlicedFixture::ascendingFrame(i);
         });
       }},
      {"values that hold whole frames, so a slice may seem to start inside one", [](SlicedFixture& f) {
         f = SlicedFixture::ascending([](int i) {
           auto inner = encodeFrames({Frame::valueFrame(i, BoxValue(std::string(90, 'i'))),
                                      Frame::valueFrame(i + 1, BoxValue(std::string(90 + i, 'j'))),
                                      Frame::deletion(i)});
           return Frame::valueFrame(i, BoxValue::bytes(inner));
         });
       }},
      {"values full of numbers that look like frame lengths", [](SlicedFixture& f) {
         f = SlicedFixture::ascending([](int i) {
           std::vector<std::uint8_t> v;
           for (int k = 0; k < 600; ++k) v.insert(v.end(), {0x00, 0x10, 0x00, 0x00});
           return Frame::valueFrame(i, BoxValue::bytes(v));
         });
       }},
      {"frames too long to be found from the middle of a slice", [](SlicedFixture& f) {
         f = SlicedFixture::ascending([](int i) {
           return Frame::valueFrame(i, BoxValue(std::string(i % 4 == 0 ? 70000 : 20, 'L')));
         });
       }},
  };
  for (const auto& c : cases) {
    SlicedFixture f;
    c.damage(f);
    const auto& bytes = f.bytes;
    ReplayOutcome onePass = outcomeOf([&](Keystore& ks) {
      return FrameHelper::framesFromBytes(bytes.data(), bytes.size(), ks, builtInRegistry());
    });
    for (unsigned slices : {2u, 3u, 4u, 7u, 64u}) {
      SliceSetting setting(0, slices);  // on threads, as a large file
      ReplayOutcome sliced = outcomeOf([&](Keystore& ks) {
        io::ByteBuffer copy(bytes.size());
        std::copy(bytes.begin(), bytes.end(), copy.data.get());
        return FrameHelper::framesFromBuffer(std::move(copy), ks, builtInRegistry());
      });
      EXPECT_EQ(sliced, onePass) << c.what << ", " << slices << " slices";
    }
  }
}

namespace {

// Frames written byte by byte, so that a record can be made anything the
// two-at-a-time check must leave to the usual one.
using Bytes = std::vector<std::uint8_t>;
Bytes le32(std::uint32_t n) {
  return {std::uint8_t(n), std::uint8_t(n >> 8), std::uint8_t(n >> 16), std::uint8_t(n >> 24)};
}
Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}
Bytes intKey(std::uint32_t k) { return cat({{0}, le32(k)}); }
Bytes textKey(const std::string& k) { return cat({{1, std::uint8_t(k.size())}, Bytes(k.begin(), k.end())}); }
Bytes text(const std::string& t) { return cat({{4}, le32(static_cast<std::uint32_t>(t.size())), Bytes(t.begin(), t.end())}); }
Bytes mapHead(std::uint32_t entries) { return cat({{11}, le32(entries)}); }
Bytes handFrame(const Bytes& key, const Bytes& value) {
  Bytes f = cat({le32(static_cast<std::uint32_t>(4 + key.size() + value.size() + 4)), key, value, le32(0)});
  sealFrame(f, 0);
  return f;
}
// A cart line as the client keeps them: a map of short ASCII texts.
Bytes record(int i) {
  return cat({mapHead(3), text("product"), text("Chateau " + std::to_string(i)), text("qty"), text("12.0"),
              text("img"), text("wine_" + std::to_string(i) + ".png")});
}

}  // namespace

// Records checked two at a time give what checking them one by one gives:
// the same keys and values, the same bad offset and the same error, however
// the second of two records differs from the common kind, in one pass and
// in slices.
TEST(Replay, RecordsCheckedTwoAtATimeGiveTheOutcomeOfOnePass) {
  struct Case {
    const char* what;
    Bytes odd;  // the frame in place of record 7
  };
  const std::vector<Case> cases = {
      {"a record like the others", handFrame(intKey(7), record(7))},
      {"a text key", handFrame(textKey("line 7"), record(7))},
      {"an empty text key", handFrame(textKey(""), record(7))},
      {"a text key beyond ASCII", handFrame(textKey("l\xC3\xADnea"), record(7))},
      {"a text beyond ASCII", handFrame(intKey(7), cat({mapHead(1), text("product"), text("Ros\xC3\xA9")}))},
      {"bad UTF-8 in a text", handFrame(intKey(7), cat({mapHead(1), text("product"), text("Ros\xFF")}))},
      {"bad UTF-8 in a text key", handFrame(textKey("\xFE"), record(7))},
      {"a number among the texts", handFrame(intKey(7), cat({mapHead(2), text("a"), text("b"), text("qty"),
                                                             {1}, Bytes(8, 0)}))},
      {"an empty map", handFrame(intKey(7), mapHead(0))},
      {"a text, not a map", handFrame(intKey(7), text("alone"))},
      {"a deletion", handFrame(intKey(3), {})},
      {"bytes left after the map", handFrame(intKey(7), cat({record(7), {9, 9, 9}}))},
      {"fewer texts than the map counts", handFrame(intKey(7), cat({mapHead(4), text("a"), text("b")}))},
      {"more texts than the map counts", handFrame(intKey(7), cat({mapHead(1), text("a"), text("b"), text("c")}))},
      {"a text longer than its frame", handFrame(intKey(7), cat({mapHead(1), text("a"), {4}, le32(500), {'x'}}))},
      {"a text length cut by the checksum", handFrame(intKey(7), cat({mapHead(1), text("a"), {4, 1, 0}}))},
      {"an integer key cut short", handFrame({0, 1, 2}, {})},
      {"a key of no kind", handFrame({7, 1}, record(7))},
      {"a wrong checksum", [] {
         Bytes f = handFrame(intKey(7), record(7));
         f[10] ^= 0x20;
         return f;
       }()},
      {"a cut frame", [] {
         Bytes f = handFrame(intKey(7), record(7));
         f.resize(f.size() - 2);
         return f;
       }()},
  };
  for (const auto& c : cases) {
    for (std::size_t records : {8u, 9u, 15u}) {  // the odd one second of a pair, first of one, and alone at the end
      Bytes bytes;
      for (std::size_t i = 0; i < records; ++i) {
        const Bytes f = i == 7 ? c.odd : handFrame(intKey(static_cast<std::uint32_t>(i)), record(static_cast<int>(i)));
        bytes.insert(bytes.end(), f.begin(), f.end());
      }
      ReplayOutcome decoded = outcomeOf([&](Keystore& ks) {
        return FrameHelper::framesFromBytes(bytes.data(), bytes.size(), ks, builtInRegistry());
      });
      for (unsigned slices : {1u, 2u, 3u}) {
        SliceSetting setting(slices == 1 ? SIZE_MAX : 0, slices);
        ReplayOutcome encoded = outcomeOf([&](Keystore& ks) {
          io::ByteBuffer copy(bytes.size());
          std::copy(bytes.begin(), bytes.end(), copy.data.get());
          return FrameHelper::framesFromBuffer(std::move(copy), ks, builtInRegistry());
        });
        EXPECT_EQ(encoded, decoded) << c.what << ", " << records << " records, " << slices << " slices";
      }
    }
  }
}

// Frames replayed with their values left encoded, written again, give the
// very bytes they were read from: the value's bytes (and any passed over
// after it) are found from the frame's length and key alone, for every kind
// of key, in one pass and in slices.
TEST(Replay, EncodedFramesWrittenAgainGiveTheirOwnBytes) {
  struct Case {
    BoxKey key;
    Bytes frame;
  };
  const std::string longKey(255, 'k');
  const std::vector<Case> cases = {
      {0, handFrame(intKey(0), record(0))},
      {4294967295LL, handFrame(intKey(4294967295u), text("the highest key"))},
      {"", handFrame(textKey(""), record(1))},
      {"line 2", handFrame(textKey("line 2"), record(2))},
      {"l\xC3\xADnea", handFrame(textKey("l\xC3\xADnea"), cat({mapHead(1), text("product"), text("Ros\xC3\xA9")}))},
      {longKey, handFrame(textKey(longKey), record(3))},
      {"trailing", handFrame(textKey("trailing"), cat({record(4), {9, 9, 9}}))},
      {5, handFrame(intKey(5), cat({mapHead(1), text("qty"), {1}, Bytes(8, 0)}))},
  };
  Bytes bytes;
  for (const Case& c : cases) bytes.insert(bytes.end(), c.frame.begin(), c.frame.end());
  for (unsigned slices : {1u, 3u}) {
    SliceSetting setting(slices == 1 ? SIZE_MAX : 0, slices);
    Keystore ks;
    io::ByteBuffer copy(bytes.size());
    std::copy(bytes.begin(), bytes.end(), copy.data.get());
    ASSERT_EQ(FrameHelper::framesFromBuffer(std::move(copy), ks, builtInRegistry()), -1) << slices << " slices";
    ASSERT_EQ(ks.length(), cases.size());
    for (const Case& c : cases) {
      const FramePtr frame = ks.frameOf(c.key);
      ASSERT_TRUE(frame) << c.key.toString();
      ASSERT_TRUE(frame->encoded) << c.key.toString();
      BinaryWriterImpl writer(builtInRegistry());
      writer.writeFrame(*frame);
      const auto again = writer.toBytes();
      EXPECT_EQ(Bytes(again.begin(), again.end()), c.frame) << c.key.toString() << ", " << slices << " slices";
    }
  }
}

// A box file large enough to be mapped and checked in slices:
// a flipped byte three quarters in is recovered as ever, the file cut there
// and the next write made at the cut.
TEST(Replay, LargeFileWithAFlippedByteLateIsRecoveredAtThatFrame) {
  TempDir dir;
  std::vector<std::uint8_t> bytes;
  std::vector<std::size_t> starts;
  const std::string big(4000, 'w');
  for (int i = 0; i < 2600; ++i) {  // about 10 MB
    starts.push_back(bytes.size());
    auto b = encodeFrames({Frame::valueFrame(i, BoxValue(big + std::to_string(i)))});
    bytes.insert(bytes.end(), b.begin(), b.end());
  }
  const int damaged = 1950;
  bytes[starts[damaged] + 100] ^= 0x04;
  writeBytes(dir.file("big.vessa"), bytes);
  LogCapture log;
  {
    Store s(dir.path());
    auto& box = s.open("big");
    EXPECT_TRUE(log.contains("Recovering corrupted box."));
    ASSERT_EQ(box.length(), static_cast<std::size_t>(damaged));
    EXPECT_EQ(box.get(damaged - 1), BoxValue(big + std::to_string(damaged - 1)));
    EXPECT_FALSE(box.containsKey(damaged));
    EXPECT_EQ(readBytes(dir.file("big.vessa")).size(), starts[damaged]);
    box.put("after", 1);
    s.run();
  }
  Store again(dir.path());
  auto& box = again.open("big");
  EXPECT_EQ(box.length(), static_cast<std::size_t>(damaged) + 1);
  EXPECT_EQ(box.get("after"), BoxValue(1));
}
