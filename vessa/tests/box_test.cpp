// the store object and box operations; pending results and
// executors.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>

#include "support.h"

using namespace vessa;
using namespace vessa_test;

TEST(PendingResult, CompletionListenersAndUnhandledErrors) {
  LogCapture log;
  {
    Completer<int> c;
    auto p = c.pending();
    int got = 0;
    p.then([&](int v) { got = v; });
    EXPECT_FALSE(p.isDone());
    EXPECT_THROW(p.value(), VessaError);
    c.complete(5);
    EXPECT_EQ(got, 5);
    int late = 0;
    p.then([&](int v) { late = v; });  // registered after completion: runs at once
    EXPECT_EQ(late, 5);
    EXPECT_TRUE(p.isDone());
    EXPECT_FALSE(p.hasError());
    EXPECT_EQ(p.value(), 5);
    EXPECT_THROW(c.complete(6), VessaError);
  }
  {
    Completer<void> c;
    bool failed = false;
    c.pending().onError([&](std::exception_ptr) { failed = true; });
    c.fail(std::make_exception_ptr(VessaError("seen")));
    EXPECT_TRUE(failed);
  }
  EXPECT_TRUE(log.lines().empty());
  {
    // Nobody listens: completing is safe and the error is logged once.
    Completer<void> c;
    c.fail(std::make_exception_ptr(VessaError("nobody listens")));
  }
  EXPECT_EQ(log.count("Unhandled error: VessaError: nobody listens"), 1u);
  {
    // A throwing callback is logged, and later callbacks still run.
    Completer<void> c;
    bool second = false;
    c.pending().then([] { throw std::runtime_error("callback"); });
    c.pending().then([&] { second = true; });
    c.complete();
    EXPECT_TRUE(second);
  }
  EXPECT_EQ(log.count("Error in a callback of a pending result: callback"), 1u);
}

TEST(Executors, ManualRunsOnlyWhenTold) {
  ManualExecutor m;
  std::vector<int> order;
  m.post([&] {
    order.push_back(1);
    m.post([&] { order.push_back(3); });
  });
  m.post([&] { order.push_back(2); });
  EXPECT_EQ(m.pending(), 2u);
  EXPECT_TRUE(order.empty());
  EXPECT_TRUE(m.runOne());
  EXPECT_EQ(order, (std::vector<int>{1}));
  EXPECT_EQ(m.runAll(), 2u);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
  EXPECT_FALSE(m.runOne());
  InlineExecutor i;
  bool ran = false;
  i.post([&] { ran = true; });
  EXPECT_TRUE(ran);
}

TEST(Store, OpenByNameSharesOneOpenAndFoldsCase) {
  TempDir dir;
  auto fs = std::make_shared<FaultyFileSystem>();
  Store s(dir.path(), fs);
  auto a = s.store->openBox("DovrelantBox");
  auto b = s.store->openBox("DovrelantBox");
  EXPECT_FALSE(a.isDone());
  EXPECT_EQ(s.exec->pending(), 1u);  // one open
  s.run();
  ASSERT_TRUE(a.isDone() && b.isDone());
  EXPECT_EQ(a.value(), b.value());
  EXPECT_EQ(std::count(fs->seen.begin(), fs->seen.end(), "lock"), 1);
  EXPECT_EQ(&s.store->box("dovrelantbox"), a.value());
  EXPECT_TRUE(s.store->isBoxOpen("DOVRELANTBOX"));
  EXPECT_EQ(a.value()->name(), "dovrelantbox");
  EXPECT_EQ(a.value()->path(), dir.file("dovrelantbox.vessa"));
  auto again = s.store->openBox("dovrelantBOX");
  EXPECT_TRUE(again.isDone());  // already open: at once
  EXPECT_EQ(again.value(), a.value());
  try {
    s.store->box("neverOpened");
    ADD_FAILURE();
  } catch (const VessaError& e) {
    EXPECT_STREQ(e.what(), "VessaError: Box not found. Did you forget to call Vessa.openBox()?");
  }
  for (const char* bad : {"", "a/b", "..", "x\\y", "c:d"}) EXPECT_TRUE(s.store->openBox(bad).hasError()) << bad;
}

