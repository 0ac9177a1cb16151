// Benchmarks of the box store, with LevelDB and SQLite doing the same work.
//   (a) 100,000 puts of cart-line maps (17 text fields), one write each;
//   (b) reopening the box that (a) wrote and reading everything;
//   (c) the reference-data rewrite: 12 text keys, one a list of 20,000 maps of
//       40 text fields (~16 MB), rewritten six times (a compaction runs);
//   (d) clear of a 100,000-key box.
// Run: bash vessa/scripts/bench.sh  (VESSA_BENCH_DIR picks the folder used).
#ifdef VESSA_BENCH_HEAP_TUNING
#include "HeapTuning.h"
#endif
#include <benchmark/benchmark.h>
#include <leveldb/db.h>
#include <leveldb/write_batch.h>
#include <malloc.h>
#include <sys/mman.h>
#include <sqlite3.h>
#include <unistd.h>
#include <fcntl.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "vessa.h"

using namespace vessa;
namespace fs = std::filesystem;

namespace {

constexpr int kPuts = 100000;

std::string benchRoot() {
  const char* env = std::getenv("VESSA_BENCH_DIR");
  fs::path root = env ? fs::path(env) : fs::temp_directory_path() / "vessa-bench";
  fs::create_directories(root);
  return root.string();
}

std::string freshDir(const std::string& name) {
  fs::path p = fs::path(benchRoot()) / name;
  fs::remove_all(p);
  fs::create_directories(p);
  return p.string();
}

std::uint64_t dirBytes(const std::string& dir) {
  std::uint64_t n = 0;
  for (auto& e : fs::recursive_directory_iterator(dir))
    if (e.is_regular_file()) n += e.file_size();
  return n;
}

std::size_t heapInUse() {
  struct mallinfo2 mi = mallinfo2();
  return mi.uordblks + mi.hblkhd;
}

// Free memory handed back to the system, as in a fresh process; under the
// client's heap setting its advised range is kept, as a fresh process has it.
void freshHeap() {
#ifdef VESSA_BENCH_HEAP_TUNING
  malloc_trim(HeapTuning::reserveBytes);
  // The top of the heap is kept rather than handed back; drop its pages too,
  // so they are touched afresh like the untouched reserve of a new process.
  auto* end = static_cast<char*>(sbrk(0));
  const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  auto top = reinterpret_cast<std::uintptr_t>(end) - mallinfo2().keepcost;
  top = (top + page - 1) & ~(page - 1);
  if (reinterpret_cast<char*>(top) < end)
    madvise(reinterpret_cast<char*>(top), static_cast<std::size_t>(end - reinterpret_cast<char*>(top)), MADV_DONTNEED);
#else
  malloc_trim(0);
#endif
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

const std::vector<BoxValue>& cartLines() {
  static std::vector<BoxValue> lines = [] {
    std::vector<BoxValue> v;
    v.reserve(kPuts);
    for (int i = 0; i < kPuts; ++i) v.push_back(cartLine(i));
    return v;
  }();
  return lines;
}

const TypeRegistry& registry() {
  static TypeRegistryImpl* r = [] {
    auto* reg = new TypeRegistryImpl();
    reg->registerBuiltInAdapters();
    return reg;
  }();
  return *r;
}

// Serialises a value the way the box does (type byte and payload), for the
// other stores.
struct Encoder {
  BinaryWriterImpl w{registry()};
  std::string_view operator()(const BoxValue& v) {
    w.reset();
    w.write(v);
    auto b = w.toBytes();
    return {reinterpret_cast<const char*>(b.data()), b.size()};
  }
};

BoxValue decode(const void* data, std::size_t size) {
  BinaryReaderImpl r(static_cast<const std::uint8_t*>(data), size, registry());
  return r.read();
}

// A file layer whose box-file writes go nowhere: what a put costs beyond its
// write() system call.
class NoWriteFile final : public io::FileHandle {
 public:
  explicit NoWriteFile(std::unique_ptr<io::FileHandle> inner) : inner_(std::move(inner)) {}
  std::size_t read(std::uint8_t* b, std::size_t n) override { return inner_->read(b, n); }
  void write(const std::uint8_t*, std::size_t n) override { inner_->setPosition(inner_->position() + n); }
  void setPosition(std::uint64_t p) override { inner_->setPosition(p); }
  std::uint64_t position() const override { return inner_->position(); }
  std::uint64_t length() override { return inner_->length(); }
  void truncate(std::uint64_t l) override { inner_->truncate(l); }
  void sync() override {}
  void lock() override { inner_->lock(); }
  void close() override { inner_->close(); }
  bool isOpen() const override { return inner_->isOpen(); }

 private:
  std::unique_ptr<io::FileHandle> inner_;
};

class NoWriteFileSystem final : public io::FileSystem {
 public:
  char separator() const noexcept override { return inner_->separator(); }
  bool fileExists(const std::string& p) override { return inner_->fileExists(p); }
  bool directoryExists(const std::string& p) override { return inner_->directoryExists(p); }
  void createDirectories(const std::string& p) override { inner_->createDirectories(p); }
  void createFile(const std::string& p) override { inner_->createFile(p); }
  void deleteFile(const std::string& p) override { inner_->deleteFile(p); }
  void rename(const std::string& a, const std::string& b) override { inner_->rename(a, b); }
  void syncDirectory(const std::string& p) override { inner_->syncDirectory(p); }
  io::ByteBuffer readFile(const std::string& p) override { return inner_->readFile(p); }
  std::unique_ptr<io::FileHandle> open(const std::string& p, io::OpenMode m) override {
    return std::make_unique<NoWriteFile>(inner_->open(p, m));
  }

 private:
  std::shared_ptr<io::FileSystem> inner_ = io::platformFileSystem();
};

void putAll(BoxImpl& box) {
  const auto& lines = cartLines();
  for (int i = 0; i < kPuts; ++i) box.put(i, lines[i]);
}

// ---- (a) puts ----

void BM_Vessa_Put(benchmark::State& state) {
  cartLines();
  for (auto _ : state) {
    state.PauseTiming();
    std::string dir = freshDir("vessa-put");
    auto store = std::make_unique<VessaImpl>();
    store->init(dir);
    BoxImpl* box = store->openBox("myLocalInvoiceItems").value();
    state.ResumeTiming();
    putAll(*box);
    state.PauseTiming();
    state.counters["file_MB"] = static_cast<double>(dirBytes(dir)) / 1e6;
    store.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kPuts);
}

void BM_Vessa_PutWithoutWriteCall(benchmark::State& state) {
  cartLines();
  for (auto _ : state) {
    state.PauseTiming();
    std::string dir = freshDir("vessa-put-nowrite");
    auto store = std::make_unique<VessaImpl>();
    store->setFileSystem(std::make_shared<NoWriteFileSystem>());
    store->init(dir);
    BoxImpl* box = store->openBox("box").value();
    state.ResumeTiming();
    putAll(*box);
    state.PauseTiming();
    store.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kPuts);
}

// The write() calls alone: the same frames, appended one pwrite each.
void BM_RawWriteCalls(benchmark::State& state) {
  std::vector<std::vector<std::uint8_t>> frames;
  {
    BinaryWriterImpl w(registry());
    for (int i = 0; i < kPuts; ++i) {
      Frame f = Frame::valueFrame(i, cartLines()[i]);
      w.reset();
      w.writeFrame(f);
      frames.emplace_back(w.toBytes().begin(), w.toBytes().end());
    }
  }
  for (auto _ : state) {
    state.PauseTiming();
    std::string dir = freshDir("raw-write");
    int fd = ::open((dir + "/raw").c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
    state.ResumeTiming();
    off_t at = 0;
    for (const auto& f : frames) {
      if (::pwrite(fd, f.data(), f.size(), at) != static_cast<ssize_t>(f.size())) std::abort();
      at += static_cast<off_t>(f.size());
    }
    state.PauseTiming();
    ::close(fd);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kPuts);
}

void BM_LevelDB_Put(benchmark::State& state) {
  cartLines();
  for (auto _ : state) {
    state.PauseTiming();
    std::string dir = freshDir("leveldb-put");
    leveldb::DB* db = nullptr;
    leveldb::Options options;
    options.create_if_missing = true;
    if (!leveldb::DB::Open(options, dir, &db).ok()) std::abort();
    Encoder enc;
    leveldb::WriteOptions wo;  // sync = false, like the box's plain write()
    state.ResumeTiming();
    const auto& lines = cartLines();
    for (int i = 0; i < kPuts; ++i) {
      char key[4] = {static_cast<char>(i >> 24), static_cast<char>(i >> 16), static_cast<char>(i >> 8),
                     static_cast<char>(i)};
      auto v = enc(lines[i]);
      if (!db->Put(wo, leveldb::Slice(key, 4), leveldb::Slice(v.data(), v.size())).ok()) std::abort();
    }
    state.PauseTiming();
    delete db;
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kPuts);
}

sqlite3* openSqlite(const std::string& path) {
  sqlite3* db = nullptr;
  if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) std::abort();
  sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr, nullptr, nullptr);
  return db;
}

void BM_SQLite_Put(benchmark::State& state) {
  cartLines();
  for (auto _ : state) {
    state.PauseTiming();
    std::string dir = freshDir("sqlite-put");
    sqlite3* db = openSqlite(dir + "/box.sqlite");
    sqlite3_exec(db, "CREATE TABLE box (k INTEGER PRIMARY KEY, v BLOB NOT NULL)", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO box (k, v) VALUES (?, ?)", -1, &st, nullptr);
    Encoder enc;
    state.ResumeTiming();
    const auto& lines = cartLines();
    for (int i = 0; i < kPuts; ++i) {  // one transaction per put, as each box put is one write
      auto v = enc(lines[i]);
      sqlite3_bind_int64(st, 1, i);
      sqlite3_bind_blob(st, 2, v.data(), static_cast<int>(v.size()), SQLITE_STATIC);
      if (sqlite3_step(st) != SQLITE_DONE) std::abort();
      sqlite3_reset(st);
    }
    state.PauseTiming();
    sqlite3_finalize(st);
    sqlite3_close(db);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kPuts);
}

// ---- (b) reopen and read everything ----

void BM_Vessa_Reopen(benchmark::State& state) {
  std::string dir = freshDir("vessa-reopen");
  {
    VessaImpl store;
    store.init(dir);
    putAll(*store.openBox("myLocalInvoiceItems").value());
  }
  std::uint64_t fileBytes = fs::file_size(dir + "/mylocalinvoiceitems.vessa");
  double memRatio = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::size_t before = heapInUse();
    state.ResumeTiming();
    auto store = std::make_unique<VessaImpl>();
    store->init(dir);
    BoxImpl* box = store->openBox("myLocalInvoiceItems").value();
    if (box->length() != kPuts) std::abort();
    std::size_t total = 0;
    for (const auto& v : box->values()) total += v.asMap().size();  // read everything
    benchmark::DoNotOptimize(total);
    state.PauseTiming();
    memRatio = static_cast<double>(heapInUse() - before) / static_cast<double>(fileBytes);
    store.reset();
    freshHeap();  // each reopen starts from a tidy heap, as a fresh process does
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fileBytes));
  state.counters["file_MB"] = static_cast<double>(fileBytes) / 1e6;
  state.counters["memory_x_file"] = memRatio;
}

