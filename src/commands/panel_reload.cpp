#include "commands/panel_reload.h"

#include "catalogue/archive_panel.h"
#include "commands/nested_archives.h"
#include "files/directory_panel.h"
#include "frame/input.h"
#include "frame/shell_state.h"

namespace commands {

void reloadPanels() {
  putBackNestedArchives();
  // What changed up to now is read below; changes from now on count again.
  frame::forgetFileChanges();
  files::loadDirectoryPanel(false);
  catalogue::loadArchivePanel(frame::state.archiveName, frame::state.archiveType, false);
}

}  // namespace commands