TEST(Box, WritesChangeMemoryAtOnceAndTheFileInOrder) {
  TempDir dir;
  Store s(dir.path());
  auto& box = s.open("box");
  auto p1 = box.put("k", "first");
  auto p2 = box.put("k", "second");
  EXPECT_EQ(box.get("k"), BoxValue("second"));  // without waiting
  EXPECT_FALSE(p1.isDone());
  EXPECT_EQ(s.exec->pending(), 1u);  // the second write waits for the first
  s.exec->runOne();
  EXPECT_TRUE(p1.isDone());
  EXPECT_FALSE(p2.isDone());
  s.run();
  EXPECT_TRUE(p2.isDone());
  EXPECT_EQ(readBytes(box.path()),
            encodeFrames({Frame::valueFrame("k", "first"), Frame::valueFrame("k", "second")}));
  EXPECT_TRUE(box.get("absent").isNull());
}

TEST(Box, AddCountsUpAcrossClearAndRestart) {
  TempDir dir;
  {
    Store s(dir.path());
    auto& box = s.open("myLocalInvoiceItems");
    auto a = box.add("l0");
    auto b = box.add("l1");
    s.run();
    EXPECT_EQ(a.value(), 0);
    EXPECT_EQ(b.value(), 1);
    auto c = box.clear();
    s.run();
    EXPECT_EQ(c.value(), 2u);
    auto d = box.add("again");
    s.run();
    EXPECT_EQ(d.value(), 0);
    box.put(41, "x");
    box.delete_(0);
    s.run();
  }
  Store s(dir.path());
  auto& box = s.open("myLocalInvoiceItems");
  auto e = box.add("after restart");
  s.run();
  EXPECT_EQ(e.value(), 42);
  EXPECT_EQ(valuesOf(box), (std::vector<BoxValue>{"x", "after restart"}));
}

TEST(Box, DeleteOfAnAbsentKeyWritesNothing) {
  TempDir dir;
  Store s(dir.path());
  auto& box = s.open("box");
  auto p = box.delete_("nope");
  EXPECT_TRUE(p.isDone());
  EXPECT_EQ(s.exec->pending(), 0u);
  EXPECT_EQ(readBytes(box.path()).size(), 0u);
}

TEST(Box, ClearWaitsForEarlierWritesAndKeepsLaterOnes) {
  TempDir dir;
  Store s(dir.path());
  auto& box = s.open("box");
  box.put("a", 1);
  box.put("b", 2);
  box.put("c", 3);
  auto cleared = box.clear();
  EXPECT_EQ(valuesOf(box).size(), 3u);  // still there while the clear waits
  auto late = box.add("written after clear was asked for");
  s.exec->runOne();
  EXPECT_EQ(box.length(), 4u);
  s.run();
  EXPECT_EQ(cleared.value(), 3u);
  EXPECT_EQ(box.length(), 1u);
  EXPECT_EQ(late.value(), 0);
  EXPECT_EQ(box.get(0), BoxValue("written after clear was asked for"));
  // The next add does not reuse key 0.
  auto next = box.add("next");
  s.run();
  EXPECT_EQ(next.value(), 1);
  // Memory and file agree after a restart.
  s.store.reset();
  Store again(dir.path());
  EXPECT_EQ(again.open("box").toMap(), (BoxEntries{{0, "written after clear was asked for"}, {1, "next"}}));
}

