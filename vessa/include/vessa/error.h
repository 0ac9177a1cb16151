// The box store's own error: every failure that the store detects
// itself is raised as a VessaError whose text is "VessaError: " + message.
#pragma once

#include <exception>
#include <stdexcept>
#include <string>

namespace vessa {

class VessaError : public std::exception {
 public:
  explicit VessaError(std::string message)
      : message_(std::move(message)), text_("VessaError: " + message_) {}
  const char* what() const noexcept override { return text_.c_str(); }
  const std::string& message() const noexcept { return message_; }

 private:
  std::string message_;
  std::string text_;
};

// Failures of text decoding and number parsing are not VessaErrors (they "pass through
// unchanged"); the decoder raises this kind for them.
class FormatException : public std::runtime_error {
 public:
  explicit FormatException(const std::string& message)
      : std::runtime_error("FormatException: " + message) {}
};

// The decoder's "Not enough bytes available." is a range error.
class RangeError : public std::out_of_range {
 public:
  explicit RangeError(const std::string& message) : std::out_of_range(message) {}
};

}  // namespace vessa
