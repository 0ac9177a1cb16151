// The reliability list of the issue: cut files, changed bytes, killed
// writers, failing writes, interrupted compactions, locks held by another
// process.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <thread>

#include "support.h"

using namespace vessa;
using namespace vessa_test;

#ifndef VESSA_CHILD_PATH
#error "VESSA_CHILD_PATH must name the helper program"
#endif

namespace {

std::vector<Frame> severalFrames() {
  return {Frame::valueFrame(0, "abc"), Frame::valueFrame("n", 7), Frame::deletion("n"),
          Frame::valueFrame(1, BoxValue(BoxMap{{"qty", "27.0"}, {"price", "35.0"}})), Frame::valueFrame("t", true)};
}

BoxEntries replayed(const std::vector<Frame>& frames, std::size_t count) {
  Keystore ks;
  for (std::size_t i = 0; i < count; ++i) ks.insert(std::make_shared<Frame>(frames[i]), false);
  BoxEntries out;
  ks.forEachFrame([&](const FramePtr& f) { out.emplace_back(f->key, f->value); });
  return out;
}

struct Child {
  pid_t pid = -1;
  int out = -1;
};

Child spawn(const std::vector<std::string>& args) {
  int fds[2];
  if (::pipe(fds) != 0) throwErrno(errno, "pipe");
  pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(fds[1], 1);
    ::close(fds[0]);
    ::close(fds[1]);
    std::vector<char*> argv;
    std::string path = VESSA_CHILD_PATH;
    argv.push_back(path.data());
    std::vector<std::string> copy = args;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(path.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(fds[1]);
  return Child{pid, fds[0]};
}

std::string readAll(int fd) {
  std::string out;
  char buf[4096];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    out.append(buf, static_cast<std::size_t>(n));
  }
  return out;
}

int waitExit(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

std::pair<int, std::string> runChild(const std::vector<std::string>& args) {
  Child c = spawn(args);
  std::string out = readAll(c.out);
  ::close(c.out);
  return {waitExit(c.pid), out};
}

// Every file of a folder with its bytes and permission bits.
std::map<std::string, std::pair<std::vector<std::uint8_t>, unsigned>> folderState(const std::string& dir) {
  std::map<std::string, std::pair<std::vector<std::uint8_t>, unsigned>> out;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    auto perms = static_cast<unsigned>(std::filesystem::status(e.path()).permissions());
    out[e.path().filename().string()] = {readBytes(e.path().string()), perms};
  }
  return out;
}

}  // namespace

TEST(Reliability, FileCutAtEveryByteOpensWithTheWholeFramesBeforeTheCut) {
  auto frames = severalFrames();
  auto bytes = encodeFrames(frames);
  std::vector<std::size_t> ends;
  std::size_t at = 0;
  for (auto& f : frames) {
    at += encodeFrames({f}).size();
    ends.push_back(at);
  }
  for (std::size_t cut = 0; cut <= bytes.size(); ++cut) {
    TempDir dir;
    writeBytes(dir.file("box.vessa"), std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + cut));
    std::size_t whole = 0;
    while (whole < ends.size() && ends[whole] <= cut) ++whole;
    std::size_t boundary = whole ? ends[whole - 1] : 0;
    LogCapture log;
    Store s(dir.path());
    auto& box = s.open("box");
    EXPECT_EQ(box.toMap(), replayed(frames, whole)) << "cut " << cut;
    EXPECT_EQ(log.contains("Recovering corrupted box."), cut != boundary) << "cut " << cut;
    box.put("next", cut);
    s.run();
    auto expect = std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + boundary);
    auto next = encodeFrames({Frame::valueFrame("next", cut)});
    expect.insert(expect.end(), next.begin(), next.end());
    EXPECT_EQ(readBytes(dir.file("box.vessa")), expect) << "cut " << cut;
  }
}

