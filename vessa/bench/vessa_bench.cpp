// The box store against LevelDB (sync off) and SQLite (WAL, synchronous=NORMAL,
// one transaction per put), each engine in a fresh process for every round,
// the rounds of all engines and works in shuffled order, all under the heap
// setting the client makes first thing in main() (platform/HeapTuning).
//   put      N puts of a 17-field cart line into a new store, per put; and a
//            bare write() of the same frame bytes, per write
//   reopen   open a store of 1, 10, 44.8 or 100 MB and read every value
//            through the public reads: keys() and get() of each key,
//            values(), toMap(); LevelDB and SQLite through an iterator (each
//            value decoded into box values and let go, for all of them), with
//            the peak memory (the high-water mark less the resident memory
//            before the open, and less the code pages that the round first
//            ran; with them beside it); beside them the store's internal walk
//            over its keystore, the shared decoding alone and the box file's
//            bytes read once as the open reads them, the floor of any engine
//            that checks every byte of that file
//   get      a box holding one list of 300,000 maps (57 MB), opened: the first
//            get() of it and a second one
//   keys     boxes of a million small keys (integer keys from add, and text
//            keys in order): the open, and the resident memory afterwards
//   compact  compaction of a 100 MB box, and the longest the calling thread
//            waits for the store meanwhile
// Run: bash vessa/scripts/bench.sh [rounds] [--only put|reopen|get|keys|compact]   (11 rounds unless given)
//   vessa_bench --round WORK ENGINE SIZE_MB DIR   one round, as the driver starts it
//   vessa_bench --prepare                         only writes the stores (for profiling a round)
#ifdef VESSA_BENCH_HEAP_TUNING
#include "HeapTuning.h"
#endif
#include <fcntl.h>
#include <leveldb/db.h>
#include <leveldb/write_batch.h>
#include <sqlite3.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "vessa_internal.h"

using namespace vessa;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kPuts = 20000;
// One cart-line frame is 448 bytes: 100,000 of them make the 44.8 MB box.
constexpr double kFrameBytes = 448.0;
const std::vector<double> kSizesMb = {1, 10, 44.8, 100};

