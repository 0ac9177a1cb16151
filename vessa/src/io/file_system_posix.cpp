#if !defined(_WIN32)

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include "io/file_system.h"

namespace vessa::io {
namespace {

[[noreturn]] void fail(const char* what, const std::string& path, int err = errno) {
  throw std::system_error(err, std::generic_category(), std::string(what) + " '" + path + "'");
}

// Box files hold customer data: only their owner may read them.
constexpr mode_t kOwnerOnly = S_IRUSR | S_IWUSR;

// A file made before box files were owner-only is closed to others when the
// store opens it for writing; a file of another user is left as it is.
void keepOwnerOnly(int fd) noexcept {
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & (S_IRWXG | S_IRWXO)) != 0 &&
      st.st_uid == ::geteuid())
    (void)::fchmod(fd, st.st_mode & S_IRWXU);
}

class PosixFile final : public FileHandle {
 public:
  PosixFile(std::string path, OpenMode mode) : path_(std::move(path)), mode_(mode) { openFd(); }
  ~PosixFile() override {
    if (fd_ >= 0) ::close(fd_);
  }

  std::size_t read(std::uint8_t* buffer, std::size_t n) override {
    checkOpen();
    std::size_t done = 0;
    while (done < n) {
      ssize_t r = ::pread(fd_, buffer + done, n - done, static_cast<off_t>(pos_ + done));
      if (r < 0) {
        if (errno == EINTR) continue;
        fail("Cannot read", path_);
      }
      if (r == 0) break;
      done += static_cast<std::size_t>(r);
    }
    pos_ += done;
    return done;
  }

  [[gnu::hot]] void write(const std::uint8_t* data, std::size_t n) override {
    checkOpen();
    std::size_t done = 0;
    while (done < n) {
      ssize_t w = ::pwrite(fd_, data + done, n - done, static_cast<off_t>(pos_ + done));
      if (w < 0) {
        if (errno == EINTR) continue;
        int err = errno;
        pos_ += done;
        fail("Cannot write", path_, err);
      }
      done += static_cast<std::size_t>(w);
    }
    pos_ += done;
  }

  void setPosition(std::uint64_t position) override { pos_ = position; }
  std::uint64_t position() const override { return pos_; }

  std::uint64_t length() override {
    checkOpen();
    struct stat st {};
    if (::fstat(fd_, &st) != 0) fail("Cannot get the length of", path_);
    return static_cast<std::uint64_t>(st.st_size);
  }

  void truncate(std::uint64_t length) override {
    checkOpen();
    while (::ftruncate(fd_, static_cast<off_t>(length)) != 0) {
      if (errno != EINTR) fail("Cannot truncate", path_);
    }
  }

  void sync() override {
    checkOpen();
#if defined(__APPLE__)
    if (::fsync(fd_) != 0) fail("Cannot flush", path_);
#else
    if (::fdatasync(fd_) != 0) fail("Cannot flush", path_);
#endif
  }

  void lock() override {
    checkOpen();
    // A lock file may be deleted (by the box that held it, at close) between
    // our open and our lock; a lock on such an unlinked file guards nothing,
    // so the lock is taken again on the file now at the path.
    for (int attempt = 0;; ++attempt) {
      while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EINTR) fail("Cannot lock", path_);
      }
      struct stat mine {}, current {};
      if (::fstat(fd_, &mine) != 0) fail("Cannot lock", path_);
      if (::stat(path_.c_str(), &current) == 0 && current.st_dev == mine.st_dev && current.st_ino == mine.st_ino)
        return;
      if (attempt >= 16) fail("Cannot lock", path_, EAGAIN);
      ::close(fd_);
      fd_ = -1;
      openFd();
    }
  }

  void close() override {
    if (fd_ < 0) return;
    int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0 && errno != EINTR) fail("Cannot close", path_);
  }

  bool isOpen() const override { return fd_ >= 0; }
  int fd() const noexcept { return fd_; }

 private:
  void openFd() {
    int flags = O_CLOEXEC;
    switch (mode_) {
      case OpenMode::Read: flags |= O_RDONLY; break;
      case OpenMode::Write: flags |= O_RDWR | O_CREAT; break;
      case OpenMode::Truncate: flags |= O_RDWR | O_CREAT | O_TRUNC; break;
    }
    do {
      fd_ = ::open(path_.c_str(), flags, kOwnerOnly);
    } while (fd_ < 0 && errno == EINTR);
    if (fd_ < 0) fail("Cannot open", path_);
    if (mode_ != OpenMode::Read) keepOwnerOnly(fd_);
  }
  void checkOpen() const {
    if (fd_ < 0) fail("File is closed", path_, EBADF);
  }

  std::string path_;
  OpenMode mode_;
  int fd_ = -1;
  std::uint64_t pos_ = 0;
};

// The replay reads a box file into memory of its own, which nothing another
// program does to the file (a cut, a rewrite) can change or take away. From
// kOwnPagesFrom on that memory is a mapping of its own, so that the pages of
// a value the box keeps decoded can be given back; from kHugeFrom on it asks
// for huge pages (the kernel clears fresh memory a page at a time, and here
// nearly all of a read's time went to clearing 4 KiB pages); from
// kThreadsFrom on up to kReadThreads threads (no more than the machine's
// cores) read a part each.
constexpr std::size_t kOwnPagesFrom = 256u << 10;
constexpr std::size_t kHugePage = 2u << 20;
constexpr std::size_t kHugeFrom = kHugePage;
constexpr std::size_t kThreadsFrom = 4u << 20;
constexpr unsigned kReadThreads = 8;