TEST(Box, TwelveKeysRewrittenCompactDuringTheSixthRewrite) {
  TempDir dir;
  Store s(dir.path());
  auto& box = s.open("DovrelantBox");
  auto writeAll = [&](int round) {
    std::vector<Pending<void>> ps;
    for (int k = 0; k < 12; ++k) ps.push_back(box.put("key" + std::to_string(k), round * 100 + k));
    s.run();
    return ps;
  };
  writeAll(0);
  for (int round = 1; round <= 5; ++round) {
    writeAll(round);
    EXPECT_EQ(box.keystore().deletedEntries(), static_cast<std::size_t>(12 * round));
  }
  writeAll(6);
  EXPECT_LT(box.keystore().deletedEntries(), 12u);  // compacted during the sixth rewrite
  box.compact();
  s.run();
  std::size_t frames = 0;
  auto bytes = readBytes(box.path());
  Keystore ks;
  EXPECT_EQ(FrameHelper::framesFromBytes(bytes.data(), bytes.size(), ks, builtInRegistry()), -1);
  EXPECT_EQ(ks.deletedEntries(), 0u);
  EXPECT_EQ(ks.length(), 12u);
  ks.forEachFrame([&](const FramePtr& f) {
    ++frames;
    EXPECT_GE(f->value.asInteger(), 600);
  });
  EXPECT_EQ(frames, 12u);
}

TEST(Box, ClosedBoxRefusesEverythingButToMap) {
  TempDir dir;
  Store s(dir.path());
  auto& box = s.open("box");
  box.put("k", 1);
  s.run();
  auto closed = box.close();
  s.run();
  EXPECT_TRUE(closed.isDone());
  EXPECT_FALSE(fileExists(dir.file("box.lock")));
  EXPECT_FALSE(s.store->isBoxOpen("box"));
  auto w = box.put("k", 2);
  ASSERT_TRUE(w.hasError());
  try {
    w.value();
  } catch (const VessaError& e) {
    EXPECT_STREQ(e.what(), "VessaError: Box has already been closed.");
  }
  EXPECT_THROW(box.get("k"), VessaError);
  EXPECT_THROW(box.values(), VessaError);
  EXPECT_THROW(box.length(), VessaError);
  EXPECT_TRUE(box.clear().hasError());
  EXPECT_TRUE(box.compact().hasError());
  EXPECT_TRUE(box.add(1).hasError());
  EXPECT_NO_THROW(box.toMap());
  // Opening the name again makes a new box with the file's content.
  auto& fresh = s.open("box");
  EXPECT_NE(&fresh, &box);
  EXPECT_EQ(fresh.get("k"), BoxValue(1));
}

TEST(Box, KeysOutsideTheFormatAreRejectedBeforeAnythingChanges) {
  TempDir dir;
  Store s(dir.path());
  auto& box = s.open("box");
  const std::vector<std::pair<BoxKey, BoxValue>> bad = {
      {BoxKey(-1), "neg"},
      {BoxKey(4294967296LL), "big"},
      {BoxKey(std::string(256, 'x')), "long"},
      {BoxKey(std::string("\xc0\x80")), "bad utf-8 key"},
      {BoxKey("ok"), BoxValue(std::string_view("\xff\xfe"))},
  };
  for (const auto& [k, v] : bad) {
    auto p = box.put(k, v);
    EXPECT_TRUE(p.hasError()) << k.toString();
    EXPECT_THROW(p.value(), VessaError);
    EXPECT_EQ(box.length(), 0u);
    EXPECT_EQ(s.exec->pending(), 0u);
  }
  // A putAll with one bad entry changes nothing either.
  auto p = box.putAll({{"good", 1}, {BoxKey(-5), 2}});
  EXPECT_TRUE(p.hasError());
  EXPECT_EQ(box.length(), 0u);
  EXPECT_EQ(readBytes(box.path()).size(), 0u);
  // Valid extremes are fine.
  box.put(BoxKey(4294967295LL), "max");
  box.put(BoxKey(std::string(255, 'y')), "longest");
  s.run();
  s.store.reset();
  Store again(dir.path());
  EXPECT_EQ(again.open("box").length(), 2u);
}

TEST(Box, ToMapValuesAndKeysAreSnapshotsInKeyOrder) {
  TempDir dir;
  Store s(dir.path());
  auto& box = s.open("box");
  box.put("b", 1);
  box.put(10, 2);
  box.put("a", 3);
  box.put(2, 4);
  auto map = box.toMap();
  EXPECT_EQ(box.keys(), (std::vector<BoxKey>{2, 10, "a", "b"}));
  for (const auto& [k, v] : map) box.delete_(k);  // deleting while walking the copy
  EXPECT_EQ(map.size(), 4u);
  EXPECT_EQ(box.length(), 0u);
  s.run();
}