double secondsSince(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

void figure(const char* name, double v) {
  std::printf("FIGURE\t%s\t%.6f\n", name, v);
  std::fflush(stdout);
}

// Memory figures read with bare system calls and parsed by hand: a stream
// or a number parser would first run their own code between the base and the
// peak, and its pages would count as the engine's.
std::size_t readProc(const char* path, char* buf, std::size_t cap) {
  std::size_t used = 0;
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  for (ssize_t n; used < cap - 1 && (n = ::read(fd, buf + used, cap - 1 - used)) > 0;)
    used += static_cast<std::size_t>(n);
  ::close(fd);
  buf[used] = 0;
  return used;
}
double kbAfter(const char* at) {
  while (*at == ' ' || *at == '\t') ++at;
  double kb = 0;
  for (; *at >= '0' && *at <= '9'; ++at) kb = kb * 10 + (*at - '0');
  return kb;
}
// VmHWM in MB. The kernel keeps it (and VmRSS) in per-CPU counters and
// reports it without the parts not yet folded in (up to 32 pages a CPU), so
// the resident memory below is counted page by page instead.
double hwmMb() {
  static char buf[8192];
  readProc("/proc/self/status", buf, sizeof buf);
  const char* at = std::strstr(buf, "VmHWM:");
  return at ? kbAfter(at + 6) * 1024.0 / 1e6 : 0;
}
// The resident memory in MB: all of it, and the program's image in it (the
// code and constants of the program and of its libraries, which every process
// running them shares and a client has mapped long before it opens a box).
struct Resident {
  double all = 0, image = 0;
};
// A mapping's first line starts with its address range ("7f0c...-7f0d... "),
// where a field's name (some start with a hex letter) has no '-'.
bool isMappingLine(const char* line) {
  const char* p = line;
  while (std::isxdigit(static_cast<unsigned char>(*p))) ++p;
  return p != line && *p == '-';
}
Resident resident() {
  static char buf[1 << 20];
  readProc("/proc/self/smaps", buf, sizeof buf);
  // A mapping is the image when its file is mapped executable somewhere and
  // this mapping of it cannot be written.
  struct Mapping {
    const char* path;
    std::size_t pathLen;
    bool writable, executable;
    double kb;
  };
  static Mapping maps[4096];
  std::size_t n = 0;
  for (char* line = buf; *line;) {
    char* end = std::strchr(line, '\n');
    if (!end) end = line + std::strlen(line);
    if (std::strncmp(line, "Rss:", 4) == 0) {
      if (n) maps[n - 1].kb = kbAfter(line + 4);
    } else if (isMappingLine(line) && n < std::size(maps)) {
      // "start-end perms offset dev inode   path"
      const char* perms = std::strchr(line, ' ');
      const char* path = perms;
      for (int field = 0; path && field < 4; ++field) path = std::strchr(path + 1, ' ');
      while (path && path < end && *path == ' ') ++path;
      if (perms && perms + 4 < end) {
        maps[n++] = Mapping{path && path < end ? path : end, path && path < end ? static_cast<std::size_t>(end - path) : 0,
                            perms[2] == 'w', perms[3] == 'x', 0};
      }
    }
    line = *end ? end + 1 : end;
  }
  Resident r;
  for (std::size_t i = 0; i < n; ++i) {
    r.all += maps[i].kb;
    if (maps[i].writable || maps[i].pathLen == 0 || maps[i].path[0] != '/') continue;
    for (std::size_t j = 0; j < n; ++j) {
      if (maps[j].executable && maps[j].pathLen == maps[i].pathLen &&
          std::memcmp(maps[j].path, maps[i].path, maps[i].pathLen) == 0) {
        r.image += maps[i].kb;
        break;
      }
    }
  }
  r.all *= 1024.0 / 1e6;
  r.image *= 1024.0 / 1e6;
  return r;
}
// What the process held before the store was opened (program, libraries,
// heap reserve touched so far); the peak memory is counted from there.
Resident gBase;
// The peak: the high-water mark, and at least what is resident now (a store
// that lets nothing go peaks at the end, where the counted mark may lag).
// `whole` is all of it; `data` leaves out the program's image that the round
// first ran (its code pages), which does not grow with the box.
struct Peak {
  double whole = 0, data = 0;
};
Peak peakMb() {
  const Resident now = resident();
  Peak p;
  p.whole = std::max(hwmMb(), now.all) - gBase.all;
  p.data = p.whole - (now.image - gBase.image);
  return p;
}
void peakFigures(const Peak& p) {
  figure("peak_MB", p.data);
  figure("peak_with_code_MB", p.whole);
}

BoxValue cartLine(std::int64_t i) {
  std::string n = std::to_string(i);
  BoxMap m;
  m.set("tempItemNumber", std::to_string(1700000000000 + i));
  m.set("accNum", "1042");
  m.set("invID_SID", "88" + std::to_string(i % 97));
  m.set("varietyNum_SID", std::to_string(5000 + i % 1000));
  m.set("product", "Chateau Montrose Saint-Estephe " + n);
  m.set("vintage", "2015");
  m.set("ltype", "Red");
  m.set("Bottlesize", "750ml");
  m.set("caseqty", "12");
  m.set("priceCase", "420.0");
  m.set("price", "35.0");
  m.set("t1", "0.0");
  m.set("grandTotal", "945.0");
  m.set("gtotal", "945.0");
  m.set("img", "wine_" + n + ".png");
  m.set("qty", "27.0");
  m.set("createdAt", "2024-05-14 10:21:07");
  return BoxValue(std::move(m));
}

int linesFor(double mb) { return static_cast<int>(mb * 1e6 / kFrameBytes + 0.5); }

const TypeRegistry& registry() {
  static TypeRegistryImpl* r = [] {
    auto* reg = new TypeRegistryImpl();
    reg->registerBuiltInAdapters();
    return reg;
  }();
  return *r;
}

// The value in the box's own encoding, for the other two stores.
std::string encodeValue(const BoxValue& v) {
  BinaryWriterImpl w(registry());
  w.write(v);
  auto b = w.toBytes();
  return std::string(reinterpret_cast<const char*>(b.data()), b.size());
}
BoxValue decodeValue(const void* data, std::size_t size) {
  BinaryReaderImpl r(static_cast<const std::uint8_t*>(data), size, registry());
  return r.read();
}
std::string keyBytes(std::uint32_t k) {
  char b[4] = {char(k >> 24), char(k >> 16), char(k >> 8), char(k)};
  return std::string(b, 4);
}

// ---- the engines ----

struct Lines {
  std::vector<BoxValue> values;
  explicit Lines(int n) {
    values.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) values.push_back(cartLine(i));
  }
};

void vessaPut(const std::string& dir, const Lines& lines, bool timed) {
  const auto store = newStore();
  store->init(dir);
  Box* box = store->openBox("myLocalInvoiceItems").value();
  auto t = Clock::now();
  for (std::size_t i = 0; i < lines.values.size(); ++i) box->put(static_cast<std::int64_t>(i), lines.values[i]);
  if (timed) figure("put_us", secondsSince(t) * 1e6 / static_cast<double>(lines.values.size()));
}

