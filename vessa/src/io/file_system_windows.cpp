/*
 * Gives the store its Windows file system behind the shared FileSystem interface. Each path
 * arrives as UTF-8 and is widened to UTF-16 before every wide Win32 call. WinFile keeps its own
 * position and passes it as an explicit offset on each read and write, so the handle's own file
 * pointer plays no part. Every failure becomes a std::system_error carrying the Win32 code and the
 * path. readFile reads a whole file into one heap buffer, and platformFileSystem hands every
 * caller the same instance.
 */
#if defined(_WIN32)

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <algorithm>
#include <system_error>

#include "io/file_system.h"

namespace vessa::io {
namespace {

// The default code is read when the call is made, so read and write capture the code themselves
// before anything else can change it.
[[noreturn]] void fail(const char* what, const std::string& path, DWORD err = GetLastError()) {
  throw std::system_error(static_cast<int>(err), std::system_category(), std::string(what) + " '" + path + "'");
}

std::wstring wide(const std::string& utf8) {
  if (utf8.empty()) return std::wstring();
  // The first call only measures the result and the second fills it. MB_ERR_INVALID_CHARS makes
  // bad UTF-8 fail here instead of being silently replaced.
  int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  if (n <= 0) fail("Invalid path", utf8);
  std::wstring w(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()), w.data(), n);
  return w;
}

class WinFile final : public FileHandle {
 public:
  // Read opens an existing file read-only. Write opens or creates the file and keeps its contents.
  // Truncate creates the file or empties it. The sharing flags let other handles read, write,
  // rename or delete the file while it is open.
  WinFile(std::string path, OpenMode mode) : path_(std::move(path)) {
    DWORD access = GENERIC_READ;
    DWORD disposition = OPEN_EXISTING;
    if (mode == OpenMode::Write) {
      access |= GENERIC_WRITE;
      disposition = OPEN_ALWAYS;
    } else if (mode == OpenMode::Truncate) {
      access |= GENERIC_WRITE;
      disposition = CREATE_ALWAYS;
    }
    h_ = CreateFileW(wide(path_).c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                     disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h_ == INVALID_HANDLE_VALUE) fail("Cannot open", path_);
  }
  ~WinFile() override {
    if (h_ != INVALID_HANDLE_VALUE) CloseHandle(h_);
  }

  std::size_t read(std::uint8_t* buffer, std::size_t n) override {
    checkOpen();
    std::size_t done = 0;
    while (done < n) {
      OVERLAPPED ov{};
      std::uint64_t at = pos_ + done;
      ov.Offset = static_cast<DWORD>(at);
      ov.OffsetHigh = static_cast<DWORD>(at >> 32);
      // ReadFile takes a DWORD length, so each call asks for at most 1 GiB; for example, a 3 GiB
      // read takes three calls.
      DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(n - done, 1u << 30));
      DWORD got = 0;
      if (!ReadFile(h_, buffer + done, chunk, &got, &ov)) {
        DWORD err = GetLastError();
        // Reading at or past the end of the file ends the loop with the bytes already read instead
        // of raising.
        if (err == ERROR_HANDLE_EOF) break;
        fail("Cannot read", path_, err);
      }
      if (got == 0) break;
      done += got;
    }
    pos_ += done;
    return done;
  }