// values() is a lazy walk: each value is read when the walk reaches it, and
// the walk sees the changes made while it goes, whether the keys were read
// from the file (kept as places in its bytes) or written in the session.
TEST(Box, ValuesWalkSeesChangesMadeDuringIt) {
  for (bool fromFile : {false, true}) {
    SCOPED_TRACE(fromFile ? "read from the file" : "written in the session");
    TempDir dir;
    const auto fill = [](Box& box) {
      for (int i = 0; i < 10; ++i) box.put(i, "v" + std::to_string(i));
    };
    if (fromFile) {
      Store first(dir.path());
      fill(first.open("box"));
      first.run();
    }
    Store s(dir.path());
    auto& box = s.open("box");
    if (!fromFile) fill(box);
    const BoxValues values = box.values();
    std::vector<std::string> seen;
    for (const BoxValue& v : values) {
      seen.push_back(v.toString());
      if (v == BoxValue("v2")) {
        box.delete_(2);       // the one just read
        box.put(1, "behind");  // met no more
        box.put(3, "three");   // ahead: its new value
        box.delete_(6);
        box.put(5, "five");
        box.put(20, "twenty");  // new, ahead
        box.put("text", "t");
      }
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"v0", "v1", "v2", "three", "v4", "five", "v7", "v8", "v9", "twenty", "t"}));
    // Each walk starts afresh.
    EXPECT_EQ(values.begin()->toString(), "v0");
    s.run();
  }
}

// A large value read from the file is decoded once: a second read gives the
// very value the first gave (its bytes' pages are given back meanwhile),
// while a small one is decoded at each read; the values around it, a
// compaction and a restart read as ever. The large value kept in the run of
// ascending keys, and read out of order.
TEST(Box, LargeValueFromTheFileIsDecodedOnce) {
  BoxList rows;
  for (int i = 0; i < 12000; ++i) rows.push_back(BoxMap{{"id", i}, {"name", "wine number " + std::to_string(i)}});
  const BoxValue big(std::move(rows));  // about 400 KB in the file
  for (bool inOrder : {true, false}) {
    SCOPED_TRACE(inOrder ? "keys in order" : "keys out of order");
    TempDir dir;
    {
      Store first(dir.path());
      auto& box = first.open("box");
      for (int k : inOrder ? std::vector<int>{0, 1, 2} : std::vector<int>{2, 1, 0}) box.put(k, k == 1 ? big : cartLine(k));
      first.run();
    }
    Store s(dir.path());
    auto& box = s.open("box");
    const BoxValue once = box.get(1);
    EXPECT_EQ(once, big);
    EXPECT_TRUE(box.get(1).sharesRepWith(once));
    EXPECT_FALSE(box.get(0).sharesRepWith(box.get(0)));
    const std::vector<BoxValue> all = valuesOf(box);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0], cartLine(0));
    EXPECT_TRUE(all[1].sharesRepWith(once));
    EXPECT_EQ(all[2], cartLine(2));
    box.put(0, cartLine(10));
    auto compacted = box.compact();
    s.run();
    EXPECT_FALSE(compacted.hasError());
    EXPECT_EQ(box.toMap(), (BoxEntries{{0, cartLine(10)}, {1, big}, {2, cartLine(2)}}));
    std::filesystem::create_directories(dir.path() + "/copy");
    std::filesystem::copy_file(box.path(), dir.path() + "/copy/box.vessa");
    Store copy(dir.path() + "/copy");
    EXPECT_EQ(copy.open("box").toMap(), (BoxEntries{{0, cartLine(10)}, {1, big}, {2, cartLine(2)}}));
  }
}

