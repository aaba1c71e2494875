#pragma once
// Running a plan of tool runs on the output page (the terminal's own screen).
#include <sys/stat.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commands/command_plan.h"
#include "host/api/kept_file.h"

namespace commands {

// How the runs went.
struct RunOutcome {
  bool listWritten = true;  // every list reached the work file
  bool started = true;      // the shell ran every line it was given
  bool succeeded = true;    // every run started and exited 0
};

struct RunOptions {
  bool pause = true;         // "Press any key to continue" after the runs
  bool showWorking = false;  // "Working ..." instead of a cleared page (output into a file)
};

// A child that died of a signal (Ctrl-C) answers 128 + the signal.
inline bool endedBySignal(int status) { return status > 128 && status <= 128 + 64; }

// Makes page 0 the output page: cleared (with "Working ..." when the
// output goes into a file), shown, the cursor at its top left.
void clearOutputPage(bool working);

// Runs `plan`: a refusal is shown and nothing runs; then the four steps
// below, on the cleared output page. 0 when the runs were made, -1 when
// nothing ran.
int runPlan(const CommandPlan& plan, const std::string& archive, ArchiveType type, const RunOptions& options);
// The same, telling how the runs went; nullopt when nothing ran.
std::optional<RunOutcome> runPlanFor(const CommandPlan& plan, const std::string& archive, ArchiveType type,
                                     const RunOptions& options);

// A plan made ready to run: its programs found, its folders made.
struct PreparedPlan {
  std::vector<ToolRun> runs;  // each argv[0] the absolute path found along PATH
  std::string xargs;          // xargs's path, found when a run has an argument list
  std::string tee;            // tee's path, found when a run has a transcript
  std::string tempFolder;     // the runs' TMPDIR beside the archive; "" for none
  // A rewritten archive as it was (rewritesArchive), and the folder beside
  // it that holds its second name and copy while the runs go; "" for none.
  std::optional<host::KeptFile> kept;
  std::string keptFolder;
  std::string workFile;
  // The files of the plan's memberTimes as they were before the runs
  // (nullopt: none there), so that a file the user kept keeps its time.
  std::vector<std::optional<struct stat>> filesBefore;
};

// Looks up every program along PATH (a missing one is reported, and nothing
// runs), makes the scratch folder empty and the temporary folder beside
// `archive`, and notes an archive the runs will rewrite. Nullopt after
// telling the user why not; nothing is left behind.
std::optional<PreparedPlan> preparePlan(const CommandPlan& plan, const std::string& archive);

// For each run its list is written to the work file and its command line
// runs through /bin/sh in its directory; a run ended by a signal (Ctrl-C)
// ends the rest, so does a list not written or a line the shell could not run.
RunOutcome runPrepared(const PreparedPlan& prepared);

// After the runs: each file they wrote gets its member's time (memberTimes).
// An archive that lost members it had to keep (checkMembers) gets its copy
// back. When they succeeded, the sources of a Move that `archive` (read as
// `type`) now holds are removed (removeStoredSources) and so is the tool's
// backup; when one failed, the backup is put back in place of the archive,
// which it may have left cut short, and no source counts as stored. A
// rewritten archive gets its mode, owner and hard links back. Returns what
// the user is to be told afterwards ("" for nothing).
std::string commitOrRestore(const CommandPlan& plan, const PreparedPlan& prepared, const std::string& archive,
                            ArchiveType type, const RunOutcome& outcome);

// Told when an archive jlha left without members it had is put back.
inline constexpr std::string_view kArchiveRestored = "jlha failed : the archive is as it was";

// Removes the scratch, temporary and kept folders with what they hold and
// the work file, unless the last run wrote its output there (a listing's
// reader deletes it).
void cleanUp(const CommandPlan& plan, const PreparedPlan& prepared);

// The Move's removals alone: each source whose file is unchanged since it
// was chosen (same size and modification time to the second) and whose
// member `members` hold: not a directory, with the same stored name (bytes,
// case included), the same size and a time within kTimeSlack of the
// file's, as DOS times are stored in even seconds. Returns the number removed.
int removeStoredSources(const std::vector<MovedSource>& moved, const std::vector<StoredMember>& members);

}  // namespace commands
