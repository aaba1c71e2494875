#include "commands/archive_view.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <optional>

#include "commands/adapter_support.h"
#include "commands/adapters.h"
#include "commands/archive_commands.h"
#include "commands/command_run.h"
#include "files/dialog_paths.h"
#include "frame/dialogs.h"
#include "frame/errors.h"
#include "frame/programs.h"
#include "frame/screen.h"
#include "frame/shell_state.h"
#include "host/api/open_file.h"
#include "lists/panel_line.h"
#include "lists/window_positions.h"
#include "viewer/viewer.h"

namespace commands {

namespace {

std::string_view fileName(std::string_view path) { return lastComponent(path, false); }

// Opens `path` without blocking and learns what it is. errno is set on failure.
std::optional<struct stat> regularFileStat(const std::string& path) {
  const int fd = host::openForReading(path);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  const bool ok = ::fstat(fd, &st) == 0;
  const int error = errno;
  ::close(fd);
  if (!ok) {
    errno = error;
    return std::nullopt;
  }
  return st;
}

// The archive is there to be read; reported otherwise.
bool archiveReadable(const std::string& archive) {
  if (regularFileStat(archive)) return true;
  frame::showSystemError(errno);
  return false;
}

// Where the tool put the member extracted with its path into `folder`: arc
// writes a member without directories (ARC and SDN keep none; a PAK's are
// put back from its records).
std::string extractedCopy(const std::string& folder, const std::string& storedName, ArchiveType type) {
  if (type == ArchiveType::kArc || type == ArchiveType::kSdn)
    return files::joinPath(folder, lastComponent(storedName, true));
  const std::string slashedPath = files::joinPath(folder, slashed(storedName));
  if (regularFileStat(slashedPath)) return slashedPath;
  const std::string asStored = files::joinPath(folder, storedName);
  if (regularFileStat(asStored)) return asStored;
  return slashedPath;
}

// Moves `copy` to `storedName` inside `folder`, making its directories: a
// member written under its Unicode path goes back under the name zip
// selects it by (added under the other, it would stand beside the old one).
// Empty, the error shown, when it cannot.
std::string movedToStoredName(const std::string& folder, const std::string& copy, const std::string& storedName) {
  const std::filesystem::path target = files::joinPath(folder, storedName);
  std::error_code error;
  std::filesystem::create_directories(target.parent_path(), error);
  if (!error) std::filesystem::rename(copy, target, error);
  if (error) {
    frame::showSystemError(error.value(), true);
    return {};
  }
  return target.string();
}

void removeFolder(const std::string& folder) {
  std::error_code error;
  std::filesystem::remove_all(folder, error);
  if (error) frame::showSystemError(error.value(), true);
}

}  // namespace

void listArchive(Item item) {
  const frame::ShellState& st = frame::state;
  if (!archiveReadable(st.archiveName)) return;
  const std::string workFile = frame::workFilePath();
  const CommandPlan plan = planListing(st.archiveType, item, st.archiveName, workFile, st.currentDir);
  if (runPlan(plan, st.archiveName, st.archiveType, RunOptions{false, true}) != 0) return;
  viewer::viewFile("Contents of " + std::string(fileName(st.archiveName)), workFile, viewer::EditorHandOff::Listing);
  ::unlink(workFile.c_str());
}

int viewArchivedFile() {
  frame::ShellState& st = frame::state;
  const lists::FileList& list = lists::archiveList;
  if (list.entries.empty()) {
    frame::showMessage("No file highlighted");
    return 0;
  }
  const int index = std::clamp(lists::highlightedIndex(frame::window::kArchivePanel), 0, list.count() - 1);
  const std::string member(list.entries[static_cast<std::size_t>(index)].memberPath());
  if (!archiveReadable(st.archiveName)) return 0;

  const std::string folder = files::joinPath(st.privateDir, "$e");
  if (::mkdir(folder.c_str(), 0700) != 0) {
    if (errno == EEXIST)
      frame::showMessage("Failed to create the subdirectory $e. See manual.");
    else
      frame::showSystemError(errno, true);
    return 0;
  }

  // The member alone, with its path: the fresh folder holds nothing to overwrite.
  CommandRequest extract = baseRequest(Item::kExtractOverwrite);
  extract.withPaths = true;
  extract.selectionMode = SelectionMode::kHighlighted;
  extract.members = {member};
  extract.directory = folder;
  std::string shown = member, written = member;
  for (const StoredMember& m : extract.catalogue) {
    if (m.storedName != member) continue;
    if (!m.shownPath.empty()) shown = m.shownPath;
    written = extractedName(m);
  }
  if (runPlan(planCommand(extract), st.archiveName, st.archiveType, RunOptions{false, false}) != 0) {
    removeFolder(folder);
    return 0;
  }
  const std::string copy = extractedCopy(folder, written, st.archiveType);
  const auto before = regularFileStat(copy);
  if (!before) {
    const int error = errno;
    frame::pauseAfterCommand();  // the tool's own words on why first
    frame::showSystemError(error);
    removeFolder(folder);
    return 0;
  }

  // No tool here writes PAK or ZOO: an edit could not be put back.
  const bool writable = st.archiveType != ArchiveType::kPak && st.archiveType != ArchiveType::kZoo;
  st.drawPage = 0;
  const int result = viewer::viewFile(shown + " from " + std::string(fileName(st.archiveName)), copy,
                                      writable ? viewer::EditorHandOff::Allowed : viewer::EditorHandOff::NoWayBack);

  const auto after = regularFileStat(copy);
  const bool changed =
      after && (after->st_mtim.tv_sec != before->st_mtim.tv_sec || after->st_mtim.tv_nsec != before->st_mtim.tv_nsec ||
                after->st_size != before->st_size || after->st_ino != before->st_ino);
  const std::string back = changed && writable && written != member ? movedToStoredName(folder, copy, member) : copy;
  if (changed && writable && !back.empty()) {
    CommandRequest add = baseRequest(Item::kAddOverwrite);
    add.withPaths = true;
    add.selectionMode = SelectionMode::kHighlighted;
    add.directory = folder;
    add.files = {{back.substr(files::joinPath(folder, "").size()), back, static_cast<std::uint64_t>(after->st_size),
                  static_cast<std::int64_t>(after->st_mtime)}};
    runPlan(planCommand(add), st.archiveName, st.archiveType, RunOptions{false, false});
  }
  removeFolder(folder);
  return result;
}

}  // namespace commands
