/*
 * Finds a program by cutting $PATH down to its absolute entries and trying the name in each folder
 * in order until one holds an executable file.
 */
#include "host/api/search_path.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace host {

std::string cleanSearchPath(std::string_view path) {
  std::string out;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find(':', start);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view entry = path.substr(start, end - start);
    // "/usr/bin::.:bin:/opt" comes out as "/usr/bin:/opt".
    if (!entry.empty() && entry.front() == '/') {
      if (!out.empty()) out += ':';
      out += entry;
    }
    start = end + 1;
  }
  return out;
}

bool isExecutableFile(const std::string& path) noexcept {
  struct stat st {};
  // stat follows symbolic links; the regular-file test shuts out folders, whose execute bit only
  // means they can be entered.
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

std::optional<std::string> findOnPath(std::string_view name) {
  if (name.empty() || name.find('/') != std::string_view::npos) return std::nullopt;
  const char* path = std::getenv("PATH");
  const std::string clean = cleanSearchPath(path ? path : "");
  std::size_t start = 0;
  while (start < clean.size()) {
    std::size_t end = clean.find(':', start);
    if (end == std::string::npos) end = clean.size();
    std::string candidate = clean.substr(start, end - start);
    // Cleaned entries are not empty, so back() is defined; the root "/" gets no second slash.
    if (candidate.back() != '/') candidate += '/';
    candidate += name;
    if (isExecutableFile(candidate)) return candidate;
    start = end + 1;
  }
  return std::nullopt;
}

}  // namespace host
