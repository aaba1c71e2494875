#include "frame/layout.h"

#include "frame/shell_state.h"

namespace frame {

namespace {

// The clock's fields and the bullet before them, counted from the menu
// bar's right end: the date's 8 columns, 2 blanks, the time's 5, 1 blank.
constexpr int kDateFromEnd = 16, kTimeFromEnd = 6, kBulletFromEnd = 18;
// Rows below the panels' lists: the counter line, the path line, the key-help line.
constexpr int kRowsBelowLists = 3;

}  // namespace

const PanelPlace& Layout::panel(int window) const { return window == window::kDirectoryPanel ? directory : archive; }

Menu Layout::menuAtColumn(int column) const {
  Menu at = kMenus.front();
  for (const Menu menu : kMenus)
    if (titleColumn(menu) <= column) at = menu;
  return at;
}

Rect Layout::panelBox(int window) const {
  const PanelPlace& p = panel(window);
  return {kPanelTopRow, counterRow, p.left, p.width};
}

Rect Layout::panelLines(int window) const {
  const PanelPlace& p = panel(window);
  return {kFirstListRow, lastListRow, p.lineLeft(), p.lineWidth()};
}

Layout layoutFor(host::Size page, int shownRows) {
  Layout l;
  l.page = page;
  l.shownRows = shownRows;
  l.keyHelpRow = page.rows - 1;
  l.pathRow = l.keyHelpRow - 1;
  l.counterRow = l.pathRow - 1;
  l.lastListRow = page.rows - 1 - kRowsBelowLists;
  const int half = page.columns / 2;
  l.directory = {0, half};
  l.archive = {half, page.columns - half};
  l.bulletColumn = page.columns - kBulletFromEnd;
  l.dateColumn = page.columns - kDateFromEnd;
  l.timeColumn = page.columns - kTimeFromEnd;
  l.dialogTop = (page.rows - host::kRows) / 2;
  l.dialogLeft = (page.columns - host::kColumns) / 2;
  // The path line's text ends before it, a blank between.
  const auto pathHelp = static_cast<int>(kPathHelpText.size()) + 1;
  if (shownRows < page.rows) l.pathHelpColumn = page.columns - pathHelp;
  // The key-help line's own text takes the first 80 columns.
  const auto keyHelp = static_cast<int>(kKeyHelpHelpText.size()) + 1;
  if (page.columns >= host::kColumns + keyHelp) l.keyHelpHelpColumn = host::kColumns;
  // The viewer: the file's rows between row 0 and the last two rows; the
  // title between column 19 and the blank before the bullet.
  l.viewer.columns = page.columns;
  l.viewer.hintRow = l.bottomRow(host::kRows - 2);
  l.viewer.commandRow = l.bottomRow(host::kRows - 1);
  l.viewer.textRows = l.viewer.hintRow - 1;
  l.viewer.titleWidth = l.bulletColumn - 1 - ViewerPlace::kTitleColumn;
  return l;
}

}  // namespace frame
