#pragma once
// An archive command as chosen (what to do, on what) and the runs of the
// Linux tools that carry it out. The adapters turn the first into the second
// without touching the disk, except to learn file times through the
// request's own look-up; the executor then writes the list files, runs the
// command lines and does the clean-up the plan asks for.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "frame/archive_type.h"
#include "frame/menu_items.h"
#include "host/api/code_page.h"

namespace commands {

using frame::ArchiveType;
using frame::Item;
using frame::Menu;

// What a command works on: the highlighted entry, the tagged ones, or what
// the user's typed words name.
enum class SelectionMode { kHighlighted, kTagged, kInput };

// What an Extract, Add or Move does with a file or member already there.
enum class Mode {
  kCheckOverwrite,  // asks (Extract only)
  kOverwrite,
  kUpdate,   // takes what is new or more recent
  kFreshen,  // takes only what is more recent
};
// The mode of an Extract, Add or Move item; kOverwrite for any other.
constexpr Mode modeOf(Item item) {
  switch (item) {
    case Item::kExtractCheckOverwrite: return Mode::kCheckOverwrite;
    case Item::kExtractUpdate:
    case Item::kAddUpdate:
    case Item::kMoveUpdate: return Mode::kUpdate;
    case Item::kExtractFreshen:
    case Item::kAddFreshen:
    case Item::kMoveFreshen: return Mode::kFreshen;
    default: return Mode::kOverwrite;
  }
}
// Update and Freshen: the modes that compare times.
constexpr bool comparesTimes(Mode mode) { return mode == Mode::kUpdate || mode == Mode::kFreshen; }

// A file of the Directory panel offered to Add or Move.
struct SourceFile {
  std::string name;  // as the tool is given it: relative to the run directory
  std::string path;  // absolute path on disk
  std::uint64_t size = 0;
  std::int64_t mtime = 0;
};

// `path` below `base` (which holds it) as a relative name; "." for the base itself.
inline std::string relativeTo(const std::string& base, const std::string& path) {
  if (path.size() == base.size()) return ".";
  return path.substr(base == "/" ? 1 : base.size() + 1);
}

// A member of the archive as its catalogue was read just before the command.
struct StoredMember {
  std::string storedName;  // raw stored bytes, directory part included
  std::uint64_t size = 0;  // original size
  std::int64_t mtime = 0;  // seconds since the epoch
  bool isDirectory = false;
  bool isSymlink = false;
  std::string shownPath{};    // the path as the screen shows it (UTF-8, '/' between directories)
  int zipHost = -1;           // ZIP: the host system of its central header; -1 elsewhere
  bool unicodePath = false;   // ZIP: shownPath is its Unicode path field (catalogue::Member::unicodePath)
  bool isSpecial = false;     // a FIFO, device or hard link the tool would make (catalogue::Member::isSpecial)
  bool nameDisputed = false;  // the tools write it under different names (catalogue::Member::nameDisputed)
  // shownPath was read from stored bytes of the archive's code page
  // (catalogue::Member::inCodePage), and the member is written under it:
  // names of DOS and Windows, and a Unix host's where the archive is read
  // in a page other than 437.
  bool inCodePage = false;
  bool dosSeparators = false;  // the stored name separates its directories with backslashes too
};

// The name an extracting tool selects `m` by and writes it under: its
// Unicode path where it has one, else its stored bytes.
inline const std::string& extractedName(const StoredMember& m) { return m.unicodePath ? m.shownPath : m.storedName; }
// The name an extraction leaves `m` under: its display path where that was
// read from a code page (the program renames what the tool wrote), else
// extractedName.
inline const std::string& finalName(const StoredMember& m) { return m.inCodePage ? m.shownPath : extractedName(m); }

// The modification time of a file on disk, when it is a regular file.
using FileTimeLookup = std::function<std::optional<std::int64_t>(const std::string& path)>;
// The real look-up (stat, regular files only).
std::optional<std::int64_t> diskFileTime(const std::string& path);
// Whether anything at all has the name `path`: a file, a folder, a link
// (dangling or not), a FIFO.
using NameTakenLookup = std::function<bool(const std::string& path)>;
// The real look-up (lstat).
bool diskNameTaken(const std::string& path);
// Whether `path` is a directory (a link to one too).
bool diskDirectory(const std::string& path);
// The regular file at `path` (a link to one too), with its size and time,
// as a file named `name`; nullopt when it is none.
std::optional<SourceFile> diskSourceFile(std::string name, const std::string& path);

struct CommandRequest {
  ArchiveType type = ArchiveType::kZip;
  Item item = Item::kExtractCheckOverwrite;  // an item of Extract, Add, Move, Delete or Remark, or Test
  bool withPaths = false;                    // the Directory switch
  bool password = false;                     // the Password switch: the tool asks on the terminal
  SelectionMode selectionMode = SelectionMode::kHighlighted;
  std::vector<SourceFile> files;     // Add, Move: the chosen files, or those the typed words name
  std::vector<std::string> members;  // Extract, Delete, Remark, Test: stored names, chosen or the typed words' matches
  std::string archive;               // absolute path
  std::string directory;             // destination (Extract), base directory, or currentDir
  std::string workFile;              // the list file's path
  std::string scratchDir;            // a fresh, empty folder the command may use
  std::vector<StoredMember> catalogue;  // the archive's members now (empty for a new archive)
  // The catalogue was read past damage: a ZIP's from its local headers,
  // which only 7zz extracts from.
  bool damagedCatalogue = false;
  host::CodePage codePage = host::CodePage::kCp437;  // the page the catalogue's names are read in
  FileTimeLookup fileTime = diskFileTime;
  NameTakenLookup nameTaken = diskNameTaken;
};

// One run of a tool: a command line for /bin/sh.
struct ToolRun {
  std::vector<std::string> argv;  // argv[0] is the program's name, looked up along PATH
  std::string directory;          // where it runs
  std::string listText;           // written to the work file before the run, when not empty
  // Names too many for one command line: written to the work file,
  // separated by NUL bytes, and handed to the tool by xargs, which follows
  // the arguments with as many of them as the system takes at once.
  std::string argumentList;
  // With an argument list: the names go to the tool this many at a time
  // (0: as many as fit), so that names that go in pairs stay together.
  std::size_t argumentsEach = 0;
  std::string input;   // standard input from this file ("" : the terminal)
  std::string output;  // standard output and error into this file ("" : the terminal)
  // Standard output and error on the terminal and copied into this file as
  // well ("" : not copied), the tool's exit status into transcriptStatus()
  // of it: what a Test reads its results from.
  std::string transcript;
};

// The file beside a run's transcript that receives the tool's exit status.
inline std::string transcriptStatus(const std::string& transcript) { return transcript + ".status"; }

// A source of a Move, removed once the archive is seen to hold it.
struct MovedSource {
  std::string path;        // the file on disk
  std::string storedName;  // the member it must have become
  std::uint64_t size = 0;
  std::int64_t mtime = 0;
};

// A file an extraction is to write, and the time its member holds.
struct MemberTime {
  std::string path;  // absolute
  std::int64_t mtime = 0;
};

struct CommandPlan {
  std::string refusal;  // not empty: shown instead of running anything
  std::vector<ToolRun> runs;
  std::vector<MovedSource> moved;  // Move: removed when stored with matching size and time
  // The old copy of the archive a tool leaves beside it as it rewrites the
  // archive where it stands: removed after runs that all exited 0, put back
  // after one that did not (the archive may then be cut short).
  std::string backupToRemove;
  std::string scratchFolder;  // made empty before the runs, removed with its contents after
  // The runs' TMPDIR is a fresh folder beside the archive, removed with what
  // a failed run left in it: a tool that writes its new archive there puts it
  // in place by a rename on the same file system.
  bool tempBesideArchive = false;
  // Files whose tool gives them a wrong time (7zz reads a ZIP member's DOS
  // time with the offset from UTC of today, not of that date: an hour off
  // across summer time): each one the runs wrote gets its member's time.
  std::vector<MemberTime> memberTimes;
  // The runs rewrite the archive. Most tools write a new one and rename it
  // into place: afterwards it gets the old mode, owner (where permitted) and
  // hard links back (host::restoreIdentity).
  bool rewritesArchive = false;
  // jlha exits 0 when it fails, even after emptying the archive: with
  // checkMembers a copy of the archive is taken before the runs, and unless
  // the archive then reads and holds each of keptMembers (stored names), the
  // copy goes back, the user is told, and no source of a Move counts as stored.
  bool checkMembers = false;
  std::vector<std::string> keptMembers;
};

inline CommandPlan refused(std::string message) {
  CommandPlan plan;
  plan.refusal = std::move(message);
  return plan;
}

}  // namespace commands