void rawWrite(const std::string& dir, const Lines& lines) {
  std::vector<std::string> frames;
  frames.reserve(lines.values.size());
  for (std::size_t i = 0; i < lines.values.size(); ++i) {
    BinaryWriterImpl w(registry());
    Frame f = Frame::valueFrame(static_cast<std::int64_t>(i), lines.values[i]);
    w.writeFrame(f);
    auto b = w.toBytes();
    frames.emplace_back(reinterpret_cast<const char*>(b.data()), b.size());
  }
  int fd = ::open((dir + "/raw.bin").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  auto t = Clock::now();
  for (const auto& f : frames)
    if (::write(fd, f.data(), f.size()) != static_cast<ssize_t>(f.size())) std::abort();
  figure("put_us", secondsSince(t) * 1e6 / static_cast<double>(frames.size()));
  ::close(fd);
}

void leveldbPut(const std::string& dir, const Lines& lines, bool timed) {
  leveldb::DB* db = nullptr;
  leveldb::Options o;
  o.create_if_missing = true;
  if (!leveldb::DB::Open(o, dir + "/ldb", &db).ok()) std::abort();
  leveldb::WriteOptions wo;
  wo.sync = false;
  auto t = Clock::now();
  for (std::size_t i = 0; i < lines.values.size(); ++i)
    db->Put(wo, keyBytes(static_cast<std::uint32_t>(i)), encodeValue(lines.values[i]));
  if (timed) figure("put_us", secondsSince(t) * 1e6 / static_cast<double>(lines.values.size()));
  delete db;
}

void sqliteExec(sqlite3* db, const char* sql) {
  if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) std::abort();
}

void sqlitePut(const std::string& dir, const Lines& lines, bool timed) {
  sqlite3* db = nullptr;
  if (sqlite3_open((dir + "/box.sqlite").c_str(), &db) != SQLITE_OK) std::abort();
  sqliteExec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;");
  sqliteExec(db, "CREATE TABLE IF NOT EXISTS box (k INTEGER PRIMARY KEY, v BLOB NOT NULL)");
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO box (k, v) VALUES (?, ?)", -1, &st, nullptr);
  auto t = Clock::now();
  for (std::size_t i = 0; i < lines.values.size(); ++i) {
    // One transaction per put, as each put of the store is a write of its own.
    std::string v = encodeValue(lines.values[i]);
    sqlite3_bind_int64(st, 1, static_cast<sqlite3_int64>(i));
    sqlite3_bind_blob(st, 2, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(st) != SQLITE_DONE) std::abort();
    sqlite3_reset(st);
  }
  if (timed) figure("put_us", secondsSince(t) * 1e6 / static_cast<double>(lines.values.size()));
  sqlite3_finalize(st);
  sqlite3_close(db);
}

// ---- reopen and read all ----

// Read all: every value decoded into box values and looked at, then let go,
// the same for all three engines (none keeps them: the peak memory is the
// engine's own, not that of 100,000 decoded lines held by the caller).
struct ReadAll {
  std::size_t values = 0, entries = 0, textBytes = 0;
  void take(const BoxValue& v) {
    ++values;
    if (!v.isMap()) std::abort();
    for (const auto& [k, x] : v.asMap()) {
      ++entries;
      if (x.isText()) textBytes += x.asText().size();
    }
  }
  void check() const {
    if (values == 0 || entries != values * 17 || textBytes == 0) std::abort();
  }
};

// Through the public reads (`how`: get, values or tomap), or the store's
// internal walk over its keystore (walk), which no public read uses.
void vessaReopen(const std::string& how, const std::string& dir) {
  auto t = Clock::now();
  const auto store = newStore();
  store->init(dir);
  Box* box = store->openBox("myLocalInvoiceItems").value();
  if (std::getenv("VESSA_BENCH_TASKS")) std::fprintf(stderr, "open %.1f ms\n", secondsSince(t) * 1e3);
  ReadAll all;
  BoxEntries map;  // toMap's copy, held to the end as a caller holds it
  double heldMb = -1;  // what that copy takes by itself
  if (how == "get") {
    for (const BoxKey& k : box->keys()) all.take(box->get(k));
  } else if (how == "values") {
    for (const BoxValue& v : box->values()) all.take(v);
  } else if (how == "tomap") {
    const Resident before = resident();
    map = box->toMap();
    const Resident after = resident();
    heldMb = (after.all - after.image) - (before.all - before.image);
    for (const auto& [k, v] : map) all.take(v);
  } else {
    static_cast<BoxImpl*>(box)->keystore().forEachValue([&](const KeyView&, const BoxValue& v) { all.take(v); });
  }
  double s = secondsSince(t);
  const Peak peak = peakMb();  // before the bench's own size look-ups touch more code
  all.check();
  figure("reopen_ms", s * 1e3);
  const double fileMb = static_cast<double>(fs::file_size(box->path())) / 1e6;
  figure("reopen_MBps", fileMb / s);
  peakFigures(peak);
  figure("file_MB", fileMb);
  if (heldMb >= 0) figure("held_MB", heldMb);
}