TEST(Box, CartLineKeepsItsFieldOrderAcrossARestart) {
  TempDir dir;
  BoxValue line = cartLine(3);
  {
    Store s(dir.path());
    s.open("myLocalInvoiceItems").add(line);
    s.run();
  }
  Store s(dir.path());
  BoxValue back = s.open("myLocalInvoiceItems").get(0);
  ASSERT_TRUE(back.isMap());
  EXPECT_EQ(back, line);
  std::vector<std::string> fields;
  for (const auto& [k, v] : back.asMap()) fields.emplace_back(k.asText());
  EXPECT_EQ(fields.front(), "tempItemNumber");
  EXPECT_EQ(fields.back(), "createdAt");
  EXPECT_EQ(back["product"], BoxValue("Chateau Montrose Saint-Estephe 3"));
}

TEST(ObjectList, LooksUpItsBoxAndPassesOverMissingKeys) {
  TempDir dir;
  Store s(dir.path());
  auto& items = s.open("items");
  items.put("x", 1);
  items.put("z", 3);
  s.run();
  VessaListImpl list(s.store.get(), "items", {BoxKey("x"), BoxKey("y"), BoxKey("z")});
  EXPECT_EQ(list.objects(), (std::vector<BoxValue>{1, 3}));
  VessaListImpl missing(s.store.get(), "nothere", {});
  try {
    missing.objects();
    ADD_FAILURE();
  } catch (const VessaError& e) {
    EXPECT_STREQ(e.what(), "VessaError: To use this list, you have to open the box \"nothere\" first.");
  }
  // Stored as type 12 and read back with the store as registry.
  auto& holder = s.open("holder");
  holder.put("list", BoxValue(list));
  s.run();
  s.store->box("holder").close();
  s.run();
  auto& reopened = s.open("holder");
  BoxValue v = reopened.get("list");
  ASSERT_TRUE(v.isObjectList());
  EXPECT_EQ(v.asObjectList().keys().size(), 3u);
  EXPECT_EQ(v.asObjectList().length(), 2u);
}

TEST(Box, WatchersSeeEvents) {
  TempDir dir;
  Store s(dir.path());
  auto& box = s.open("box");
  std::vector<BoxEvent> events;
  auto id = box.watch([&](const BoxEvent& e) { events.push_back(e); });
  box.put("a", 1);
  box.delete_("a");
  box.delete_("a");
  EXPECT_EQ(events.size(), 2u);
  box.unwatch(id);
  box.put("b", 1);
  EXPECT_EQ(events.size(), 2u);
  s.run();
}

TEST(Store, GlobalStoreIsOneObject) {
  EXPECT_EQ(&Vessa(), &Vessa());
  EXPECT_EQ(&Vessa(), static_cast<VessaInterface*>(&globalStore()));
  EXPECT_EQ(globalStore().adapterCount(), 3u);
}

TEST(Box, FailedCompactionIsRetriedOnlyAfterAFurtherStep) {
  // 12 keys rewritten over and over on a disk where the compaction file
  // cannot be made: the write that sets a compaction off fails, the writes
  // after it do not try again (each reports success) until as many frames
  // again have been displaced; then, with room again, the retry succeeds.
  TempDir dir;
  auto fs = std::make_shared<FaultyFileSystem>();
  int attempts = 0;
  bool full = true;
  fs->hook = [&](const std::string& op, const std::string& path) {
    if (op != "open" || path != dir.file("box.vessac")) return;
    ++attempts;
    if (full) throwErrno(ENOSPC, "Cannot open '" + path + "'");
  };
  Store s(dir.path(), fs);
  auto& box = s.open("box");
  int n = 0;
  auto rewrite = [&] {
    auto p = box.put("key" + std::to_string(n % 12), n);
    ++n;
    s.run();
    return p;
  };
  for (int i = 0; i < 12 + 60; ++i) EXPECT_FALSE(rewrite().hasError());
  EXPECT_EQ(attempts, 0);
  auto first = rewrite();  // the 61st displaced frame
  EXPECT_TRUE(first.hasError());
  EXPECT_EQ(attempts, 1);
  EXPECT_EQ(box.length(), 12u);
  for (int i = 0; i < 60; ++i) EXPECT_FALSE(rewrite().hasError()) << i;
  EXPECT_EQ(attempts, 1) << "a failed compaction ran again at a later write";
  full = false;
  auto retry = rewrite();  // 61 more displaced since the failure
  EXPECT_FALSE(retry.hasError());
  EXPECT_EQ(attempts, 2);
  EXPECT_EQ(box.keystore().deletedEntries(), 0u);
  EXPECT_EQ(readBytes(box.path()).size(), encodeFrames({Frame::valueFrame("key0", 0)}).size() * 12 +
                                               /* keys 10 and 11 are one byte longer */ 2);
}

