// BufferedFileReader: reads a file through a buffer (64000 bytes
// at first, grown to exactly n bytes when more are wanted at once); used by
// compaction to stream the live frames.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "io/file_system.h"

namespace vessa::io {

class BufferedFileReader {
 public:
  static constexpr std::size_t kDefaultBufferSize = 64000;

  explicit BufferedFileReader(FileHandle& file, std::size_t bufferSize = kDefaultBufferSize)
      : file_(&file), buffer_(new std::uint8_t[bufferSize]), size_(bufferSize) {}

  // File position of the next unread byte.
  std::uint64_t offset() const noexcept { return fileEnd_ - (valid_ - pos_); }
  // Bytes buffered after the read position.
  std::size_t remainingInBuffer() const noexcept { return valid_ - pos_; }
  std::size_t bufferSize() const noexcept { return size_; }

  // Makes at least n bytes available when the file has them; returns how many
  // bytes are buffered after the read position.
  std::size_t loadBytes(std::size_t n);
  // Moves past n buffered bytes (n must not exceed remainingInBuffer()).
  void skip(std::size_t n) noexcept { pos_ += n; }
  // Moves the offset n bytes on; what is not buffered is passed over in the
  // file without being read.
  void skipAhead(std::uint64_t n) {
    if (n <= remainingInBuffer()) {
      pos_ += static_cast<std::size_t>(n);
      return;
    }
    std::uint64_t target = offset() + n;
    valid_ = pos_ = 0;
    fileEnd_ = target;
    file_->setPosition(target);
  }
  // The next n buffered bytes (n must not exceed remainingInBuffer()); moves
  // past them.
  const std::uint8_t* viewBytes(std::size_t n) noexcept {
    const std::uint8_t* p = buffer_.get() + pos_;
    pos_ += n;
    return p;
  }

 private:
  FileHandle* file_;
  std::unique_ptr<std::uint8_t[]> buffer_;  // not zero-initialised
  std::size_t size_;
  std::size_t valid_ = 0;
  std::size_t pos_ = 0;
  std::uint64_t fileEnd_ = 0;
};

// BufferedFileWriter: collects bytes and writes them in one file
// write once it holds 64000 bytes or more, and at flush().
class BufferedFileWriter {
 public:
  static constexpr std::size_t kFlushThreshold = 64000;

  explicit BufferedFileWriter(FileHandle& file, std::size_t threshold = kFlushThreshold)
      : file_(&file), threshold_(threshold) {}

  void write(const std::uint8_t* data, std::size_t n);
  void flush();

 private:
  FileHandle* file_;
  std::size_t threshold_;
  std::vector<std::uint8_t> collected_;
};

}  // namespace vessa::io
