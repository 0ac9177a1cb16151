#if !defined(_WIN32)

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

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

// The replay keeps a file's bytes for as long as the box is open. A file of
// some size is mapped, whatever its size: its pages are the page cache's, so
// the open neither copies the file nor has fresh pages cleared for it (reading
// a large file into memory of its own, even in huge pages, cost twice the
// time of the mapping here, nearly all of it the kernel clearing the pages).
// A mapping below 4 MB is filled at once, which costs less than a trap at
// each first touch; a larger one is checked in slices on several threads,
// each of which fills its own slice with one call first, side by side. Cutting a file takes even a
// private mapping's copied pages with it, so before `clear` cuts the file the
// mapping is replaced, at the same address, by memory of its own.
constexpr std::size_t kMapFrom = 256u << 10;
constexpr std::size_t kFillBelow = 4u << 20;  // FrameHelper::parallelFrom

void detachMapping(std::uint8_t* p, std::size_t n) {
  void* fresh = ::mmap(nullptr, n, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (fresh == MAP_FAILED) throw std::system_error(errno, std::generic_category(), "Cannot keep the replayed bytes");
  std::memcpy(fresh, p, n);
#if defined(__linux__)
  // Moves the copy over the mapping in one step: the address never dangles.
  if (::mremap(fresh, n, n, MREMAP_MAYMOVE | MREMAP_FIXED, p) == MAP_FAILED) {
    int err = errno;
    ::munmap(fresh, n);
    throw std::system_error(err, std::generic_category(), "Cannot keep the replayed bytes");
  }
#else
  if (::mmap(p, n, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) == MAP_FAILED) {
    int err = errno;
    ::munmap(fresh, n);
    throw std::system_error(err, std::generic_category(), "Cannot keep the replayed bytes");
  }
  std::memcpy(p, fresh, n);
  ::munmap(fresh, n);
#endif
}

void fillMapping(const std::uint8_t* p, std::size_t n) noexcept {
#if defined(__linux__)
  constexpr int kPopulateRead = 22;  // MADV_POPULATE_READ, Linux 5.14 on; older kernels refuse it
  static const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  const auto from = reinterpret_cast<std::uintptr_t>(p) & ~(page - 1);
  const auto to = reinterpret_cast<std::uintptr_t>(p + n);
  // A refusal only leaves the pages to come at their first touch.
  if (to > from) (void)::madvise(reinterpret_cast<void*>(from), to - from, kPopulateRead);
#else
  (void)p;
  (void)n;
#endif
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
    std::uint64_t n = f.length();
    if (n >= kMapFrom) {
      const int fill = n < kFillBelow ? MAP_POPULATE : 0;
      void* p = ::mmap(nullptr, static_cast<std::size_t>(n), PROT_READ, MAP_PRIVATE | fill, f.fd(), 0);
      if (p != MAP_FAILED) {
        f.close();
        ByteBuffer mapped(static_cast<std::uint8_t*>(p), static_cast<std::size_t>(n),
                          [](std::uint8_t* q, std::size_t size) noexcept { ::munmap(q, size); });
        mapped.detach = detachMapping;
        if (!fill) mapped.fill = fillMapping;
        return mapped;
      }
    }
    ByteBuffer buf(static_cast<std::size_t>(n));
    std::size_t got = n ? f.read(buf.data.get(), buf.size) : 0;
    buf.size = got;  // a file that shrank meanwhile gives what it holds
    f.close();
    return buf;
  }

  std::unique_ptr<FileHandle> open(const std::string& path, OpenMode mode) override {
    return std::make_unique<PosixFile>(path, mode);
  }
};

}  // namespace

std::shared_ptr<FileSystem> platformFileSystem() {
  static std::shared_ptr<FileSystem> fs = std::make_shared<PosixFileSystem>();
  return fs;
}

}  // namespace vessa::io

#endif
