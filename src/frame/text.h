#pragma once
// Character conversions between the host's UTF-8 and the screen's code page 437.
#include <cstdint>
#include <string>
#include <string_view>

#include "host/api/ascii_case.h"

namespace frame {

// Unicode of a code page 437 byte (the full table, control positions included).
char32_t cp437ToUnicode(std::uint8_t c);
// Code page 437 byte of a Unicode scalar; '?' when it has none.
std::uint8_t unicodeToCp437(char32_t c);
// UTF-8 text to code page 437; invalid bytes and characters outside show as '?'.
std::string utf8ToCp437(std::string_view utf8);
std::string cp437ToUtf8(std::string_view cp437);
std::u32string utf8ToUnicode(std::string_view utf8);  // invalid bytes become U+FFFD
std::string unicodeToUtf8(std::u32string_view text);
bool isValidUtf8(std::string_view s);
using host::sameIgnoringCase;

}  // namespace frame
