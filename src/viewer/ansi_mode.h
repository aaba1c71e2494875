#pragma once
// ANSI mode: the viewed file's picture, interpreted into its canvas and
// moved through like text mode, drawn in the 16 colours of the screen.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "viewer/movement.h"

namespace viewer {

// Whether the view of `path`, whose first bytes are `firstBlock` and read as
// `decoding`, starts in ANSI mode: the extension "ans" (in any case), or a
// first block of ANSI art in code page 437 (UTF-8 text is not).
bool startsInAnsiMode(std::string_view path, std::span<const std::uint8_t> firstBlock, Decoding decoding);

// Interprets the file into its canvas, unless that was done since the file
// was opened. Shows "Reading" meanwhile. 0 or -1 (a read error, reported).
int ensurePicture(Viewer& v);

// Pre-condition for the rest: the picture is built.
void drawAnsiPage(Viewer& v);
int shownAnsiRows(const Viewer& v);
bool ansiRowMarked(const Viewer& v, std::int64_t row);
// The canvas row the cursor is on.
inline std::int64_t ansiCursorLine(const Viewer& v) { return v.ansi.top + v.ansi.cursorRow - 1; }
// The canvas columns the page shows from v.ansi.left: all of a picture
// narrower than the page, else the page's.
int shownAnsiColumns(const Viewer& v);

extern const MovementKeys kAnsiMovement;
// A click on screen row `row` (1..the page's rows) at `column` puts the
// cursor there.
void ansiClick(Viewer& v, int row, int column);
// Keeps the cursor's column among those the page shows, scrolling a picture
// wider than the page sideways (and drawing it again) where it is not.
void showCursorColumn(Viewer& v);

// L: row n (1-based) to the top of the screen, or the last page when the
// picture ends before it.
int goToAnsiRow(Viewer& v, std::int64_t n);
// N (+1) and P (-1) over the characters of the canvas rows. 0.
int searchAnsi(Viewer& v, int direction);
// What Alt P prints: the characters of the marked rows, trailing blanks
// cut, each row ended by CR LF.
void collectAnsiRows(const Viewer& v, std::string& out);

}  // namespace viewer