void leveldbReopen(const std::string& dir) {
  auto t = Clock::now();
  leveldb::DB* db = nullptr;
  leveldb::Options o;
  if (!leveldb::DB::Open(o, dir + "/ldb", &db).ok()) std::abort();
  ReadAll all;
  std::unique_ptr<leveldb::Iterator> it(db->NewIterator(leveldb::ReadOptions()));
  for (it->SeekToFirst(); it->Valid(); it->Next()) all.take(decodeValue(it->value().data(), it->value().size()));
  double s = secondsSince(t);
  const Peak peak = peakMb();  // before the bench's own size look-ups touch more code
  all.check();
  std::uint64_t bytes = 0;
  for (auto& e : fs::directory_iterator(dir + "/ldb")) bytes += e.file_size();
  figure("reopen_ms", s * 1e3);
  figure("reopen_MBps", static_cast<double>(bytes) / 1e6 / s);
  peakFigures(peak);
  it.reset();
  delete db;
}

void sqliteReopen(const std::string& dir) {
  auto t = Clock::now();
  sqlite3* db = nullptr;
  if (sqlite3_open((dir + "/box.sqlite").c_str(), &db) != SQLITE_OK) std::abort();
  sqliteExec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;");
  ReadAll all;
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "SELECT k, v FROM box ORDER BY k", -1, &st, nullptr);
  while (sqlite3_step(st) == SQLITE_ROW)
    all.take(decodeValue(sqlite3_column_blob(st, 1), static_cast<std::size_t>(sqlite3_column_bytes(st, 1))));
  sqlite3_finalize(st);
  double s = secondsSince(t);
  const Peak peak = peakMb();  // before the bench's own size look-ups touch more code
  all.check();
  figure("reopen_ms", s * 1e3);
  figure("reopen_MBps", static_cast<double>(fs::file_size(dir + "/box.sqlite")) / 1e6 / s);
  peakFigures(peak);
  sqlite3_close(db);
}

// The decoding that all three reopens share, alone: the same values decoded
// from one in-memory buffer, no engine. Each engine's reopen figure holds this.
void decodeOnly(double mb) {
  Lines lines(linesFor(mb));
  std::vector<std::uint8_t> buffer;
  std::vector<std::pair<std::size_t, std::size_t>> at;
  at.reserve(lines.values.size());
  for (const auto& v : lines.values) {
    std::string e = encodeValue(v);
    at.emplace_back(buffer.size(), e.size());
    buffer.insert(buffer.end(), e.begin(), e.end());
  }
  lines.values.clear();
  lines.values.shrink_to_fit();
  auto t = Clock::now();
  ReadAll all;
  for (const auto& [off, size] : at) all.take(decodeValue(buffer.data() + off, size));
  double s = secondsSince(t);
  all.check();
  figure("reopen_ms", s * 1e3);
}

// A floor, not an engine: the box file's bytes read once, as the open must
// read them (into memory of its own, which nothing another program does to
// the file can change: below 4 MB on one thread, from there on up to eight
// threads that read a part each), and nothing else. No engine that keeps its own copy
// of this file can open it faster; with the shared decoding this is the least
// any such engine's reopen can take.
void readOnce(const std::string& dir) {
  const std::string path = dir + "/mylocalinvoiceitems.vessa";
  auto t = Clock::now();
  io::ByteBuffer bytes = io::platformFileSystem()->readFile(path);
  double s = secondsSince(t);
  if (bytes.size != fs::file_size(path)) std::abort();
  figure("reopen_ms", s * 1e3);
}

// ---- a list of 300,000 maps under one key: a second get() ----

BoxValue product(std::int64_t i) {
  const std::string n = std::to_string(i);
  return BoxValue(BoxMap{{"varietyNum_SID", std::to_string(5000 + i)},
                         {"itemNum_SID", std::to_string(800 + i % 400)},
                         {"product", "Montrose " + n},
                         {"vintage", "2015"},
                         {"Bottlesize", "750"},
                         {"caseqty", "12"},
                         {"price", "35.0"},
                         {"onhand", std::to_string(i % 90)}});
}
constexpr int kProducts = 300000;

void prepareList(const std::string& dir) {
  BoxList list;
  list.reserve(kProducts);
  for (int i = 0; i < kProducts; ++i) list.push_back(product(i));
  const auto store = newStore();
  store->init(dir);
  Box* box = store->openBox("DovrelantBox").value();
  box->put("Products", BoxValue(std::move(list)));
  box->put("Version", "1");
}

void listGets(const std::string& dir) {
  const auto store = newStore();
  store->init(dir);
  Box* box = store->openBox("DovrelantBox").value();
  auto t = Clock::now();
  BoxValue first = box->get("Products");
  const double firstMs = secondsSince(t) * 1e3;
  first = BoxValue();  // a screen that closed
  t = Clock::now();
  const BoxValue second = box->get("Products");
  const double secondMs = secondsSince(t) * 1e3;
  if (!second.isList() || second.asList().size() != kProducts) std::abort();
  const Resident now = resident();
  figure("first_ms", firstMs);
  figure("second_ms", secondMs);
  const double fileMb = static_cast<double>(fs::file_size(box->path())) / 1e6;
  figure("file_MB", fileMb);
  figure("resident_x", (now.all - now.image - gBase.all + gBase.image) / fileMb);
}

