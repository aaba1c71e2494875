#pragma once
// The state of one view, shared by the viewer's modules.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frame/layout.h"
#include "viewer/ansi_canvas.h"
#include "viewer/line_rules.h"
#include "viewer/viewer.h"

namespace viewer {

// Text blocks: the bytes of the current block are at most blockBytesFor the
// page's lines; the data buffer has one byte more for the line feed stored
// after the file's end. Consecutive blocks share one screen page of display
// lines, so that every page lies wholly within one block: a block holds
// 1 MiB, or more where a page is so long that 1 MiB of the longest lines
// would hold no more than it.
constexpr std::int64_t kBlockBytes = 1 << 20;
constexpr std::int64_t blockBytesFor(int pageLines) {
  return std::max(kBlockBytes, (pageLines + std::int64_t{2}) * kMaxLineBytes);
}
// The lines of a screen page at 80 x 25; a taller page has more (pageLines).
constexpr int kPageLines = frame::ViewerPlace{}.textRows;
// Past the furthest block read, a file with more than this left is gone
// through by its line index rather than block by block.
constexpr std::int64_t kFarBytes = std::int64_t{8} << 20;
// Hex blocks: block k starts at row kHexStepRows * k and holds up to
// kHexStepRows rows and one screen page more of 16 bytes.
constexpr std::int64_t kHexStepRows = 4096;
constexpr std::int64_t hexBlockRowsFor(int pageLines) { return kHexStepRows + pageLines; }
// A hex row is kept as the screen columns 0..75 it is drawn on: the offset
// ends in column 8 and grows to the left as the file's size needs, the
// pairs start in column 11 and the characters in column 60.
constexpr int kRowCells = 76;

// Value of a movement key that gives its work to the neighbour key.
constexpr int kHandOver = 1;

// None until the first pass of the key loop switches to text or ANSI mode.
enum class ViewMode { None, Text, Hex, Ansi };

// Why a block is read: the reason decides what row 23 shows meanwhile
// (see showReading).
enum class LoadReason {
  Move,     // a movement key other than End
  End,      // End, which may read the whole file
  Command,  // a mode switch, a mark, the filter, a redraw after the editor
  Search,   // N, P and S: "Searching " is on row 23
  GoTo,     // L: "Seeking # " is on row 23
  Print,    // Alt P: "Printing" is on row 23
};

constexpr int kPage = 0;  // the viewer draws on page 0

class LineIndex;

// Where text mode stands in the file's terms, which keeps its place when the
// display lines are made again (at another width, in another decoding).
struct TextAnchor {
  std::int64_t top = 0;     // the first byte of the top line
  std::int64_t cursor = 0;  // the first byte of the cursor's line
  int cursorColumn = 0;
  // The first byte of the line of the last find (where N and P go on from), or -1.
  std::int64_t found = -1;
};

struct Mark {
  std::int64_t line = -1;  // line (row) number in the file, 0-based
  // Text mode: the file offsets of the marked line's first byte and of the
  // byte after its last (one past the file's end for the last line, whose
  // end is the line feed stored after it): what is printed, and the mark's
  // place when the lines are laid out at another width. -1 in the other modes.
  std::int64_t from = -1, to = -1;
};

// ANSI mode: the file's picture, interpreted when the mode is first shown
// after the file was opened, and the view's place in it.
struct AnsiView {
  // The file starts in ANSI mode (an .ans file, or code page 437 art).
  bool opensAsPicture = false;
  std::unique_ptr<AnsiCanvas> canvas;  // null until then
  std::string title;                   // the SAUCE title, code page 437; empty when none
  bool iceColours = false;             // the SAUCE record's: bit 7 a bright background, not blink
  std::int64_t top = 0;                // canvas row shown on screen row 1
  // The canvas column shown in screen column 0: more than 0 only in a
  // picture wider than the page, which scrolls sideways with the cursor.
  int left = 0;
  int cursorRow = 1;     // 1..the page's rows
  int cursorColumn = 0;  // a canvas column
  // The row of the last find, or where the next search starts; -1 for none.
  std::int64_t foundRow = -1;
  bool foundNow = false;     // the last search found a match still to be shown
  int matchColumn = -1;      // -1 until a first match
  int matchWidth = 0;        // its characters
  Mark markTop, markBottom;  // canvas rows in `line`
};

struct Viewer {
  std::string title;  // UTF-8 (the name's own bytes), shown through host::nameCells
  EditorHandOff editor = EditorHandOff::Allowed;
  std::string path;
  // The page the view is laid out on (the layout's): text lines wrap at its
  // columns, a screen page has its text rows, and the blocks of text and hex
  // mode share that many lines (rows) with their neighbours.
  frame::ViewerPlace page;

