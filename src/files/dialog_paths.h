#pragma once
// Path arithmetic of the selection dialogs. Paths are absolute, normalised
// POSIX paths ("/" alone is the root) and keep their bytes and case.
#include <string>
#include <string_view>

#include "frame/text.h"

namespace files {

// The path the user typed, made absolute: a leading "~" or "~/" expands to
// `home` (when it is not empty), a relative path is taken from
// `workingPath`; then "." and empty components are dropped and ".." takes
// away the component before it (never above "/"), without following links,
// as a shell's `cd` does. Blanks are ordinary characters. An empty text
// gives the working path itself.
std::string resolveTypedPath(std::string_view text, std::string_view workingPath, std::string_view home);

// `path` normalised as resolveTypedPath does; `path` must be absolute.
std::string normalisePath(std::string_view path);

// The directory that holds `path`: cut at its last "/" ("/" for "/x"; "/"
// stays "/").
std::string parentOf(std::string_view path);

// `directory` and `name` joined by one "/" (none added after the root).
std::string joinPath(std::string_view directory, std::string_view name);

// True when `inner` is `outer` or lies below it.
bool pathContains(std::string_view outer, std::string_view inner);

using frame::sameIgnoringCase;

// The user's home directory ($HOME), empty when unknown.
std::string homeDirectory();

}  // namespace files