std::uint8_t* mapOwnPages(std::size_t n) noexcept {
  const bool huge = n >= kHugeFrom;
  const std::size_t slack = huge ? kHugePage : 0;
  void* raw = ::mmap(nullptr, n + slack, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) return nullptr;
  auto* p = static_cast<std::uint8_t*>(raw);
  if (huge) {
    // Aligned to a huge page, the slack let go on both sides.
    const auto base = reinterpret_cast<std::uintptr_t>(raw);
    const auto at = (base + kHugePage - 1) & ~std::uintptr_t(kHugePage - 1);
    static const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto end = (at + n + page - 1) & ~(page - 1);
    if (at > base) ::munmap(raw, at - base);
    if (base + n + slack > end) ::munmap(reinterpret_cast<void*>(end), base + n + slack - end);
    p = reinterpret_cast<std::uint8_t*>(at);
#if defined(MADV_HUGEPAGE)
    (void)::madvise(p, n, MADV_HUGEPAGE);  // a refusal leaves ordinary pages
#endif
  }
  return p;
}

// Reads [from, to) of the file at the same places in `into`; the bytes read
// (fewer when the file ends sooner).
std::size_t readPart(int fd, std::uint8_t* into, std::size_t from, std::size_t to) noexcept {
  std::size_t at = from;
  while (at < to) {
    const ssize_t r = ::pread(fd, into + at, to - at, static_cast<off_t>(at));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    at += static_cast<std::size_t>(r);
  }
  return at - from;
}

class PosixFileSystem final : public FileSystem {
 public:
  char separator() const noexcept override { return '/'; }

  bool fileExists(const std::string& path) override {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
  }

  bool directoryExists(const std::string& path) override {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  }

  void createDirectories(const std::string& path) override {
    if (path.empty() || directoryExists(path)) return;
    auto cut = path.find_last_of('/');
    if (cut != std::string::npos && cut > 0) createDirectories(path.substr(0, cut));
    if (::mkdir(path.c_str(), 0755) != 0 && errno != EEXIST) fail("Cannot create the folder", path);
  }

  void createFile(const std::string& path) override {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, kOwnerOnly);
    if (fd < 0) fail("Cannot create", path);
    keepOwnerOnly(fd);
    ::close(fd);
  }

  void deleteFile(const std::string& path) override {
    if (::unlink(path.c_str()) != 0) fail("Cannot delete", path);
  }

  void rename(const std::string& from, const std::string& to) override {
    if (::rename(from.c_str(), to.c_str()) != 0) fail("Cannot rename", from);
  }

  void syncDirectory(const std::string& path) override {
    int fd;
    do {
      fd = ::open(path.empty() ? "." : path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) fail("Cannot open the folder", path);
    if (::fsync(fd) != 0 && errno != EINVAL) {
      int err = errno;
      ::close(fd);
      fail("Cannot flush the folder", path, err);
    }
    ::close(fd);
  }

  ByteBuffer readFile(const std::string& path) override {
    PosixFile f(path, OpenMode::Read);
    const auto n = static_cast<std::size_t>(f.length());
    ByteBuffer buf;
    if (n >= kOwnPagesFrom) {
      if (std::uint8_t* p = mapOwnPages(n)) {
        buf = ByteBuffer(p, n, [](std::uint8_t* q, std::size_t size) noexcept { ::munmap(q, size); });
        buf.pagesReleasable = true;
      }
    }
    if (!buf.data) buf = ByteBuffer(n);
    // Parts of whole huge pages, each read on a thread of its own; a file
    // that shrank meanwhile gives what it holds up to the first short part.
    const unsigned parts = n >= kThreadsFrom ? std::clamp(std::thread::hardware_concurrency(), 1u, kReadThreads) : 1;
    std::size_t from[kReadThreads + 1] = {}, got[kReadThreads] = {};
    for (unsigned i = 1; i < parts; ++i) from[i] = n / parts * i / kHugePage * kHugePage;
    from[parts] = n;
    std::vector<std::thread> threads;
    const auto read = [&](unsigned i) { got[i] = readPart(f.fd(), buf.data.get(), from[i], from[i + 1]); };
    for (unsigned i = 1; i < parts; ++i) {
      try {
        threads.emplace_back(read, i);
      } catch (...) {
        read(i);  // no thread to be had
      }
    }
    read(0);
    for (auto& t : threads) t.join();
    buf.size = n;
    for (unsigned i = 0; i < parts; ++i) {
      if (got[i] < from[i + 1] - from[i]) {
        buf.size = from[i] + got[i];
        break;
      }
    }
    f.close();
    return buf;
  }

  std::unique_ptr<FileHandle> open(const std::string& path, OpenMode mode) override {
    return std::make_unique<PosixFile>(path, mode);
  }
};

}  // namespace

void releasePages(std::uint8_t* from, std::size_t size) noexcept {
  static const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  const auto start = (reinterpret_cast<std::uintptr_t>(from) + page - 1) & ~(page - 1);
  const auto end = (reinterpret_cast<std::uintptr_t>(from) + size) & ~(page - 1);
  if (end > start) (void)::madvise(reinterpret_cast<void*>(start), end - start, MADV_DONTNEED);
}

ByteBuffer freshPages(std::size_t n) {
  if (n == 0) return ByteBuffer();
  void* p = ::mmap(nullptr, n, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (p == MAP_FAILED) throw std::bad_alloc();
  ByteBuffer buf(static_cast<std::uint8_t*>(p), n, [](std::uint8_t* q, std::size_t size) noexcept { ::munmap(q, size); });
  buf.pagesReleasable = true;
  return buf;
}

std::shared_ptr<FileSystem> platformFileSystem() {
  static std::shared_ptr<FileSystem> fs = std::make_shared<PosixFileSystem>();
  return fs;
}

}  // namespace vessa::io

#endif
