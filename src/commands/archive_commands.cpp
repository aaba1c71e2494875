#include "commands/archive_commands.h"

#include "commands/adapters.h"
#include "commands/base_request.h"
#include "commands/command_run.h"
#include "commands/file_selection.h"
#include "commands/panel_reload.h"
#include "commands/name_patterns.h"
#include "files/dialog_paths.h"
#include "frame/dialogs.h"
#include "frame/shell_state.h"
#include "lists/panel_line.h"

namespace commands {

namespace {

// The chosen entries of the Directory panel as files named relative to
// `runDirectory`, which must hold currentDir (with paths) or be it. False
// after a message.
bool directoryFiles(CommandRequest& r, const std::vector<const lists::PanelEntry*>& entries,
                    const std::string& runDirectory) {
  const std::string& current = frame::state.currentDir;
  if (!files::pathContains(runDirectory, current)) {
    frame::showMessage("Base directory must contain " + current);
    return false;
  }
  const std::string prefix =
      current.size() == runDirectory.size() ? std::string() : relativeTo(runDirectory, current) + "/";
  for (const lists::PanelEntry* e : entries)
    r.files.push_back({prefix + std::string(e->name()), files::joinPath(current, e->name()), e->length, e->mtime});
  return true;
}

// The files typed words name for an Add or Move run in `runDirectory`;
// with paths they must lie below it (the tool would store "../" or "/").
// The refusal to show instead, empty when there is none.
std::string typedSources(CommandRequest& r, const std::string& typed, const std::string& runDirectory) {
  std::string refusal;
  r.files = typedFiles(typed, runDirectory, refusal);
  if (r.withPaths)
    for (const SourceFile& f : r.files)
      if (f.name == f.path) return "Base directory must contain " + files::parentOf(f.path);
  return refusal;
}

}  // namespace

void runArchiveCommand(Item item) {
  const frame::ShellState& st = frame::state;
  const Menu m = frame::menuOf(item);
  const bool fromDirectory = m == Menu::kAdd || m == Menu::kMove;
  // Remark to the archive itself works on no file: it asks nothing.
  Selection chosen{SelectionMode::kInput};
  if (item != Item::kRemarkArchive) {
    std::optional<Selection> asked = chooseSelection(item);
    if (!asked) return;
    chosen = std::move(*asked);
  }
  std::string directory = st.currentDir;
  if ((m == Menu::kExtract || (fromDirectory && st.optDirectory != 0)) &&
      askDestination(item, chosen.mode, directory) != 0)
    return;
  if (!usableDirectory(directory)) return;

  CommandRequest r = baseRequest(item);
  r.selectionMode = chosen.mode;
  r.directory = directory;
  // Typed words name files or members as the program matches them; the
  // tools get the names.
  std::string refusal;
  if (fromDirectory) {
    if (chosen.mode == SelectionMode::kInput)
      refusal = typedSources(r, chosen.typed, directory);
    else if (!directoryFiles(r, chosen.entries, directory))
      return;
  } else if (chosen.mode == SelectionMode::kInput) {
    if (item != Item::kRemarkArchive) r.members = typedMembers(chosen.typed, r.catalogue, refusal);
  } else {
    for (const lists::PanelEntry* e : chosen.entries) r.members.emplace_back(e->memberPath());
  }
  // Refused or run, the panels show what is there now (an archive deleted
  // since it was read is gone from the Archive panel).
  runPlan(refusal.empty() ? planCommand(r) : refused(refusal), r.archive, r.type, RunOptions{});
  reloadPanels();
}

}  // namespace commands