// ---- a million small keys: the open and what stays resident ----

constexpr int kSmallKeys = 1000000;

std::string textKey(int i) {
  char b[16];
  std::snprintf(b, sizeof b, "k%07d", i);
  return b;
}

void prepareKeys(const std::string& dir, bool text) {
  const auto store = newStore();
  store->init(dir);
  Box* box = store->openBox("box").value();
  for (int i = 0; i < kSmallKeys; ++i) {
    if (text) {
      box->put(textKey(i), i);
    } else {
      box->add("line " + std::to_string(i));
    }
  }
}

void keysOpen(const std::string& dir) {
  auto t = Clock::now();
  const auto store = newStore();
  store->init(dir);
  Box* box = store->openBox("box").value();
  const double s = secondsSince(t);
  const Resident now = resident();
  if (box->length() != static_cast<std::size_t>(kSmallKeys)) std::abort();
  figure("open_ms", s * 1e3);
  const double fileMb = static_cast<double>(fs::file_size(box->path())) / 1e6;
  figure("file_MB", fileMb);
  figure("resident_x", (now.all - now.image - gBase.all + gBase.image) / fileMb);
}

// ---- compaction ----

// The window's thread: runs the store's tasks one at a time and times each
// task alone (not the waits between them, when the thread would be free).
class WindowThread final : public Executor {
 public:
  void post(std::function<void()> task) override {
    std::lock_guard<std::mutex> hold(m_);
    q_.push_back(std::move(task));
  }
  void expectWorkerPost() override {
    std::lock_guard<std::mutex> hold(m_);
    ++expected_;
  }
  void postFromWorker(std::function<void()> task) override {
    {
      std::lock_guard<std::mutex> hold(m_);
      q_.push_back(std::move(task));
      --expected_;
    }
    cv_.notify_all();
  }
  // Runs every task until none is queued or due; the longest one's seconds.
  double runAll() {
    double longest = 0;
    for (;;) {
      std::function<void()> task;
      {
        std::unique_lock<std::mutex> hold(m_);
        cv_.wait(hold, [this] { return !q_.empty() || expected_ == 0; });
        if (q_.empty()) return longest;
        task = std::move(q_.front());
        q_.pop_front();
      }
      auto t0 = Clock::now();
      runTask(task);
      double s = secondsSince(t0);
      longest = std::max(longest, s);
      if (std::getenv("VESSA_BENCH_TASKS")) std::fprintf(stderr, "task %.1f ms\n", s * 1e3);
    }
  }

 private:
  std::mutex m_;
  std::condition_variable cv_;
  std::deque<std::function<void()>> q_;
  std::size_t expected_ = 0;
};

// A 100 MB box whose last tenth of lines was written twice; the longest task
// of the store's executor is what the calling thread waits for at once.
void vessaCompact(const std::string& dir) {
  auto exec = std::make_shared<WindowThread>();
  const auto store = newStore();
  store->setExecutor(exec);
  store->init(dir);
  auto opened = store->openBox("myLocalInvoiceItems");
  exec->runAll();
  Box* box = opened.value();
  auto t = Clock::now();
  auto done = box->compact();
  double longest = exec->runAll();
  double s = secondsSince(t);
  if (!done.isDone() || done.hasError()) std::abort();
  figure("compact_ms", s * 1e3);
  figure("caller_wait_ms", longest * 1e3);
}

// ---- preparing the stores once ----

