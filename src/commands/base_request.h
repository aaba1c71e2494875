#pragma once
// The fixed parts of a command's request, shared by every command that
// plans tool runs, and the check of the directory a tool runs in.
#include <string>

#include "commands/command_plan.h"

namespace commands {

// A directory a tool must run in: true, or false after showing why it is none.
bool usableDirectory(const std::string& path);

// The request's fixed parts for the selected archive: type, archive, work
// file, scratch folder, switches, and its catalogue read now.
CommandRequest baseRequest(Item item);
// The same for the archive `archive` of type `type` (not kExe).
CommandRequest baseRequest(Item item, const std::string& archive, ArchiveType type);

}  // namespace commands
