#include "shell/main_loop.h"

#include "commands/nested_archives.h"
#include "catalogue/code_page_choice.h"
#include "commands/panel_reload.h"
#include "commands/view_command.h"
#include "files/archive_dialog.h"
#include "files/directory_dialog.h"
#include "frame/input.h"
#include "frame/layers.h"
#include "frame/programs.h"
#include "frame/screen.h"
#include "frame/shell_state.h"
#include "frame/shut_down.h"
#include "host/api/bios_keys.h"
#include "lists/list_browser.h"
#include "lists/panel_reload.h"
#include "lists/window_positions.h"
#include "shell/key_help.h"
#include "shell/main_screen.h"
#include "shell/menu_bar.h"

namespace shell {

namespace {

constexpr int kDirectory = frame::window::kDirectoryPanel;
constexpr int kArchive = frame::window::kArchivePanel;

// The panels read again after other programs changed their files: the
// tags kept, and the bars on the entries they were on where these are still there.
void readChangedPanels(const frame::Layout& layout) {
  const std::string directoryEntry = lists::highlightedName(kDirectory);
  const std::string archiveEntry = lists::highlightedName(kArchive);
  commands::reloadPanels();
  lists::highlightNamed(kDirectory, directoryEntry, layout.panelRows());
  lists::highlightNamed(kArchive, archiveEntry, layout.panelRows());
}

// Browses the focused panel (`mode` Browse), or only draws it: its list
// lines, blue with a red bar.
void browsePanel(const frame::Layout& layout, int panel, lists::BrowseMode mode) {
  const bool focused = mode != lists::BrowseMode::DrawOnly;
  lists::browseList(panel, lists::panelList(panel), layout.panelLines(panel),
                    focused ? frame::role::kPanelLines : frame::role::kOtherPanelLines, frame::role::kPanelBar, mode);
}

// The main screen as a pass leaves it, under the menus and dialogs: both
// panels, the focused one with its bar and its path line.
void paintMainScreen(const frame::Layout& layout) {
  for (const int panel : {kDirectory, kArchive}) lists::fitWindowToRows(panel, layout.panelRows());
  drawMainScreen(layout);
  const int focused = frame::state.focusedPanel;
  browsePanel(layout, focused == kDirectory ? kArchive : kDirectory, lists::BrowseMode::DrawOnly);
  browsePanel(layout, focused, lists::BrowseMode::Shown);
  lists::drawPathLine(layout, focused);
}

}  // namespace

bool runMainLoopPass() {
  frame::ShellState& st = frame::state;
  if (frame::window::isMenu(st.currentWindow)) {
    runMenuBar(frame::window::menuIn(st.currentWindow));
    return st.lastKey != host::scan::kF10;
  }
  // Changes other programs made meanwhile (noted in any wait) show now.
  if (frame::filesChangedSinceRead()) readChangedPanels(frame::layout());
  frame::watchFiles(st.currentDir, st.archiveName);
  st.drawPage = 1;
  frame::showPage(1);
  const frame::Layout& layout = frame::layout();
  drawMainScreen(layout);
  const int focused = st.focusedPanel;
  browsePanel(layout, focused == kDirectory ? kArchive : kDirectory, lists::BrowseMode::DrawOnly);
  browsePanel(layout, focused, lists::BrowseMode::Browse);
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
        // Another archive is chosen from disk: the copies inside the one on disk go.
        commands::leaveNestedArchives();
        files::archiveDialog();
      }
      break;
    case host::scan::kV: commands::viewHighlighted(); break;
    case host::scan::kF1: showKeyHelp(); break;
    case host::scan::kCtrlPgDn: commands::enterNestedArchive(); break;
    case host::scan::kCtrlPgUp: commands::leaveNestedArchive(); break;
    case host::scan::kC: catalogue::chooseArchiveCodePage(); break;
    default: break;
  }
  // The loop ends on F10 whatever the step was: a dialog closed with F10
  // from its last field ends the program as F10 in a panel does.
  return st.lastKey != host::scan::kF10;
}

void runMainLoop() {
  frame::state.currentWindow = frame::state.focusedPanel = kArchive;
  // What a resize draws again under a menu, a dialog or the viewer; a
  // resize while a panel is browsed ends the pass, and the next one lays
  // the screen out again.
  const frame::Layer mainScreen(1, paintMainScreen);
  while (runMainLoopPass()) {
  }
  frame::shutDown(0);
}

}  // namespace shell