TEST(Reliability, OneChangedByteAnywhereKeepsTheFramesBeforeIt) {
  std::vector<Frame> frames = {Frame::valueFrame(0, "abc"), Frame::valueFrame("n", 7),
                               Frame::valueFrame(2, BoxValue(BoxList{1, "x", BoxValue()}))};
  auto bytes = encodeFrames(frames);
  std::vector<std::size_t> starts;
  std::size_t at = 0;
  for (auto& f : frames) {
    starts.push_back(at);
    at += encodeFrames({f}).size();
  }
  auto frameOf = [&](std::size_t pos) {
    std::size_t i = 0;
    while (i + 1 < starts.size() && starts[i + 1] <= pos) ++i;
    return i;
  };
  // Every other value of every byte, replayed in memory.
  for (std::size_t pos = 0; pos < bytes.size(); ++pos) {
    for (int v = 0; v < 256; ++v) {
      if (v == bytes[pos]) continue;
      auto changed = bytes;
      changed[pos] = static_cast<std::uint8_t>(v);
      Keystore ks;
      std::int64_t bad = FrameHelper::framesFromBytes(changed.data(), changed.size(), ks, builtInRegistry());
      std::size_t damaged = frameOf(pos);
      ASSERT_EQ(bad, static_cast<std::int64_t>(starts[damaged])) << pos << "=" << v;
      BoxEntries got;
      ks.forEachFrame([&](const FramePtr& f) { got.emplace_back(f->key, f->value); });
      ASSERT_EQ(got, replayed(frames, damaged)) << pos << "=" << v;
    }
  }
  // And through the whole open, for a few values per position.
  for (std::size_t pos = 0; pos < bytes.size(); ++pos) {
    for (std::uint8_t flip : {0x01, 0x80, 0xFF}) {
      TempDir dir;
      auto changed = bytes;
      changed[pos] ^= flip;
      writeBytes(dir.file("box.vessa"), changed);
      LogCapture log;
      Store s(dir.path());
      auto& box = s.open("box");
      EXPECT_EQ(box.toMap(), replayed(frames, frameOf(pos))) << pos;
      EXPECT_TRUE(log.contains("Recovering corrupted box."));
      EXPECT_EQ(readBytes(dir.file("box.vessa")).size(), starts[frameOf(pos)]);
    }
  }
}