// A box opened from its file keeps the values encoded and decodes them at
// each read: a read, a watcher of a failed write's undo, a compaction, a
// clear and a frame kept past close all see the values the file holds.
TEST(Box, ValuesReplayedFromTheFileStayRightThroughUndoCompactionAndClear) {
  TempDir dir;
  constexpr int kLines = 700;  // 300 KB: a file the open maps rather than reads
  {
    Store s(dir.path());
    auto& box = s.open("box");
    for (int i = 0; i < kLines; ++i) box.put(i, cartLine(i));
    box.put("note", "Ch\xc3\xa2teau");  // not ASCII
    s.run();
  }
  auto fs = std::make_shared<FaultyFileSystem>();
  Store s(dir.path(), fs);
  auto& box = s.open("box");
  ASSERT_EQ(box.length(), static_cast<std::size_t>(kLines + 1));
  EXPECT_EQ(box.get(3), cartLine(3));
  EXPECT_EQ(box.get("note"), BoxValue("Ch\xc3\xa2teau"));
  auto values = valuesOf(box);
  for (int i = 0; i < kLines; ++i) EXPECT_EQ(values[static_cast<std::size_t>(i)], cartLine(i)) << i;
  FramePtr kept = box.keystore().frameOf(5);

  // A failed write over a replayed frame puts that frame back, and its
  // watcher is told the value it holds.
  std::vector<BoxEvent> events;
  box.watch([&](const BoxEvent& e) { events.push_back(e); });
  fs->partialWrite = 3;
  auto failed = box.put(7, "lost");
  s.run();
  ASSERT_TRUE(failed.hasError());
  EXPECT_EQ(box.get(7), cartLine(7));
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back().key, BoxKey(7));
  EXPECT_EQ(events.back().value, cartLine(7));

  // Half the lines rewritten, then compacted into a new file.
  for (int i = 0; i < kLines; i += 2) box.put(i, cartLine(i + 1000));
  auto compacted = box.compact();
  s.run();
  EXPECT_FALSE(compacted.hasError());
  for (int i = 0; i < kLines; ++i) EXPECT_EQ(box.get(i), cartLine(i % 2 ? i : i + 1000)) << i;
  {
    std::filesystem::create_directories(dir.path() + "/copy");
    std::filesystem::copy_file(box.path(), dir.path() + "/copy/box.vessa");
    Store again(dir.path() + "/copy");
    EXPECT_EQ(again.open("box").get(9), cartLine(9));
  }

  auto cleared = box.clear();
  s.run();
  EXPECT_EQ(cleared.value(), static_cast<std::size_t>(kLines + 1));
  EXPECT_TRUE(box.isEmpty());
  box.close();
  s.run();
  EXPECT_EQ(kept->readValue(), cartLine(5));  // the frame keeps the bytes it was read from
}

