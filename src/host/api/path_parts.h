#pragma once
// The two parts of a path: the directory that holds what it names, and
// its own name.
#include <cstddef>
#include <string>
#include <string_view>

namespace host {

// The path cut before its last "/": "/" for a name in the root, "." for a
// path with no "/".
inline std::string directoryOf(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return ".";
  return slash == 0 ? std::string("/") : std::string(path.substr(0, slash));
}

// What follows the path's last "/"; the whole path when it has none.
inline std::string_view nameOf(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace host
