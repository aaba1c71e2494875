#include "files/dialog_paths.h"

#include <cstdlib>
#include <vector>

namespace files {

std::string normalisePath(std::string_view path) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  // The <= lets the empty part after a final "/" pass as well; the next start then lies past the
  // end. "/a/./b/../c" leaves the parts a and c, so "/a/c".
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view part = path.substr(start, end - start);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  if (parts.empty()) return "/";
  std::string out;
  for (const std::string_view part : parts) {
    out.push_back('/');
    out.append(part);
  }
  return out;
}

std::string resolveTypedPath(std::string_view text, std::string_view workingPath, std::string_view home) {
  if (text.empty()) return normalisePath(workingPath);
  // Only "~" alone or before "/" means the home directory; "~x" is an ordinary relative name.
  if (!home.empty() && text.front() == '~' && (text.size() == 1 || text[1] == '/'))
    return normalisePath(std::string(home) + "/" + std::string(text.substr(1)));
  if (text.front() == '/') return normalisePath(text);
  return normalisePath(std::string(workingPath) + "/" + std::string(text));
}

std::string parentOf(std::string_view path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string_view::npos || slash == 0) return "/";
  return std::string(path.substr(0, slash));
}

std::string joinPath(std::string_view directory, std::string_view name) {
  std::string out(directory);
  if (out.empty() || out.back() != '/') out.push_back('/');
  out.append(name);
  return out;
}

bool pathContains(std::string_view outer, std::string_view inner) {
  // The root already ends in "/", so the boundary test below would look one character too far and
  // refuse "/etc".
  if (outer == "/") return !inner.empty() && inner.front() == '/';
  if (inner.size() < outer.size() || inner.substr(0, outer.size()) != outer) return false;
  // The match must end at a component: "/a" contains "/a/b" but not "/ab".
  return inner.size() == outer.size() || inner[outer.size()] == '/';
}

std::string homeDirectory() {
  const char* home = std::getenv("HOME");
  return home != nullptr ? std::string(home) : std::string();
}

}  // namespace files
