#pragma once
// Extraction under the names the screen shows. No extracting tool here
// reads names in a code page (Debian's unzip has no -O, 7zz's -mcp is not
// read when it extracts), so members whose names are in the archive's code
// page are extracted into an empty folder by the type's own plan, under
// the bytes the tool writes, and moved from there to the destination under
// their display paths, UTF-8: mv asks before it replaces a file where the
// user chose Check Overwrite; Update and Freshen compare the destination's
// files of those names. The tools still select every member by its stored
// bytes.
#include "commands/command_plan.h"

namespace commands {

// Whether an extraction of `r` takes a member whose name is in the code page.
bool takesNamesInCodePage(const CommandRequest& r);

// The plan of extraction `r` through `typePlan` (the type's own planner),
// with the moves that put each member under its display path.
CommandPlan planDecodedExtraction(const CommandRequest& r, CommandPlan (*typePlan)(const CommandRequest&));

}  // namespace commands
