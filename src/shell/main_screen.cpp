/*
 * Paints page 1 from shared state and keeps nothing of its own: focus, current directory and
 * archive name come from frame::state, the counts and totals from lists. drawMainScreen works from
 * the background upwards, because later pieces overwrite earlier ones: fills first, then the panel
 * frames, then the titles and counter lines that sit on those frames.
 */
#include "shell/main_screen.h"

#include "files/archive_dialog.h"
#include "frame/dialogs.h"
#include "frame/screen.h"
#include "frame/shell_state.h"
#include "lists/list_browser.h"
#include "lists/panel_line.h"
#include "lists/window_positions.h"

namespace shell {

namespace {

constexpr int kPage = 1;
constexpr int kDirectory = frame::window::kDirectoryPanel;
constexpr int kArchive = frame::window::kArchivePanel;

// A header centred in the 38 columns from `first`; long paths are shortened
// to their head, "..", and a tail from a "/".
void drawHeader(std::string_view raw, int first, frame::Colours colours) {
  // Without a name, row 3 keeps the blank fill that drawMainScreen put there.
  if (raw.empty()) return;
  const std::string shown = lists::shortenPath(lists::shownName(raw), 38, 33);
  const int length = static_cast<int>(shown.size());
  // An odd remainder leaves the extra blank on the right: a 13-character path in the left panel
  // starts at 1 + (38 - 13) / 2 = 13, with 12 blanks before it and 13 after.
  frame::putText(kPage, shown, 3, first + (38 - length) / 2, length, colours);
}

void drawCounterLine(int panel, int column, frame::Colours colours) {
  const int count = lists::windowCount[static_cast<std::size_t>(panel)];
  // An empty panel gets no counter, so the bottom frame line on row 22 stays unbroken.
  if (count < 1) return;
  const lists::FileList& list = lists::panelList(panel);
  frame::putText(kPage, lists::counterLineText(count, list.lengthTotal, list.tagCount), 22, column, colours);
}

}  // namespace

std::string menuBarText() {
  // The titles and blanks take 62 columns, the 0x07 glyph one and the padding 17, which fills the
  // 80 of the row. runMenuBar repaints single titles over this text at lists::titleColumn, so the
  // spacing here must agree with those columns.
  std::string bar = "  Extract  Add  Move  Delete  Remark  List  SFX  Sort  File   ";
  bar.push_back('\x07');
  bar.append(17, ' ');
  return bar;
}

void drawKeyHelpLine() { frame::putText(kPage, kKeyHelpText, 24, 0, frame::role::kMenuBar); }

void drawMainScreen() {
  const frame::ShellState& st = frame::state;
  namespace role = frame::role;
  // Any value other than the Directory panel's counts as Archive focus.
  const bool leftFocused = st.focusedPanel == kDirectory;
  const frame::Colours leftFrame = leftFocused ? role::kPanelFrame : role::kOtherPanelFrame;
  const frame::Colours rightFrame = leftFocused ? role::kOtherPanelFrame : role::kPanelFrame;

  frame::putText(kPage, menuBarText(), 0, 0, role::kMenuBar);
  files::drawOptionLine();
  drawKeyHelpLine();
  frame::fillArea(kPage, 3, 1, 3, 78, role::kOtherPanelFrame);
  frame::fillArea(kPage, 5, 1, 21, 38, role::kOtherPanelLines);
  frame::fillArea(kPage, 5, 41, 21, 78, role::kOtherPanelLines);
  // The boxes cover rows 2 to 22, columns 0 to 39 and 40 to 79; the fills above stay inside them.
  constexpr frame::Rect kLeftBox{2, 22, 0, 40}, kRightBox{2, 22, 40, 40};
  if (leftFocused) {
    frame::drawPanelFrame(kLeftBox, leftFrame);
    frame::drawPanelFrame(kRightBox, rightFrame);
  } else {
    frame::drawPanelFrame(kRightBox, rightFrame);
    frame::drawPanelFrame(kLeftBox, leftFrame);
  }
  frame::putText(kPage, " Directory ", 2, 14, leftFocused ? role::kPanelTitle : role::kOtherPanelTitle);
  frame::putText(kPage, " Archive ", 2, 55, leftFocused ? role::kOtherPanelTitle : role::kPanelTitle);
  drawHeader(st.currentDir, 1, leftFrame);
  drawHeader(st.archiveName, 41, rightFrame);
  frame::putText(kPage, lists::kColumnHeads, 4, 1, leftFrame);
  frame::putText(kPage, lists::kColumnHeads, 4, 41, rightFrame);
  drawCounterLine(kDirectory, 1, leftFrame);
  drawCounterLine(kArchive, 41, rightFrame);
  lists::drawPositionIndicator(st.focusedPanel);
  frame::fillArea(kPage, 23, 0, 23, 79, role::kPathLine);
}

}  // namespace shell
