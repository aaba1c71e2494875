#pragma once
// ASCII letters folded to one case: for extensions, code page names and
// locale names, which are ASCII whatever the text around them.
#include <cstddef>
#include <string_view>

namespace host {

constexpr char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Equal when ASCII letters are folded to one case (extensions: "A.ZIP" is a ZIP archive).
constexpr bool sameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (asciiLower(a[i]) != asciiLower(b[i])) return false;
  return true;
}

}  // namespace host