  ViewMode viewMode = ViewMode::None;
  Decoding decoding = Decoding::Cp437;
  bool altPending = false;
  int editorRan = 0;
  int fd = -1;
  std::int64_t fileSize = 0;
  // Text and hex blocks read since the view started: the key loop tells by
  // it whether a command read one.
  std::int64_t blocksRead = 0;

  // Text mode.
  std::vector<std::uint8_t> data;         // blockBytes + 1
  std::vector<std::uint8_t> scanBuffer;   // kBlockBytes: the search's look ahead
  std::vector<std::uint32_t> lineStart;   // lineCount + 1 entries
  std::vector<std::int64_t> blockOffset;  // per block, grown as needed
  std::vector<std::int64_t> blockFirstLine;
  std::vector<std::int64_t> blockLineCount;  // 0 while the block was never loaded
  // The display lines of the whole file in the decoding and width in force,
  // once a long way forward asked for them.
  std::shared_ptr<LineIndex> lineIndex;
  // The place text mode goes back to once its lines are made again for the
  // page: set while a layout waits for the count of the whole file's lines
  // (a resize came while it counted).
  std::optional<TextAnchor> textAnchor;
  std::int64_t currentBlock = 0;
  std::int64_t furthestBlock = 0;
  std::int64_t lastBlock = -1;
  std::int64_t loadedBlock = -1;  // the block whose bytes are in `data`
  std::int64_t lineCount = 0;
  std::int64_t topLine = 0;
  int cursorRow = 1;
  int cursorColumn = 0;
  std::vector<int> rowWidth;  // of each row of the page: page.textRows entries

  // Hex mode.
  std::vector<char> rowTexts;        // hexBlockRows * kRowCells
  std::vector<std::uint8_t> hexRaw;  // hexBlockRows * 16
  std::int64_t hexBlock = 0;
  std::int64_t builtHexBlock = -1;  // the block whose rows are formatted
  std::int64_t furthestHexBlock = 0;
  std::int64_t lastHexBlock = -1;
  std::int64_t hexRowCount = 0;
  std::int64_t hexTop = 0;
  int hexCursorRow = 1;
  int hexCursorColumn = 11;
  int lastByteIndex = 0;
  bool hexFilter = false;
  int offsetDigits = 6;  // hex digits of every row's offset in this file

  // Search.
  std::int64_t foundLine = -1, foundBlock = -1;
  bool foundNow = false;
  int matchColumn = 0;
  int matchWidth = 0;  // columns of the match
  std::int64_t foundRow = -1, foundHexBlock = -1;
  bool hexFoundNow = false;
  int hexMatchColumn = -1;  // screen column of the match; -1 until a first match
  int hexMatchWidth = 0;

  // Marks.
  Mark markTop, markBottom, hexMarkTop, hexMarkBottom;

  AnsiView ansi;
};

// The lines (rows) of one screen page of the view, which consecutive text
// and hex blocks share.
inline int pageLines(const Viewer& v) { return v.page.textRows; }
inline std::int64_t blockBytes(const Viewer& v) { return blockBytesFor(pageLines(v)); }
inline std::int64_t hexBlockRows(const Viewer& v) { return hexBlockRowsFor(pageLines(v)); }
// The line (row) of a page that a find is shown on, counted from 0: the
// middle one. A search in one block stops this many lines before the end
// of the page it shares with the next, which goes on from there.
inline int halfPage(const Viewer& v) { return pageLines(v) / 2; }

// The search string and its case flag outlive a view.
struct SearchMemory {
  std::string typed;  // UTF-8 as typed, at most 27 characters; each search makes its needle of it
  bool caseSensitive = false;
};
extern SearchMemory search;

}  // namespace viewer
