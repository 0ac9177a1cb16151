// key order, skip list, keystore transactions, compaction strategy.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <random>

#include "support.h"

using namespace vessa;

namespace {

std::vector<std::string> keyStrings(const Keystore& ks) {
  std::vector<std::string> out;
  ks.forEachFrame([&](const FramePtr& f) { out.push_back(f->key.toString()); });
  return out;
}

struct EventLog {
  std::vector<BoxEvent> events;
  void attach(Keystore& ks) {
    ks.notifier().listen([this](const BoxEvent& e) { events.push_back(e); });
  }
};

FramePtr val(BoxKey k, BoxValue v) { return makeValueFrame(std::move(k), std::move(v)); }
FramePtr del(BoxKey k) { return makeDeletionFrame(std::move(k)); }

}  // namespace

TEST(KeyOrder, IntegersFirstThenTextsByUtf16) {
  struct Case {
    BoxKey a, b;
    int sign;
  };
  const std::vector<Case> cases = {
      {BoxKey(2), BoxKey(10), -1},
      {BoxKey(10), BoxKey("a"), -1},
      {BoxKey("B"), BoxKey("a"), -1},
      {BoxKey("a"), BoxKey("ab"), -1},
      {BoxKey("ab"), BoxKey("ab"), 0},
      // U+FFFD (one unit 0xFFFD) sorts after U+1F377 (surrogates 0xD83C...) in
      // UTF-16, though its UTF-8 bytes sort before.
      {BoxKey("\xf0\x9f\x8d\xb7"), BoxKey("\xef\xbf\xbd"), -1},
      {BoxKey("\xf0\x9f\x8d\xb7"), BoxKey("\xf0\x9f\x8d\xb8"), -1},
      {BoxKey("\xc3\xa9"), BoxKey("z"), 1},
  };
  for (const auto& c : cases) {
    int r = defaultKeyComparator(c.a, c.b);
    EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a.toString() << " vs " << c.b.toString();
    int back = defaultKeyComparator(c.b, c.a);
    EXPECT_EQ((back > 0) - (back < 0), -c.sign);
  }
  Keystore ks;
  for (BoxKey k : {BoxKey("b"), BoxKey(10), BoxKey("a"), BoxKey(2)}) ks.insert(val(k, 1));
  EXPECT_EQ(keyStrings(ks), (std::vector<std::string>{"2", "10", "a", "b"}));
}

TEST(SkipList, AgreesWithAnOrderedMapUnderRandomOperations) {
  Keystore ks;
  std::map<std::int64_t, int> model;
  std::mt19937 rng(7);
  for (int i = 0; i < 20000; ++i) {
    std::int64_t k = rng() % 2000;
    if (rng() % 3 == 0) {
      ks.insert(del(k), false);
      model.erase(k);
    } else {
      ks.insert(val(k, i), false);
      model[k] = i;
    }
  }
  ASSERT_EQ(ks.length(), model.size());
  auto it = model.begin();
  ks.forEachFrame([&](const FramePtr& f) {
    ASSERT_EQ(f->key.asInt(), it->first);
    ASSERT_EQ(f->value.asInteger(), it->second);
    ++it;
  });
  for (std::int64_t k = 0; k < 2000; ++k) EXPECT_EQ(ks.containsKey(k), model.count(k) == 1);
  EXPECT_LE(ks.height(), 12);
  EXPECT_GE(ks.height(), 2);

  // Keys that each lie above all others are linked in at the tails, at
  // levels drawn as for any key: 20,000 of them reach (nearly) every level.
  Keystore ascending;
  for (std::int64_t k = 0; k < 20000; ++k) ascending.insert(val(k * 2, static_cast<int>(k)), false);
  ascending.insert(val(7, -1), false);  // then one in between
  ASSERT_EQ(ascending.length(), 20001u);
  std::int64_t last = -1;
  ascending.forEachFrame([&](const FramePtr& f) {
    ASSERT_LT(last, f->key.asInt());
    last = f->key.asInt();
  });
  for (std::int64_t k = 0; k < 40000; ++k)
    EXPECT_EQ(ascending.containsKey(k), k % 2 == 0 || k == 7) << k;
  EXPECT_GE(ascending.height(), 8);
  EXPECT_LE(ascending.height(), 12);
}

