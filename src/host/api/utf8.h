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
// Inline: the viewer decodes every character of the text it measures.
inline Utf8Result decodeUtf8(std::string_view s, char32_t& c, std::size_t& used) noexcept {
  used = 1;
  if (s.empty()) return Utf8Result::Incomplete;
  const auto lead = static_cast<unsigned char>(s[0]);
  if (lead < 0x80) {
    c = lead;
    return Utf8Result::Valid;
  }
  std::size_t n = 0;
  char32_t value = 0, minimum = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    n = 2, value = lead & 0x1F, minimum = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    n = 3, value = lead & 0x0F, minimum = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    n = 4, value = lead & 0x07, minimum = 0x10000;
  } else {
    return Utf8Result::Invalid;
  }
  for (std::size_t i = 1; i < n; ++i) {
    if (i >= s.size()) return Utf8Result::Incomplete;
    const auto b = static_cast<unsigned char>(s[i]);
    if ((b & 0xC0) != 0x80) return Utf8Result::Invalid;
    value = (value << 6) | (b & 0x3F);
  }
  if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return Utf8Result::Invalid;
  c = value;
  used = n;
  return Utf8Result::Valid;
}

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
