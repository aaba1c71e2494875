#include "viewer/text_blocks.h"

#include <algorithm>
#include <cerrno>

#include "frame/input.h"
#include "frame/screen.h"
#include "viewer/display_lines.h"
#include "viewer/file_reads.h"
#include "viewer/line_index.h"
#include "viewer/utf8_text.h"
#include "viewer/viewer_settings.h"

namespace viewer {

bool lineMarked(const Viewer& v, std::int64_t fileLine) {
  return v.markTop.line <= fileLine && fileLine <= v.markBottom.line;
}

namespace {

template <typename T>
void growTo(std::vector<T>& table, std::int64_t size, T fill) {
  if (static_cast<std::int64_t>(table.size()) < size) table.resize(static_cast<std::size_t>(size), fill);
}

}  // namespace

void forgetBlocks(Viewer& v, bool keepIndex) {
  v.cursorRow = 1;
  v.cursorColumn = 0;
  v.topLine = v.currentBlock = v.furthestBlock = 0;
  v.lastBlock = -1;
  v.loadedBlock = -1;
  v.blockOffset.assign(1, 0);
  v.blockFirstLine.assign(1, 0);
  v.blockLineCount.assign(1, 0);
  if (!keepIndex) v.lineIndex.reset();
}

void resetTextPlace(Viewer& v) {
  forgetBlocks(v, false);
  v.markTop = v.markBottom = Mark{};
  v.foundLine = v.foundBlock = -1;
  v.foundNow = false;
}

int loadBlock(Viewer& v, std::int64_t k, LoadReason reason) {
  ++v.blocksRead;
  showReading(reason);
  v.furthestBlock = std::max(v.furthestBlock, k);
  growTo(v.blockLineCount, k + 1, std::int64_t{0});
  const std::int64_t offset = v.blockOffset[static_cast<std::size_t>(k)];
  const std::int64_t want = std::min(blockBytes(v), v.fileSize - offset);
  v.loadedBlock = -1;
  if (want < 0) return reportRead(EIO);
  if (readExactly(v.fd, v.data.data(), offset, want) != 0) return -1;
  const bool final = offset + want >= v.fileSize;
  if (final) {
    // The last line ends at the file's end when drawn and printed.
    v.data[static_cast<std::size_t>(want)] = kLineFeed;
    indexLines(v.data.data(), want + 1, v.lineStart, v.decoding, v.page.columns);
  } else {
    indexLines(v.data.data(), want, v.lineStart, v.decoding, v.page.columns);
    // The line that touches the end of the data may be cut; the next block reads it whole.
    v.lineStart.pop_back();
  }
  v.lineCount = static_cast<std::int64_t>(v.lineStart.size()) - 1;
  if (final && v.lastBlock == -1) v.lastBlock = k;
  v.blockLineCount[static_cast<std::size_t>(k)] = v.lineCount;
  v.loadedBlock = k;
  return 0;
}

void writeNextEntries(Viewer& v, std::int64_t k) {
  growTo(v.blockOffset, k + 2, std::int64_t{0});
  growTo(v.blockFirstLine, k + 2, std::int64_t{0});
  const auto at = static_cast<std::size_t>(k);
  v.blockFirstLine[at + 1] = v.blockFirstLine[at] + v.lineCount - pageLines(v);
  v.blockOffset[at + 1] = v.blockOffset[at] + v.lineStart[static_cast<std::size_t>(v.lineCount - pageLines(v))];
}

int advanceBlock(Viewer& v, LoadReason reason) {
  writeNextEntries(v, v.currentBlock);
  ++v.currentBlock;
  return loadBlock(v, v.currentBlock, reason);
}

int ensureCurrentBlock(Viewer& v, LoadReason reason) {
  if (v.loadedBlock == v.currentBlock) return 0;
  return loadBlock(v, v.currentBlock, reason);
}

void showLine(const Viewer& v, std::int64_t i, ShownLine& out) {
  const int width = v.page.columns;
  out.cells.resize(static_cast<std::size_t>(lineRoom(width)));
  if (byCharacters(v.decoding)) {
    Utf8Line expanded;
    expandUtf8(lineData(v, i), lineBytes(v, i), true, expanded, width, v.decoding);
    cellsOf(expanded, out.cells.data());
    out.width = expanded.width;
    return;
  }
  char buffer[kMaxLineRoom];
  out.width = expandLine(lineData(v, i), lineBytes(v, i), buffer, true, width);
  for (int c = 0; c < out.width; ++c)
    out.cells[static_cast<std::size_t>(c)] = host::Cell{static_cast<std::uint8_t>(buffer[c]), 0};
}

void paintCells(ShownLine& line, int from, int to, int background, int foreground) {
  // Background in the high four bits, foreground in the low four: background 1 with foreground 7
  // gives 23.
  const auto attribute = static_cast<std::uint8_t>(background * 16 + foreground);
  for (int c = std::max(from, 0); c < std::min(to, line.width); ++c)
    line.cells[static_cast<std::size_t>(c)].attribute = attribute;
}

bool farAhead(const Viewer& v) {
  // Once the last block is known the tables are complete, and no long way is left to shorten.
  return v.lastBlock < 0 && v.fileSize - v.blockOffset[static_cast<std::size_t>(v.furthestBlock)] > kFarBytes;
}

namespace {

// While the threads of a pass work: the clock goes on.
bool tick() {
  frame::updateClock();
  frame::present();
  return true;
}

}  // namespace

int buildLineIndex(Viewer& v, LineIndex::Scan* scan, const std::function<bool()>& goOn) {
  auto index = std::make_shared<LineIndex>();
  const LineIndex::Wait wait = goOn ? LineIndex::Wait([&] { return tick() && goOn(); }) : LineIndex::Wait(tick);
  if (!index->build(v.fd, v.fileSize, v.decoding, v.page.columns, wait, scan))
    return errno == ECANCELED ? -1 : reportRead(errno);
  v.lineIndex = std::move(index);
  return 0;
}

int scanAhead(Viewer& v, LineIndex::Scan& scan) {
  return LineIndex::scanAlone(v.fd, v.fileSize, scan, tick) ? 0 : reportRead(errno);
}

std::int64_t reachBlock(Viewer& v, const BlockGoal& goal, LoadReason reason) {
  if (!v.lineIndex || !v.lineIndex->built()) {
    showReading(reason);
    if (buildLineIndex(v) != 0) return -1;
  }
  LineIndex& index = *v.lineIndex;
  // Block k reads blockBytes from its offset and keeps the lines that end
  // inside them; the last block keeps the rest of the file. Block k + 1
  // starts a page of lines before block k's end.
  const std::int64_t bytes = blockBytes(v);
  std::int64_t k = v.furthestBlock;
  for (;;) {
    const auto at = static_cast<std::size_t>(k);
    const std::int64_t offset = v.blockOffset[at];
    const std::int64_t first = v.blockFirstLine[at];
    const bool final = offset + bytes >= v.fileSize;
    std::int64_t lines = index.lineCount() - first;
    if (!final) {
      std::int64_t before = 0;
      if (!index.rank(offset + bytes, before)) return reportRead(errno);
      lines = before - first - 1;
    }
    growTo(v.blockLineCount, k + 1, std::int64_t{0});
    v.blockLineCount[at] = lines;
    if (final) break;
    const std::int64_t next = first + lines - pageLines(v);
    std::int64_t nextOffset = 0;
    if (!index.startOf(next, nextOffset)) return reportRead(errno);
    if (goal(first, lines, nextOffset)) break;
    growTo(v.blockOffset, k + 2, std::int64_t{0});
    growTo(v.blockFirstLine, k + 2, std::int64_t{0});
    v.blockFirstLine[at + 1] = next;
    v.blockOffset[at + 1] = nextOffset;
    ++k;
  }
  return loadBlock(v, k, reason) == 0 ? k : -1;
}

std::int64_t reachOffset(Viewer& v, std::int64_t offset, LoadReason reason) {
  // The blocks passed: the highest one that starts at or before `offset`.
  const auto offsets = v.blockOffset.begin();
  const auto furthest = static_cast<std::ptrdiff_t>(v.furthestBlock);
  std::int64_t k = std::max<std::int64_t>((std::upper_bound(offsets, offsets + furthest + 1, offset) - offsets) - 1, 0);
  if (k < v.furthestBlock || k == v.lastBlock) return loadBlock(v, k, reason) == 0 ? k : -1;
  // From the furthest block on, while the next block starts at or before it.
  if (offset - v.blockOffset[static_cast<std::size_t>(k)] > kFarBytes && v.lastBlock < 0) {
    const BlockGoal holdsOffset = [offset](std::int64_t, std::int64_t, std::int64_t nextOffset) {
      return nextOffset > offset;
    };
    return reachBlock(v, holdsOffset, reason);
  }
  if (v.loadedBlock != k && loadBlock(v, k, reason) != 0) return -1;
  while (k != v.lastBlock && lineOffset(v, v.lineCount - pageLines(v)) <= offset) {
    writeNextEntries(v, k);
    if (loadBlock(v, ++k, reason) != 0) return -1;
  }
  return k;
}

std::int64_t lineHolding(const Viewer& v, std::int64_t offset) {
  const std::int64_t first = v.blockOffset[static_cast<std::size_t>(v.loadedBlock)];
  const auto begin = v.lineStart.begin();
  const auto at = std::upper_bound(begin, begin + v.lineCount,
                                   static_cast<std::uint32_t>(std::clamp<std::int64_t>(offset - first, 0, UINT32_MAX)));
  return std::max<std::int64_t>((at - begin) - 1, 0);
}

TextAnchor anchorOf(const Viewer& v) {
  TextAnchor a;
  a.top = lineOffset(v, v.topLine);
  a.cursor = lineOffset(v, v.topLine + v.cursorRow - 1);
  a.cursorColumn = v.cursorColumn;
  if (v.foundBlock == v.currentBlock && v.foundLine >= 0 && v.foundLine < v.lineCount)
    a.found = lineOffset(v, v.foundLine);
  return a;
}

int placeText(Viewer& v, const TextAnchor& anchor, LoadReason reason) {
  v.currentBlock = reachOffset(v, anchor.top, reason);
  if (v.currentBlock < 0) {
    v.currentBlock = 0;
    return -1;
  }
  v.topLine = std::min(lineHolding(v, anchor.top), lastTextPage(v));
  const std::int64_t cursorRow = lineHolding(v, anchor.cursor) - v.topLine + 1;
  v.cursorRow = static_cast<int>(std::clamp<std::int64_t>(cursorRow, 1, std::max(shownLines(v), 1)));
  v.cursorColumn = anchor.cursorColumn;
  v.foundBlock = v.foundLine = -1;
  const std::int64_t first = v.blockOffset[static_cast<std::size_t>(v.currentBlock)];
  if (anchor.found >= first && anchor.found < lineOffset(v, v.lineCount)) {
    v.foundBlock = v.currentBlock;
    v.foundLine = lineHolding(v, anchor.found);
  }
  return 0;
}

void drawTextLine(Viewer& v, ShownLine& line, int screenIndex) {
  const std::int64_t fileLine = v.blockFirstLine[static_cast<std::size_t>(v.currentBlock)] + v.topLine + screenIndex;
  const bool marked = lineMarked(v, fileLine);
  paintCells(line, 0, line.width, marked ? colours.findBackground : colours.textBackground,
             marked ? colours.findForeground : colours.textForeground);
  v.rowWidth[static_cast<std::size_t>(screenIndex)] = line.width;
  frame::putCells(kPage, line.cells.data(), screenIndex + 1, 0, line.width);
}

void drawTextPage(Viewer& v) {
  frame::fillArea(kPage, 1, 0, pageLines(v), v.page.columns - 1, colours.textBackground, colours.textForeground);
  ShownLine line;
  const int shown = shownLines(v);
  for (int s = 0; s < shown; ++s) {
    showLine(v, v.topLine + s, line);
    drawTextLine(v, line, s);
  }
  for (int s = shown; s < pageLines(v); ++s) v.rowWidth[static_cast<std::size_t>(s)] = 0;
  drawFoundLine(v);
}

void drawFoundLine(Viewer& v) {
  if (!v.foundNow || v.foundBlock != v.currentBlock) return;
  const std::int64_t s = v.foundLine - v.topLine;
  if (s < 0 || s >= shownLines(v)) return;
  v.cursorRow = static_cast<int>(s) + 1;
  ShownLine line;
  showLine(v, v.foundLine, line);
  paintCells(line, 0, line.width, colours.findBackground, colours.findForeground);
  paintCells(line, v.matchColumn, v.matchColumn + v.matchWidth, colours.textBackground, colours.textForeground);
  frame::putCells(kPage, line.cells.data(), static_cast<int>(s) + 1, 0, line.width);
}

}  // namespace viewer
