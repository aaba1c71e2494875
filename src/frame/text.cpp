/*
 * Converts whole strings one character at a time through the host's code page and UTF-8 routines.
 * Both conversions from UTF-8 share decodeOne, so a bad sequence yields a substitute character and
 * decoding carries on after it.
 */
#include "frame/text.h"

#include "host/api/cp437.h"
#include "host/api/utf8.h"

namespace frame {

namespace {

// Decodes one scalar at `i` of `s` and advances `i`; an invalid or cut
// sequence gives false and skips one byte.
bool decodeOne(std::string_view s, std::size_t& i, char32_t& out) {
  std::size_t used = 1;
  const bool valid = host::decodeUtf8(s.substr(i), out, used) == host::Utf8Result::Valid;
  i += used;
  return valid;
}

}  // namespace

char32_t cp437ToUnicode(std::uint8_t c) { return host::cp437ToUnicode(c); }

std::uint8_t unicodeToCp437(char32_t c) { return host::unicodeToCp437(c); }

std::string utf8ToCp437(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  // No increment here: decodeOne moves `i` past what it consumed.
  for (std::size_t i = 0; i < utf8.size();) {
    char32_t c = 0;
    // The condition is evaluated first, so `c` is already decoded when it is converted.
    out.push_back(static_cast<char>(decodeOne(utf8, i, c) ? host::unicodeToCp437(c) : '?'));
  }
  return out;
}

std::string cp437ToUtf8(std::string_view cp437) {
  std::string out;
  // Only a starting size: characters beyond ASCII take more than one byte and may make the string
  // grow.
  out.reserve(cp437.size());
  // The cast keeps bytes from 128 up from turning negative where char is signed.
  for (char ch : cp437) host::appendUtf8(out, host::cp437ToUnicode(static_cast<std::uint8_t>(ch)));
  return out;
}

std::u32string utf8ToUnicode(std::string_view utf8) {
  std::u32string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    char32_t c = 0;
    out.push_back(decodeOne(utf8, i, c) ? c : host::kReplacementCharacter);
  }
  return out;
}

std::string unicodeToUtf8(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t c : text) host::appendUtf8(out, c);
  return out;
}

bool isValidUtf8(std::string_view s) { return host::isValidUtf8(s); }

}  // namespace frame
