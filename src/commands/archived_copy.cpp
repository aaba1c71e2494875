#include "commands/archived_copy.h"

#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>

#include "commands/adapter_support.h"
#include "commands/adapters.h"
#include "commands/base_request.h"
#include "commands/command_run.h"
#include "files/dialog_paths.h"
#include "frame/errors.h"
#include "frame/programs.h"
#include "frame/shell_state.h"
#include "host/api/open_file.h"

namespace commands {

namespace {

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

}  // namespace

std::uint64_t freeSpace(const std::string& folder) {
  struct statvfs fs {};
  if (::statvfs(folder.c_str(), &fs) != 0) return UINT64_MAX;  // unknown: the tool finds out
  return static_cast<std::uint64_t>(fs.f_bavail) * fs.f_frsize;
}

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

bool changedSince(const struct stat& before, const struct stat& now) {
  return now.st_mtim.tv_sec != before.st_mtim.tv_sec || now.st_mtim.tv_nsec != before.st_mtim.tv_nsec ||
         now.st_size != before.st_size || now.st_ino != before.st_ino;
}

void removeFolder(const std::string& folder) {
  std::error_code error;
  std::filesystem::remove_all(folder, error);
  if (error) frame::showSystemError(error.value(), true);
}

std::optional<ArchivedCopy> extractMember(const std::string& member, const std::string& folder, bool storedName) {
  const frame::ShellState& st = frame::state;
  // The member alone, with its path: the fresh folder holds nothing to overwrite.
  CommandRequest extract = baseRequest(Item::kExtractOverwrite);
  extract.withPaths = true;
  extract.selectionMode = SelectionMode::kHighlighted;
  extract.members = {member};
  extract.directory = folder;
  ArchivedCopy c;
  c.folder = folder;
  c.member = member;
  c.shown = member;
  std::string written = member;
  std::uint64_t size = 0;
  for (const StoredMember& m : extract.catalogue) {
    if (m.storedName != member) continue;
    if (!m.shownPath.empty()) c.shown = m.shownPath;
    written = finalName(m);
    size = m.size;
  }
  // A member larger than the room left (a ZIP bomb says what it holds) is
  // not even begun: the tool would fill the private folder's file system.
  if (size > freeSpace(folder)) {
    removeFolder(folder);
    frame::showSystemError(ENOSPC);
    return std::nullopt;
  }
  const std::optional<RunOutcome> outcome =
      runPlanFor(planCommand(extract), st.archiveName, st.archiveType, RunOptions{false, false});
  if (!outcome || !outcome->listWritten) {
    removeFolder(folder);
    return std::nullopt;
  }
  c.toolFailed = !outcome->succeeded;
  c.copy = extractedCopy(folder, written, st.archiveType);
  c.otherName = written != member && !storedName;
  std::optional<struct stat> found = regularFileStat(c.copy);
  if (found && storedName && written != member) {
    c.copy = movedToStoredName(folder, c.copy, member);
    if (c.copy.empty()) {
      removeFolder(folder);
      return std::nullopt;
    }
    found = regularFileStat(c.copy);
  }
  if (!found) {
    const int error = errno;
    frame::pauseAfterCommand();  // the tool's own words on why first
    frame::showSystemError(error);
    removeFolder(folder);
    return std::nullopt;
  }
  c.extracted = *found;
  return c;
}

bool putBack(const ArchivedCopy& c, const std::string& archive, ArchiveType type) {
  const std::string& folder = c.folder;
  const std::string copy = c.otherName ? movedToStoredName(folder, c.copy, c.member) : c.copy;
  if (copy.empty()) return false;
  const auto now = regularFileStat(copy);
  if (!now) return false;
  CommandRequest add = baseRequest(Item::kAddOverwrite, archive, type);
  add.withPaths = true;
  add.selectionMode = SelectionMode::kHighlighted;
  add.directory = folder;
  add.files = {{copy.substr(files::joinPath(folder, "").size()), copy, static_cast<std::uint64_t>(now->st_size),
                static_cast<std::int64_t>(now->st_mtime)}};
  const std::optional<RunOutcome> outcome = runPlanFor(planCommand(add), archive, type, RunOptions{false, false});
  return outcome && outcome->succeeded;
}

}  // namespace commands
