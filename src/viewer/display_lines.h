#pragma once
// Display lines: where one ends and what it shows, in code page 437 text and
// in UTF-8 text, and the index of the lines of a run of bytes.
#include <cstdint>
#include <vector>

#include "viewer/line_rules.h"

namespace viewer {

// Index, relative to p, of the last byte of the display line that starts at
// p, in lines `width` columns wide (kLineColumns at 80 x 25, at most
// kMaxLineColumns). A display line ends at a line feed, a CR LF pair, a lone
// CR, a tab met in column width - 8 or later, or after `width` columns.
// Pre-condition: available > 0; the line never reaches past p[available - 1]
// nor past kMaxLineBytes bytes.
std::int64_t measureLine(const std::uint8_t* p, std::int64_t available, int width);

// Writes the characters of a display line of `limit` bytes, measured in
// lines `width` columns wide, into target (room for lineRoom(width)) and
// returns the width. With blankNul, NUL shows as a blank and an empty line as
// one blank.
int expandLine(const std::uint8_t* source, std::int64_t limit, char* target, bool blankNul, int width);

// measureLine in the given decoding (measureLineUtf8 for UTF-8 and the
// other code pages).
std::int64_t measureLineAs(Decoding decoding, const std::uint8_t* p, std::int64_t available, int width);

// Builds the display-line index of `data[0, available)` in lines `width`
// columns wide: starts[i] is the offset of line i, and a last entry one past
// the end. The fast path skips runs of ordinary ASCII bytes without looking
// at each one.
void indexLines(const std::uint8_t* data, std::int64_t available, std::vector<std::uint32_t>& starts, Decoding decoding,
                int width);

}  // namespace viewer
