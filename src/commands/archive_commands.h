#pragma once
// Extract, Add, Move, Delete and Remark: what to work on is asked (the
// selection dialog, typed names, the destination or base directory), the
// archive's adapter plans the runs of its tools, they run on the output
// page, and both panels are read again.
#include <string>
#include <vector>

#include "commands/command_plan.h"

namespace commands {

// An item of Extract, Add, Move, Delete or Remark.
void runArchiveCommand(Item item);

// A directory a tool must run in: true, or false after showing why it is none.
bool usableDirectory(const std::string& path);

// The request's fixed parts for the selected archive: type, archive, work
// file, scratch folder, switches, and its catalogue read now.
CommandRequest baseRequest(Item item);
// The same for the archive `archive` of type `type` (not kExe).
CommandRequest baseRequest(Item item, const std::string& archive, ArchiveType type);

}  // namespace commands