void BM_LevelDB_ReopenReadAll(benchmark::State& state) {
  std::string dir = freshDir("leveldb-reopen");
  {
    leveldb::DB* db = nullptr;
    leveldb::Options options;
    options.create_if_missing = true;
    leveldb::DB::Open(options, dir, &db);
    Encoder enc;
    for (int i = 0; i < kPuts; ++i) {
      char key[4] = {static_cast<char>(i >> 24), static_cast<char>(i >> 16), static_cast<char>(i >> 8),
                     static_cast<char>(i)};
      auto v = enc(cartLines()[i]);
      db->Put(leveldb::WriteOptions(), leveldb::Slice(key, 4), leveldb::Slice(v.data(), v.size()));
    }
    delete db;
  }
  std::uint64_t bytes = dirBytes(dir);
  for (auto _ : state) {
    leveldb::DB* db = nullptr;
    leveldb::Options options;
    if (!leveldb::DB::Open(options, dir, &db).ok()) std::abort();
    std::vector<BoxValue> values;
    values.reserve(kPuts);
    std::unique_ptr<leveldb::Iterator> it(db->NewIterator(leveldb::ReadOptions()));
    for (it->SeekToFirst(); it->Valid(); it->Next()) values.push_back(decode(it->value().data(), it->value().size()));
    if (values.size() != kPuts) std::abort();
    it.reset();
    state.PauseTiming();
    delete db;
    values.clear();
    values.shrink_to_fit();
    freshHeap();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
  state.counters["files_MB"] = static_cast<double>(bytes) / 1e6;
}

void BM_SQLite_ReopenReadAll(benchmark::State& state) {
  std::string dir = freshDir("sqlite-reopen");
  {
    sqlite3* db = openSqlite(dir + "/box.sqlite");
    sqlite3_exec(db, "CREATE TABLE box (k INTEGER PRIMARY KEY, v BLOB NOT NULL)", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO box (k, v) VALUES (?, ?)", -1, &st, nullptr);
    Encoder enc;
    for (int i = 0; i < kPuts; ++i) {
      auto v = enc(cartLines()[i]);
      sqlite3_bind_int64(st, 1, i);
      sqlite3_bind_blob(st, 2, v.data(), static_cast<int>(v.size()), SQLITE_STATIC);
      sqlite3_step(st);
      sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
  }
  std::uint64_t bytes = dirBytes(dir);
  for (auto _ : state) {
    sqlite3* db = openSqlite(dir + "/box.sqlite");
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT k, v FROM box ORDER BY k", -1, &st, nullptr);
    std::vector<BoxValue> values;
    values.reserve(kPuts);
    while (sqlite3_step(st) == SQLITE_ROW)
      values.push_back(decode(sqlite3_column_blob(st, 1), static_cast<std::size_t>(sqlite3_column_bytes(st, 1))));
    if (values.size() != kPuts) std::abort();
    sqlite3_finalize(st);
    state.PauseTiming();
    sqlite3_close(db);
    values.clear();
    values.shrink_to_fit();
    freshHeap();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
  state.counters["files_MB"] = static_cast<double>(bytes) / 1e6;
}

// ---- (c) reference-data rewrite ----

const char* kProductFields[40] = {
    "varietyNum_SID", "itemNum_SID", "name",       "variety",   "vintage",    "ltype",     "Bottlesize",
    "caseqty",        "alcohol",     "onhand",     "price1",    "price2",     "price3",    "priceCase1",
    "priceCase2",     "priceCase3",  "cost",       "costCase",  "location",   "bin1",      "bin2",
    "bin3",           "barcode",     "barcode2",   "manageStock", "status",   "created_AT", "updated_AT",
    "fastcode",       "img",         "accNum",     "vendorID_SID", "categoryNum_SID", "region", "country",
    "grape",          "tax",         "minQty",     "maxQty",    "notes"};

BoxValue productList(int round) {
  BoxList list;
  list.reserve(20000);
  for (int i = 0; i < 20000; ++i) {
    BoxMap m;
    m.reserve(40);
    for (int f = 0; f < 40; ++f) {
      std::string v;
      switch (f % 5) {
        case 0: v = std::to_string(10000 + i); break;
        case 1: v = std::to_string((i * 7 + f + round) % 1000); break;
        case 2: v = f == 2 ? "Chateau " + std::to_string(i) : "1"; break;
        case 3: v = std::to_string(12 + (i + f) % 30) + ".5"; break;
        default: v = "0"; break;
      }
      m.set(kProductFields[f], std::move(v));
    }
    list.push_back(BoxValue(std::move(m)));
  }
  return BoxValue(std::move(list));
}

const char* kRefKeys[12] = {"catList", "items", "varieties", "customers", "vendorList", "TaxRegions",
                            "TaxRegionsData", "salesCount", "RecPayCount", "PendingPayCount", "invCount",
                            "purchaseCount"};

void writeReference(BoxImpl& box, const BoxValue& varieties, int round) {
  for (const char* k : kRefKeys) {
    if (std::string_view(k) == "varieties") {
      box.put(k, varieties);
    } else {
      box.put(k, std::to_string(1000 + round));
    }
  }
}

void BM_Vessa_ReferenceRewrite(benchmark::State& state) {
  double worstRound = 0, memRatio = 0, fileMB = 0, compactions = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::string dir = freshDir("vessa-reference");
    auto store = std::make_unique<VessaImpl>();
    store->init(dir);
    BoxImpl* box = store->openBox("DovrelantBox").value();
    {
      BoxValue first = productList(0);
      writeReference(*box, first, 0);
    }
    std::uint64_t lastSize = fs::file_size(box->path());
    for (int round = 1; round <= 6; ++round) {
      BoxValue next = productList(round);  // as the download parses it
      state.ResumeTiming();
      auto t0 = std::chrono::steady_clock::now();
      writeReference(*box, next, round);
      next = BoxValue();  // the box holds the only reference now
      double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      state.PauseTiming();
      worstRound = std::max(worstRound, secs);
      if (std::getenv("VESSA_BENCH_VERBOSE")) std::fprintf(stderr, "round %d: %.1f ms\n", round, secs * 1e3);
      std::uint64_t size = fs::file_size(box->path());
      if (size < lastSize) compactions += 1;
      lastSize = size;
    }
    fileMB = static_cast<double>(lastSize) / 1e6;
    store.reset();
    // Memory of the box opened from the compacted file.
    std::size_t before = heapInUse();
    auto reopened = std::make_unique<VessaImpl>();
    reopened->init(dir);
    BoxImpl* b = reopened->openBox("DovrelantBox").value();
    if (b->get("varieties").asList().size() != 20000) std::abort();
    memRatio = static_cast<double>(heapInUse() - before) / static_cast<double>(lastSize);
    reopened.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * 6);  // rounds
  state.counters["worst_round_ms"] = worstRound * 1e3;
  state.counters["file_MB"] = fileMB;
  state.counters["memory_x_file"] = memRatio;
  state.counters["compactions"] = compactions / static_cast<double>(state.iterations());
}

// ---- (d) clear ----

void BM_Vessa_Clear(benchmark::State& state) {
  cartLines();
  for (auto _ : state) {
    state.PauseTiming();
    std::string dir = freshDir("vessa-clear");
    auto store = std::make_unique<VessaImpl>();
    store->init(dir);
    BoxImpl* box = store->openBox("box").value();
    putAll(*box);
    state.ResumeTiming();
    auto n = box->clear();
    if (n.value() != kPuts) std::abort();
    state.PauseTiming();
    store.reset();
    state.ResumeTiming();
  }
}

BENCHMARK(BM_Vessa_Put)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_Vessa_PutWithoutWriteCall)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_RawWriteCalls)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_LevelDB_Put)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_SQLite_Put)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_Vessa_Reopen)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();
BENCHMARK(BM_LevelDB_ReopenReadAll)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();
BENCHMARK(BM_SQLite_ReopenReadAll)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();
BENCHMARK(BM_Vessa_ReferenceRewrite)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_Vessa_Clear)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// Prints the ratios once every benchmark has run.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const auto& r : runs) {
      if (r.run_type != Run::RT_Iteration || r.iterations == 0) continue;
      // The best of the repetitions: the machine's other load only adds time.
      double t = r.GetAdjustedRealTime();  // milliseconds per iteration
      auto [it, fresh] = ms_.emplace(r.run_name.function_name, t);
      if (!fresh && t < it->second) it->second = t;
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    auto get = [&](const char* n) { return ms_.count(n) ? ms_[n] : 0.0; };
    double put = get("BM_Vessa_Put"), noWrite = get("BM_Vessa_PutWithoutWriteCall"), raw = get("BM_RawWriteCalls");
    double lput = get("BM_LevelDB_Put"), sput = get("BM_SQLite_Put");
    double reopen = get("BM_Vessa_Reopen"), lre = get("BM_LevelDB_ReopenReadAll"), sre = get("BM_SQLite_ReopenReadAll");
    std::printf("\nSummary (%d puts of 17-field cart lines; best of the repetitions)\n", kPuts);
    if (put > 0) {
      std::printf("  put, per call:            %.2f us (LevelDB %.2f us, SQLite %.2f us)\n", put * 1e3 / kPuts,
                  lput * 1e3 / kPuts, sput * 1e3 / kPuts);
      std::printf("  put beyond its write():   %.2f us measured without the call, %.2f us as put - raw write()\n",
                  noWrite * 1e3 / kPuts, (put - raw) * 1e3 / kPuts);
      if (lput > 0) std::printf("  put:    LevelDB / vessa = %.2fx, SQLite / vessa = %.2fx\n", lput / put, sput / put);
    }
    if (reopen > 0)
      std::printf("  reopen and read all:      %.1f ms (LevelDB %.1f ms, SQLite %.1f ms)\n", reopen, lre, sre);
    if (reopen > 0 && lre > 0)
      std::printf("  reopen: LevelDB / vessa = %.2fx, SQLite / vessa = %.2fx\n", lre / reopen, sre / reopen);
    double ref = get("BM_Vessa_ReferenceRewrite"), clr = get("BM_Vessa_Clear");
    if (ref > 0) std::printf("  reference rewrite:        %.1f ms per round (six rounds, one compaction)\n", ref / 6);
    if (clr > 0) std::printf("  clear of %d keys:     %.1f ms\n", kPuts, clr);
  }

 private:
  std::map<std::string, double> ms_;
};

}  // namespace

int main(int argc, char** argv) {
#ifdef VESSA_BENCH_HEAP_TUNING
  HeapTuning::preferHugePages();
#endif
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  std::error_code ec;
  if (!std::getenv("VESSA_BENCH_DIR")) fs::remove_all(benchRoot(), ec);  // the boxes written meanwhile
  return 0;
}
