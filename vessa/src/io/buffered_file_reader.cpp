/*
 * Refills the reader's buffer and batches the writer's output. loadBytes moves the unread bytes to
 * the buffer's front, or grows the buffer to exactly n, then fills the rest with one read, which
 * may still leave fewer than n bytes at the file's end.
 */
#include "io/buffered_file_reader.h"

#include <cstring>

namespace vessa::io {

std::size_t BufferedFileReader::loadBytes(std::size_t n) {
  std::size_t unread = valid_ - pos_;
  if (unread >= n) return unread;
  if (size_ < n) {
    std::unique_ptr<std::uint8_t[]> bigger(new std::uint8_t[n]);
    if (unread) std::memcpy(bigger.get(), buffer_.get() + pos_, unread);
    buffer_ = std::move(bigger);
    size_ = n;
  } else if (unread && pos_) {
    std::memmove(buffer_.get(), buffer_.get() + pos_, unread);
  }
  std::size_t got = file_->read(buffer_.get() + unread, size_ - unread);
  valid_ = unread + got;
  pos_ = 0;
  fileEnd_ += got;
  return valid_;
}

void BufferedFileWriter::write(const std::uint8_t* data, std::size_t n) {
  // Only when nothing is collected, since otherwise the direct write would land before the
  // collected bytes.
  if (collected_.empty() && n >= threshold_) {
    file_->write(data, n);  // what collecting and flushing would write, without the copy
    return;
  }
  collected_.insert(collected_.end(), data, data + n);
  if (collected_.size() >= threshold_) flush();
}

void BufferedFileWriter::flush() {
  if (collected_.empty()) return;
  file_->write(collected_.data(), collected_.size());
  collected_.clear();
}

}  // namespace vessa::io