// Queued writes wait with their bytes side by side; a write refused or one
// that changes nothing between them leaves no bytes behind, a write made
// while earlier ones run lands after them, and after the queue drains the
// next write starts afresh.
TEST(Box, QueuedWritesReachTheFileWithExactlyTheirOwnBytes) {
  TempDir dir;
  Store s(dir.path());
  auto& box = s.open("box");
  const std::string big(3 << 20, 'b');  // more than the writer keeps between writes
  std::vector<Pending<void>> done;
  done.push_back(box.put("a", cartLine(1)));
  done.push_back(box.put(BoxKey(std::int64_t{1} << 40), "refused: key out of range"));
  done.push_back(box.putAll({{"x", 1}, {"bad", std::string("\xc3\x28")}}));  // not UTF-8: all refused
  done.push_back(box.delete_("absent"));                    // changes nothing
  done.push_back(box.putAll({{"b", 2}, {"c", "three"}}));
  s.exec->runOne();
  done.push_back(box.put("d", big));  // while "a" is written and the others wait
  s.run();
  done.push_back(box.put("e", 5));
  s.run();
  for (std::size_t i : {0u, 3u, 4u, 5u, 6u}) EXPECT_FALSE(done[i].hasError()) << i;
  EXPECT_TRUE(done[1].hasError());
  EXPECT_TRUE(done[2].hasError());
  EXPECT_EQ(readBytes(box.path()),
            encodeFrames({Frame::valueFrame("a", cartLine(1)), Frame::valueFrame("b", 2),
                          Frame::valueFrame("c", "three"), Frame::valueFrame("d", big), Frame::valueFrame("e", 5)}));
}

// Frames read at open keep their values in the file's bytes; `clear`
// empties that very file, and a frame read before it (and kept) still reads
// its value afterwards.
TEST(Box, FrameReadAtOpenOutlivesAClearOfItsFile) {
  TempDir dir;
  {
    Store s(dir.path());
    auto& box = s.open("box");
    for (int i = 0; i < 700; ++i) box.put(i, cartLine(i));
    s.run();
  }
  Store s(dir.path());
  auto& box = s.open("box");
  FramePtr kept = box.keystore().frameOf(650);
  auto cleared = box.clear();
  s.run();
  EXPECT_EQ(cleared.value(), 700u);
  EXPECT_EQ(readBytes(box.path()).size(), 0u);
  EXPECT_EQ(kept->readValue(), cartLine(650));
  box.put(1, "after");
  s.run();
  EXPECT_EQ(box.get(1), BoxValue("after"));
}

// The queue of a box's file operations is a ring that grows: operations
// queued while earlier ones have run (so the ring has wrapped) and past its
// first size still run in call order, each with its own result.
TEST(Box, QueuedWritesKeepTheirOrderAndResultsAsTheQueueWrapsAndGrows) {
  TempDir dir;
  Store s(dir.path());
  auto& box = s.open("box");
  std::vector<Pending<void>> results;
  std::vector<Frame> expected;
  int n = 0;
  const auto put = [&](int count) {
    for (int i = 0; i < count; ++i, ++n) {
      results.push_back(box.put(n, "v" + std::to_string(n)));
      expected.push_back(Frame::valueFrame(n, "v" + std::to_string(n)));
    }
  };
  put(6);
  for (int i = 0; i < 4; ++i) s.exec->runOne();  // the ring's head moves on
  put(40);                                        // wraps, then grows twice
  for (int i = 0; i < 10; ++i) s.exec->runOne();
  put(5);
  s.run();
  for (std::size_t i = 0; i < results.size(); ++i) {
    ASSERT_TRUE(results[i].isDone()) << i;
    EXPECT_FALSE(results[i].hasError()) << i;
  }
  EXPECT_EQ(readBytes(box.path()), encodeFrames(expected));
}