void prepare(const std::string& root) {
  for (double mb : kSizesMb) {
    Lines lines(linesFor(mb));
    char name[32];
    std::snprintf(name, sizeof name, "%g", mb);
    for (const char* engine : {"vessa", "leveldb", "sqlite"}) {
      std::string dir = root + "/reopen-" + engine + "-" + name;
      if (fs::exists(dir + "/ready")) continue;
      fs::remove_all(dir);
      fs::create_directories(dir);
      std::string e = engine;
      if (e == "vessa") {
        vessaPut(dir, lines, false);
      } else if (e == "leveldb") {
        leveldbPut(dir, lines, false);
        leveldbPut(dir, Lines(0), false);  // the log becomes a table, as after any restart
      } else {
        sqlite3* db = nullptr;
        sqlite3_open((dir + "/box.sqlite").c_str(), &db);
        sqliteExec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;");
        sqliteExec(db, "CREATE TABLE box (k INTEGER PRIMARY KEY, v BLOB NOT NULL)");
        sqliteExec(db, "BEGIN");
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO box (k, v) VALUES (?, ?)", -1, &st, nullptr);
        for (std::size_t i = 0; i < lines.values.size(); ++i) {
          std::string v = encodeValue(lines.values[i]);
          sqlite3_bind_int64(st, 1, static_cast<sqlite3_int64>(i));
          sqlite3_bind_blob(st, 2, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
          sqlite3_step(st);
          sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        sqliteExec(db, "COMMIT");
        sqliteExec(db, "PRAGMA wal_checkpoint(TRUNCATE)");
        sqlite3_close(db);
      }
      std::ofstream(dir + "/ready") << "1";
    }
  }
  const auto once = [&](const std::string& name, const std::function<void(const std::string&)>& make) {
    const std::string dir = root + "/" + name;
    if (fs::exists(dir + "/ready")) return;
    fs::remove_all(dir);
    fs::create_directories(dir);
    make(dir);
    std::ofstream(dir + "/ready") << "1";
  };
  once("list", prepareList);
  once("keys-int", [](const std::string& dir) { prepareKeys(dir, false); });
  once("keys-text", [](const std::string& dir) { prepareKeys(dir, true); });
}

std::string compactionSource(const std::string& root) {
  std::string dir = root + "/compact-source";
  if (fs::exists(dir + "/ready")) return dir;
  fs::remove_all(dir);
  fs::create_directories(dir);
  Lines lines(linesFor(100));
  const auto store = newStore();
  store->init(dir);
  Box* box = store->openBox("myLocalInvoiceItems").value();
  // Under the compaction threshold, so that the box does not compact itself.
  const std::size_t n = lines.values.size();
  for (std::size_t i = 0; i < n; ++i) box->put(static_cast<std::int64_t>(i), lines.values[i]);
  for (std::size_t i = n - n / 10; i < n; ++i) box->put(static_cast<std::int64_t>(i), lines.values[i]);
  box->close();
  std::ofstream(dir + "/ready") << "1";
  return dir;
}

int round(int argc, char** argv) {
  std::string work = argv[2], engine = argv[3], dir = argv[5];
  double mb = std::atof(argv[4]);
  if (work == "put") {
    Lines lines(kPuts);
    fs::remove_all(dir);
    fs::create_directories(dir);
    if (engine == "vessa") vessaPut(dir, lines, true);
    if (engine == "write") rawWrite(dir, lines);
    if (engine == "leveldb") leveldbPut(dir, lines, true);
    if (engine == "sqlite") sqlitePut(dir, lines, true);
    fs::remove_all(dir);
  } else if (work == "reopen") {
    if (engine.rfind("vessa-", 0) == 0) vessaReopen(engine.substr(6), dir);
    if (engine == "leveldb") leveldbReopen(dir);
    if (engine == "sqlite") sqliteReopen(dir);
    if (engine == "decode") decodeOnly(mb);
    if (engine == "read") readOnce(dir);
  } else if (work == "get") {
    listGets(dir);
  } else if (work == "keys") {
    keysOpen(dir);
  } else if (work == "compact") {
    fs::remove_all(dir);
    fs::copy(argv[6], dir);
    fs::remove(dir + "/ready");
    vessaCompact(dir);
    fs::remove_all(dir);
  }
  (void)argc;
  return 0;
}

struct Spread {
  double median = 0, min = 0, max = 0;
};
Spread spread(std::vector<double> v) {
  Spread s;
  if (v.empty()) return s;
  std::sort(v.begin(), v.end());
  std::size_t n = v.size();
  s.median = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
  s.min = v.front();
  s.max = v.back();
  return s;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef VESSA_BENCH_HEAP_TUNING
  HeapTuning::preferHugePages();
#endif
  if (argc >= 6 && std::string(argv[1]) == "--round") {
    (void)peakMb();  // its first call maps its code: before the base, not after it
    gBase = resident();
    return round(argc, argv);
  }

  // [ROUNDS] [--only WORK], or --prepare; anything else is answered with
  // the usage, not taken for a run of 11 rounds.
  const std::vector<std::string> works = {"put", "reopen", "get", "keys", "compact"};
  int rounds = 11;
  std::string only;
  bool prepareOnly = false, understood = true;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--only" && i + 1 < argc && std::find(works.begin(), works.end(), argv[i + 1]) != works.end()) {
      only = argv[++i];
    } else if (a == "--prepare" && i == 1) {
      prepareOnly = true;
    } else if (i == 1 && !a.empty() && a.find_first_not_of("0123456789") == std::string::npos && std::atoi(a.c_str()) > 0) {
      rounds = std::atoi(a.c_str());
    } else {
      understood = false;
    }
  }
  if (!understood) {
    std::fprintf(stderr,
                 "usage: vessa_bench [ROUNDS] [--only put|reopen|get|keys|compact]   (11 rounds unless given)\n"
                 "       vessa_bench --prepare\n"
                 "       vessa_bench --round WORK ENGINE SIZE_MB DIR\n");
    return 2;
  }
  const auto runs = [&only](const char* work) { return only.empty() || only == work; };
  const char* env = std::getenv("VESSA_BENCH_DIR");
  std::string root = env ? env : (fs::temp_directory_path() / "vessa-fair-bench").string();
  fs::create_directories(root);
  std::fprintf(stderr, "preparing the stores in %s ...\n", root.c_str());
  if (prepareOnly || runs("reopen") || runs("get") || runs("keys")) prepare(root);
  std::string compactSrc = prepareOnly || runs("compact") ? compactionSource(root) : std::string();
  if (prepareOnly) return 0;  // the stores alone, e.g. before profiling

  // The public reads, then the internal walk, the engines and the two floors.
  const std::vector<std::string> reads = {"vessa-get", "vessa-values", "vessa-tomap"};
  struct Job {
    std::string work, engine;
    double mb;
  };
  std::vector<Job> plan;
  for (int r = 0; r < rounds; ++r) {
    if (runs("put"))
      for (const char* e : {"vessa", "write", "leveldb", "sqlite"}) plan.push_back({"put", e, 0});
    if (runs("reopen"))
      for (double mb : kSizesMb)
        for (const char* e :
             {"vessa-get", "vessa-values", "vessa-tomap", "vessa-walk", "leveldb", "sqlite", "decode", "read"})
          plan.push_back({"reopen", e, mb});
    if (runs("get")) plan.push_back({"get", "vessa", 57});
    if (runs("keys"))
      for (const char* e : {"int", "text"}) plan.push_back({"keys", e, 0});
    if (runs("compact")) plan.push_back({"compact", "vessa", 100});
  }
  std::shuffle(plan.begin(), plan.end(), std::mt19937(std::random_device()()));

  std::map<std::string, std::vector<double>> figures;  // "work engine size figure" -> rounds
  std::string self = fs::canonical("/proc/self/exe").string();
  int done = 0;
  for (const auto& j : plan) {
    char mb[32];
    std::snprintf(mb, sizeof mb, "%g", j.mb);
    std::string dir = root + "/run-" + j.work;
    if (j.work == "reopen") {
      // Every read of ours, and the floor, read our own store's file.
      const std::string store = j.engine == "read" || j.engine.rfind("vessa-", 0) == 0 ? "vessa" : j.engine;
      dir = root + "/reopen-" + store + "-" + mb;
    } else if (j.work == "get") {
      dir = root + "/list";
    } else if (j.work == "keys") {
      dir = root + "/keys-" + j.engine;
    }
    std::string cmd = "'" + self + "' --round " + j.work + " " + j.engine + " " + mb + " '" + dir + "' '" +
                      compactSrc + "'";
    FILE* p = ::popen(cmd.c_str(), "r");
    char line[256];
    while (p && std::fgets(line, sizeof line, p)) {
      char name[64];
      double v = 0;
      if (std::sscanf(line, "FIGURE\t%63s\t%lf", name, &v) == 2)
        figures[j.work + " " + j.engine + " " + mb + " " + name].push_back(v);
    }
    if (!p || ::pclose(p) != 0) std::fprintf(stderr, "round failed: %s\n", cmd.c_str());
    std::fprintf(stderr, "\r%d/%zu rounds", ++done, plan.size());
  }
  std::fprintf(stderr, "\n");

  std::ifstream load("/proc/loadavg");
  std::string loadavg;
  std::getline(load, loadavg);
  std::printf("%d rounds per figure, each a fresh process, shuffled; load average after: %s\n", rounds,
              loadavg.c_str());
  std::printf("figures: median [min - max]\n\n");
  auto get = [&](const std::string& key) { return spread(figures[key]); };
  auto cell = [](const Spread& s, const char* fmt) {
    char b[96], f[64];
    std::snprintf(f, sizeof f, "%s [%s - %s]", fmt, fmt, fmt);
    std::snprintf(b, sizeof b, f, s.median, s.min, s.max);
    return std::string(b);
  };
  const auto metText = [](bool met) { return met ? "met" : "NOT met"; };
  std::printf("| work | ours | LevelDB | SQLite | LevelDB / ours | SQLite / ours | target |\n");
  std::printf("|---|---|---|---|---|---|---|\n");
  Spread ours = get("put vessa 0 put_us"), ldb = get("put leveldb 0 put_us"), sql = get("put sqlite 0 put_us"),
         raw = get("put write 0 put_us");
  if (runs("put")) {
    std::printf("| put of a 17-field cart line, us | %s | %s | %s | %.2f | %.2f | >= 1.5 vs LevelDB: %s |\n",
                cell(ours, "%.2f").c_str(), cell(ldb, "%.2f").c_str(), cell(sql, "%.2f").c_str(),
                ldb.median / ours.median, sql.median / ours.median, metText(ldb.median / ours.median >= 1.5));
    std::printf("| bare write() of the same bytes, us | %s | | | | | put within 1.5x of it: %.2fx, %s |\n",
                cell(raw, "%.2f").c_str(), ours.median / raw.median, metText(ours.median / raw.median <= 1.5));
  }
  const std::map<std::string, std::string> readName = {{"vessa-get", "keys() + get() of each"},
                                                       {"vessa-values", "values()"},
                                                       {"vessa-tomap", "toMap()"},
                                                       {"vessa-walk", "internal walk over the keystore (no public read)"}};
  for (double m : kSizesMb) {
    if (!runs("reopen")) break;
    char mb[32];
    std::snprintf(mb, sizeof mb, "%g", m);
    const std::string s = mb;
    const Spread l = get("reopen leveldb " + s + " reopen_ms"), q = get("reopen sqlite " + s + " reopen_ms");
    const Spread d = get("reopen decode " + s + " reopen_ms"), r = get("reopen read " + s + " reopen_ms");
    const double floor = r.median + d.median;
    // The peak against the file's own size, both in MB (10^6 bytes).
    const double peakLimit = 1.5 * get("reopen vessa-get " + s + " file_MB").median;
    std::printf("| **reopen + read all, %s MB**, ms: LevelDB, SQLite through an iterator | | %s | %s | | | |\n", mb,
                cell(l, "%.1f").c_str(), cell(q, "%.1f").c_str());
    for (const std::string& e : {"vessa-get", "vessa-values", "vessa-tomap", "vessa-walk"}) {
      const Spread o = get("reopen " + e + " " + s + " reopen_ms"), peak = get("reopen " + e + " " + s + " peak_MB");
      const double rl = l.median / o.median, rq = q.median / o.median;
      const bool fast = (rl >= 2 && rq >= 1.5) || (l.median / floor < 2 && o.median <= 1.2 * floor);
      const bool isPublic = std::find(reads.begin(), reads.end(), e) != reads.end();
      char target[160] = "";
      if (isPublic)
        std::snprintf(target, sizeof target, ">= 2x LevelDB and 1.5x SQLite, or <= 1.2x the floor: %s (%.2fx the floor); peak <= %.1f MB: %s",
                      metText(fast), o.median / floor, peakLimit, metText(peak.median <= peakLimit));
      std::printf("| ... %s, ms; peak MB | %s; %s | | | %.2f | %.2f | %s |\n", readName.at(e).c_str(),
                  cell(o, "%.1f").c_str(), cell(peak, "%.1f").c_str(), rl, rq, target);
    }
    const Spread held = get("reopen vessa-tomap " + s + " held_MB");
    std::printf("| ... of which the map toMap() returns, by itself, MB | %s (%.2fx the file) | | | | | |\n",
                cell(held, "%.1f").c_str(), held.median / get("reopen vessa-tomap " + s + " file_MB").median);
    std::printf("| ... peak memory MB: LevelDB, SQLite; with the code pages the round first ran, keys()+get() | %s | %s | %s | | | |\n",
                cell(get("reopen vessa-get " + s + " peak_with_code_MB"), "%.1f").c_str(),
                cell(get("reopen leveldb " + s + " peak_MB"), "%.1f").c_str(),
                cell(get("reopen sqlite " + s + " peak_MB"), "%.1f").c_str());
    std::printf("| ... of which the shared decoding alone (no engine), ms | %s | | | | | |\n", cell(d, "%.1f").c_str());
    std::printf("| ... floor: the file's bytes read once into memory of its own + the decoding, ms | %s + %.1f = %.1f | | | %.2f | %.2f | the best any engine reading this file once could reach |\n",
                cell(r, "%.1f").c_str(), d.median, floor, l.median / floor, q.median / floor);
  }
  if (runs("get")) {
    const Spread f = get("get vessa 57 first_ms"), g = get("get vessa 57 second_ms");
    std::printf("| list of 300,000 maps (%.1f MB): first get(), ms | %s | | | | | |\n",
                get("get vessa 57 file_MB").median, cell(f, "%.1f").c_str());
    std::printf("| ... second get() of it, ms | %s | | | | | >= 10x faster than the first: %.0fx, %s |\n",
                cell(g, "%.3f").c_str(), f.median / g.median, metText(f.median >= 10 * g.median));
  }
  for (const char* e : {"int", "text"}) {
    if (!runs("keys")) break;
    const std::string k = std::string("keys ") + e + " 0 ";
    const Spread o = get(k + "open_ms"), x = get(k + "resident_x");
    std::printf("| a million small %s keys (%.1f MB): open, ms; resident / file | %s; %s | | | | | open <= 150 ms: %s; resident <= 2x: %s |\n",
                std::string(e) == "int" ? "integer (add)" : "text", get(k + "file_MB").median, cell(o, "%.1f").c_str(),
                cell(x, "%.2f").c_str(), metText(o.median <= 150), metText(x.median <= 2));
  }
  if (!runs("compact")) return 0;
  Spread c = get("compact vessa 100 compact_ms"), w = get("compact vessa 100 caller_wait_ms");
  std::printf("| compaction of a 100 MB box, ms | %s | | | | | |\n", cell(c, "%.0f").c_str());
  std::printf("| ... longest wait of the calling thread, ms | %s | | | | | <= 50 ms: %s |\n", cell(w, "%.1f").c_str(),
              metText(w.max <= 50));
  return 0;
}
