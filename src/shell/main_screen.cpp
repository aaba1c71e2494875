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
void drawHeader(std::string_view raw, int first, int foreground) {
  if (raw.empty()) return;
  const std::string shown = lists::shortenPath(lists::shownName(raw), 38, 33);
  const int length = static_cast<int>(shown.size());
  frame::putText(kPage, shown, 3, first + (38 - length) / 2, length, 7, foreground);
}

void drawCounterLine(int panel, int column, int foreground) {
  const int count = lists::windowCount[static_cast<std::size_t>(panel)];
  if (count < 1) return;
  const lists::FileList& list = lists::panelList(panel);
  frame::putText(kPage, counterLineText(count, list.lengthTotal, list.tagCount), 22, column, 7, foreground);
}

}  // namespace

std::string menuBarText() {
  std::string bar = "  Extract  Add  Move  Delete  Remark  List  SFX  Sort  File   ";
  bar.push_back('\x07');
  bar.append(17, ' ');
  return bar;
}

std::string counterLineText(int count, unsigned long long lengthTotal, int tagCount) {
  std::string line(38, ' ');
  const auto place = [&line](const std::string& text, int start) {
    for (std::size_t i = 0; i < text.size() && start + static_cast<int>(i) < 38; ++i)
      if (start + static_cast<int>(i) >= 0) line[static_cast<std::size_t>(start) + i] = text[i];
  };
  place(std::to_string(count) + " Files", 0);
  // The total takes the length column's form, so that it keeps to its nine columns.
  const std::string total = lists::lengthText(lengthTotal);
  place(total, 21 - static_cast<int>(total.size()));
  place("Tagged", 27);
  const std::string tags = std::to_string(tagCount);
  place(tags, 38 - static_cast<int>(tags.size()));
  return line;
}

void drawKeyHelpLine() { frame::putText(kPage, kKeyHelpText, 24, 0, 3, 0); }

void drawMainScreen() {
  const frame::ShellState& st = frame::state;
  const bool leftFocused = st.currentWindow == kDirectory;
  const int leftForeground = leftFocused ? 0 : 8;
  const int rightForeground = leftFocused ? 8 : 0;

  frame::putText(kPage, menuBarText(), 0, 0, 3, 0);
  files::drawOptionLine();
  drawKeyHelpLine();
  frame::fillArea(kPage, 3, 1, 3, 78, 7, 8);
  frame::fillArea(kPage, 5, 1, 21, 38, 1, 7);
  frame::fillArea(kPage, 5, 41, 21, 78, 1, 7);
  // With a panel current and page 1 drawn, boxes are panel frames: no
  // shadow and the interior kept.
  if (leftFocused) {
    frame::drawBox(2, 22, 0, 40, 7, leftForeground, frame::kPlainBox);
    frame::drawBox(2, 22, 40, 40, 7, rightForeground, frame::kPlainBox);
  } else {
    frame::drawBox(2, 22, 40, 40, 7, rightForeground, frame::kPlainBox);
    frame::drawBox(2, 22, 0, 40, 7, leftForeground, frame::kPlainBox);
  }
  frame::putText(kPage, " Directory ", 2, 14, leftFocused ? 0 : 7, leftFocused ? 7 : 8);
  frame::putText(kPage, " Archive ", 2, 55, leftFocused ? 7 : 0, leftFocused ? 8 : 7);
  drawHeader(st.currentDir, 1, leftForeground);
  drawHeader(st.archiveName, 41, rightForeground);
  frame::putText(kPage, kColumnHeads, 4, 1, 7, leftForeground);
  frame::putText(kPage, kColumnHeads, 4, 41, 7, rightForeground);
  drawCounterLine(kDirectory, 1, leftForeground);
  drawCounterLine(kArchive, 41, rightForeground);
  lists::drawPositionIndicator(st.currentWindow);
  frame::fillArea(kPage, 23, 0, 23, 79, 1, 7);
}

}  // namespace shell
