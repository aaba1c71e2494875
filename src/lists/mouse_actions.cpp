// Left clicks in menus, panels and dialogs, turned into the key the keyboard
// would have given (so that a held button repeats it), a bar move, or a
// switch to another window or another field of a dialog.
#include <array>

#include "frame/screen.h"
#include "frame/shell_state.h"
#include "host/api/bios_keys.h"
#include "lists/archiver_table.h"
#include "lists/browse_state.h"
#include "lists/menu_texts.h"
#include "lists/panel_line.h"
#include "lists/window_positions.h"

namespace lists {

namespace {

namespace scan = host::scan;
namespace win = frame::window;

// Both ends count as inside.
bool inside(int v, int low, int high) { return v >= low && v <= high; }

// The window of the menu whose title is under `column` of row 0 (1..59).
int menuAtColumn(int column) { return win::ofMenu(frame::layout().menuAtColumn(column)); }

// Sets the window as well as the event: browse returns at once on kAltEvent and leaves
// currentWindow as chosen here.
void openMenu(int m) {
  frame::state.currentWindow = m;
  frame::state.lastKey = host::kAltEvent;
}

void key(int scanCode) { frame::state.lastKey = scanCode; }

void menuClick(BrowseState& s, int row, int column) {
  if (row == 0) {
    if (inside(column, 1, 59)) {
      const int m = menuAtColumn(column);
      if (m == s.window) {
        key(scan::kEsc);
      } else {
        openMenu(m);
      }
    } else {
      key(scan::kEsc);
    }
    return;
  }
  if (inside(row, 2, 5) && inside(column, s.area.left, s.area.left + kLabelWidth - 1) && row - 1 <= s.count) {
    if (row - 1 == s.bar) {
      key(scan::kEnter);
    } else {
      s.selectRow(row - 1);
      drawMenuDescription(frame::layout(), shownItem(frame::state.archiveType, win::menuIn(s.window), s.bar - 1));
    }
    return;
  }
  key(scan::kEsc);
}

// Scroll-bar clicks shared by the panels and the dialog lists.
void scrollBarClick(const BrowseState& s, int row) {
  // The order of the tests matters: the arrows come first, then the rows next to them, which page
  // even when the thumb covers them. Anywhere else a click on the thumb itself does nothing. For
  // an area of rows 5 to 21, row 6 gives PgUp and row 20 gives PgDn wherever the thumb is.
  if (row == s.area.top) {
    key(scan::kUp);
  } else if (row == s.area.bottom) {
    key(scan::kDown);
  } else if (row < s.thumbRow || row == s.area.top + 1) {
    key(scan::kPgUp);
  } else if (row > s.thumbRow || row == s.area.bottom - 1) {
    key(scan::kPgDn);
  }
}

void panelClick(const frame::Layout& l, BrowseState& s, int row, int column) {
  using frame::Layout;
  const frame::PanelPlace& panel = l.panel(s.window);
  const int titleLength = static_cast<int>(panelTitle(s.window).size());
  const int title = panel.titleColumn(titleLength);
  const bool listRows = inside(row, Layout::kFirstListRow, l.lastListRow);
  if (inside(row, Layout::kPanelTopRow, l.counterRow) && !inside(column, panel.left, panel.scrollColumn())) {
    key(scan::kRight);
  } else if (row == Layout::kMenuBarRow && inside(column, 1, 59)) {
    openMenu(menuAtColumn(column));
  } else if (row == Layout::kOptionRow) {
    const std::array<std::pair<int, int>, 4> letters = {
        {{2, scan::kD}, {19, scan::kR}, {36, scan::kP}, {52, scan::kA}}};
    for (const auto& [col, k] : letters)
      if (column == col) key(k);
  } else if (row == Layout::kPanelTopRow && inside(column, title, title + titleLength - 1)) {
    key(scan::kEnter);
  } else if (listRows && column == panel.scrollColumn()) {
    scrollBarClick(s, row);
  } else if (listRows && inside(column, s.area.left, s.area.right())) {
    const int listRow = row - Layout::kFirstListRow + 1;
    if (listRow == s.bar && s.count > 0) {
      const bool tagged = s.panel != nullptr && s.top + s.bar - 1 < s.panel->count() &&
                          s.panel->entries[static_cast<std::size_t>(s.top + s.bar - 1)].tagged();
      key(tagged ? scan::kU : scan::kT);
    } else if (s.top + listRow <= s.count) {
      s.selectRow(listRow);
    }
  } else if (row == l.pathRow && l.pathHelpColumn >= 0 &&
             inside(column, l.pathHelpColumn, l.pathHelpColumn + static_cast<int>(frame::kPathHelpText.size()) - 1)) {
    key(scan::kF1);
  } else if (row == l.keyHelpRow) {
    if (l.keyHelpHelpColumn >= 0 &&
        inside(column, l.keyHelpHelpColumn,
               l.keyHelpHelpColumn + static_cast<int>(frame::kKeyHelpHelpText.size()) - 1)) {
      key(scan::kF1);
    } else if (inside(column, 23, 30)) {
      openMenu(0);
    } else if (inside(column, 34, 39)) {
      key(scan::kV);
    } else if (inside(column, 43, 47)) {
      key(scan::kT);
    } else if (inside(column, 51, 57)) {
      key(scan::kU);
    } else if (inside(column, 61, 66)) {
      key(scan::kF9);
    } else if (inside(column, 70, 77)) {
      key(scan::kF10);
    }
  }
}

// ---- dialogs ----------------------------------------------------------------

// Ends the browse with field f of the open dialog chosen.
void goToField(BrowseState& s, int f) {
  // A requestedField other than kNoField makes browse return before act sees the 0.
  s.requestedField = f;
  key(0);
}

// Puts window w's bar on list row `row` when an entry is shown there (the
// list may be scrolled).
void setBar(int w, int row) {
  // Only the stored position changes; the list shows it when its own browse next loads it. With
  // top 10 and 12 entries, row 3 would be entry 13 and is ignored.
  const auto i = static_cast<std::size_t>(w);
  if (row >= 1 && windowTop[i] + row <= windowCount[i]) windowCursor[i] = row;
}

// A click on a list that is not being browsed: its bar on the clicked row
// (the lists start on row 9) and the focus to its field.
void toList(BrowseState& s, int w, int row, int field) {
  // Row 9 becomes list row 1. The focus moves even if the clicked row holds no entry.
  setBar(w, row - 8);
  goToField(s, field);
}

// `row` and `column` count from the dialogs' frame.
void dialogListClick(BrowseState& s, int row, int column) {
  const int listRow = row - s.place.top + 1;
  if (column == s.place.right() + 1) {
    scrollBarClick(s, s.area.top + listRow - 1);
  } else if (listRow <= s.count - s.top) {
    if (listRow == s.bar) {
      key(scan::kEnter);
    } else {
      s.selectRow(listRow);
    }
  }
}

// Row 9 columns 45-55: the archive dialog's input button (field 2).
bool inputButtonClick(BrowseState& s, int row, int column) {
  if (row != 9 || !inside(column, 45, 55)) return false;
  // The button acts only when it already has the focus; otherwise the click just moves the focus
  // to it.
  if (s.window == win::kInputButton) {
    key(scan::kEnter);
  } else {
    goToField(s, 2);
  }
  return true;
}

// `row` and `column` count from the dialogs' frame, as the lists' places do.
void dialogClick(BrowseState& s, int row, int column) {
  const bool dirDialog = s.dialog == SelectionDialog::Directory;
  if (column < 5 || column > 74) return key(scan::kEsc);
  if (row == 20) {
    const int esc = dirDialog ? 28 : 45, enter = dirDialog ? 41 : 58;
    if (inside(column, esc, esc + 9)) return key(scan::kEsc);
    if (inside(column, enter, enter + 11)) return key(scan::kEnter);
  }
  if (!inside(row, 5, 21)) return key(scan::kEsc);
  if (row == 21 || row < 9) return;
  const bool buttonRow = row == 9 || row == 11 || row == 13 || row == 15;
  const int button = (row - 9) / 2 + 1;
  const bool inList = (column == s.place.right() + 1) || inside(column, s.place.left, s.place.right());
  switch (s.window) {
    case win::kDirectoryList:
      if (dirDialog) {
        if (inList && inside(column, 6, 23)) return dialogListClick(s, row, column);
        if (inside(column, 28, 38) && buttonRow) return goToField(s, button);
      } else {
        if (inside(column, 26, 40)) return toList(s, win::kArchiveList, row, 1);
        if (inList && inside(column, 6, 23)) return dialogListClick(s, row, column);
        inputButtonClick(s, row, column);
      }
      return;
    case win::kArchiveList:
      if (inside(column, 6, 23)) return toList(s, win::kDirectoryList, row, 0);
      if (inList && inside(column, 26, 40)) return dialogListClick(s, row, column);
      inputButtonClick(s, row, column);
      return;
    case win::kInputButton:
      if (inside(column, 6, 23)) return toList(s, win::kDirectoryList, row, 0);
      if (inside(column, 26, 40)) return toList(s, win::kArchiveList, row, 1);
      inputButtonClick(s, row, column);
      return;
    case win::kChangeButton:
    case win::kInputDirButton:
    case win::kMkdirButton:
    case win::kRmdirButton:
      if (inside(column, 6, 23)) return toList(s, win::kDirectoryList, row, 0);
      if (inside(column, 28, 38) && buttonRow) {
        if (s.window == win::kChangeButton + button - 1) return key(scan::kEnter);
        return goToField(s, button);
      }
      return;
    default: return;
  }
}

}  // namespace

void translateClick(const frame::Layout& layout, BrowseState& s) {
  frame::state.lastKey = 0;
  const int row = frame::state.mouseRow, column = frame::state.mouseColumn;
  if (s.isMenu()) {
    menuClick(s, row, column);
  } else if (s.isPanel()) {
    panelClick(layout, s, row, column);
  } else {
    dialogClick(s, row - layout.dialogTop, column - layout.dialogLeft);
  }
}

}  // namespace lists
