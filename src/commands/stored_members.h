#pragma once
// The members of an archive as its catalogue says now: read again before a
// command (what Update, Freshen and the extraction checks compare against)
// and after a Move (what the archive was seen to store); and the type of a
// file that may be an archive, by its name or else by its bytes.
#include <optional>
#include <string>
#include <vector>

#include "commands/command_plan.h"
#include "host/api/code_page.h"

namespace commands {

// The catalogue of `archive` read as archive type `type` (kExe: every reader
// of a self-extracting program), names in a code page shown as `page`
// reads them. An archive that does not exist yet has no members; nullopt
// when the file cannot be read or no reader knows it. `damaged`, when
// given, says whether the catalogue was read past damage (the members are
// those before it; a ZIP's from its local headers).
std::optional<std::vector<StoredMember>> readStoredMembers(const std::string& archive, ArchiveType type,
                                                           host::CodePage page = host::CodePage::kCp437,
                                                           bool* damaged = nullptr);

// The type to read the file `path` as: the enabled type its extension names
// (for a self-extracting program, the type its catalogue is read as), else
// the enabled type whose reader knows its bytes from their start (ARJ, ZOO,
// ARC, LZH, then ZIP, as a self-extracting program is tried). Never kExe;
// none when no type fits.
std::optional<ArchiveType> archiveTypeOf(const std::string& path);

}  // namespace commands
