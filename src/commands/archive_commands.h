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

}  // namespace commands
