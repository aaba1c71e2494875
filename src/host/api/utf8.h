#pragma once
// Strict UTF-8 (RFC 3629: no overlong forms, no surrogates, nothing above
// U+10FFFF), the one codec of terminal input, screen output and the
// program's texts.
#include <cstddef>
#include <string>
#include <string_view>

namespace host {

enum class Utf8Result { Valid, Invalid, Incomplete };

// U+FFFD, which stands for what cannot be decoded or encoded.
constexpr char32_t kReplacementCharacter = 0xFFFD;

// Decodes the character at the start of `s`. `used` is the bytes it takes
// (1 for an invalid byte, which the caller skips). Incomplete: `s` ends
// inside the character (a stream reader waits for more bytes).
Utf8Result decodeUtf8(std::string_view s, char32_t& c, std::size_t& used) noexcept;

// True when all of `s` is strict UTF-8.
bool isValidUtf8(std::string_view s) noexcept;

// A character that may be shown and typed: a Unicode scalar value that is
// no C0 or C1 control character nor DEL.
constexpr bool isPrintable(char32_t c) noexcept {
  return c >= 0x20 && c != 0x7F && !(c >= 0x80 && c < 0xA0) && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF);
}

// Appends the UTF-8 form of `c`; a surrogate or a value past U+10FFFF
// becomes U+FFFD.
void appendUtf8(std::string& out, char32_t c);

}  // namespace host
