#pragma once
// Test data as the viewer's functions take it: the bytes of a string, and
// a piece of text over and over.
#include <cstdint>
#include <string>

namespace viewer_test {

inline const std::uint8_t* bytes(const std::string& s) { return reinterpret_cast<const std::uint8_t*>(s.data()); }

inline std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

}  // namespace viewer_test
