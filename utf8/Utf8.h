#pragma once

#include <cstddef>
#include <string_view>

// Strict UTF-8, as the box store, its JSON bridge and the client's reply
// readers take it: malformed bytes make a text invalid (they are never
// replaced), and so do overlong forms, encoded surrogates and anything above
// U+10FFFF. Plain C++, no Qt: the store at the bottom of the house uses it.
namespace Utf8 {
bool isValid(const char *data, std::size_t size) noexcept;
inline bool isValid(std::string_view text) noexcept { return isValid(text.data(), text.size()); }
}
