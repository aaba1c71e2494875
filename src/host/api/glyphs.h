#pragma once
// Characters beyond code page 437 on the screen. A cell shows its code page
// 437 `character` while its `glyph` is 0. Otherwise the glyph is a character
// of the Basic Multilingual Plane by its own number, or, for a character
// beyond that plane or one carrying combining marks, a number from a table
// that only grows: 2 048 of them, after which a new one shows as U+FFFD. A
// wide glyph takes two cells; the second holds kWideTail.
#include <cstdint>
#include <string>
#include <string_view>

#include "host/api/cells.h"

namespace host {

constexpr std::uint16_t kWideTail = 0xFFFF;

// The glyph of `base` followed by its combining `marks`. Pre-condition: base
// is a character that is drawn (not a control, not a mark).
std::uint16_t glyphOf(char32_t base, std::u32string_view marks = {});
// The character a glyph starts with (U+0020 for kWideTail and 0).
char32_t glyphBase(std::uint16_t glyph) noexcept;
// Appends the UTF-8 text a cell shows: its glyph's, or its code page 437
// character's; nothing for the second cell of a wide glyph.
void appendCellText(std::string& out, const Cell& cell);

// Screen columns of a glyph cell: 2 when it starts a wide glyph.
int glyphColumns(std::uint16_t glyph) noexcept;

// Makes a row of cells safe to send: a wide glyph without its second cell
// becomes U+FFFD, and a second cell without its wide glyph a blank, so that
// what the terminal draws keeps to the columns the cells have.
void mendWideGlyphs(Cell* row, int count) noexcept;

}  // namespace host