TEST(Keystore, InsertReplaceDeleteCountsAndEvents) {
  Keystore ks;
  EventLog log;
  log.attach(ks);
  ks.insert(val("a", 1));
  EXPECT_EQ(ks.deletedEntries(), 0u);
  ks.insert(val("a", 2));  // replace: same length, one displaced, one event
  EXPECT_EQ(ks.length(), 1u);
  EXPECT_EQ(ks.deletedEntries(), 1u);
  EXPECT_EQ(log.events.size(), 2u);
  EXPECT_EQ(log.events[1], (BoxEvent{"a", 2}));
  ks.insert(del("zzz"));  // absent: nothing changes, no event
  EXPECT_EQ(ks.deletedEntries(), 1u);
  EXPECT_EQ(log.events.size(), 2u);
  EXPECT_FALSE(ks.beginTransaction({del("zzz")}));  // not queued
  EXPECT_EQ(ks.pendingTransactions(), 0u);
  ks.insert(del("a"));
  EXPECT_EQ(ks.deletedEntries(), 2u);
  EXPECT_EQ(log.events.back(), (BoxEvent{"a", BoxValue()}));
  EXPECT_TRUE(log.events.back().deleted);
}

TEST(Keystore, AutoIncrementAndClear) {
  Keystore ks;
  EXPECT_EQ(ks.autoIncrement(), 0);
  EXPECT_EQ(ks.autoIncrement(), 1);
  ks.insert(val(7, "x"));
  EXPECT_EQ(ks.autoIncrement(), 8);
  ks.insert(del(7));
  EXPECT_EQ(ks.autoIncrement(), 9);  // deletions never lower it
  for (int i = 0; i < 5; ++i) ks.insert(val("k" + std::to_string(i), i));
  EventLog log;
  log.attach(ks);
  EXPECT_EQ(ks.clear(), 5u);
  EXPECT_EQ(log.events.size(), 5u);
  for (const auto& e : log.events) EXPECT_TRUE(e.value.isNull());
  EXPECT_EQ(ks.length(), 0u);
  EXPECT_EQ(ks.height(), 1);
  EXPECT_EQ(ks.deletedEntries(), 0u);
  EXPECT_EQ(ks.autoIncrement(), 0);
}

TEST(Keystore, CompactionStrategy) {
  struct Case {
    std::size_t entries, deleted;
    bool compact;
  };
  for (auto c : {Case{400, 61, true}, Case{407, 61, false}, Case{10, 60, false}, Case{0, 61, true}, Case{0, 60, false}})
    EXPECT_EQ(defaultCompactionStrategy(c.entries, c.deleted), c.compact) << c.entries << "/" << c.deleted;
}

// n pending writes of key "k", the i-th (from 1) of value i.
std::vector<std::function<std::vector<FramePtr>()>> rewritesOfK(int n) {
  std::vector<std::function<std::vector<FramePtr>()>> out;
  for (int i = 1; i <= n; ++i) out.push_back([i] { return std::vector{val("k", i)}; });
  return out;
}

