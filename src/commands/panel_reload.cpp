/*
 * Refreshes both panels from the shared shell state, the directory panel first, then the archive
 * panel.
 */
#include "commands/panel_reload.h"

#include "catalogue/archive_panel.h"
#include "files/directory_panel.h"
#include "frame/shell_state.h"

namespace commands {

void reloadPanels() {
  files::loadDirectoryPanel(false);
  catalogue::loadArchivePanel(frame::state.archiveName, frame::state.archiveType, false);
}

}  // namespace commands
