// Helpers shared by the vessa tests: temporary folders, captured log lines,
// file bytes, a store with a ManualExecutor, and a file layer that injects
// failures.
#pragma once

#include <cerrno>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "vessa_internal.h"

namespace vessa_test {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  const std::vector<std::string>& lines() const { return *lines_; }
  bool contains(const std::string& line) const;
  std::size_t count(const std::string& line) const;
  void clear() { lines_->clear(); }

 private:
  std::shared_ptr<std::vector<std::string>> lines_;
};

std::vector<std::uint8_t> readBytes(const std::string& path);
void writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);
bool fileExists(const std::string& path);
std::vector<std::uint8_t> hex(const std::string& text);  // "15 00 0a" -> bytes

// Encodes frames with a registry that has the built-in adapters.
std::vector<std::uint8_t> encodeFrames(std::vector<vessa::Frame> frames);
const vessa::TypeRegistry& builtInRegistry();

// A fresh store (not the global one) over `home`, with a ManualExecutor.
struct Store {
  explicit Store(const std::string& home, std::shared_ptr<vessa::io::FileSystem> fs = nullptr);
  ~Store();
  // Opens a box, running the executor until the open has finished.
  vessa::BoxImpl& open(const std::string& name);
  void run() { exec->runAll(); }

  std::shared_ptr<vessa::ManualExecutor> exec;
  std::unique_ptr<vessa::VessaImpl> store;
};

// A file layer in front of the platform's that can fail chosen operations.
// `hook(op, path)` runs before each operation and may throw; for a write, a
// set `partialWrite` writes that many bytes first and then fails with ENOSPC
// (once).
class FaultyFileSystem final : public vessa::io::FileSystem {
 public:
  using Hook = std::function<void(const std::string& op, const std::string& path)>;

  FaultyFileSystem();
  char separator() const noexcept override { return inner_->separator(); }
  bool fileExists(const std::string& path) override;
  bool directoryExists(const std::string& path) override;
  void createDirectories(const std::string& path) override;
  void createFile(const std::string& path) override;
  void deleteFile(const std::string& path) override;
  void rename(const std::string& from, const std::string& to) override;
  void syncDirectory(const std::string& path) override;
  vessa::io::ByteBuffer readFile(const std::string& path) override;
  std::unique_ptr<vessa::io::FileHandle> open(const std::string& path, vessa::io::OpenMode mode) override;

  Hook hook;
  std::optional<std::size_t> partialWrite;
  // Counts of operations seen, by name.
  std::vector<std::string> seen;

  void before(const std::string& op, const std::string& path);

 private:
  std::shared_ptr<vessa::io::FileSystem> inner_;
};

[[noreturn]] inline void throwErrno(int err, const std::string& what) {
  throw std::system_error(err, std::generic_category(), what);
}

// A walk over the values, taken whole.
std::vector<vessa::BoxValue> valuesOf(const vessa::Box& box);

// A cart line shaped like the client's (17 text fields, in order).
vessa::BoxValue cartLine(std::int64_t i);

}  // namespace vessa_test
