#include "shell/main_loop.h"

#include <string>
#include <string_view>

#include "frame/dialogs.h"
#include "frame/input.h"
#include "frame/programs.h"
#include "frame/screen.h"
#include "frame/shell_state.h"
#include "host/api/bios_keys.h"
#include "lists/directory_panel.h"
#include "lists/list_browser.h"
#include "lists/panel_line.h"

namespace shell {

namespace {

constexpr int kPage = 1;
constexpr std::string_view kKeyHelp =
    " QUELBY 2.9           <Alt=Menu> <V=View> <T=Tag> <U=Untag> <F9=DOS> <F10=Quit> ";
constexpr std::string_view kColumnHeads = "Name           Length   Date   Time  \xFB";

std::string menuBar() {
  std::string bar = "  Extract  Add  Move  Delete  Remark  List  SFX  Sort  File   ";
  bar.push_back('\x07');
  bar.append(17, ' ');
  return bar;
}

// A header text centred in the 38 columns from `first`.
void drawHeader(std::string_view raw, int first, int foreground) {
  if (raw.empty()) return;
  const std::string shown = lists::shortenPath(lists::shownName(raw), 38, 33);
  const int length = static_cast<int>(shown.size());
  frame::putText(kPage, shown, 3, first + (38 - length) / 2, length, 7, foreground);
}

// The option line belongs to the archive selection dialog; until it draws
// here the row is the line's blank background.
void drawOptionLine() { frame::fillArea(kPage, 1, 0, 1, 79, 1, 7); }

}  // namespace

void drawMainScreen() {
  using frame::state;
  frame::putText(kPage, menuBar(), 0, 0, 3, 0);
  drawOptionLine();
  frame::putText(kPage, kKeyHelp, 24, 0, 3, 0);
  const bool leftFocused = state.currentWindow == frame::window::kDirectoryPanel;
  const int leftForeground = leftFocused ? 0 : 8;
  const int rightForeground = leftFocused ? 8 : 0;
  frame::fillArea(kPage, 3, 1, 3, 78, 7, 8);
  frame::fillArea(kPage, 5, 1, 21, 38, 1, 7);
  frame::fillArea(kPage, 5, 41, 21, 78, 1, 7);
  // The focused panel's frame first; drawn with a panel current, no shadow
  // and the interior kept.
  if (leftFocused) {
    frame::drawBox(2, 22, 0, 40, 7, leftForeground, frame::kPlainBox);
    frame::drawBox(2, 22, 40, 40, 7, rightForeground, frame::kPlainBox);
  } else {
    frame::drawBox(2, 22, 40, 40, 7, rightForeground, frame::kPlainBox);
    frame::drawBox(2, 22, 0, 40, 7, leftForeground, frame::kPlainBox);
  }
  frame::putText(kPage, " Directory ", 2, 14, leftFocused ? 0 : 7, leftFocused ? 7 : 8);
  frame::putText(kPage, " Archive ", 2, 55, leftFocused ? 7 : 0, leftFocused ? 8 : 7);
  drawHeader(state.currentDir, 1, leftForeground);
  drawHeader(state.archiveName, 41, rightForeground);
  frame::putText(kPage, kColumnHeads, 4, 1, 7, leftForeground);
  frame::putText(kPage, kColumnHeads, 4, 41, 7, rightForeground);
  frame::fillArea(kPage, 23, 0, 23, 79, 1, 7);
}

void runMainLoop() {
  using frame::state;
  state.currentWindow = state.focusedPanel = frame::window::kArchivePanel;
  for (;;) {
    // The menu bar runs here for a menu number; until it exists a menu
    // number falls back to the focused panel.
    if (state.currentWindow != frame::window::kDirectoryPanel &&
        state.currentWindow != frame::window::kArchivePanel)
      state.currentWindow = state.focusedPanel;
    state.drawPage = 1;
    frame::showPage(1);
    drawMainScreen();
    frame::getEvent();
    const int key = state.mouseButtons == 1 ? 0 : host::scanOf(static_cast<std::uint16_t>(state.lastKey));
    if (key == host::scan::kF9) {
      frame::openDosShell();
      lists::loadDirectoryPanel(false);
      // The Archive panel's reload for archiveName and archiveType joins here.
    } else if (key == host::scan::kF10) {
      frame::shutDown(0);
    }
  }
}

}  // namespace shell