// Cancel scenarios: the state before, the pending writes, which of them fail
// (in order, each either committed or cancelled), and the state after. A
// write of one frame is kept in place (no list) and one of more in a vector;
// the cases mix both, and the queue of pending writes grows and drains.
TEST(Keystore, CancelTransactionTable) {
  struct Write {
    std::vector<FramePtr> frames;
    bool fails;
  };
  struct Case {
    const char* name;
    std::vector<std::pair<BoxKey, BoxValue>> before;
    std::vector<std::function<std::vector<FramePtr>()>> writes;
    std::vector<bool> fails;
    std::vector<std::pair<BoxKey, BoxValue>> after;
    std::size_t eventsOnCancel;
  };
  const std::vector<Case> cases = {
      {"new key fails, nothing later", {}, {[] { return std::vector{val("k", 1)}; }}, {true}, {}, 1},
      {"replace fails", {{"k", 0}}, {[] { return std::vector{val("k", 1)}; }}, {true}, {{"k", 0}}, 1},
      {"delete fails", {{"k", 0}}, {[] { return std::vector{del("k")}; }}, {true}, {{"k", 0}}, 1},
      {"older of two fails, newer kept",
       {{"k", 0}},
       {[] { return std::vector{val("k", 1)}; }, [] { return std::vector{val("k", 2)}; }},
       {true, false},
       {{"k", 2}},
       0},
      {"both fail: the value before both returns",
       {{"k", 0}},
       {[] { return std::vector{val("k", 1)}; }, [] { return std::vector{val("k", 2)}; }},
       {true, true},
       {{"k", 0}},
       1},
      {"new key, both fail: key gone",
       {},
       {[] { return std::vector{val("k", 1)}; }, [] { return std::vector{val("k", 2)}; }},
       {true, true},
       {},
       1},
      {"older ok, newer fails: older value",
       {{"k", 0}},
       {[] { return std::vector{val("k", 1)}; }, [] { return std::vector{val("k", 2)}; }},
       {false, true},
       {{"k", 1}},
       1},
      {"put, delete, put; first fails then the delete fails",
       {{"k", 0}},
       {[] { return std::vector{val("k", 1)}; }, [] { return std::vector{del("k")}; },
        [] { return std::vector{val("k", 3)}; }},
       {true, true, false},
       {{"k", 3}},
       0},
      {"same key twice in one write fails", {}, {[] { return std::vector{val("k", 1), val("k", 2)}; }}, {true}, {}, 1},
      {"same key twice over a value fails",
       {{"k", 0}},
       {[] { return std::vector{val("k", 1), val("k", 2)}; }},
       {true},
       {{"k", 0}},
       1},
      {"other keys untouched",
       {{"a", 0}, {"b", 0}},
       {[] { return std::vector{val("a", 1), del("b"), val("c", 1)}; }},
       {true},
       {{"a", 0}, {"b", 0}},
       3},
      // The one-frame delete hands its displaced frame to the later write of
      // two frames, which had displaced one frame itself.
      {"delete fails under a later write of two keys, which fails too: both come back",
       {{"k", 0}, {"x", 0}},
       {[] { return std::vector{del("k")}; }, [] { return std::vector{val("x", 1), val("k", 2)}; }},
       {true, true},
       {{"k", 0}, {"x", 0}},
       2},
      {"delete fails under a later write of two keys, which is kept",
       {{"k", 0}, {"x", 0}},
       {[] { return std::vector{del("k")}; }, [] { return std::vector{val("x", 1), val("k", 2)}; }},
       {true, false},
       {{"k", 2}, {"x", 1}},
       0},
      {"write of two keys fails under a later one-frame write of one of them",
       {{"k", 0}},
       {[] { return std::vector{val("k", 1), val("y", 1)}; }, [] { return std::vector{val("k", 2)}; }},
       {true, true},
       {{"k", 0}},
       2},
      {"seventy pending writes of one key all fail", {{"k", 0}}, rewritesOfK(70), std::vector<bool>(70, true),
       {{"k", 0}}, 1},
      {"seventy pending writes of one key, only the fortieth kept",
       {{"k", 0}},
       rewritesOfK(70),
       [] {
         std::vector<bool> fails(70, true);
         fails[39] = false;
         return fails;
       }(),
       {{"k", 40}},
       1},
  };
  for (const auto& c : cases) {
    Keystore ks;
    for (const auto& [k, v] : c.before) ks.insert(val(k, v), false);
    for (const auto& w : c.writes) ks.beginTransaction(w());
    EventLog log;
    log.attach(ks);
    for (bool f : c.fails) {
      if (f) {
        ks.cancelTransaction();
      } else {
        ks.commitTransaction();
      }
    }
    EXPECT_EQ(ks.pendingTransactions(), 0u) << c.name;
    std::vector<std::pair<BoxKey, BoxValue>> now;
    ks.forEachFrame([&](const FramePtr& f) { now.emplace_back(f->key, f->value); });
    EXPECT_EQ(now, c.after) << c.name;
    EXPECT_EQ(log.events.size(), c.eventsOnCancel) << c.name;
    // The drained queue takes writes again.
    EXPECT_TRUE(ks.beginTransaction({val("later", 1)})) << c.name;
    EXPECT_EQ(ks.oldestFrames().size(), 1u) << c.name;
    ks.commitTransaction();
    EXPECT_EQ(ks.pendingTransactions(), 0u) << c.name;
  }
}

