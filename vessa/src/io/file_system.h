// The file layer of the store (the platform interface "files and folders" of
// ): existence checks, folders with their missing parents, create,
// delete and rename files, read a whole file at once, random-access handles
// with a position, truncation, and an exclusive lock on a whole file taken
// without waiting. Failures are raised as std::system_error carrying the
// platform's error code ("the platform's file error").
//
// The store takes its FileSystem from the BackendManager, so tests can put a
// layer in between that injects failures (e.g. "no space left on device").
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace vessa::io {

using BufferReleaser = void (*)(std::uint8_t*, std::size_t) noexcept;

struct BufferDeleter {
  std::size_t size = 0;
  BufferReleaser release = nullptr;
  void operator()(std::uint8_t* p) const noexcept {
    if (release) {
      release(p, size);
    } else {
      delete[] p;
    }
  }
};

// A whole file's bytes, in memory of the process's own: a buffer (not
// zero-initialised), or a mapping of its own whose whole pages may be given
// back (releasePages) once nothing reads them any more.
struct ByteBuffer {
  std::unique_ptr<std::uint8_t[], BufferDeleter> data;
  std::size_t size = 0;
  bool pagesReleasable = false;
  ByteBuffer() = default;
  explicit ByteBuffer(std::size_t n) : data(n ? new std::uint8_t[n] : nullptr, BufferDeleter{}), size(n) {}
  ByteBuffer(std::uint8_t* mapped, std::size_t n, BufferReleaser release)
      : data(mapped, BufferDeleter{n, release}), size(n) {}
};

// Gives back to the system the whole pages that lie inside [from, from +
// size) of a ByteBuffer whose pages are releasable; those bytes are not to be
// read again. Does nothing where the platform cannot.
void releasePages(std::uint8_t* from, std::size_t size) noexcept;

// n bytes of memory of the process's own (not zero-initialised) that take
// room only as they are written, whose whole pages may be given back
// (releasePages): for a table whose size is known only as a bound. Throws
// std::bad_alloc when the system has not the room.
ByteBuffer freshPages(std::size_t n);

enum class OpenMode {
  Read,      // read only; the file must exist
  Write,     // read and write; created when missing, content kept
  Truncate,  // read and write; created when missing, emptied when present
};

class FileHandle {
 public:
  virtual ~FileHandle() = default;
  // Reads up to n bytes at the position and moves past them; 0 at the end.
  virtual std::size_t read(std::uint8_t* buffer, std::size_t n) = 0;
  // Writes all n bytes at the position and moves past them, or throws (the
  // position is then unspecified).
  virtual void write(const std::uint8_t* data, std::size_t n) = 0;
  virtual void setPosition(std::uint64_t position) = 0;
  virtual std::uint64_t position() const = 0;
  virtual std::uint64_t length() = 0;
  virtual void truncate(std::uint64_t length) = 0;
  // Flushes the file's data to the device.
  virtual void sync() = 0;
  // Takes an exclusive lock on the whole file without waiting; fails with the
  // platform's error when another process (or handle) holds it.
  virtual void lock() = 0;
  virtual void close() = 0;
  virtual bool isOpen() const = 0;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  virtual char separator() const noexcept = 0;
  virtual bool fileExists(const std::string& path) = 0;
  virtual bool directoryExists(const std::string& path) = 0;
  virtual void createDirectories(const std::string& path) = 0;
  virtual void createFile(const std::string& path) = 0;
  virtual void deleteFile(const std::string& path) = 0;
  // Replaces `to` when it exists.
  virtual void rename(const std::string& from, const std::string& to) = 0;
  // Flushes a folder's entries to the device, so that a file made or renamed
  // in it survives a power cut.
  virtual void syncDirectory(const std::string& path) = 0;
  virtual ByteBuffer readFile(const std::string& path) = 0;
  virtual std::unique_ptr<FileHandle> open(const std::string& path, OpenMode mode) = 0;
};

// The platform's own file system (POSIX or Windows), shared.
std::shared_ptr<FileSystem> platformFileSystem();

}  // namespace vessa::io
