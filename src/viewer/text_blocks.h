#pragma once
// Text mode: the blocks of display lines with their tables and the line
// index of the whole file, and the text page drawn from the loaded block.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "host/api/cells.h"
#include "viewer/line_index.h"
#include "viewer/viewer_state.h"

namespace viewer {

// A display line as drawn: the cells of its columns (attributes 0), room
// for the line room of the page's width.
struct ShownLine {
  std::vector<host::Cell> cells;
  int width = 0;
};
// Expands line i of the loaded block as drawn (NUL as a blank, an empty line
// as one blank), in the view's decoding and at the page's width.
void showLine(const Viewer& v, std::int64_t i, ShownLine& out);

// Resets what text mode knows of the file's lines: blocks, place, text
// marks and finds.
void resetTextPlace(Viewer& v);
// Forgets the blocks, their tables and the place in them (the line index
// too unless `keepIndex`); marks and finds stay.
void forgetBlocks(Viewer& v, bool keepIndex);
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
// The block that holds the display line with the byte at `offset` in its
// own lines, before the page it shares with the next (or the last block):
// the highest block that starts at or before it. The tables are written up
// to it by reading the blocks on the way, or by the line index when the way
// is long. Loads it (currentBlock is not changed) and returns its number, or
// -1 (reported).
std::int64_t reachOffset(Viewer& v, std::int64_t offset, LoadReason reason);
// The line of the loaded block that holds the byte at `offset`: the last
// one that starts at or before it (0 before the block, lineCount - 1 past it).
std::int64_t lineHolding(const Viewer& v, std::int64_t offset);

// The anchor of the place shown. Pre-condition: the current block is loaded.
TextAnchor anchorOf(const Viewer& v);
// After forgetBlocks: makes current the block that shows the line holding
// the anchor's top byte at the top (the last page of the file where fewer
// lines follow), the cursor on the line holding its byte (within the page)
// and column, and the find on its line when that is in the block. Draws
// nothing. 0 or -1 (reported).
int placeText(Viewer& v, const TextAnchor& anchor, LoadReason reason);
// Counts the lines of the whole file, at the page's width, into v.lineIndex
// by several threads, the clock running, looking for `scan` in the same pass
// when given. `goOn` (when given) runs with the clock and may end the count,
// which then fails with errno ECANCELED, unreported. 0 or -1 (reported).
int buildLineIndex(Viewer& v, LineIndex::Scan* scan = nullptr, const std::function<bool()>& goOn = {});
// Looks for `scan` by several threads, the clock running, without counting
// lines. 0 or -1 (reported).
int scanAhead(Viewer& v, LineIndex::Scan& scan);

// Bytes of line i of the loaded block.
inline std::int64_t lineBytes(const Viewer& v, std::int64_t i) {
  return static_cast<std::int64_t>(v.lineStart[static_cast<std::size_t>(i + 1)]) -
         v.lineStart[static_cast<std::size_t>(i)];
}
inline const std::uint8_t* lineData(const Viewer& v, std::int64_t i) {
  return v.data.data() + v.lineStart[static_cast<std::size_t>(i)];
}
// The last page of the loaded block.
inline std::int64_t lastTextPage(const Viewer& v) {
  return v.lineCount > pageLines(v) ? v.lineCount - pageLines(v) : 0;
}
inline int shownLines(const Viewer& v) {
  return static_cast<int>(v.lineCount < pageLines(v) ? v.lineCount : pageLines(v));
}
// The file offset where line i of the loaded block starts (0 <= i <= lineCount).
inline std::int64_t lineOffset(const Viewer& v, std::int64_t i) {
  return v.blockOffset[static_cast<std::size_t>(v.loadedBlock)] + v.lineStart[static_cast<std::size_t>(i)];
}

void drawTextPage(Viewer& v);
// Sets the attribute of the columns [from, to) of a shown line.
void paintCells(ShownLine& line, int from, int to, int background, int foreground);
// Draws a shown line on row screenIndex + 1, in the colours of a marked line
// or the text's, and keeps its width in rowWidth.
void drawTextLine(Viewer& v, ShownLine& line, int screenIndex);
bool lineMarked(const Viewer& v, std::int64_t fileLine);
// Draws the pending find over the page.
void drawFoundLine(Viewer& v);

}  // namespace viewer