// A compaction keeps the frames that pending writes displaced, each once,
// whether the write kept its one frame in place or several in a vector; a
// frame not yet in the file is left out. Afterwards each frame takes its
// place in the new file.
TEST(Keystore, FramesToKeepHoldTheFramesPendingWritesDisplaced) {
  Keystore ks;
  const auto written = [](FramePtr f, std::int64_t offset) {
    f->offset = offset;
    f->length = 10;
    return f;
  };
  ks.insert(written(val("a", 0), 200), false);
  ks.insert(written(val("b", 0), 100), false);
  ks.insert(written(val("c", 0), 0), false);
  const Frame* a0 = ks.frameOf("a").get();
  const Frame* b0 = ks.frameOf("b").get();
  const Frame* c0 = ks.frameOf("c").get();
  FramePtr a1 = written(val("a", 1), 300);  // its write has reached the file
  ks.beginTransaction({a1});
  ks.beginTransaction({val("a", 2)});  // displaces the pending write's frame
  ks.beginTransaction({del("b"), val("c", 1)});
  const FrameSpans keep = ks.framesToKeep();
  EXPECT_EQ(keep, (FrameSpans{{0, 10}, {100, 10}, {200, 10}, {300, 10}}));
  ks.moveOffsets(keep);
  EXPECT_EQ(c0->offset, 0);
  EXPECT_EQ(b0->offset, 10);
  EXPECT_EQ(a0->offset, 20);
  EXPECT_EQ(a1->offset, 30);
  ks.cancelTransaction();
  ks.cancelTransaction();
  ks.cancelTransaction();
  EXPECT_EQ(ks.frameOf("a").get(), a0);
  EXPECT_EQ(ks.frameOf("b").get(), b0);
  EXPECT_EQ(ks.frameOf("c").get(), c0);
  EXPECT_EQ(ks.framesToKeep(), (FrameSpans{{0, 10}, {10, 10}, {20, 10}}));
}

TEST(Keystore, ClearThroughKeepsLaterWrites) {
  Keystore ks;
  ks.insert(val(0, "old0"), false);
  ks.insert(val(1, "old1"), false);
  std::uint64_t through = ks.lastSeq();
  ks.beginTransaction({val(5, "new")});  // made after clear was asked for
  ks.beginTransaction({val(1, "new1")});
  EXPECT_EQ(ks.clearThrough(through), 1u);  // key 0 removed; 1 and 5 are later writes
  std::vector<std::string> keys = {"1", "5"};
  std::vector<std::string> got;
  ks.forEachFrame([&](const FramePtr& f) { got.push_back(f->key.toString()); });
  EXPECT_EQ(got, keys);
  EXPECT_EQ(ks.autoIncrementCounter(), 5);
  // The write over key 1 fails: the old frame is gone from the file, so the key
  // goes rather than coming back.
  ks.commitTransaction();
  ks.cancelTransaction();
  EXPECT_FALSE(ks.containsKey(1));
  EXPECT_TRUE(ks.containsKey(5));
}
