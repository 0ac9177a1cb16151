/*
 * Checks a key before it is written: an integer must lie in 0..kMaxIntKey, and a text must be at
 * most kMaxTextKeyBytes bytes and well-formed UTF-8. Each failure raises a VessaError.
 */
#include "vessa/key.h"

#include "binary/binary_writer.h"

#include "util/utf8.h"
#include "vessa/error.h"

namespace vessa {

void checkKeyForWrite(const BoxKey& key) {
  if (key.isInt()) {
    if (key.asInt() < 0 || key.asInt() > BoxKey::kMaxIntKey)
      throw VessaError("Integer keys need to be in the range 0 - 4294967295, got " +
                       std::to_string(key.asInt()) + ".");
    return;
  }
  const std::string& t = key.asText();
  if (t.size() > BoxKey::kMaxTextKeyBytes)
    throw VessaError("Text keys need to be at most 255 bytes of UTF-8, got " + std::to_string(t.size()) +
                     " bytes.");
  // The size check runs first, so an overlong text is reported by its byte count even when it is
  // also malformed.
  if (!utf8::isValid(t)) throw VessaError("Text keys need to be well-formed UTF-8.");
}

}  // namespace vessa
