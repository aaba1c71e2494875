#pragma once
// The parts of the archive dialog that the rest of the program uses outside
// it: the directory it opens in, the check of archive names (used by the
// SFX command and the command line as well) and the option line on row 1
// of the main screen.
#include <optional>
#include <string>
#include <string_view>

#include "frame/archive_type.h"
#include "frame/layout.h"

namespace files {

// The archive type of `path` (kExe for ".exe"), or none after showing
// why the name is refused: "Invalid entry" for a path without a file name,
// a name without an extension or a directory; "Invalid extension" when the
// extension (after the last ".", ignoring case) is no enabled type's.
// ".exe" is taken only with `acceptProgram`: the command that makes a
// self-extracting program refuses one as its archive.
std::optional<frame::ArchiveType> checkArchiveName(const std::string& path, bool acceptProgram);

// Row 1 of page 1, over the page's width: the four option switches
// (Password and Authenticity only when they are available for the archive
// type, i.e. not -1).
void drawOptionLine(const frame::Layout& layout);

inline constexpr std::string_view kInvalidEntry = "Invalid entry";
inline constexpr std::string_view kInvalidExtension = "Invalid extension";

}  // namespace files
