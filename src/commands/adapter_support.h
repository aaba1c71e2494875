#pragma once
// What the per-type adapters share: the names a request works on in a tool's
// literal form, runs that fit a command line, the members and files the
// program picks itself for Update and Freshen, and the extraction checks.
#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "commands/command_plan.h"
#include "commands/tool_names.h"

namespace commands {

// The longest command line one run is given. /bin/sh receives the whole line
// as one argument, and Linux takes at most 128 KiB in one argument.
inline constexpr std::size_t kMaxCommandLine = 100 * 1024;
// What xargs may put on one command line: half of Linux's usual 2 MiB for
// arguments and environment (xargs takes less where the system allows less).
inline constexpr std::size_t kMaxArgumentBytes = 1024 * 1024;

inline Mode modeOf(const CommandRequest& r) { return modeOf(r.item); }
inline bool isMove(const CommandRequest& r) { return frame::menuOf(r.item) == Menu::kMove; }

// The letter arc and arj add with: a, u (Update) or f (Freshen).
std::string addVerb(Mode mode);

// The text after the last '/' (and, with `backslash`, '\') of a stored name.
std::string_view lastComponent(std::string_view name, bool backslash);
// A stored name with every '\' turned into '/'.
std::string slashed(std::string_view name);
// Every byte of `name` is ASCII.
inline bool isAscii(std::string_view name) {
  return std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The member name a file is stored under: the name it was chosen by, with
// its directories (the Directory switch on), or its last component alone.
inline std::string storedWithPaths(const SourceFile& f) { return f.name; }
inline std::string storedBare(const SourceFile& f) { return std::string(lastComponent(f.name, false)); }

// The refusal of an item no tool here can do for the archive's type.
inline constexpr std::string_view kOptionUnavailable = "Option unavailable";

// What an adapter does for each archive menu; a step it lacks is refused
// with kOptionUnavailable. Every plan but an extraction's rewrites the
// archive (CommandPlan::rewritesArchive).
struct AdapterSteps {
  CommandPlan (*extract)(const CommandRequest&) = nullptr;
  CommandPlan (*addOrMove)(const CommandRequest&) = nullptr;
  CommandPlan (*remove)(const CommandRequest&) = nullptr;
  CommandPlan (*remark)(const CommandRequest&) = nullptr;
  CommandPlan (*test)(const CommandRequest&) = nullptr;  // the List menu's Test
};
CommandPlan planWith(const CommandRequest& r, const AdapterSteps& steps);

// Test: the stored names the tool is given, none when the request names
// the whole catalogue (the tool then tests every member, with no list of
// names to read or match).
std::vector<std::string> testedNames(const CommandRequest& r);
// Test: each run of `plan` shows its output and leaves a transcript in the
// request's scratch folder, which the plan makes and removes.
CommandPlan transcribed(CommandPlan plan, const CommandRequest& r);
// Test by lsar -t. lsar matches names with wildcards of its own and misses
// some paths: the members go by their places in the catalogue (-i), which
// is lsar's order where the format keeps no deleted entries (not ZOO).
CommandPlan lsarTest(const CommandRequest& r);

// A run of `argv` in the request's directory.
ToolRun toolRun(const CommandRequest& r, std::vector<std::string> argv);
// A plan of `argv` and `names` in `tool`'s literal form (namesRun); refused
// when the tool cannot take a name.
CommandPlan namesPlan(const CommandRequest& r, std::vector<std::string> argv, NameTool tool,
                      const std::vector<std::string>& names);

// `prototype` followed by `names`: on its command line where they fit,
// otherwise through the argument list (ToolRun::argumentList). Tools that
// rescan the archive for every name, as unzip does, do far less work with
// all the names in one run than with the same names split over several.
ToolRun namesRun(ToolRun prototype, const std::vector<std::string>& names);

// How a tool is told to read its names from the work file.
enum class ListReference {
  kStandardInput,  // zip: -@, the list on standard input
  kAt,             // 7zz: @LIST
  kBang,           // arj: !LIST
};
// A run of `argv` and `names` (literal forms): the names in the work file, one
// a line, and those a list cannot hold (fitsListFile; for 7zz, names that
// are not UTF-8) after "--" on the command line; when those are too many for
// it, every name after "--" through namesRun.
ToolRun listedRun(std::vector<std::string> argv, const CommandRequest& r, const std::vector<std::string>& names,
                  ListReference reference);

// The literal forms of `names` for `tool`; the first name it cannot take
// sets `refusal` (and the result is then empty).
std::vector<std::string> literalNames(NameTool tool, const std::vector<std::string>& names, std::string& refusal);

// Extraction: the catalogue's members the request names (typed words have
// been matched to stored names before), for the checks and for the
// program's own Update and Freshen.
struct NamedMembers {
  std::vector<const StoredMember*> members;
};
NamedMembers namedMembers(const CommandRequest& r);

// The members of `catalogue` by stored name (the first, where names
// repeat), for requests that name thousands of them.
std::unordered_map<std::string_view, const StoredMember*> membersByName(const std::vector<StoredMember>& catalogue);
// The place in `catalogue` of each stored name (its first, where names
// repeat), as lsar and unar -i select members by.
std::unordered_map<std::string_view, std::size_t> placesByName(const std::vector<StoredMember>& catalogue);

// The path an extracting tool writes the stored name `name` under, relative
// to the destination: unar writes a ZOO member's directory, stored from the
// root ("/usr/src"), below the destination, and selects it by that path.
std::string_view writtenPath(std::string_view name, ArchiveType type);

// The first member the extraction may take that could land outside the
// destination (an absolute name or a ".." component, in the name stored or
// the one written, a symbolic link), that is not a regular file or
// directory (a FIFO, a device, a hard link), or whose name the tools read
// otherwise than the catalogue, as the refusal shown; empty when none.
// What is judged is the path the tool writes (writtenPath). Names the
// catalogue does not hold are judged as they stand.
std::string unsafeMemberRefusal(const CommandRequest& r, const NamedMembers& named);

// A DOS time is off by up to a second (tools round odd seconds up or down):
// times this close are the same time, and only a later one is more recent.
inline constexpr std::int64_t kTimeSlack = 1;
inline bool sameTime(std::int64_t a, std::int64_t b) { return a - b <= kTimeSlack && b - a <= kTimeSlack; }
inline bool moreRecent(std::int64_t a, std::int64_t b) { return a - b > kTimeSlack; }

// Update and Freshen: whether what has time `candidate` replaces its
// counterpart of time `counterpart`, or stands in for it when there is none
// (Update only).
inline bool refreshes(Mode mode, std::int64_t candidate, std::optional<std::int64_t> counterpart) {
  return counterpart ? moreRecent(candidate, *counterpart) : mode == Mode::kUpdate;
}

// Where an extraction of `r` writes the member of extractedName `name`: its
// path below the destination, or without paths its last component there.
// `backslash` says that '\' separates directories in the stored names.
std::string extractionTarget(const CommandRequest& r, const std::string& name, bool backslash);

// Extract Update and Freshen, chosen by the program for tools without such
// a mode: the names of `members` (extractedName) that refresh their copy in
// the destination (its path, or only its last component without paths).
// `backslash` says that '\' separates directories in the stored names.
std::vector<std::string> membersToRefresh(const CommandRequest& r, const std::vector<const StoredMember*>& members,
                                          bool backslash);

// The stored names an extraction passes for a tool without Update and
// Freshen: the chosen members, or for those modes the ones membersToRefresh
// picks (the request's directory and switch say where each lands). Empty
// with `refusal` set when none qualifies ("Nothing to do").
std::vector<std::string> extractionNames(const CommandRequest& r, const NamedMembers& named, std::string& refusal);

// Add Update and Freshen chosen by the program: the files that refresh
// their member. `storedAs` gives the member name a file becomes.
std::vector<SourceFile> filesToRefresh(const CommandRequest& r, std::string (*storedAs)(const SourceFile&));

// Some of `files` are named with a directory (typed words may name files
// below the run directory or elsewhere): without paths the tool is told to
// store names alone.
bool anyWithDirectory(const std::vector<SourceFile>& files);

// Extraction through the scratch folder, for tools that write through a
// link that stands in the destination under a member's name, or wait for
// ever on a FIFO there (arc, unar): `plan`'s runs extract into
// r.scratchDir, and a last run moves what they wrote into the destination
// with mv, which renames each file into place, replacing whatever has its
// name (a link, a FIFO) instead of writing through it; with Check Overwrite
// mv -i asks first. Without `tree` every file lands at the top of the
// destination; with it the folders are made as they come (mkdir -p, which
// goes through a link to a folder as the extracting tools themselves do).
CommandPlan throughScratch(CommandPlan plan, const CommandRequest& r, bool tree);
// `r` with the scratch folder as the directory its runs work in.
CommandRequest inScratch(const CommandRequest& r);

// Move: every file handed to the tool, to be removed once stored.
void planMoveRemoval(CommandPlan& plan, const std::vector<SourceFile>& files,
                     std::string (*storedAs)(const SourceFile&));

// The archive as arj is given it: a name without a dot would get ".arj" added.
std::string arjArchiveArgument(const std::string& archive);

}  // namespace commands
