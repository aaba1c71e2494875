#include "viewer/page_layout.h"

#include <algorithm>
#include <cerrno>

#include "frame/screen.h"
#include "frame/shell_state.h"
#include "host/api/host.h"
#include "viewer/ansi_mode.h"
#include "viewer/file_reads.h"
#include "viewer/hex_mode.h"
#include "viewer/text_blocks.h"
#include "viewer/viewed_file.h"
#include "viewer/viewer_screen.h"

namespace viewer {

namespace {

// Whether text mode stands anywhere but at the start, untouched.
bool textPlaced(const Viewer& v) {
  return v.loadedBlock >= 0 || v.currentBlock != 0 || v.topLine != 0 || v.furthestBlock != 0 || v.cursorRow != 1 ||
         v.cursorColumn != 0 || v.markTop.line >= 0 || v.markBottom.line >= 0;
}

// Whether the page the layout was made for is still the terminal's.
bool pageStillFits() { return host::pageSizeFor(frame::hostRef().terminal().size()) == frame::layout().page; }

// Puts mark `m` on the line that holds the byte at `offset`. 0 or -1 (reported).
int relocate(Viewer& v, Mark& m, std::int64_t offset) {
  const std::int64_t block = reachOffset(v, offset, LoadReason::Command);
  if (block < 0) return -1;
  const std::int64_t i = lineHolding(v, offset);
  m.line = v.blockFirstLine[static_cast<std::size_t>(block)] + i;
  m.from = lineOffset(v, i);
  m.to = lineOffset(v, i + 1);
  return 0;
}

// Text mode on `page`: the display lines made again for its width (kept
// when only its height changed, but the blocks, which share a page of lines).
Relaid layOutText(Viewer& v, const frame::ViewerPlace& page) {
  const bool sameLines = page.columns == v.page.columns;
  std::optional<TextAnchor> anchor = v.textAnchor;
  if (!anchor && textPlaced(v)) {
    // The anchor is taken from the lines as they are, before the page changes.
    if (ensureCurrentBlock(v, LoadReason::Command) != 0) return Relaid::Failed;
    anchor = anchorOf(v);
  }
  v.page = page;
  fitWorkingMemory(v);
  forgetBlocks(v, sameLines);
  v.textAnchor.reset();
  if (!anchor) return Relaid::Done;

  // A place far into the file is found through the line index; a resize
  // while it counts gives the count up, and the next layout starts again.
  std::int64_t furthest = anchor->top;
  for (const Mark* m : {&v.markTop, &v.markBottom})
    if (m->line >= 0) furthest = std::max(furthest, m->to - 1);
  if (furthest > kFarBytes && !(v.lineIndex && v.lineIndex->built())) {
    showReading(LoadReason::End);
    if (buildLineIndex(v, nullptr, pageStillFits) != 0) {
      if (errno != ECANCELED) return Relaid::Failed;
      v.textAnchor = anchor;
      return Relaid::Overtaken;
    }
  }
  // The marks first: the block of the top line is loaded last.
  if (v.markTop.line >= 0 && relocate(v, v.markTop, v.markTop.from) != 0) return Relaid::Failed;
  if (v.markBottom.line >= 0 && relocate(v, v.markBottom, v.markBottom.to - 1) != 0) return Relaid::Failed;
  return placeText(v, *anchor, LoadReason::Command) == 0 ? Relaid::Done : Relaid::Failed;
}

// Hex mode: the same top row and cursor row in blocks of the page's rows.
Relaid layOutHex(Viewer& v) {
  const std::int64_t top = kHexStepRows * v.hexBlock + v.hexTop;
  const std::int64_t cursor = top + v.hexCursorRow - 1;
  const std::int64_t found = v.foundHexBlock >= 0 && v.foundRow >= 0 ? kHexStepRows * v.foundHexBlock + v.foundRow : -1;
  const std::int64_t rows = (v.fileSize + 15) / 16;
  const std::int64_t last = lastHexBlockOf(v.fileSize, hexBlockRows(v));
  v.hexBlock = std::min(top / kHexStepRows, last);
  v.furthestHexBlock = std::max(v.furthestHexBlock, v.hexBlock);
  v.lastHexBlock = -1;
  const std::int64_t first = kHexStepRows * v.hexBlock;
  const std::int64_t blockRows = v.hexBlock == last ? rows - first : hexBlockRows(v);
  v.hexTop = std::clamp<std::int64_t>(top - first, 0, std::max<std::int64_t>(blockRows - pageLines(v), 0));
  const std::int64_t shown = std::min<std::int64_t>(blockRows, pageLines(v));
  v.hexCursorRow =
      static_cast<int>(std::clamp<std::int64_t>(cursor - first - v.hexTop + 1, 1, std::max<std::int64_t>(shown, 1)));
  const bool foundHere = found >= first && found < first + blockRows;
  v.foundHexBlock = foundHere ? v.hexBlock : -1;
  v.foundRow = foundHere ? found - first : -1;
  // The rows are formatted again where they were.
  if (v.builtHexBlock < 0) return Relaid::Done;
  if (buildHexBlock(v, v.hexBlock, LoadReason::Command) != 0) return Relaid::Failed;
  keepHexCursorInFile(v);
  return Relaid::Done;
}

// ANSI mode: the same top row where a page of the new height fits, the
// cursor's column among those of the new width.
void layOutAnsi(Viewer& v) {
  if (!v.ansi.canvas) return;
  AnsiView& a = v.ansi;
  const std::int64_t cursor = ansiCursorLine(v);
  a.top = std::min(a.top, std::max<std::int64_t>(a.canvas->rowCount() - pageLines(v), 0));
  a.cursorRow = static_cast<int>(std::clamp<std::int64_t>(cursor - a.top + 1, 1, std::max(shownAnsiRows(v), 1)));
  const int shown = shownAnsiColumns(v);
  a.left = std::clamp(a.left, std::max(a.cursorColumn - shown + 1, 0),
                      std::min(a.cursorColumn, a.canvas->columns() - shown));
}

}  // namespace

void takePage(Viewer& v) { v.page = frame::layout().viewer; }

Relaid layOutView(Viewer& v) {
  const frame::ViewerPlace& page = frame::layout().viewer;
  if (v.viewMode == ViewMode::None) {
    // Nothing shown yet: the first pass of the key loop draws the view.
    v.page = page;
    fitWorkingMemory(v);
    return Relaid::Done;
  }
  if (page != v.page || v.textAnchor) {
    // The new page's frame at once: the places may take a while to find.
    drawViewerFrame(v);
    const Relaid text = layOutText(v, page);
    if (text != Relaid::Done) return text;
    if (layOutHex(v) != Relaid::Done) return Relaid::Failed;
    layOutAnsi(v);
  }
  if (redrawViewer(v, Redraw::ShowOnly) != 0) return Relaid::Failed;
  // The cursor stays within its line, as the text now shows it.
  if (v.viewMode == ViewMode::Text)
    v.cursorColumn = std::min(v.cursorColumn, std::max(v.rowWidth[static_cast<std::size_t>(v.cursorRow - 1)] - 1, 0));
  return Relaid::Done;
}

}  // namespace viewer
