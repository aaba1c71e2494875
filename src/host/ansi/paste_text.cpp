/*
 * Walks the pasted bytes once, decoding one character at a time and appending only those that may
 * stay.
 */
#include "host/ansi/paste_text.h"

namespace host::ansi {

std::string sanitizePaste(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  std::size_t i = 0;
  while (i < bytes.size()) {
    char32_t c = 0;
    std::size_t used = 0;
    const Utf8Result r = decodeUtf8(bytes.substr(i), c, used);
    if (r != Utf8Result::Valid) {
      // Skips one byte whatever `used` says, so decoding resumes at the very next byte.
      ++i;
      continue;
    }
    i += used;
    if (c == '\r') {
      if (i < bytes.size() && bytes[i] == '\n') ++i;
      out += '\n';
    } else if (c == '\n' || c == '\t' || isPrintable(c)) {
      appendUtf8(out, c);
    }
  }
  return out;
}

}  // namespace host::ansi
