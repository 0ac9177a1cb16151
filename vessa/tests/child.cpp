// Helper process of the reliability tests.
//   vessa_test_child put-run HOME COUNT   puts COUNT writes, printing "i\n" after each completed one
//   vessa_test_child try-open HOME NAME   exit 0 when the box opens, 3 (printing the error code) when not
//   vessa_test_child hold HOME NAME       opens the box, prints "ready\n", then waits to be killed
//   vessa_test_child close-slowly HOME NAME GATE
//                                         opens the box, prints "ready\n", closes it once GATE.close
//                                         exists; between the close's two lock-file steps (delete the
//                                         file, give up the lock) prints "between\n" and waits for GATE.go
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <system_error>

#include "vessa_internal.h"

using namespace vessa;

namespace {

void waitForFile(const std::string& path) {
  for (int i = 0; i < 3000 && ::access(path.c_str(), F_OK) != 0; ++i) ::usleep(10000);
}

void say(const char* line) {
  std::fputs(line, stdout);
  std::fflush(stdout);
}

// The platform's file layer, stopping after the first of the two steps by
// which a box lets go of its lock file, whichever order they come in.
class GatedFileSystem final : public io::FileSystem {
 public:
  GatedFileSystem(std::string lockPath, std::string gate) : lockPath_(std::move(lockPath)), gate_(std::move(gate)) {}
  char separator() const noexcept override { return inner_->separator(); }
  bool fileExists(const std::string& p) override { return inner_->fileExists(p); }
  bool directoryExists(const std::string& p) override { return inner_->directoryExists(p); }
  void createDirectories(const std::string& p) override { inner_->createDirectories(p); }
  void createFile(const std::string& p) override { inner_->createFile(p); }
  void deleteFile(const std::string& p) override {
    inner_->deleteFile(p);
    if (p == lockPath_) stepDone();
  }
  void rename(const std::string& a, const std::string& b) override { inner_->rename(a, b); }
  void syncDirectory(const std::string& p) override { inner_->syncDirectory(p); }
  io::ByteBuffer readFile(const std::string& p) override { return inner_->readFile(p); }
  std::unique_ptr<io::FileHandle> open(const std::string& p, io::OpenMode mode) override {
    auto h = inner_->open(p, mode);
    if (p != lockPath_) return h;
    return std::make_unique<Handle>(*this, std::move(h));
  }
  void stepDone() {
    if (++steps_ != 1) return;
    say("between\n");
    waitForFile(gate_ + ".go");
  }

 private:
  class Handle final : public io::FileHandle {
   public:
    Handle(GatedFileSystem& fs, std::unique_ptr<io::FileHandle> inner) : fs_(fs), inner_(std::move(inner)) {}
    std::size_t read(std::uint8_t* b, std::size_t n) override { return inner_->read(b, n); }
    void write(const std::uint8_t* d, std::size_t n) override { inner_->write(d, n); }
    void setPosition(std::uint64_t p) override { inner_->setPosition(p); }
    std::uint64_t position() const override { return inner_->position(); }
    std::uint64_t length() override { return inner_->length(); }
    void truncate(std::uint64_t l) override { inner_->truncate(l); }
    void sync() override { inner_->sync(); }
    void lock() override { inner_->lock(); }
    void close() override {
      bool wasOpen = inner_->isOpen();
      inner_->close();
      if (wasOpen) fs_.stepDone();
    }
    bool isOpen() const override { return inner_->isOpen(); }

   private:
    GatedFileSystem& fs_;
    std::unique_ptr<io::FileHandle> inner_;
  };

  std::shared_ptr<io::FileSystem> inner_ = io::platformFileSystem();
  std::string lockPath_;
  std::string gate_;
  int steps_ = 0;
};

}  // namespace

// Every 50th value is large, so that a kill often lands inside its write.
std::size_t padLength(std::int64_t i) { return i % 50 == 7 ? 300000 : static_cast<std::size_t>(i % 61); }

BoxValue crashValue(std::int64_t i) {
  BoxMap m;
  m.set("seq", i);
  m.set("pad", std::string(padLength(i), static_cast<char>('a' + i % 26)));
  return BoxValue(std::move(m));
}

int main(int argc, char** argv) {
  if (argc < 4) return 2;
  std::string mode = argv[1];
  VessaImpl store;
  if (mode == "close-slowly") {
    if (argc < 5) return 2;
    std::string gate = argv[4];
    store.setFileSystem(std::make_shared<GatedFileSystem>(std::string(argv[2]) + "/" + argv[3] + ".lock", gate));
    store.init(argv[2]);
    auto opened = store.openBox(argv[3]);
    if (opened.hasError()) return 3;
    Box* box = opened.value();
    say("ready\n");
    waitForFile(gate + ".close");
    auto closed = box->close();
    if (!closed.isDone() || closed.hasError()) return 4;
    say("closed\n");
    return 0;
  }
  store.init(argv[2]);
  if (mode == "put-run") {
    long count = std::stol(argv[3]);
    auto opened = store.openBox("crashbox");
    Box* box = opened.value();
    for (long i = 0; i < count; ++i) {
      auto p = box->put(static_cast<std::int64_t>(i % 300), crashValue(i));
      if (!p.isDone() || p.hasError()) return 4;
      char line[32];
      int n = std::snprintf(line, sizeof line, "%ld\n", i);
      if (::write(1, line, static_cast<std::size_t>(n)) != n) return 5;
    }
    return 0;
  }
  auto opened = store.openBox(argv[3]);
  if (opened.hasError()) {
    try {
      opened.value();
    } catch (const std::system_error& e) {
      std::printf("%d\n", e.code().value());
      return 3;
    } catch (const std::exception& e) {
      std::printf("other: %s\n", e.what());
      return 6;
    }
  }
  if (mode == "try-open") return 0;
  if (mode == "hold") {
    std::printf("ready\n");
    std::fflush(stdout);
    for (;;) ::pause();
  }
  return 2;
}
