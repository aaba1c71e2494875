#pragma once
// Strict UTF-8 decoding for terminal input (RFC 3629: no overlong forms,
// no surrogates, nothing above U+10FFFF).
#include <cstddef>
#include <string>
#include <string_view>

namespace host::ansi {

enum class Utf8Result { Valid, Invalid, Incomplete };

// Decodes the character at the start of `s`. `used` is the bytes it takes
// (1 for an invalid byte, which the caller skips).
Utf8Result decodeUtf8(std::string_view s, char32_t& c, std::size_t& used) noexcept;

void appendUtf8(std::string& out, char32_t c);

// Pasted bytes as clean UTF-8 text: invalid bytes and control characters
// other than tab and line feed dropped, CR LF and CR made line feeds.
std::string sanitizePaste(std::string_view bytes);

}  // namespace host::ansi
