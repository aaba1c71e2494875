#pragma once
// Plain screen types shared by the program and every host: a text page of
// 80 x 25 cells, each a code page 437 character and an attribute byte, or a
// glyph for a character beyond code page 437 (see glyphs.h).
#include <array>
#include <cstdint>

namespace host {

constexpr int kRows = 25;
constexpr int kColumns = 80;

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

// The page row shown on terminal row `row` when `rows` rows of the page show.
constexpr int pageRowShownAt(int row, int rows, bool lastRowLifted) {
  return lastRowLifted && rows < kRows && row == rows - 1 ? kRows - 1 : row;
}

struct Cell {
  std::uint8_t character = ' ';  // code page 437; shown while `glyph` is 0
  std::uint8_t attribute = kPlainAttribute;
  std::uint16_t glyph = 0;  // 0, a glyph number or kWideTail (glyphs.h)
  friend bool operator==(const Cell&, const Cell&) = default;
};

using Page = std::array<Cell, kRows * kColumns>;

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
