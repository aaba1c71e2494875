#include "shell/main_screen.h"

#include "commands/nested_archives.h"
#include "catalogue/code_page_choice.h"
#include "files/dialog_archive_state.h"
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

using frame::Layout;

// A header centred between the panel's frame lines.
void drawHeader(const host::CellText& shown, const frame::PanelPlace& panel, frame::Colours colours) {
  if (shown.empty()) return;
  const int length = static_cast<int>(shown.size());
  frame::putCellText(kPage, shown, Layout::kHeaderRow, panel.centredColumn(length), colours);
}

void drawCounterLine(const Layout& layout, int panel, frame::Colours colours) {
  const int count = lists::windowCount[static_cast<std::size_t>(panel)];
  if (count < 1) return;
  const lists::FileList& list = lists::panelList(panel);
  const frame::PanelPlace& place = layout.panel(panel);
  frame::putText(kPage, lists::counterLineText(count, list.lengthTotal, list.tagCount, place.lineWidth()),
                 layout.counterRow, place.lineLeft(), colours);
}

// `text` padded with blanks to the page's width.
std::string spanning(const Layout& layout, std::string_view text) {
  std::string row(text);
  row.resize(static_cast<std::size_t>(layout.page.columns), ' ');
  return row;
}

}  // namespace

std::string menuBarText(const Layout& layout) {
  std::string bar = "  Extract  Add  Move  Delete  Remark  List  SFX  Sort  File   ";
  bar.resize(static_cast<std::size_t>(layout.bulletColumn), ' ');
  bar.push_back('\x07');
  return spanning(layout, bar);
}

void drawKeyHelpLine(const Layout& layout) {
  frame::putText(kPage, spanning(layout, kKeyHelpText), layout.keyHelpRow, 0, frame::role::kMenuBar);
  if (layout.keyHelpHelpColumn >= 0)
    frame::putText(kPage, frame::kKeyHelpHelpText, layout.keyHelpRow, layout.keyHelpHelpColumn, frame::role::kMenuBar);
}

void drawMainScreen(const Layout& layout) {
  const frame::ShellState& st = frame::state;
  namespace role = frame::role;
  const bool leftFocused = st.focusedPanel == kDirectory;
  const frame::Colours leftFrame = leftFocused ? role::kPanelFrame : role::kOtherPanelFrame;
  const frame::Colours rightFrame = leftFocused ? role::kOtherPanelFrame : role::kPanelFrame;

  frame::putText(kPage, menuBarText(layout), Layout::kMenuBarRow, 0, role::kMenuBar);
  files::drawOptionLine(layout);
  drawKeyHelpLine(layout);
  frame::fillArea(kPage, Layout::kHeaderRow, 1, Layout::kHeaderRow, layout.lastColumn() - 1, role::kOtherPanelFrame);
  for (const int panel : {kDirectory, kArchive}) {
    const frame::Rect lines = layout.panelLines(panel);
    frame::fillArea(kPage, lines.top, lines.left, lines.bottom, lines.right(), role::kOtherPanelLines);
  }
  if (leftFocused) {
    frame::drawPanelFrame(layout.panelBox(kDirectory), leftFrame);
    frame::drawPanelFrame(layout.panelBox(kArchive), rightFrame);
  } else {
    frame::drawPanelFrame(layout.panelBox(kArchive), rightFrame);
    frame::drawPanelFrame(layout.panelBox(kDirectory), leftFrame);
  }
  const auto title = [&layout](int panel) {
    const std::string_view text = lists::panelTitle(panel);
    return layout.panel(panel).titleColumn(static_cast<int>(text.size()));
  };
  frame::putText(kPage, lists::kDirectoryTitle, Layout::kPanelTopRow, title(kDirectory),
                 leftFocused ? role::kPanelTitle : role::kOtherPanelTitle);
  frame::putText(kPage, lists::kArchiveTitle, Layout::kPanelTopRow, title(kArchive),
                 leftFocused ? role::kOtherPanelTitle : role::kPanelTitle);
  // Long paths are shortened to their head, "..", and a tail from a "/".
  const int directoryWidth = layout.directory.lineWidth();
  drawHeader(host::shortenPath(lists::shownName(st.currentDir), directoryWidth, directoryWidth - 5), layout.directory,
             leftFrame);
  if (!st.archiveName.empty()) {
    // The archive's code page after its name, where it is not 437.
    const std::string mark = catalogue::archivePageMark();
    const int markWidth = mark.empty() ? 0 : static_cast<int>(mark.size()) + 1;
    host::CellText header = commands::archiveHeader(layout.archive.lineWidth() - markWidth);
    if (!mark.empty()) {
      header.push_back(host::Cell{' '});
      host::append(header, host::cp437Cells(mark));
    }
    drawHeader(header, layout.archive, rightFrame);
  }
  for (const int panel : {kDirectory, kArchive}) {
    const frame::PanelPlace& place = layout.panel(panel);
    frame::putText(kPage, lists::columnHeads(place.lineWidth()), Layout::kHeadsRow, place.lineLeft(),
                   panel == kDirectory ? leftFrame : rightFrame);
  }
  drawCounterLine(layout, kDirectory, leftFrame);
  drawCounterLine(layout, kArchive, rightFrame);
  lists::drawPositionIndicator(layout, st.focusedPanel);
  frame::fillArea(kPage, layout.pathRow, 0, layout.pathRow, layout.lastColumn(), role::kPathLine);
}

}  // namespace shell
