#include "support.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace vessa_test {

TempDir::TempDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "vessa-test-XXXXXX").string();
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back('\0');
  if (!mkdtemp(buf.data())) throwErrno(errno, "mkdtemp");
  path_ = buf.data();
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

LogCapture::LogCapture() : lines_(std::make_shared<std::vector<std::string>>()) {
  auto lines = lines_;
  vessa::setLogSink([lines](std::string_view l) { lines->emplace_back(l); });
}

LogCapture::~LogCapture() { vessa::setLogSink(nullptr); }

bool LogCapture::contains(const std::string& line) const { return count(line) > 0; }

std::size_t LogCapture::count(const std::string& line) const {
  return static_cast<std::size_t>(std::count(lines_->begin(), lines_->end(), line));
}

std::vector<std::uint8_t> readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

bool fileExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

std::vector<std::uint8_t> hex(const std::string& text) {
  std::vector<std::uint8_t> out;
  std::istringstream in(text);
  std::string tok;
  while (in >> tok) {
    if (tok == "|") continue;
    out.push_back(static_cast<std::uint8_t>(std::stoul(tok, nullptr, 16)));
  }
  return out;
}

const vessa::TypeRegistry& builtInRegistry() {
  static vessa::TypeRegistryImpl* r = [] {
    auto* reg = new vessa::TypeRegistryImpl();
    reg->registerBuiltInAdapters();
    return reg;
  }();
  return *r;
}

std::vector<std::uint8_t> encodeFrames(std::vector<vessa::Frame> frames) {
  vessa::BinaryWriterImpl w(builtInRegistry());
  for (auto& f : frames) w.writeFrame(f);
  auto b = w.toBytes();
  return {b.begin(), b.end()};
}

Store::Store(const std::string& home, std::shared_ptr<vessa::io::FileSystem> fs)
    : exec(std::make_shared<vessa::ManualExecutor>()), store(std::make_unique<vessa::VessaImpl>()) {
  if (fs) store->setFileSystem(std::move(fs));
  store->setExecutor(exec);
  store->init(home);
}

Store::~Store() {
  exec->runAll();
  store.reset();
  exec->runAll();
}

vessa::BoxImpl& Store::open(const std::string& name) {
  auto p = store->openBox(name);
  exec->runAll();
  return static_cast<vessa::BoxImpl&>(*p.value());
}

// ---- FaultyFileSystem ----

namespace {

class FaultyHandle final : public vessa::io::FileHandle {
 public:
  FaultyHandle(FaultyFileSystem& fs, std::string path, std::unique_ptr<vessa::io::FileHandle> inner)
      : fs_(fs), path_(std::move(path)), inner_(std::move(inner)) {}
  std::size_t read(std::uint8_t* b, std::size_t n) override {
    fs_.before("read", path_);
    return inner_->read(b, n);
  }
  void write(const std::uint8_t* d, std::size_t n) override {
    fs_.before("write", path_);
    if (fs_.partialWrite) {
      std::size_t k = std::min(*fs_.partialWrite, n);
      fs_.partialWrite.reset();
      if (k) inner_->write(d, k);
      throwErrno(ENOSPC, "Cannot write '" + path_ + "'");
    }
    inner_->write(d, n);
  }
  void setPosition(std::uint64_t p) override { inner_->setPosition(p); }
  std::uint64_t position() const override { return inner_->position(); }
  std::uint64_t length() override { return inner_->length(); }
  void truncate(std::uint64_t l) override {
    fs_.before("truncate", path_);
    inner_->truncate(l);
  }
  void sync() override {
    fs_.before("sync", path_);
    inner_->sync();
  }
  void lock() override {
    fs_.before("lock", path_);
    inner_->lock();
  }
  void close() override {
    fs_.before("close", path_);
    inner_->close();
  }
  bool isOpen() const override { return inner_->isOpen(); }

 private:
  FaultyFileSystem& fs_;
  std::string path_;
  std::unique_ptr<vessa::io::FileHandle> inner_;
};

}  // namespace

FaultyFileSystem::FaultyFileSystem() : inner_(vessa::io::platformFileSystem()) {}

void FaultyFileSystem::before(const std::string& op, const std::string& path) {
  seen.push_back(op);
  if (hook) hook(op, path);
}

bool FaultyFileSystem::fileExists(const std::string& path) { return inner_->fileExists(path); }
bool FaultyFileSystem::directoryExists(const std::string& path) { return inner_->directoryExists(path); }
void FaultyFileSystem::createDirectories(const std::string& path) {
  before("createDirectories", path);
  inner_->createDirectories(path);
}
void FaultyFileSystem::createFile(const std::string& path) {
  before("createFile", path);
  inner_->createFile(path);
}
void FaultyFileSystem::deleteFile(const std::string& path) {
  before("delete", path);
  inner_->deleteFile(path);
}
void FaultyFileSystem::rename(const std::string& from, const std::string& to) {
  before("rename", from);
  inner_->rename(from, to);
}
void FaultyFileSystem::syncDirectory(const std::string& path) {
  before("syncDirectory", path);
  inner_->syncDirectory(path);
}
vessa::io::ByteBuffer FaultyFileSystem::readFile(const std::string& path) {
  before("readFile", path);
  return inner_->readFile(path);
}
std::unique_ptr<vessa::io::FileHandle> FaultyFileSystem::open(const std::string& path, vessa::io::OpenMode mode) {
  before("open", path);
  return std::make_unique<FaultyHandle>(*this, path, inner_->open(path, mode));
}

std::vector<vessa::BoxValue> valuesOf(const vessa::Box& box) {
  std::vector<vessa::BoxValue> out;
  for (const vessa::BoxValue& v : box.values()) out.push_back(v);
  return out;
}

vessa::BoxValue cartLine(std::int64_t i) {
  std::string n = std::to_string(i);
  vessa::BoxMap m;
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
  return vessa::BoxValue(std::move(m));
}

}  // namespace vessa_test