TEST(Reliability, KilledWriterLeavesAPrefixWithEveryCompletedWrite) {
  const int runs = std::getenv("VESSA_KILL_RUNS") ? std::atoi(std::getenv("VESSA_KILL_RUNS")) : 36;
  std::mt19937 rng(12345);
  int recovered = 0;
  for (int run = 0; run < runs; ++run) {
    TempDir dir;
    Child c = spawn({"put-run", dir.path(), "100000000"});
    int delayUs = static_cast<int>(rng() % 60000);
    std::string out;
    auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(delayUs);
    // Read what the child confirms until the moment to kill it.
    ::fcntl(c.out, F_SETFL, O_NONBLOCK);
    char buf[65536];
    while (std::chrono::steady_clock::now() < until) {
      ssize_t n = ::read(c.out, buf, sizeof buf);
      if (n > 0) out.append(buf, static_cast<std::size_t>(n));
      else std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ::kill(c.pid, SIGKILL);
    waitExit(c.pid);
    ::fcntl(c.out, F_SETFL, 0);
    out += readAll(c.out);
    ::close(c.out);

    long confirmed = -1;
    auto lastNl = out.rfind('\n');
    if (lastNl != std::string::npos) {
      auto prev = out.rfind('\n', lastNl - 1);
      confirmed = std::stol(out.substr(prev == std::string::npos ? 0 : prev + 1, lastNl - (prev == std::string::npos ? 0 : prev + 1)));
    }

    LogCapture log;
    Store s(dir.path());
    auto p = s.store->openBox("crashbox");
    s.run();
    ASSERT_FALSE(p.hasError()) << "run " << run;
    auto& box = *p.value();
    if (log.contains("Recovering corrupted box.")) ++recovered;
    std::int64_t last = -1;
    for (const auto& v : box.values()) last = std::max(last, v["seq"].asInteger());
    ASSERT_GE(last, confirmed) << "run " << run << ": a completed write is missing";
    // Exactly the state after writes 0..last.
    std::map<std::int64_t, std::int64_t> expect;
    for (std::int64_t i = 0; i <= last; ++i) expect[i % 300] = i;
    ASSERT_EQ(box.length(), expect.size()) << "run " << run;
    for (const auto& [k, seq] : expect) {
      BoxValue v = box.get(k);
      ASSERT_EQ(v["seq"], BoxValue(seq)) << "run " << run << " key " << k;
      ASSERT_EQ(v["pad"].asText().size(), seq % 50 == 7 ? 300000u : static_cast<std::size_t>(seq % 61));
    }
    EXPECT_FALSE(fileExists(dir.file("crashbox.vessac")));
  }
  std::printf("[ killed %d writers, %d reopened with a damaged tail ]\n", runs, recovered);
}

TEST(Reliability, FailedFileWriteIsUndoneAndLeavesTheFileIntact) {
  struct Case {
    const char* name;
    std::size_t partial;       // bytes of the failed write that reach the file
    bool truncateFails;        // cutting back fails too
    bool multiFrame;           // the failed write holds two frames
  };
  const std::vector<Case> cases = {
      {"nothing written", 0, false, false},
      {"a few bytes written", 5, false, false},
      {"all but one byte", 1000, false, false},
      {"first of two frames complete", 40, false, true},
      {"cutting back fails too", 17, true, true},
  };
  for (const auto& c : cases) {
    TempDir dir;
    auto fs = std::make_shared<FaultyFileSystem>();
    Store s(dir.path(), fs);
    auto& box = s.open("box");
    box.put("a", "old a");
    box.put("b", "old b");
    s.run();
    auto before = readBytes(box.path());

    Frame fa = Frame::valueFrame("a", "new a value that is long enough");
    Frame fc = Frame::valueFrame("c", "new key c");
    std::size_t len = encodeFrames({fa}).size() + (c.multiFrame ? encodeFrames({fc}).size() : 0);
    fs->partialWrite = std::min(c.partial, len - 1);
    if (c.truncateFails)
      fs->hook = [](const std::string& op, const std::string&) {
        if (op == "truncate") throwErrno(EIO, "truncate");
      };
    std::vector<BoxEvent> events;
    box.watch([&](const BoxEvent& e) { events.push_back(e); });
    Pending<void> p = c.multiFrame ? box.putAll({{fa.key, fa.value}, {fc.key, fc.value}}) : box.put(fa.key, fa.value);
    EXPECT_EQ(box.get("a"), fa.value) << c.name;  // in memory at once
    s.run();
    fs->hook = nullptr;
    ASSERT_TRUE(p.hasError()) << c.name;
    try {
      p.value();
    } catch (const std::system_error& e) {
      EXPECT_EQ(e.code().value(), ENOSPC) << c.name;
    }
    EXPECT_EQ(box.get("a"), BoxValue("old a")) << c.name;
    EXPECT_FALSE(box.containsKey("c")) << c.name;
    EXPECT_EQ(box.length(), 2u);
    if (!c.truncateFails) {
      EXPECT_EQ(readBytes(box.path()), before) << c.name;
    }
    // The next write lands right after the last good frame.
    auto next = box.put("d", 4);
    s.run();
    EXPECT_FALSE(next.hasError());
    auto after = readBytes(box.path());
    auto d = encodeFrames({Frame::valueFrame("d", 4)});
    auto expect = before;
    expect.insert(expect.end(), d.begin(), d.end());
    ASSERT_GE(after.size(), expect.size());
    EXPECT_EQ(std::vector<std::uint8_t>(after.begin(), after.begin() + expect.size()), expect) << c.name;
    s.store.reset();
    Store again(dir.path());
    EXPECT_EQ(again.open("box").toMap(), (BoxEntries{{"a", "old a"}, {"b", "old b"}, {"d", 4}})) << c.name;
  }
}

TEST(Reliability, FailedDeleteAndAddAreUndone) {
  TempDir dir;
  auto fs = std::make_shared<FaultyFileSystem>();
  Store s(dir.path(), fs);
  auto& box = s.open("cart");
  box.add("line 0");
  s.run();
  fs->partialWrite = 3;
  auto del = box.delete_(0);
  EXPECT_FALSE(box.containsKey(0));
  s.run();
  EXPECT_TRUE(del.hasError());
  EXPECT_EQ(box.get(0), BoxValue("line 0"));
  fs->partialWrite = 0;
  auto add = box.add("line 1");
  EXPECT_EQ(box.length(), 2u);
  s.run();
  EXPECT_TRUE(add.hasError());
  EXPECT_EQ(box.length(), 1u);
}

TEST(Reliability, InterruptedCompactionKeepsEveryLiveKey) {
  struct Point {
    const char* name;
    const char* op;
    const char* suffix;  // the file the operation is on
    bool afterRename;
  };
  const std::vector<Point> points = {
      {"opening the compaction file", "open", ".vessac", false},
      {"writing the compaction file", "write", ".vessac", false},
      {"flushing the compaction file", "sync", ".vessac", false},
      {"closing the compaction file", "close", ".vessac", false},
      {"reading the box file", "read", ".vessa", false},
      {"renaming", "rename", ".vessac", false},
      {"reopening after the rename", "open", ".vessa", true},
  };
  auto endsWith = [](const std::string& s, const std::string& t) {
    return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
  };
  for (const auto& pt : points) {
    for (bool crash : {false, true}) {
      TempDir dir;
      TempDir snapshot;
      auto fs = std::make_shared<FaultyFileSystem>();
      Store s(dir.path(), fs);
      auto& box = s.open("box");
      std::map<std::string, std::string> live;
      for (int round = 0; round < 3; ++round) {  // 60 displaced frames: no automatic compaction
        for (int k = 0; k < 30; ++k) {
          std::string key = "k" + std::to_string(k);
          std::string value = std::string(200 * (k % 3), 'v') + std::to_string(round);
          box.put(key, value);
          live[key] = value;
        }
      }
      s.run();
      ASSERT_EQ(box.keystore().deletedEntries(), 60u);
      bool renamed = false;
      bool fired = false;
      fs->hook = [&](const std::string& op, const std::string& path) {
        if (fired || op != pt.op || !endsWith(path, pt.suffix) || renamed != pt.afterRename) {
          if (op == "rename") renamed = true;
          return;
        }
        fired = true;
        if (crash) {
          // The process dies here: keep the folder as it is now.
          std::filesystem::copy(dir.path(), snapshot.path(),
                                std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
        }
        throwErrno(EIO, std::string("injected at ") + pt.name);
      };
      auto c = box.compact();
      s.run();
      fs->hook = nullptr;
      ASSERT_TRUE(fired) << pt.name;
      EXPECT_TRUE(c.hasError()) << pt.name;
      (void)c.error();
      // The box goes on working, and a later compaction can run.
      for (const auto& [k, v] : live) ASSERT_EQ(box.get(k), BoxValue(v)) << pt.name;
      auto w = box.put("after", "failure");
      s.run();
      EXPECT_FALSE(w.hasError()) << pt.name;
      live["after"] = "failure";
      auto again = box.compact();
      s.run();
      EXPECT_FALSE(again.hasError()) << pt.name;

      std::string home = crash ? snapshot.path() : dir.path();
      if (crash) live.erase("after");
      if (!crash) s.store.reset();
      LogCapture log;
      Store reopened(home);
      auto& b = reopened.open("box");
      BoxEntries expect;
      for (const auto& [k, v] : live) expect.emplace_back(k, v);
      std::sort(expect.begin(), expect.end(),
                [](const auto& x, const auto& y) { return defaultKeyComparator(x.first, y.first) < 0; });
      EXPECT_EQ(b.toMap(), expect) << pt.name << (crash ? " (crash)" : "");
      EXPECT_FALSE(fileExists(home + "/box.vessac")) << pt.name;
    }
  }
}

TEST(Reliability, CompactionKeepsFramesThatAFailingPendingWritePutsBack) {
  // k=4 written in the session, or read from the file (where it is kept as
  // a place in the file's bytes, and the failing write takes it out of there).
  for (bool fromFile : {false, true}) {
    SCOPED_TRACE(fromFile ? "read from the file" : "written in the session");
    TempDir dir;
    if (fromFile) {
      Store first(dir.path());
      auto& box = first.open("box");
      box.put("a", 0);
      box.put("a", 1);
      box.put("k", 4);
      box.put("other", "x");
      first.run();
    }
    auto fs = std::make_shared<FaultyFileSystem>();
    Store s(dir.path(), fs);
    auto& box = s.open("box");
    if (!fromFile) {
      for (int i = 0; i < 5; ++i) box.put("k", i);
      box.put("other", "x");
      s.run();
    }
    auto c = box.compact();            // waits in the queue
    auto w = box.put("k", "doomed");   // displaces k=4, runs after the compaction
    while (!c.isDone() && s.exec->runOne()) {  // the compaction, start and end
    }
    ASSERT_TRUE(c.isDone());
    fs->partialWrite = 2;
    s.run();
    ASSERT_TRUE(w.hasError());
    EXPECT_EQ(box.get("k"), BoxValue(4));
    // A second compaction and a restart keep k=4.
    box.put("other", "y");
    s.run();
    auto second = box.compact();
    s.run();
    EXPECT_FALSE(second.hasError());
    s.store.reset();
    Store again(dir.path());
    BoxEntries expected = {{"k", 4}, {"other", "y"}};
    if (fromFile) expected.insert(expected.begin(), {"a", 1});
    EXPECT_EQ(again.open("box").toMap(), expected);
  }
}

TEST(Reliability, LockHeldByAnotherProcess) {
  TempDir dir;
  {
    // This process holds the lock: a second process cannot open the box.
    Store s(dir.path());
    auto& box = s.open("locked");
    box.put("mine", 1);
    s.run();
    for (int attempt = 0; attempt < 2; ++attempt) {
      auto [code, out] = runChild({"try-open", dir.path(), "locked"});
      EXPECT_EQ(code, 3) << out;
      EXPECT_EQ(std::stoi(out), EWOULDBLOCK) << out;
      box.put("still mine", attempt);  // the first keeps its lock and goes on
      s.run();
    }
    EXPECT_TRUE(fileExists(dir.file("locked.lock")));
    box.close();
    s.run();
    auto [code, out] = runChild({"try-open", dir.path(), "locked"});
    EXPECT_EQ(code, 0) << out;
  }
  {
    // Another process holds it: our open fails with the platform's error,
    // leaves its lock file alone, and the name can be tried again later.
    Child holder = spawn({"hold", dir.path(), "locked"});
    char buf[16] = {};
    ASSERT_GT(::read(holder.out, buf, sizeof buf), 0);
    ASSERT_STREQ(buf, "ready\n");
    {
      Store s(dir.path());
      auto p = s.store->openBox("locked");
      s.run();
      ASSERT_TRUE(p.hasError());
      try {
        p.value();
      } catch (const std::system_error& e) {
        EXPECT_EQ(e.code().value(), EWOULDBLOCK);
      }
      EXPECT_FALSE(s.store->isBoxOpen("locked"));
      EXPECT_TRUE(fileExists(dir.file("locked.lock")));
      auto [code, out] = runChild({"try-open", dir.path(), "locked"});
      EXPECT_EQ(code, 3) << "the holder lost its lock";
    }
    ::kill(holder.pid, SIGKILL);
    waitExit(holder.pid);
    ::close(holder.out);
    Store s(dir.path());
    auto& box = s.open("locked");  // the lock ends with the process
    EXPECT_EQ(box.get("mine"), BoxValue(1));
  }
}

TEST(Reliability, ProcessWithoutTheLockChangesNothingInTheFolder) {
  // The holder is compacting (its new file is written, the rename comes
  // next) when a second process tries the box: that one gives up untouched,
  // and the write that set off the compaction stands.
  TempDir dir;
  auto fs = std::make_shared<FaultyFileSystem>();
  Store s(dir.path(), fs);
  auto& box = s.open("held");
  for (int round = 0; round < 3; ++round)
    for (int k = 0; k < 30; ++k) box.put("k" + std::to_string(k), round);
  s.run();
  ASSERT_EQ(box.keystore().deletedEntries(), 60u);
  bool tried = false;
  fs->hook = [&](const std::string& op, const std::string& path) {
    if (tried || op != "rename" || path != dir.file("held.vessac")) return;
    tried = true;
    auto before = folderState(dir.path());
    auto [code, out] = runChild({"try-open", dir.path(), "held"});
    EXPECT_EQ(code, 3) << out;
    EXPECT_EQ(std::stoi(out), EWOULDBLOCK) << out;
    EXPECT_EQ(folderState(dir.path()), before) << "the second process changed the folder";
  };
  auto w = box.put("k0", "sets off the compaction");
  s.run();
  fs->hook = nullptr;
  ASSERT_TRUE(tried);
  EXPECT_FALSE(w.hasError());
  (void)w.error();
  EXPECT_EQ(box.keystore().deletedEntries(), 0u);
  box.close();
  s.run();
  Store again(dir.path());
  auto& b = again.open("held");
  EXPECT_EQ(b.length(), 30u);
  EXPECT_EQ(b.get("k0"), BoxValue("sets off the compaction"));
  EXPECT_EQ(b.get("k29"), BoxValue(2));
}

TEST(Reliability, OpenWithoutTheLockLeavesEveryFolderStateAlone) {
  // Each state the clean-up of the folder would act on, while another process
  // holds the box.
  struct Case {
    const char* name;
    std::function<void(const TempDir&)> arrange;
  };
  const std::vector<Case> cases = {
      {"compaction file beside the box file",
       [](const TempDir& d) { writeBytes(d.file("box.vessac"), {1, 2, 3}); }},
      {"compaction file alone",
       [](const TempDir& d) { std::filesystem::rename(d.file("box.vessa"), d.file("box.vessac")); }},
      {"no box file", [](const TempDir& d) { std::filesystem::remove(d.file("box.vessa")); }},
  };
  for (const auto& c : cases) {
    TempDir dir;
    Child holder = spawn({"hold", dir.path(), "box"});
    char buf[16] = {};
    ASSERT_GT(::read(holder.out, buf, sizeof buf), 0) << c.name;
    ASSERT_STREQ(buf, "ready\n") << c.name;
    c.arrange(dir);
    auto before = folderState(dir.path());
    {
      LogCapture log;
      Store s(dir.path());
      auto p = s.store->openBox("box");
      s.run();
      EXPECT_TRUE(p.hasError()) << c.name;
      try {
        p.value();
      } catch (const std::system_error& e) {
        EXPECT_EQ(e.code().value(), EWOULDBLOCK) << c.name;
      }
      EXPECT_FALSE(log.contains("Restoring compacted file.")) << c.name;
    }
    EXPECT_EQ(folderState(dir.path()), before) << c.name;
    ::kill(holder.pid, SIGKILL);
    waitExit(holder.pid);
    ::close(holder.out);
  }
}

TEST(Reliability, ABoxClosingInOneProcessIsHeldByOneOtherAtATime) {
  // A closes its box and stops between its two lock-file steps; B opens the
  // box then; once A has finished, C tries it too. Only one of B and C may
  // hold it: B already does.
  TempDir dir;
  const std::string gate = dir.file("gate");
  Child a = spawn({"close-slowly", dir.path(), "box", gate});
  char buf[32] = {};
  ASSERT_GT(::read(a.out, buf, sizeof buf - 1), 0);
  ASSERT_STREQ(buf, "ready\n");
  writeBytes(gate + ".close", {});
  std::memset(buf, 0, sizeof buf);
  ASSERT_GT(::read(a.out, buf, sizeof buf - 1), 0);
  ASSERT_STREQ(buf, "between\n");

  Child b = spawn({"hold", dir.path(), "box"});
  std::memset(buf, 0, sizeof buf);
  ASSERT_GT(::read(b.out, buf, sizeof buf - 1), 0);
  const bool bHolds = std::string(buf) == "ready\n";
  writeBytes(gate + ".go", {});
  EXPECT_EQ(readAll(a.out), "closed\n");
  EXPECT_EQ(waitExit(a.pid), 0);
  ::close(a.out);

  auto [code, out] = runChild({"try-open", dir.path(), "box"});
  if (bHolds) {
    EXPECT_EQ(code, 3) << "a third process opened the box that another one holds";
    EXPECT_EQ(std::atoi(out.c_str()), EWOULDBLOCK) << out;
  } else {
    EXPECT_EQ(code, 0) << out;
  }
  ::kill(b.pid, SIGKILL);
  waitExit(b.pid);
  ::close(b.out);
}

TEST(Reliability, FailedMultiFrameWriteNeverComesBackWhenTheCutFailsToo) {
  // putAll of three frames fails after its first two frames reached the file,
  // and the file cannot be cut back: the write was reported failed, so none
  // of it may be there at the next open, also after later writes that land
  // exactly on the frame boundaries of the failed one.
  struct Case {
    const char* name;
    int laterWrites;  // writes of the first frame's exact length after the failure
    bool cutWorksAgain;
  };
  const std::vector<Case> cases = {
      {"reopened at once", 0, false},
      {"one later write of the same length", 1, false},
      {"two later writes, the cut still failing", 2, false},
      {"the cut works again at the next write", 1, true},
  };
  for (const auto& c : cases) {
    TempDir dir;
    auto fs = std::make_shared<FaultyFileSystem>();
    {
      Store s(dir.path(), fs);
      auto& box = s.open("box");
      box.put("a", "old a");
      s.run();
      Frame fa = Frame::valueFrame("a", "new a 0123456789");
      Frame fb = Frame::valueFrame("b", "new b 0123456789");
      Frame fc = Frame::valueFrame("c", "new c 0123456789");
      std::size_t two = encodeFrames({fa, fb}).size();
      fs->partialWrite = two + 3;
      fs->hook = [](const std::string& op, const std::string&) {
        if (op == "truncate") throwErrno(EIO, "truncate");
      };
      auto p = box.putAll({{fa.key, fa.value}, {fb.key, fb.value}, {fc.key, fc.value}});
      s.run();
      ASSERT_TRUE(p.hasError()) << c.name;
      EXPECT_FALSE(box.containsKey("b")) << c.name;
      if (c.cutWorksAgain) fs->hook = nullptr;
      for (int i = 0; i < c.laterWrites; ++i) {
        // Same key and value length as the failed write's first frame.
        auto w = box.put("a", "new a 012345678" + std::to_string(i));
        s.run();
        EXPECT_FALSE(w.hasError()) << c.name;
      }
      s.store.reset();
    }
    fs->hook = nullptr;
    Store again(dir.path());
    auto& box = again.open("box");
    BoxEntries expect{{"a", c.laterWrites ? BoxValue("new a 012345678" + std::to_string(c.laterWrites - 1))
                                          : BoxValue("old a")}};
    EXPECT_EQ(box.toMap(), expect) << c.name;
  }
}

// Another program may cut or rewrite a box file while the box is open (the
// lock keeps other stores out, not other programs): the box goes on reading
// what it held when it opened, and nothing faults. A small file (read on one
// thread) and one checked in slices.
TEST(Reliability, FileCutOrRewrittenByAnotherProgramLeavesTheOpenBoxAsItWas) {
  struct Change {
    const char* what;
    void (*apply)(const std::string& path);
  };
  const Change changes[] = {
      {"cut to half", [](const std::string& p) { ASSERT_EQ(::truncate(p.c_str(), std::filesystem::file_size(p) / 2), 0); }},
      {"cut to nothing", [](const std::string& p) { ASSERT_EQ(::truncate(p.c_str(), 0), 0); }},
      {"rewritten in place",
       [](const std::string& p) {
         std::vector<std::uint8_t> bytes = readBytes(p);
         for (auto& b : bytes) b ^= 0x5a;
         const int fd = ::open(p.c_str(), O_WRONLY | O_CLOEXEC);
         ASSERT_GE(fd, 0);
         ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
         ::close(fd);
       }},
  };
  for (int lines : {700, 12000}) {  // about 300 KB and 5 MB
    for (const Change& change : changes) {
      SCOPED_TRACE(std::string(change.what) + ", " + std::to_string(lines) + " lines");
      TempDir dir;
      {
        Store s(dir.path());
        auto& box = s.open("box");
        for (int i = 0; i < lines; ++i) box.put(i, cartLine(i));
        s.run();
      }
      Store s(dir.path());
      auto& box = s.open("box");
      change.apply(box.path());
      int wrong = 0, i = 0;
      for (int k = 0; k < lines; ++k) wrong += box.get(k) != cartLine(k);
      for (const BoxValue& v : box.values()) wrong += v != cartLine(i++);
      EXPECT_EQ(wrong, 0);
      EXPECT_EQ(i, lines);
    }
  }
}

#if defined(__linux__)
// A compaction replaces the box file; the old one, gone from the folder, must
// not stay open or mapped for the rest of the session, holding its space.
TEST(Reliability, CompactionLetsGoOfTheReplacedFile) {
  TempDir dir;
  {
    Store s(dir.path());
    auto& box = s.open("box");
    for (int i = 0; i < 3000; ++i) box.put(i, cartLine(i));
    s.run();
  }
  Store s(dir.path());
  auto& box = s.open("box");
  for (int i = 0; i < 3000; i += 2) box.put(i, cartLine(i + 1));
  auto compacted = box.compact();
  s.run();
  ASSERT_TRUE(compacted.isDone());
  ASSERT_FALSE(compacted.hasError());
  EXPECT_EQ(box.get(8), cartLine(9));
  std::vector<std::string> held;
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);)
    if (line.find(dir.path()) != std::string::npos) held.push_back(line);
  for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code ec;
    const std::string target = std::filesystem::read_symlink(fd.path(), ec).string();
    if (!ec && target.find(dir.path()) != std::string::npos && target.find("(deleted)") != std::string::npos)
      held.push_back("fd " + target);
  }
  EXPECT_TRUE(held.empty()) << held.front();
}
#endif