  void write(const std::uint8_t* data, std::size_t n) override {
    checkOpen();
    std::size_t done = 0;
    while (done < n) {
      OVERLAPPED ov{};
      std::uint64_t at = pos_ + done;
      ov.Offset = static_cast<DWORD>(at);
      ov.OffsetHigh = static_cast<DWORD>(at >> 32);
      DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(n - done, 1u << 30));
      DWORD put = 0;
      if (!WriteFile(h_, data + done, chunk, &put, &ov)) {
        DWORD err = GetLastError();
        // The bytes already written still move the position before the throw, so position()
        // matches what reached the file.
        pos_ += done;
        fail("Cannot write", path_, err);
      }
      done += put;
    }
    pos_ += done;
  }

  void setPosition(std::uint64_t position) override { pos_ = position; }
  std::uint64_t position() const override { return pos_; }

  std::uint64_t length() override {
    checkOpen();
    LARGE_INTEGER size;
    if (!GetFileSizeEx(h_, &size)) fail("Cannot get the length of", path_);
    return static_cast<std::uint64_t>(size.QuadPart);
  }

  void truncate(std::uint64_t length) override {
    checkOpen();
    FILE_END_OF_FILE_INFO info{};
    info.EndOfFile.QuadPart = static_cast<LONGLONG>(length);
    if (!SetFileInformationByHandle(h_, FileEndOfFileInfo, &info, sizeof info)) fail("Cannot truncate", path_);
  }

  void sync() override {
    checkOpen();
    if (!FlushFileBuffers(h_)) fail("Cannot flush", path_);
  }

  void lock() override {
    checkOpen();
    OVERLAPPED ov{};
    // The lock covers the full 64-bit byte range. It fails at once, without waiting, when another
    // handle holds it.
    if (!LockFileEx(h_, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD, &ov))
      fail("Cannot lock", path_);
  }

  void close() override {
    if (h_ == INVALID_HANDLE_VALUE) return;
    HANDLE h = h_;
    // The handle is cleared before CloseHandle, so the destructor never closes it a second time
    // after a failed close.
    h_ = INVALID_HANDLE_VALUE;
    if (!CloseHandle(h)) fail("Cannot close", path_);
  }

  bool isOpen() const override { return h_ != INVALID_HANDLE_VALUE; }

 private:
  void checkOpen() const {
    if (h_ == INVALID_HANDLE_VALUE) fail("File is closed", path_, ERROR_INVALID_HANDLE);
  }
  std::string path_;
  HANDLE h_ = INVALID_HANDLE_VALUE;
  std::uint64_t pos_ = 0;
};

class WinFileSystem final : public FileSystem {
 public:
  char separator() const noexcept override { return '\\'; }

  bool fileExists(const std::string& path) override {
    DWORD a = GetFileAttributesW(wide(path).c_str());
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
  }

  bool directoryExists(const std::string& path) override {
    DWORD a = GetFileAttributesW(wide(path).c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
  }

  void createDirectories(const std::string& path) override {
    if (path.empty() || directoryExists(path)) return;
    auto cut = path.find_last_of("\\/");
    // Recursion stops at a drive root: for "C:\a" the cut falls at index 2 and path[1] is ':', so
    // "C:" itself is never created.
    if (cut != std::string::npos && cut > 0 && path[cut - 1] != ':') createDirectories(path.substr(0, cut));
    if (!CreateDirectoryW(wide(path).c_str(), nullptr)) {
      DWORD err = GetLastError();
      if (err != ERROR_ALREADY_EXISTS) fail("Cannot create the folder", path, err);
    }
  }

  // Opening in Write mode creates a missing file and leaves an existing one as it is; the handle
  // closes as f leaves scope.
  void createFile(const std::string& path) override { WinFile f(path, OpenMode::Write); }

  void deleteFile(const std::string& path) override {
    if (!DeleteFileW(wide(path).c_str())) fail("Cannot delete", path);
  }

  void rename(const std::string& from, const std::string& to) override {
    // The move replaces any file already at `to` and returns only after it has been written
    // through to disk.
    if (!MoveFileExW(wide(from).c_str(), wide(to).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
      fail("Cannot rename", from);
  }

  // NTFS journals its folder entries, and the rename above is written
  // through; there is no folder handle to flush.
  void syncDirectory(const std::string&) override {}

  ByteBuffer readFile(const std::string& path) override {
    WinFile f(path, OpenMode::Read);
    std::uint64_t n = f.length();
    ByteBuffer buf(static_cast<std::size_t>(n));
    // An empty file skips the read. If the file shrank after length() was taken, size becomes the
    // number of bytes actually read.
    buf.size = n ? f.read(buf.data.get(), buf.size) : 0;
    f.close();
    return buf;
  }

  std::unique_ptr<FileHandle> open(const std::string& path, OpenMode mode) override {
    return std::make_unique<WinFile>(path, mode);
  }
};

}  // namespace

// The buffers here are the heap's: their pages stay.
void releasePages(std::uint8_t*, std::size_t) noexcept {}

// The heap's memory: the system takes physical pages for a large block only
// as they are first written.
ByteBuffer freshPages(std::size_t n) { return ByteBuffer(n); }

std::shared_ptr<FileSystem> platformFileSystem() {
  // The function-local static is built once, with thread-safe initialisation, and every call
  // shares it.
  static std::shared_ptr<FileSystem> fs = std::make_shared<WinFileSystem>();
  return fs;
}

}  // namespace vessa::io

#endif
