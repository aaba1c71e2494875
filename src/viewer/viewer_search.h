#pragma once
// Search in both modes: the quick check on raw bytes, the full check on the
// line as shown, and the walk from block to block.
#include <cstdint>
#include <string_view>

#include "viewer/byte_scan.h"
#include "viewer/viewer_state.h"

namespace viewer {

constexpr int kSearchMax = 27;

// The first word of a search string: leading blanks skipped, cut before the next blank.
std::string_view firstWordOf(std::string_view text);

// Quick check on the raw bytes of one line: `word` occurs, where a backspace
// among the compared bytes is skipped with the byte after it (overstrike).
bool quickCheck(const std::uint8_t* line, std::int64_t bytes, std::string_view word, bool caseSensitive);
// Full check: the column of `text` in the expanded line (tabs, overstrike;
// NUL kept), or -1.
int fullCheck(const std::uint8_t* line, std::int64_t bytes, std::string_view text, bool caseSensitive);


int askSearch(Viewer& v);
int searchNext(Viewer& v);
int searchPrevious(Viewer& v);
// Text mode over lines [from, to] of the loaded block, direction +1 or -1.
int searchLines(Viewer& v, std::int64_t from, std::int64_t to, int direction);
// Hex mode over row texts [from, to] of the built block.
int findInRows(Viewer& v, std::int64_t from, std::int64_t to, int direction);
// Position of `text` in a hex row's text, or -1.
int findInRowText(std::string_view row, std::string_view text, bool caseSensitive);

// Draws the pending find over the page (text and hex mode).
void drawFoundLine(Viewer& v);
void drawFoundRow(Viewer& v);

}  // namespace viewer
