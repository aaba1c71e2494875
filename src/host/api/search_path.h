#pragma once
// The program search path. Only absolute entries count: the current
// directory, empty and relative entries are never searched, so that a
// program planted in a folder of downloaded files does not run.
#include <optional>
#include <string>
#include <string_view>

namespace host {

// `path` (a PATH value) without empty, relative and "." entries.
std::string cleanSearchPath(std::string_view path);

// The absolute path of the regular executable file `name` along the
// cleaned $PATH; nullopt when absent or when `name` holds a '/'.
std::optional<std::string> findOnPath(std::string_view name);

// A regular file this process may execute.
bool isExecutableFile(const std::string& path) noexcept;

}  // namespace host
