#pragma once
// Where everything goes on the shell's page: one record computed from the
// page's size, which every drawing and click-mapping function receives
// (none computes offsets of its own). At 80 x 25 it is the main screen's
// map as it has always been. A larger page
//  - widens the panels: the Directory panel takes half the columns, the
//    Archive panel the rest (an odd column goes to it), and each panel's
//    Name field takes the panel's extra columns;
//  - gives the panels its extra rows: the counter, path and key-help lines
//    stay the last three rows;
//  - spans the menu bar, option line, path line and key-help line over the
//    width, the clock at the menu bar's right end;
//  - centres the frame of 80 x 25 in which the dialogs, prompts and message
//    boxes are drawn: they keep their size and their places within it;
//  - gives the viewer the whole page (ViewerPlace).
#include <array>
#include <string_view>

#include "frame/menu_items.h"
#include "frame/rect.h"
#include "host/api/cells.h"

namespace frame {

// Columns of a pull-down menu's items.
constexpr int kMenuItemWidth = 21;

// Columns of a panel line right of its Name field: the length, date and
// time fields and the tag column with the blanks between them.
constexpr int kPanelFieldColumns = 26;

// One panel: its box (frame lines included) and the list lines inside it.
struct PanelPlace {
  int left = 0;
  int width = 40;

  // The list lines' columns, between the frame lines: 38 at 80 columns.
  int lineLeft() const { return left + 1; }
  int lineWidth() const { return width - 2; }
  // The Name field of a list line: 12 columns at 80 columns.
  int nameWidth() const { return lineWidth() - kPanelFieldColumns; }
  // The right frame line, where the focused panel's scroll bar stands.
  int scrollColumn() const { return left + width - 1; }
  // The first column of a title of `length` columns centred on the top frame line.
  int titleColumn(int length) const { return left + (width - length) / 2; }
  // The first column of a text of `length` columns centred between the frame lines.
  int centredColumn(int length) const { return lineLeft() + (lineWidth() - length) / 2; }
  friend bool operator==(const PanelPlace&, const PanelPlace&) = default;
};

// The viewer's page: the status line with the title on row 0, the file's
// rows below it (text lines wrapped at the page's width, hex rows, picture
// rows), the key hints on the row before the last, which also holds the
// viewer's prompts and messages, and the command letters on the last row.
// At 80 x 25 the design's rows 1-22, 23 and 24.
struct ViewerPlace {
  int columns = host::kColumns;  // a text line wraps at this width
  int textRows = 22;             // the file's rows: 1 to textRows
  int hintRow = 23;
  int commandRow = 24;
  // Row 0: the title centred in the columns from kTitleColumn, before the
  // bullet (the menu bar's bullet column) and the clock.
  static constexpr int kTitleColumn = 19;
  int titleWidth = 42;
  friend bool operator==(const ViewerPlace&, const ViewerPlace&) = default;
};

// What the rows and columns given to a drawing function count from: the
// page, the frame of 80 x 25 in which the dialogs are drawn, or a frame of
// 80 x 25 at the page's bottom left corner, whose last two rows are the
// page's (the viewer's prompt row and command letters). Functions that wait
// take an origin rather than a place, so that a resize meanwhile moves what
// they draw with the layout.
enum class Origin { Page, Dialog, Bottom };

struct Layout {
  host::Size page;
  // Rows of the page the terminal shows: all, or all but the last on a
  // terminal of 24 rows.
  int shownRows = host::kRows;

  // The main screen's rows.
  static constexpr int kMenuBarRow = 0, kOptionRow = 1, kPanelTopRow = 2, kHeaderRow = 3, kHeadsRow = 4,
                       kFirstListRow = 5;
  int lastListRow = 21;
  int counterRow = 22;  // the panels' bottom frame lines
  int pathRow = 23;
  // The page's last row: the key-help line, a menu item's description, a
  // dialog's help line, the pause after a command.
  int keyHelpRow = 24;

  PanelPlace directory{0, 40};
  PanelPlace archive{40, 40};

  // The menu bar's titles, in the order of kMenus: the column of each
  // one's leading blank (its word starts a column to the right). A menu
  // drops down under its title.
  std::array<int, kMenus.size()> titleColumns = {1, 10, 15, 21, 29, 37, 43, 48, 54};

  // The right end of the menu bar: the bullet, the clock's date and time.
  int bulletColumn = 62;
  int dateColumn = 64;
  int timeColumn = 74;

  // The design's frame of 80 x 25 on the page, for dialogs, prompts and
  // message boxes: its first row and column.
  int dialogTop = 0;
  int dialogLeft = 0;

  // Where the help key is named, -1 where it is not: "F1=Help" at the path
  // line's end while the key-help line does not show, and "<F1=Help>" after
  // the key-help line's keys where the row has room for it.
  int pathHelpColumn = -1;
  int keyHelpHelpColumn = -1;

  ViewerPlace viewer;

  int lastColumn() const { return page.columns - 1; }
  int titleColumn(Menu menu) const { return titleColumns[static_cast<std::size_t>(numberOf(menu))]; }
  // The menu whose title is at `column` of the menu bar: the last one
  // whose title starts at or left of it.
  Menu menuAtColumn(int column) const;
  // Menu `menu`'s box when it shows `items` items (its shadow not
  // included), and the rows and columns of its items.
  Rect menuBox(Menu menu, int items) const { return {1, items + 2, titleColumn(menu) - 1, kMenuItemWidth + 2}; }
  Rect menuItems(Menu menu, int items) const { return {2, items + 1, titleColumn(menu), kMenuItemWidth}; }
  // List rows of a panel: 17 at 25 rows.
  int panelRows() const { return lastListRow - kFirstListRow + 1; }
  // The panel of window 16 (Directory) or 17 (Archive).
  const PanelPlace& panel(int window) const;
  // The panel's box, frame lines included.
  Rect panelBox(int window) const;
  // The panel's list lines.
  Rect panelLines(int window) const;

  // A place of the frame of 80 x 25 where the page shows it.
  int dialogRow(int row) const { return dialogTop + row; }
  int dialogColumn(int column) const { return dialogLeft + column; }
  Rect inDialog(const Rect& r) const { return {r.top + dialogTop, r.bottom + dialogTop, r.left + dialogLeft, r.width}; }
  // A row of the frame of 80 x 25 at the page's bottom where the page shows it.
  int bottomRow(int row) const { return page.rows - host::kRows + row; }
  // A place counted from `origin` where the page shows it.
  int rowFrom(Origin origin, int row) const {
    return origin == Origin::Dialog ? dialogRow(row) : origin == Origin::Bottom ? bottomRow(row) : row;
  }
  int columnFrom(Origin origin, int column) const { return origin == Origin::Dialog ? dialogColumn(column) : column; }
  Rect rectFrom(Origin origin, const Rect& r) const {
    if (origin == Origin::Dialog) return inDialog(r);
    return {rowFrom(origin, r.top), rowFrom(origin, r.bottom), r.left, r.width};
  }

  friend bool operator==(const Layout&, const Layout&) = default;
};

// The texts that name the help key, on the path line and the key-help line.
inline constexpr std::string_view kPathHelpText = "F1=Help";
inline constexpr std::string_view kKeyHelpHelpText = "<F1=Help>";

// The layout of a page of `page` size of which the terminal shows
// `shownRows` rows. Pre-condition: at least 80 x 25.
Layout layoutFor(host::Size page, int shownRows);
inline Layout layoutFor(host::Size page) { return layoutFor(page, page.rows); }

}  // namespace frame
