#pragma once
// Running a plan of tool runs on the output page (the terminal's own screen).
#include <string>

#include "commands/command_plan.h"

namespace commands {

struct RunOptions {
  bool pause = true;         // "Press any key to continue" after the runs
  bool showWorking = false;  // "Working ..." instead of a cleared page (output into a file)
};

// A child that died of a signal (Ctrl-C) answers 128 + the signal.
inline bool endedBySignal(int status) { return status > 128 && status <= 128 + 64; }

// Makes page 0 the output page: cleared (with "Working ..." when the
// output goes into a file), shown, the cursor at its top left.
void clearOutputPage(bool working);

// Runs `plan`: a refusal is shown and nothing runs; every program is looked
// up along PATH first, and one that is missing is reported and nothing runs.
// Then, on the cleared output page, for each run its list is written to the
// work file and its command line runs through /bin/sh in its directory; a
// run ended by a signal (Ctrl-C) ends the rest. Afterwards the sources of a
// Move that `archive` (of `type`) now holds with matching size and time are
// removed, and so are the tool's backup, the scratch and temporary folders
// and the work file; when a run failed, the backup is put back instead and
// no source is removed. 0 when the runs were made, -1 when nothing ran.
int runPlan(const CommandPlan& plan, const std::string& archive, ArchiveType type, const RunOptions& options);

// The Move's removals alone: each source whose file is unchanged since it
// was chosen and whose member `members` hold with the same size and time.
// Returns the number removed.
int removeStoredSources(const std::vector<MovedSource>& moved, const std::vector<StoredMember>& members);

}  // namespace commands
