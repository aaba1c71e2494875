#include "commands/file_menu.h"

#include <sys/stat.h>

#include <string_view>

#include "commands/command_run.h"
#include "commands/file_selection.h"
#include "commands/panel_reload.h"
#include "commands/name_patterns.h"
#include "files/dialog_paths.h"
#include "files/file_search.h"
#include "files/file_walk.h"
#include "frame/dialogs.h"
#include "frame/programs.h"
#include "frame/shell_state.h"

namespace commands {

namespace {

constexpr const char* kInvalidEntry = "Invalid entry";

bool sameFile(const std::string& a, const std::string& b) {
  struct stat sa {
  }, sb{};
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// A program's path as a word of the command line: as it stands when it
// needs no quotes, so that the echoed lines read as they would be typed.
std::string programWord(const std::string& path) {
  for (char c : path) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' ||
                       c == '.' || c == '_' || c == '-' || c == '+';
    if (!plain) return frame::shellQuote(path);
  }
  return path;
}

constexpr std::string_view kCp = "cp", kRm = "rm";

std::string copyLine(const std::string& name, const std::string& destination) {
  return std::string(kCp) + " -p -- " + frame::shellQuote(name) + " " + frame::shellQuote(destination);
}

std::string removeLine(const std::string& name) { return std::string(kRm) + " -- " + frame::shellQuote(name); }

// The shown line `line` as it runs: its first word, the program's name,
// replaced by the path found for it.
std::string lineToRun(const std::string& line, const std::string& cp, const std::string& rm) {
  const std::size_t blank = line.find(' ');
  return programWord(line.compare(0, blank, kCp) == 0 ? cp : rm) + line.substr(blank);
}

// The files a File command works on: the panel's highlighted or tagged ones,
// or what the typed words name in currentDir (`refusal` set when they name
// none).
FileCommand chosenCommand(Item item, const Selection& chosen, const std::string& destination, std::string& refusal) {
  FileCommand c;
  c.item = item;
  c.directory = frame::state.currentDir;
  c.destination = destination;
  if (chosen.mode == SelectionMode::kInput) {
    c.files = typedFiles(chosen.typed, c.directory, refusal);
    return c;
  }
  for (const lists::PanelEntry* e : chosen.entries)
    c.files.push_back({std::string(e->name()), files::joinPath(c.directory, e->name()), e->length, e->mtime});
  return c;
}

// Echoes each line on the output page and runs it in `directory`; a Move's
// copy that succeeded is followed, after all copies, by its removal. A line
// ended by a signal (Ctrl-C) ends the lines still to come. -1 when the
// shell could not run a line (already reported): the rest is skipped.
int runFileLines(const std::vector<FileRun>& runs, const std::string& directory, const std::string& cp,
                 const std::string& rm) {
  clearOutputPage(false);
  std::vector<std::string> removals;
  for (const FileRun& run : runs) {
    frame::writeOutputLine(run.line);
    int status = 0;
    if (frame::runCommand(lineToRun(run.line, cp, rm), directory, &status) != 0) return -1;
    if (run.moves != nullptr) {
      std::string removal = removalLine(*run.moves, run.target, status);
      if (!removal.empty()) removals.push_back(std::move(removal));
    }
    if (endedBySignal(status)) break;
  }
  for (const std::string& line : removals) {
    frame::writeOutputLine(line);
    int status = 0;
    if (frame::runCommand(lineToRun(line, cp, rm), directory, &status) != 0) return -1;
    if (endedBySignal(status)) break;
  }
  return 0;
}

}  // namespace

std::string copyTarget(const std::string& destination, const std::string& name) {
  if (!diskDirectory(destination)) return destination;
  const std::size_t slash = name.find_last_of('/');
  return files::joinPath(destination, slash == std::string::npos ? name : name.substr(slash + 1));
}

std::string refusalOf(const FileCommand& c) {
  if (c.item == Item::kFileDelete) return {};
  if (c.files.size() > 1 && !diskDirectory(c.destination)) return kInvalidEntry;
  for (const SourceFile& f : c.files)
    if (sameFile(f.path, copyTarget(c.destination, f.name))) return kInvalidEntry;
  return {};
}

std::vector<FileRun> fileRuns(const FileCommand& c) {
  std::vector<FileRun> runs;
  // One line a file: a Move removes only the sources whose copies are seen
  // to succeed.
  for (const SourceFile& f : c.files) {
    if (c.item == Item::kFileDelete) {
      runs.push_back({removeLine(f.name)});
    } else {
      FileRun run{copyLine(f.name, c.destination)};
      if (c.item == Item::kFileMove) {
        run.moves = &f;
        run.target = copyTarget(c.destination, f.name);
      }
      runs.push_back(std::move(run));
    }
  }
  return runs;
}

std::string removalLine(const SourceFile& source, const std::string& target, int status) {
  if (status != 0) return {};
  struct stat copy {
  }, original{};
  if (::stat(target.c_str(), &copy) != 0 || !S_ISREG(copy.st_mode) ||
      static_cast<std::uint64_t>(copy.st_size) != source.size)
    return {};
  if (::lstat(source.path.c_str(), &original) == 0 && original.st_dev == copy.st_dev && original.st_ino == copy.st_ino)
    return {};
  return removeLine(source.name);
}

void runFileMenu(Item item) {
  if (item == Item::kFileSearch) {
    files::searchFiles(files::mountPointOf(frame::state.currentDir));
    return;
  }
  if (frame::menuOf(item) != Menu::kFile) return;
  const std::optional<Selection> chosen = chooseSelection(item);
  if (!chosen) return;
  std::string destination;
  if (item != Item::kFileDelete && askDestination(item, chosen->mode, destination) != 0) return;

  std::string refusal;
  const FileCommand command = chosenCommand(item, *chosen, destination, refusal);
  if (refusal.empty()) refusal = refusalOf(command);
  if (!refusal.empty()) {
    frame::showMessage(refusal);
    return;
  }
  const auto cp = frame::findProgram("cp");
  const auto rm = frame::findProgram("rm");
  if (!cp || !rm) {
    frame::showMessage(std::string("Program not found : ") + (cp ? "rm" : "cp"));
    return;
  }
  if (runFileLines(fileRuns(command), command.directory, *cp, *rm) != 0) return;
  frame::pauseAfterCommand();
  reloadPanels();
}

}  // namespace commands
