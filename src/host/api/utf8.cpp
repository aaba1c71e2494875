/*
 * Converts between UTF-8 bytes and code points, strict in both directions: isValidUtf8 steps
 * through a text by the byte counts the decoder reports, and appendUtf8 writes U+FFFD for a value
 * that has no encoding.
 */
#include "host/api/utf8.h"

namespace host {

Utf8Result decodeUtf8(std::string_view s, char32_t& c, std::size_t& used) noexcept {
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
  // Bytes are judged in order, so E2 41 is Invalid although a third byte is missing, while E2 82
  // is Incomplete. `used` stays 1 and `c` untouched in both cases.
  for (std::size_t i = 1; i < n; ++i) {
    if (i >= s.size()) return Utf8Result::Incomplete;
    const auto b = static_cast<unsigned char>(s[i]);
    if ((b & 0xC0) != 0x80) return Utf8Result::Invalid;
    value = (value << 6) | (b & 0x3F);
  }
  // The lead byte alone doesn't rule these out: E0 80 80 gives 0, below the minimum 0x800; ED A0
  // 80 gives the surrogate 0xD800; F4 90 80 80 gives 0x110000.
  if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return Utf8Result::Invalid;
  c = value;
  used = n;
  return Utf8Result::Valid;
}

bool isValidUtf8(std::string_view s) noexcept {
  for (std::size_t i = 0; i < s.size();) {
    char32_t c = 0;
    std::size_t used = 1;
    // A text cut off inside a character fails too; an empty one passes.
    if (decodeUtf8(s.substr(i), c, used) != Utf8Result::Valid) return false;
    i += used;
  }
  return true;
}

void appendUtf8(std::string& out, char32_t c) {
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = kReplacementCharacter;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    // U+20AC becomes E2 82 AC.
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace host
