#pragma once
// Hex mode: rows of 16 bytes with offset, pairs and characters.
#include <cstdint>
#include <string_view>

#include "viewer/movement.h"

namespace viewer {

// Hex digits of every row offset of a file of `size` bytes: as many as the
// offset of its last row needs, at least 6 and at most 10. Six digits end in
// screen column 8 and more grow to the left into columns 0..2; ten take
// column 9 as well, so that a blank stays before the first pair. Offsets of
// 1 TiB and more show their low ten digits.
int offsetDigitsFor(std::int64_t size);
// The first screen column of a row whose offset has `digits` digits.
constexpr int rowStart(int digits) { return digits <= 6 ? 3 : digits >= 9 ? 0 : 9 - digits; }

// Formats the kRowCells columns of one row: the offset in `digits` hex
// digits (the last always "0"), `count` (0..16) byte pairs from column 11 and
// the characters from column 60; the columns after the last byte stay
// blank. With `filter`, bytes below 32 and 127 show as ".".
void formatHexRow(char* row, std::int64_t offset, const std::uint8_t* bytes, int count, int digits, bool filter);

// File offset of the first byte of hex block k.
constexpr std::int64_t hexBlockOffset(std::int64_t k) { return k * kHexStepRows * 16; }
// The hex block that holds the end of a file of `size` bytes, with blocks of
// `blockRows` rows (hexBlockRowsFor the page's lines).
std::int64_t lastHexBlockOf(std::int64_t size, std::int64_t blockRows);

// Reads hex block k and formats its rows; hexBlock is not changed. `reason`
// decides the indicator on row 23, as for text blocks.
int buildHexBlock(Viewer& v, std::int64_t k, LoadReason reason);
// Row r of the built block from its first column in use (the offset's first
// digit or column 3): what is drawn, searched and printed.
inline std::string_view rowText(const Viewer& v, std::int64_t r) {
  const int start = rowStart(v.offsetDigits);
  return {v.rowTexts.data() + r * kRowCells + start, static_cast<std::size_t>(kRowCells - start)};
}
inline std::int64_t lastHexPage(const Viewer& v) {
  return v.hexRowCount > pageLines(v) ? v.hexRowCount - pageLines(v) : 0;
}
inline int shownRows(const Viewer& v) {
  return static_cast<int>(v.hexRowCount < pageLines(v) ? v.hexRowCount : pageLines(v));
}
bool rowMarked(const Viewer& v, std::int64_t fileRow);

void drawHexPage(Viewer& v);
void drawHexRow(Viewer& v, int screenIndex, std::int64_t rowIndex);
// Draws the pending find over the page.
void drawFoundRow(Viewer& v);

// Resets what hex mode knows of the file's rows: blocks, place, filter,
// marks and finds.
void resetHexPlace(Viewer& v);

extern const MovementKeys kHexMovement;
// A click on screen row `row` (1..the page's rows) at `column` puts the
// cursor on the pair there (the pair of the file's last byte past it).
void hexClick(Viewer& v, int row, int column);
// The cursor on the file's last row goes no further than its last byte's pair.
void keepHexCursorInFile(Viewer& v);
// Alt F.
int toggleHexFilter(Viewer& v);
// L: row n (0-based) to the top of the screen, or the last page when the
// file ends before it.
int goToHexRow(Viewer& v, std::int64_t n);

}  // namespace viewer
