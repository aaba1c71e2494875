#include "commands/view_command.h"

#include <string>

#include "commands/archive_view.h"
#include "commands/panel_reload.h"
#include "files/dialog_paths.h"
#include "frame/screen.h"
#include "frame/shell_state.h"
#include "lists/panel_line.h"
#include "lists/window_positions.h"
#include "viewer/viewer.h"

namespace commands {

namespace {

// The full path of the Directory panel's highlighted file; empty while the
// panel has none.
std::string highlightedDirectoryFile() {
  const lists::FileList& list = lists::directoryList;
  if (list.count() == 0) return {};
  return files::joinPath(frame::state.currentDir, lists::highlightedEntry(frame::window::kDirectoryPanel)->name());
}

}  // namespace

void viewHighlighted() {
  frame::ShellState& st = frame::state;
  int changed = 0;
  if (st.focusedPanel == frame::window::kDirectoryPanel)
    changed = viewer::viewDirectoryFile(highlightedDirectoryFile());
  else
    changed = viewArchivedFile();
  // Reloading comes before page 1 is shown, and a result of 0 skips it.
  if (changed != 0) reloadPanels();
  st.drawPage = 1;
  frame::showPage(1);
}

}  // namespace commands
