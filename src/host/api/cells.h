#pragma once
// Plain screen types shared by the program and every host: a text page of
// the terminal's size (80 x 25 at least), each cell a code page 437
// character and an attribute byte, or a glyph for a character beyond code
// page 437 (see glyphs.h).
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace host {

// The smallest page: every screen is laid out for it first.
constexpr int kRows = 25;
constexpr int kColumns = 80;
// The largest page; a larger terminal shows it in its top-left corner.
constexpr int kMaxRows = 500;
constexpr int kMaxColumns = 1000;

// Rows and columns of a terminal or a page.
struct Size {
  int rows = kRows;
  int columns = kColumns;
  friend bool operator==(const Size&, const Size&) = default;
};

// An attribute is background * 16 + foreground; the background's bit 3 (the
// attribute's bit 7) makes the cell blink.
constexpr std::uint8_t kBlinkBit = 0x80;
// Light grey on black: the terminal's own colours.
constexpr std::uint8_t kPlainAttribute = 0x07;

constexpr int foregroundOf(std::uint8_t attribute) { return attribute & 15; }
constexpr int backgroundOf(std::uint8_t attribute) { return (attribute >> 4) & 7; }
constexpr bool blinks(std::uint8_t attribute) { return (attribute & kBlinkBit) != 0; }

// A terminal one row short of the page (80 x 24, the size most terminals
// open at) shows rows 0..23 and not row 24. A frame whose row 24 holds the
// only text of what is going on (a menu item's description, a dialog's help
// line, the pause after a command, the viewer's command letters) lifts that
// row: it is then shown in row 23's place, and a click there is a click on row 24.
constexpr int kShortRows = kRows - 1;

// The page a terminal of `terminal` size gets: its own size, but never
// below 80 x 25 (a terminal of 24 rows shows 24 of the page's 25) nor above
// the largest page.
constexpr Size pageSizeFor(Size terminal) {
  return {std::clamp(terminal.rows, kRows, kMaxRows), std::clamp(terminal.columns, kColumns, kMaxColumns)};
}

// Rows of a page of `pageRows` that a terminal of `terminalRows` shows.
constexpr int shownRowsOf(int terminalRows, int pageRows) { return std::clamp(terminalRows, 1, pageRows); }
// The rows and columns of a page of `page` size that a terminal of `terminal` size shows.
constexpr Size shownPartOf(Size terminal, Size page) {
  return {shownRowsOf(terminal.rows, page.rows), std::clamp(terminal.columns, 1, page.columns)};
}

// The page row shown on terminal row `row` when `rows` of the page's `pageRows` rows show.
constexpr int pageRowShownAt(int row, int rows, int pageRows, bool lastRowLifted) {
  return lastRowLifted && rows < pageRows && row == rows - 1 ? pageRows - 1 : row;
}

struct Cell {
  std::uint8_t character = ' ';  // code page 437; shown while `glyph` is 0
  std::uint8_t attribute = kPlainAttribute;
  std::uint16_t glyph = 0;  // 0, a glyph number or kWideTail (glyphs.h)
  friend bool operator==(const Cell&, const Cell&) = default;
};

// A page of cells, row after row. Invariant: rows() * columns() cells.
class Page {
 public:
  Page() : Page(Size{}) {}
  explicit Page(Size size, Cell fill = Cell{})
      : size_(size), cells_(static_cast<std::size_t>(size.rows) * static_cast<std::size_t>(size.columns), fill) {}

  int rows() const noexcept { return size_.rows; }
  int columns() const noexcept { return size_.columns; }
  Size dimensions() const noexcept { return size_; }
  std::size_t cellCount() const noexcept { return cells_.size(); }

  Cell& operator[](std::size_t i) noexcept { return cells_[i]; }
  const Cell& operator[](std::size_t i) const noexcept { return cells_[i]; }
  // The cell at (row, column). Pre-condition: inside the page.
  Cell& at(int row, int column) noexcept { return cells_[index(row, column)]; }
  const Cell& at(int row, int column) const noexcept { return cells_[index(row, column)]; }
  Cell* begin() noexcept { return cells_.data(); }
  Cell* end() noexcept { return cells_.data() + cells_.size(); }
  const Cell* begin() const noexcept { return cells_.data(); }
  const Cell* end() const noexcept { return cells_.data() + cells_.size(); }

  friend bool operator==(const Page&, const Page&) = default;

 private:
  std::size_t index(int row, int column) const noexcept {
    return static_cast<std::size_t>(row) * static_cast<std::size_t>(size_.columns) + static_cast<std::size_t>(column);
  }
  Size size_;
  std::vector<Cell> cells_;
};

// One palette entry in 6-bit levels (0..63) per channel, as the VGA DAC takes them.
struct Rgb6 {
  std::uint8_t red = 0, green = 0, blue = 0;
  friend bool operator==(const Rgb6&, const Rgb6&) = default;
};
using Palette = std::array<Rgb6, 16>;

enum class CursorShape : std::uint8_t { Hidden, Underline, Block };

// Everything a terminal needs to show one picture.
struct Frame {
  const Page* page = nullptr;
  Palette palette{};
  int cursorRow = 0;
  int cursorColumn = 0;
  CursorShape cursor = CursorShape::Hidden;
  bool lastRowLifted = false;  // row 24 takes row 23's place where only 24 rows show
  // Attribute bit 7 selects one of 16 backgrounds instead of blinking, as
  // on a VGA whose blink bit is cleared (the backgrounds ANSI art expects).
  bool brightBackgrounds = false;
};

}  // namespace host
