#pragma once
// Test data as the viewer's functions take it: the bytes of a string, a
// piece of text over and over, a control sequence and a SAUCE record.
#include <cstdint>
#include <span>
#include <string>

namespace viewer_test {

inline const std::uint8_t* bytes(const std::string& s) { return reinterpret_cast<const std::uint8_t*>(s.data()); }

inline std::span<const std::uint8_t> bytesOf(const std::string& s) { return {bytes(s), s.size()}; }

inline std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// ESC [ followed by `s`: a control sequence.
inline std::string esc(const std::string& s) { return "\x1b[" + s; }

// A SAUCE record: title, width in TInfo1, `comments` comment lines and TFlags.
inline std::string sauceRecord(const std::string& title, int width, int dataType = 1, int fileType = 1,
                               int comments = 0, char pad = ' ', int flags = 0) {
  std::string r = "SAUCE00";
  std::string t = title;
  t.resize(35, pad);
  r += t;
  r += std::string(20, ' ') + std::string(20, ' ') + "19940101";
  r += std::string(4, '\0');
  r += static_cast<char>(dataType);
  r += static_cast<char>(fileType);
  r += static_cast<char>(width & 255);
  r += static_cast<char>(width >> 8);
  r += std::string(6, '\0');
  r += static_cast<char>(comments);
  r += static_cast<char>(flags);
  r += std::string(22, '\0');
  return r;
}

}  // namespace viewer_test
