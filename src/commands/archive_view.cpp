#include "commands/archive_view.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "commands/adapter_support.h"
#include "commands/adapters.h"
#include "commands/archived_copy.h"
#include "commands/command_run.h"
#include "commands/nested_archives.h"
#include "files/dialog_paths.h"
#include "frame/dialogs.h"
#include "frame/errors.h"
#include "frame/shell_state.h"
#include "lists/panel_line.h"
#include "lists/window_positions.h"
#include "viewer/viewer.h"

namespace commands {

namespace {

// The archive is there to be read; reported otherwise.
bool archiveReadable(const std::string& archive) {
  if (regularFileStat(archive)) return true;
  frame::showSystemError(errno);
  return false;
}

}  // namespace

void listArchive(Item item) {
  const frame::ShellState& st = frame::state;
  if (!archiveReadable(st.archiveName)) return;
  const std::string workFile = frame::workFilePath();
  const CommandPlan plan = planListing(st.archiveType, item, st.archiveName, workFile, st.currentDir);
  if (runPlan(plan, st.archiveName, st.archiveType, RunOptions{false, true}) != 0) return;
  viewer::viewFile("Contents of " + std::string(lastComponent(st.archiveName, false)), workFile,
                   viewer::EditorHandOff::Listing);
  ::unlink(workFile.c_str());
}

int viewArchivedFile() {
  frame::ShellState& st = frame::state;
  const lists::FileList& list = lists::archiveList;
  if (list.entries.empty()) {
    frame::showMessage("No file highlighted");
    return 0;
  }
  const std::string member(lists::highlightedEntry(frame::window::kArchivePanel)->memberPath());
  if (!archiveReadable(st.archiveName)) return 0;

  const std::string folder = files::joinPath(st.privateDir, "$e");
  if (::mkdir(folder.c_str(), 0700) != 0) {
    if (errno == EEXIST)
      frame::showMessage("Failed to create the subdirectory $e. See manual.");
    else
      frame::showSystemError(errno, true);
    return 0;
  }
  const std::optional<ArchivedCopy> extracted = extractMember(member, folder, false);
  if (!extracted) return 0;
  const ArchivedCopy& c = *extracted;

  // No tool here writes PAK or ZOO: an edit could not be put back, nor into
  // an archive that holds this one.
  const bool writable = toolsWrite(st.archiveType) && outerArchivesWritable();
  st.drawPage = 0;
  const int result = viewer::viewFile(c.shown + " from " + std::string(lastComponent(st.archiveName, false)), c.copy,
                                      writable ? viewer::EditorHandOff::Allowed : viewer::EditorHandOff::NoWayBack);

  const auto after = regularFileStat(c.copy);
  if (after && writable && changedSince(c.extracted, *after)) putBack(c, st.archiveName, st.archiveType);
  removeFolder(folder);
  return result;
}

}  // namespace commands
