// The store's text rules: strict UTF-8 (the house's check, utf8/Utf8.h), the
// order of texts by UTF-16 code units, and the Latin-1 box name of an
// object list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "Utf8.h"

namespace vessa::utf8 {

using ::Utf8::isValid;

// Compares two texts by their UTF-16 code units, from the first on; a text
// that is a prefix of the other comes first. Malformed input falls back to
// byte order at the first difference.
int compareUtf16(std::string_view a, std::string_view b) noexcept;

// Latin-1 conversions for the one-byte-per-character box name of an object
// list (type 12). toLatin1 returns false when a character is above
// U+00FF or the text is malformed.
bool toLatin1(std::string_view utf8Text, std::string& out);
std::string fromLatin1(const std::uint8_t* data, std::size_t size);

}  // namespace vessa::utf8