// With the InlineExecutor a write has ended in the file when it returns: its
// result is settled there, whether it succeeded or failed, and a write made
// by a watcher in the middle of another gets its own result.
TEST(Box, WriteThatEndsInsideItsCallReturnsItsSettledResult) {
  TempDir dir;
  LogCapture log;
  auto fs = std::make_shared<FaultyFileSystem>();
  VessaImpl store;  // the InlineExecutor by default
  store.setFileSystem(fs);
  store.init(dir.path());
  BoxImpl& box = static_cast<BoxImpl&>(*store.openBox("box").value());

  Pending<void> ok = box.put("a", "one");
  EXPECT_TRUE(ok.isDone());
  EXPECT_FALSE(ok.hasError());

  fs->hook = [](const std::string& op, const std::string&) {
    if (op == "write") throwErrno(ENOSPC, "write");
  };
  Pending<void> failed = box.put("a", "two");
  fs->hook = nullptr;
  ASSERT_TRUE(failed.hasError());
  EXPECT_EQ(box.get("a"), BoxValue("one"));  // undone

  Pending<void> inner;
  std::size_t id = box.watch([&](const BoxEvent& e) {
    if (e.key == BoxKey("b")) inner = box.put("c", "from the watcher");
  });
  Pending<void> outer = box.put("b", "outer");
  box.unwatch(id);
  ASSERT_TRUE(inner.valid());
  EXPECT_TRUE(inner.isDone() && !inner.hasError());
  EXPECT_TRUE(outer.isDone() && !outer.hasError());

  // An unobserved failure is still reported when its result goes away.
  log.clear();
  fs->hook = [](const std::string& op, const std::string&) {
    if (op == "write") throwErrno(ENOSPC, "write");
  };
  box.put("d", "lost");
  fs->hook = nullptr;
  EXPECT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines().front().rfind("Unhandled error: ", 0), 0u);

  // A write that sets a compaction off ends with it, inside the call too.
  for (int i = 0; i < 70; ++i) {
    Pending<void> p = box.put("r", "rewrite " + std::to_string(i));
    ASSERT_TRUE(p.isDone() && !p.hasError()) << i;
  }
  box.delete_("r");
  EXPECT_LT(readBytes(box.path()).size(), 1000u);  // compacted

  box.close();
  store.closeAll();
  VessaImpl again;
  again.init(dir.path());
  Box& reopened = *again.openBox("box").value();
  EXPECT_EQ(reopened.toMap(), (BoxEntries{{"a", "one"}, {"b", "outer"}, {"c", "from the watcher"}}));
}

// Queued operations are kept inside the task when small and on the heap when
// large; both survive moves and are destroyed once.
TEST(Executors, TasksKeepSmallAndLargeCallablesThroughMoves) {
  auto tracker = std::make_shared<int>(0);
  {
    std::array<char, 200> big{};
    big[199] = 7;
    Task small([tracker] { ++*tracker; });
    Task large([tracker, big] { *tracker += big[199]; });
    EXPECT_EQ(tracker.use_count(), 3);
    Task movedSmall(std::move(small));
    Task movedLarge;
    movedLarge = std::move(large);
    EXPECT_FALSE(small);
    EXPECT_FALSE(large);
    EXPECT_EQ(tracker.use_count(), 3);
    movedSmall();
    movedLarge();
    EXPECT_EQ(*tracker, 8);
    movedSmall.emplace([tracker] { *tracker = 0; });  // the old one goes
    EXPECT_EQ(tracker.use_count(), 3);
    runTask(movedSmall);
    EXPECT_EQ(*tracker, 0);
  }
  EXPECT_EQ(tracker.use_count(), 1);
}

// A result completed beforehand (what a write that has ended inside its call
// returns) acts as any completed result: listeners run at once, errors never,
// and an exception from a listener is logged, not passed on.
TEST(PendingResult, CompletedResultRunsListenersAtOnce) {
  LogCapture log;
  Pending<void> p = Pending<void>::completed();
  EXPECT_TRUE(p.valid() && p.isDone() && !p.hasError());
  EXPECT_NO_THROW(p.value());
  EXPECT_EQ(p.error(), nullptr);
  int thens = 0, errors = 0, settled = 0;
  p.then([&] { ++thens; }).onError([&](std::exception_ptr) { ++errors; }).onSettled([&] { ++settled; });
  EXPECT_EQ(thens, 1);
  EXPECT_EQ(errors, 0);
  EXPECT_EQ(settled, 1);
  EXPECT_NO_THROW(p.then([] { throw VessaError("from a listener"); }));
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_NE(log.lines().front().find("from a listener"), std::string::npos);
  Completer<void> target;
  forward(p, target);
  EXPECT_TRUE(target.pending().isDone() && !target.pending().hasError());
}
