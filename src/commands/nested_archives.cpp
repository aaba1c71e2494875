#include "commands/nested_archives.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/archive_panel.h"
#include "commands/adapter_support.h"
#include "commands/adapters.h"
#include "commands/base_request.h"
#include "commands/archived_copy.h"
#include "commands/command_run.h"
#include "commands/stored_members.h"
#include "files/dialog_paths.h"
#include "frame/dialogs.h"
#include "frame/errors.h"
#include "frame/programs.h"
#include "frame/shell_state.h"
#include "host/api/open_file.h"
#include "lists/list_browser.h"
#include "lists/panel_line.h"
#include "lists/window_positions.h"

namespace commands {

namespace {

constexpr int kPanel = frame::window::kArchivePanel;
constexpr auto kPanelIndex = static_cast<std::size_t>(kPanel);
// Between the names of the header's chain.
constexpr std::string_view kChainSeparator = " \u00BB ";

// One archive entered: the copy, and what to go back to.
struct Level {
  std::string outer;  // the archive that holds the copy: on disk, or the copy of the level before
  ArchiveType outerType = ArchiveType::kZip;
  ArchivedCopy copy;
  std::optional<struct stat> synced;  // the copy as last put back (or extracted); none once the tool removed it
  host::CellText shown;               // the member's path as the panel showed it
  lists::FileList outerList;          // the outer archive's panel as it was left, tags and all
  int outerTop = 0, outerCursor = 1;
  int outerPassword = 0;  // its Password switch
  // The code page its names are read in, and whether the user chose it: a
  // reload goes on in the page in force for the same archive.
  host::CodePage outerPage = host::CodePage::kCp437;
  bool outerPageChosen = false;
};

// The outer archive's state as `level` saved it, back in force.
void restoreOuter(const Level& level) {
  frame::ShellState& st = frame::state;
  st.archiveName = level.outer;
  st.archiveType = level.outerType;
  st.archiveCodePage = level.outerPage;
  st.archiveCodePageChosen = level.outerPageChosen;
}

// The archives entered, the outermost first.
std::vector<Level> levels;

std::optional<struct stat> currentStat(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return std::nullopt;
  return st;
}

// The two files hold the same bytes.
bool sameBytes(const std::string& a, const std::string& b) {
  const auto sa = regularFileStat(a), sb = regularFileStat(b);
  if (!sa || !sb || sa->st_size != sb->st_size) return false;
  const int fa = host::openForReading(a), fb = host::openForReading(b);
  bool same = fa >= 0 && fb >= 0;
  static char bufferA[65536], bufferB[65536];
  while (same) {
    const ssize_t na = ::read(fa, bufferA, sizeof bufferA);
    ssize_t nb = 0;
    while (nb < na) {  // the same count from b, which may come in pieces
      const ssize_t n = ::read(fb, bufferB + nb, static_cast<std::size_t>(na - nb));
      if (n <= 0) break;
      nb += n;
    }
    if (na <= 0 || nb != na) {
      same = na == 0 && nb == 0;
      break;
    }
    same = std::equal(bufferA, bufferA + na, bufferB);
  }
  if (fa >= 0) ::close(fa);
  if (fb >= 0) ::close(fb);
  return same;
}

// The archive on disk and each copy entered, the outermost first.
std::vector<std::string> chainArchives() {
  std::vector<std::string> chain;
  chain.push_back(levels.empty() ? frame::state.archiveName : levels.front().outer);
  for (const Level& level : levels) chain.push_back(level.copy.copy);
  return chain;
}

// The folder of the copy at nesting depth `depth` (1 for the first).
std::string levelFolder(std::size_t depth) {
  return files::joinPath(frame::state.privateDir, "nested-" + std::to_string(depth));
}

// Why an extraction gave no usable copy: the file system filled up, or the tool failed.
void extractionFailed(const ArchivedCopy& c) {
  const bool full = freeSpace(c.folder) == 0;
  frame::pauseAfterCommand();  // the tool's own words first
  removeFolder(c.folder);
  if (full)
    frame::showSystemError(ENOSPC);
  else
    frame::showMessage("Member could not be extracted");
}

// The copy of `level` put into its outer archive as it is now: added under
// its stored path, or deleted from there when the tool removed it (the
// archive's last member was deleted).
void putBackLevel(Level& level) {
  const std::optional<struct stat> now = currentStat(level.copy.copy);
  bool done = true;
  if (now) {
    done = putBack(level.copy, level.outer, level.outerType);
  } else {
    CommandRequest r = baseRequest(Item::kDelete, level.outer, level.outerType);
    r.members = {level.copy.member};
    const std::optional<RunOutcome> outcome = runPlanFor(planCommand(r), level.outer, level.outerType, {false, false});
    done = outcome && outcome->succeeded;
  }
  // What failed is said once; the copy keeps the change, the outer archive its old member.
  level.synced = now;
  if (!done) {
    frame::pauseAfterCommand();
    frame::showMessage(refusalText("Could not put back", level.copy.member));
  }
}

bool changed(const Level& level) {
  const std::optional<struct stat> now = currentStat(level.copy.copy);
  if (!now || !level.synced) return now.has_value() != level.synced.has_value();
  return changedSince(*level.synced, *now);
}

}  // namespace

int nestingDepth() { return static_cast<int>(levels.size()); }

bool outerArchivesWritable() {
  return std::all_of(levels.begin(), levels.end(), [](const Level& l) { return toolsWrite(l.outerType); });
}

void putBackNestedArchives() {
  for (std::size_t k = levels.size(); k-- > 0;)
    if (changed(levels[k])) putBackLevel(levels[k]);
}

void enterNestedArchive() {
  frame::ShellState& st = frame::state;
  lists::FileList& list = lists::archiveList;
  if (st.archiveName.empty()) {
    frame::showMessage("No archive selected");
    return;
  }
  if (list.entries.empty()) {
    frame::showMessage("No file highlighted");
    return;
  }
  if (nestingDepth() >= kNestingLimit) {
    frame::showMessage("Archives nest " + std::to_string(kNestingLimit) + " deep at most");
    return;
  }
  const lists::PanelEntry& entry = *lists::highlightedEntry(kPanel);
  const std::string member(entry.memberPath());
  if (member.empty() || member.back() == '/') {  // a directory
    frame::showMessage(catalogue::kUnrecognizedText);
    return;
  }
  const std::string folder = levelFolder(levels.size() + 1);
  removeFolder(folder);  // one a crash may have left
  if (::mkdir(folder.c_str(), 0700) != 0) {
    frame::showSystemError(errno, true);
    return;
  }
  std::optional<ArchivedCopy> extracted = extractMember(member, folder, true);
  if (!extracted) return;
  if (extracted->toolFailed) {
    extractionFailed(*extracted);
    return;
  }
  const std::vector<std::string> chain = chainArchives();
  if (std::any_of(chain.begin(), chain.end(), [&](const std::string& a) { return sameBytes(a, extracted->copy); })) {
    removeFolder(folder);
    frame::showMessage("Archive contains itself");
    return;
  }
  const std::optional<ArchiveType> type = archiveTypeOf(extracted->copy);
  if (!type) {
    removeFolder(folder);
    frame::showMessage(catalogue::kUnrecognizedText);
    return;
  }

  Level level;
  level.outer = st.archiveName;
  level.outerType = st.archiveType;
  level.outerTop = lists::windowTop[kPanelIndex];
  level.outerCursor = lists::windowCursor[kPanelIndex];
  level.outerPassword = st.optPassword;
  level.outerPage = st.archiveCodePage;
  level.outerPageChosen = st.archiveCodePageChosen;
  level.synced = extracted->extracted;
  level.shown = lists::shownName(entry.path());
  level.outerList = std::move(list);  // `entry` goes with it
  // Read as a candidate: a file no reader takes is refused and the panel
  // gets its list back.
  if (catalogue::loadArchivePanel(extracted->copy, *type, true) != 0) {
    list = std::move(level.outerList);
    restoreOuter(level);
    lists::windowCount[kPanelIndex] = list.count();
    removeFolder(folder);
    return;
  }
  st.archiveName = extracted->copy;
  level.copy = std::move(*extracted);
  levels.push_back(std::move(level));
}

void leaveNestedArchive() {
  if (levels.empty()) return;
  putBackNestedArchives();
  frame::ShellState& st = frame::state;
  Level level = std::move(levels.back());
  levels.pop_back();
  restoreOuter(level);
  lists::archiveList = std::move(level.outerList);
  lists::windowTop[kPanelIndex] = level.outerTop;
  lists::windowCursor[kPanelIndex] = level.outerCursor;
  // Read again, as after a command: what is unchanged keeps its tag and the
  // bar stays where it was; the member put back shows its new size and time.
  catalogue::loadArchivePanel(level.outer, level.outerType, false);
  if (st.optPassword != -1) st.optPassword = level.outerPassword;
  removeFolder(level.copy.folder);
}

void leaveNestedArchives() {
  while (!levels.empty()) leaveNestedArchive();
}

host::CellText archiveHeader(int width) {
  const frame::ShellState& st = frame::state;
  if (levels.empty()) return host::shortenPath(lists::shownName(st.archiveName), width, width - 5);
  std::vector<host::CellText> names;
  names.push_back(lists::shownName(lastComponent(levels.front().outer, false)));
  for (const Level& level : levels) names.push_back(level.shown);
  const host::CellText separator = lists::shownName(kChainSeparator);
  // The names from `from` on, after ".." when the head is cut.
  const auto joined = [&](std::size_t from) {
    host::CellText text = host::cp437Cells(from > 0 ? ".." : "");
    for (std::size_t k = from; k < names.size(); ++k) {
      if (k > 0) host::append(text, separator);
      host::append(text, names[k]);
    }
    return text;
  };
  const auto columns = [](const host::CellText& text) { return static_cast<int>(text.size()); };
  std::size_t from = 0;
  host::CellText text = joined(from);
  while (columns(text) > width && from + 1 < names.size()) text = joined(++from);
  // The innermost name alone wider than the panel keeps its tail.
  if (columns(text) > width) {
    host::CellText tail = host::cp437Cells("..");
    host::append(tail, host::tailCells(text, width - 2));
    text = std::move(tail);
  }
  return text;
}

}  // namespace commands
