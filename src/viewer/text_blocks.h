#pragma once
// Text mode: display lines, blocks with their line index, and the movement keys.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/api/cells.h"
#include "viewer/line_index.h"

#include "viewer/viewer_state.h"

namespace viewer {

// Index, relative to p, of the last byte of the display line that starts at
// p. A display line ends at a line feed, a CR LF pair, a lone CR, a tab met
// in column 72 or later, or after 80 columns. Pre-condition: available > 0;
// the line never reaches past p[available - 1] nor past kMaxLineBytes bytes.
std::int64_t measureLine(const std::uint8_t* p, std::int64_t available);

// Writes the characters of a display line of `limit` bytes into target
// (room for 81) and returns the width. With blankNul, NUL shows as a blank
// and an empty line as one blank.
int expandLine(const std::uint8_t* source, std::int64_t limit, char* target, bool blankNul);

// measureLine in the given decoding (measureLineUtf8 for UTF-8).
std::int64_t measureLineAs(Decoding decoding, const std::uint8_t* p, std::int64_t available);

// Builds the display-line index of `data[0, available)`: starts[i] is the
// offset of line i, and a last entry one past the end. The fast path skips
// runs of ordinary ASCII bytes without looking at each one.
void indexLines(const std::uint8_t* data, std::int64_t available, std::vector<std::uint32_t>& starts,
                Decoding decoding = Decoding::Cp437);

// A display line as drawn: the cells of its columns (attributes 0).
struct ShownLine {
  std::array<host::Cell, 81> cells{};
  int width = 0;
};
// Expands line i of the loaded block as drawn (NUL as a blank, an empty line
// as one blank), in the view's decoding.
void showLine(const Viewer& v, std::int64_t i, ShownLine& out);

// Resets the position state of a view, opens the file and chooses its
// decoding from its first block. 0 or -1 (reported).
int openViewedFile(Viewer& v, const std::string& path);
// Resets what text mode knows of the file's lines: blocks, place, text
// marks and finds.
void resetTextPlace(Viewer& v);
// Reads block k into the data area and builds its index; currentBlock is not
// changed. `reason` decides the indicator on row 23 (showReading).
int loadBlock(Viewer& v, std::int64_t k, LoadReason reason);
// Writes the table entries of block k + 1 from block k, which is loaded.
void writeNextEntries(Viewer& v, std::int64_t k);
// Makes block currentBlock + 1 current and loads it.
int advanceBlock(Viewer& v, LoadReason reason);
// Loads currentBlock unless its bytes are already in the data area.
int ensureCurrentBlock(Viewer& v, LoadReason reason);

// Where a long way forward stops: at the first block whose first line,
// line count and the offset of the block after it it accepts.
using BlockGoal = std::function<bool(std::int64_t firstLine, std::int64_t lineCount, std::int64_t nextOffset)>;
// A long way forward: writes the block tables from the furthest block on by
// the line index of the whole file (counted first, by several threads, the
// clock running) instead of reading every block on the way, up to the
// first block that `goal` accepts or the last block, exactly as reading
// them would. Loads that block (currentBlock is not changed) and returns
// its number, or -1 (reported).
std::int64_t reachBlock(Viewer& v, const BlockGoal& goal, LoadReason reason);
// Whether the rest of the file after the furthest block is long enough for
// reachBlock to be the faster way.
bool farAhead(const Viewer& v);
// Counts the lines of the whole file into v.lineIndex by several threads,
// the clock running, looking for `scan` in the same pass when given. 0 or
// -1 (reported).
int buildLineIndex(Viewer& v, LineIndex::Scan* scan = nullptr);

// Bytes of line i of the loaded block.
inline std::int64_t lineBytes(const Viewer& v, std::int64_t i) {
  return static_cast<std::int64_t>(v.lineStart[static_cast<std::size_t>(i + 1)]) -
         v.lineStart[static_cast<std::size_t>(i)];
}
inline const std::uint8_t* lineData(const Viewer& v, std::int64_t i) {
  return v.data.data() + v.lineStart[static_cast<std::size_t>(i)];
}
// The last page of the loaded block.
inline std::int64_t lastTextPage(const Viewer& v) { return v.lineCount > kPageLines ? v.lineCount - kPageLines : 0; }
inline int shownLines(const Viewer& v) { return static_cast<int>(v.lineCount < kPageLines ? v.lineCount : kPageLines); }

void drawTextPage(Viewer& v);
// Sets the attribute of the columns [from, to) of a shown line.
void paintCells(ShownLine& line, int from, int to, int background, int foreground);
// Draws a shown line on row screenIndex + 1 and keeps its width in rowWidth.
void drawTextLine(Viewer& v, const ShownLine& line, int screenIndex);
bool lineMarked(const Viewer& v, std::int64_t fileLine);

// The movement keys and T; 0, -1 or kHandOver. Down and Up are told whether
// Right (Left) handed its work over to them: the cursor then goes to the
// first (last) column of the line scrolled in.
int textRight(Viewer& v);
int textLeft(Viewer& v);
int textDown(Viewer& v, bool handedOver);
int textUp(Viewer& v, bool handedOver);
int textPageDown(Viewer& v);
int textPageUp(Viewer& v);
int textHome(Viewer& v);
int textEnd(Viewer& v);
int textMode(Viewer& v);
// U in text mode: reads the file in the other decoding, the line that was
// on top (and the cursor's) staying in view. 0 or -1.
int switchDecoding(Viewer& v);

// "Reading" on row 23 while a block loads: blinking for End, and not at all
// where the command keeps its own text on the row (search, go to line, print).
void showReading(LoadReason reason);
// Before a block is read: a movement key clears the click flag, so that the
// next getEvent does not go on repeating a held click after the load; any
// other command sets it, so that the next getEvent waits for the release.
void settleClick(LoadReason reason);
// Reports a read or seek error of the viewed file. Returns -1.
int reportRead(int errorNumber);
// Reads exactly `want` bytes at `offset`; a shorter answer means the file
// shrank under the view and is reported like a read error. 0 or -1.
int readExactly(int fd, std::uint8_t* into, std::int64_t offset, std::int64_t want);

}  // namespace viewer
