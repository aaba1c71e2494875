#pragma once
// The text screen: two pages of cells in memory (80 x 25 at least), the
// palette and the cursor. All drawing goes into the pages; `present` shows
// the displayed page on the terminal (called when the program waits for
// input or hands the terminal to a child, so that every wait shows what was
// drawn).
#include <cstdint>
#include <string_view>

#include "frame/colours.h"
#include "frame/layout.h"
#include "frame/rect.h"
#include "host/api/cells.h"
#include "host/api/name_cells.h"

namespace frame {

struct Screen {
  // Invariant: both pages have layout.page's size.
  host::Page pages[2];
  Layout layout = layoutFor(host::Size{});
  int shownPage = 0;
  host::Palette palette{};
  int cursorPage = 0;
  int cursorRow = 0;
  int cursorColumn = 0;
  host::CursorShape cursor = host::CursorShape::Hidden;
  bool brightBackgrounds = false;  // attribute bit 7: bright background, not blink
  // The terminal shows its own screen (a child program ran); the next
  // present takes the full-screen mode back first.
  bool outside = false;
  // Per page, how many LastRowLifted guards hold its row 24 up.
  int lastRowLifts[2] = {0, 0};
};

extern Screen screen;

// Where everything goes on the pages as they are now.
inline const Layout& layout() { return screen.layout; }

// The program's palette: the standard text colours with colour 2 dark grey.
extern const host::Palette kShellPalette;

// Writes exactly `count` characters of `text` (code page 437) from (row, column),
// wrapping past the last column to the next row. Cells past the last row are not written.
void putText(int page, std::string_view text, int row, int column, int count, int background, int foreground);
// putText with the text's own length.
inline void putText(int page, std::string_view text, int row, int column, int background, int foreground) {
  putText(page, text, row, column, static_cast<int>(text.size()), background, foreground);
}
inline void putText(int page, std::string_view text, int row, int column, int count, Colours colours) {
  putText(page, text, row, column, count, colours.background, colours.foreground);
}
inline void putText(int page, std::string_view text, int row, int column, Colours colours) {
  putText(page, text, row, column, colours.background, colours.foreground);
}
void fillArea(int page, int top, int left, int bottom, int right, int background, int foreground);
inline void fillArea(int page, int top, int left, int bottom, int right, Colours colours) {
  fillArea(page, top, left, bottom, right, colours.background, colours.foreground);
}
void paintArea(int page, int top, int left, int bottom, int right, int background, int foreground);
inline void paintArea(int page, int top, int left, int bottom, int right, Colours colours) {
  paintArea(page, top, left, bottom, right, colours.background, colours.foreground);
}
// Writes `count` cells from (row, column) as they are: characters, glyphs
// and attributes (text beyond code page 437, see host/api/glyphs.h),
// wrapping like putText; cells past the last row are not written.
void putCells(int page, const host::Cell* cells, int row, int column, int count);
void readCells(int page, host::Cell* destination, int row, int column, int count);
// Writes the cells of `text` from (row, column) in `colours`, wrapping like putText.
void putCellText(int page, const host::CellText& text, int row, int column, Colours colours);
// (height + 1) * (width + 1) cells of drawPage: a box and its shadow.
void saveBoxArea(host::Cell* buffer, const Rect& box);
void restoreBoxArea(const host::Cell* buffer, const Rect& box);
void scrollWindowUp(int page, int top, int left, int bottom, int right, int lines, std::uint8_t blankAttribute);
void scrollWindowDown(int page, int top, int left, int bottom, int right, int lines, std::uint8_t blankAttribute);
void setCursorPosition(int page, int row, int column);
// The shell runs with the cursor hidden; line editors show an underline
// (overwrite) or a block (insert), children get an underline.
void setCursorMode(host::CursorShape shape);
void showPage(int page);
void loadPalette(const host::Palette& colours);
void setPaletteEntry(int index, host::Rgb6 colour);
// Attribute bit 7 as a bright background (on) or as blink (off, the default).
void setBrightBackgrounds(bool on);

// Sends the shown page, palette and cursor to the terminal, taking the
// full-screen mode back first when a child program left the terminal outside it.
void present();

// The last page row the terminal shows: the page's last, or the one before
// it on a terminal of 24 rows.
int lastShownRow();

// Row 24 of `page` holds the only text of what is going on (a menu item's
// description, a dialog's help line, a pause, the viewer's command letters).
// While a guard lives, a terminal that shows 24 rows shows that row in row
// 23's place, and a click there is a click on row 24; row 23 shows again
// when the last guard of the page goes. Row 23's own prompts and messages
// are shown outside such a guard.
class LastRowLifted {
 public:
  explicit LastRowLifted(int page) : page_(page & 1) { ++screen.lastRowLifts[page_]; }
  ~LastRowLifted() { --screen.lastRowLifts[page_]; }
  LastRowLifted(const LastRowLifted&) = delete;
  LastRowLifted& operator=(const LastRowLifted&) = delete;

 private:
  int page_;
};

// The cell at (row, column) of a page, for readers such as tests.
inline const host::Cell& cellAt(int page, int row, int column) { return screen.pages[page & 1].at(row, column); }

}  // namespace frame
