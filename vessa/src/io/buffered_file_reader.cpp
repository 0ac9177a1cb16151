#include "io/buffered_file_reader.h"

#include <cstring>

namespace vessa::io {

std::size_t BufferedFileReader::loadBytes(std::size_t n) {
  std::size_t unread = valid_ - pos_;
  if (unread >= n) return unread;
  if (buffer_.size() < n) {
    std::vector<std::uint8_t> bigger(n);
    if (unread) std::memcpy(bigger.data(), buffer_.data() + pos_, unread);
    buffer_.swap(bigger);
  } else if (unread && pos_) {
    std::memmove(buffer_.data(), buffer_.data() + pos_, unread);
  }
  std::size_t got = file_->read(buffer_.data() + unread, buffer_.size() - unread);
  valid_ = unread + got;
  pos_ = 0;
  fileEnd_ += got;
  return valid_;
}

void BufferedFileWriter::write(const std::uint8_t* data, std::size_t n) {
  collected_.insert(collected_.end(), data, data + n);
  if (collected_.size() >= threshold_) flush();
}

void BufferedFileWriter::flush() {
  if (collected_.empty()) return;
  file_->write(collected_.data(), collected_.size());
  collected_.clear();
}

}  // namespace vessa::io
