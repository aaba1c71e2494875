#include "shell/main_loop.h"

#include "commands/panel_reload.h"
#include "commands/view_command.h"
#include "files/archive_dialog.h"
#include "files/directory_dialog.h"
#include "frame/programs.h"
#include "frame/screen.h"
#include "frame/shell_state.h"
#include "host/api/bios_keys.h"
#include "lists/list_browser.h"
#include "lists/window_positions.h"
#include "shell/main_screen.h"
#include "shell/menu_bar.h"

namespace shell {

namespace {

constexpr int kDirectory = frame::window::kDirectoryPanel;
constexpr int kArchive = frame::window::kArchivePanel;

// Browses the focused panel, or only draws the other one: rows 5-21, 38
// columns, blue with a red bar.
void browsePanel(int panel, bool focused) {
  const frame::Rect area{5, 21, panel == kDirectory ? 1 : 41, lists::kLineWidth};
  lists::browseList(panel, lists::panelList(panel), area,
                    focused ? frame::role::kPanelLines : frame::role::kOtherPanelLines, frame::role::kPanelBar,
                    focused ? lists::BrowseMode::Browse : lists::BrowseMode::DrawOnly);
}

}  // namespace

bool runMainLoopPass() {
  frame::ShellState& st = frame::state;
  if (frame::window::isMenu(st.currentWindow)) {
    runMenuBar(frame::window::menuIn(st.currentWindow));
    return st.lastKey != host::scan::kF10;
  }
  st.drawPage = 1;
  frame::showPage(1);
  drawMainScreen();
  const int focused = st.focusedPanel;
  browsePanel(focused == kDirectory ? kArchive : kDirectory, false);
  browsePanel(focused, true);
  switch (st.lastKey) {
    case host::scan::kF9:
      frame::openDosShell();
      commands::reloadPanels();
      break;
    case host::scan::kF10: return false;
    case host::scan::kEnter:
      if (focused == kDirectory) {
        files::directoryDialog();
      } else {
        files::archiveDialog();
      }
      break;
    case host::scan::kV: commands::viewHighlighted(); break;
    default: break;
  }
  // The loop ends on F10 whatever the step was: a dialog closed with F10
  // from its last field ends the program as F10 in a panel does.
  return st.lastKey != host::scan::kF10;
}

void runMainLoop() {
  frame::state.currentWindow = frame::state.focusedPanel = kArchive;
  while (runMainLoopPass()) {
  }
  frame::shutDown(0);
}

}  // namespace shell
