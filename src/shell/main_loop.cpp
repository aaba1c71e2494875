#include "shell/main_loop.h"

#include "catalogue/archive_panel.h"
#include "files/archive_dialog.h"
#include "files/directory_dialog.h"
#include "frame/programs.h"
#include "frame/screen.h"
#include "frame/shell_state.h"
#include "host/api/bios_keys.h"
#include "lists/directory_panel.h"
#include "lists/list_browser.h"
#include "lists/panel_line.h"
#include "shell/main_screen.h"
#include "shell/menu_bar.h"

namespace shell {

namespace {

constexpr int kDirectory = frame::window::kDirectoryPanel;
constexpr int kArchive = frame::window::kArchivePanel;

// Browses (or, without the focus, only draws) a panel: rows 5-21, 38
// columns, blue with a red bar.
void browsePanel(int panel, int foreground) {
  lists::browseList(lists::panelList(panel), 5, 21, panel == kDirectory ? 1 : 41, 38, 1, foreground, 4, 15);
}

// After a command that may have changed files: both panels reloaded,
// keeping their tags.
void reloadPanels() {
  lists::loadDirectoryPanel(false);
  catalogue::loadArchivePanel(frame::state.archiveName, frame::state.archiveType, false);
}

}  // namespace

bool runMainLoopPass() {
  frame::ShellState& st = frame::state;
  if (st.currentWindow != kDirectory && st.currentWindow != kArchive) {
    runMenuBar();
    return st.lastKey != host::scan::kF10;
  }
  st.drawPage = 1;
  frame::showPage(1);
  drawMainScreen();
  if (st.currentWindow == kDirectory) {
    st.currentWindow = kArchive;
    browsePanel(kArchive, 7);
    st.currentWindow = kDirectory;
    browsePanel(kDirectory, 15);
  } else {
    st.currentWindow = kDirectory;
    browsePanel(kDirectory, 7);
    st.currentWindow = kArchive;
    browsePanel(kArchive, 15);
  }
  switch (st.lastKey) {
    case host::scan::kF9:
      frame::openDosShell();
      reloadPanels();
      break;
    case host::scan::kF10:
      return false;
    case host::scan::kEnter:
      if (st.currentWindow == kDirectory) {
        files::directoryDialog();
        st.currentWindow = kDirectory;
      } else {
        files::archiveDialog();
        st.currentWindow = kArchive;
      }
      break;
    default:
      // V (the viewer) acts here once it exists.
      break;
  }
  return true;
}

void runMainLoop() {
  frame::state.currentWindow = frame::state.focusedPanel = kArchive;
  while (runMainLoopPass()) {
  }
  frame::shutDown(0);
}

}  // namespace shell
