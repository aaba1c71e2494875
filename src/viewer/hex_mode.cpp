#include "viewer/hex_mode.h"

#include <algorithm>
#include <cstring>

#include "frame/screen.h"
#include "viewer/file_reads.h"
#include "viewer/viewer_settings.h"

namespace viewer {

namespace {

constexpr char kDigits[] = "0123456789ABCDEF";
constexpr int kFirstPair = 11, kLastPair = 56;

// A last byte at index 2 of its row gives column 3 * 2 + 11 = 17; index 15 gives 56, the last
// pair.
int lastByteColumn(const Viewer& v) { return 3 * v.lastByteIndex + kFirstPair; }

// Screen row `row` shows the file's last row.
bool lastRowOfFile(const Viewer& v, int row) { return v.hexBlock == v.lastHexBlock && row + v.hexTop == v.hexRowCount; }

// The cursor's last place on screen row `row`: the last pair, or on the
// file's last row the pair of its last byte.
int lastColumnOf(const Viewer& v, int row) { return lastRowOfFile(v, row) ? lastByteColumn(v) : kLastPair; }

std::uint8_t blankAttribute() { return static_cast<std::uint8_t>(colours.textBackground * 16); }

int rebuild(Viewer& v, LoadReason reason) { return buildHexBlock(v, v.hexBlock, reason); }

PageCursor cursorOf(Viewer& v) { return {v.hexCursorRow, v.hexCursorColumn, shownRows(v), kFirstPair, 3}; }

}  // namespace

int offsetDigitsFor(std::int64_t size) {
  const auto lastRow = static_cast<std::uint64_t>(std::max<std::int64_t>(size - 1, 0)) & ~std::uint64_t{15};
  // Each digit covers four bits: a size of 0x1000001 has its last row at 0x1000000, which takes 7
  // digits.
  int digits = 1;
  while (digits < 16 && (lastRow >> (4 * digits)) != 0) ++digits;
  return std::clamp(digits, 6, 10);
}

void formatHexRow(char* row, std::int64_t offset, const std::uint8_t* bytes, int count, int digits, bool filter) {
  std::memset(row, ' ', kRowCells);
  const int last = digits >= 10 ? 9 : 8;  // the column of the offset's last digit
  const auto value = static_cast<std::uint64_t>(offset);
  // Fills from the low digit leftwards: 6 digits take columns 8 down to 3.
  for (int d = 0; d < digits; ++d) row[last - d] = kDigits[(value >> (4 * d)) & 15];
  for (int j = 0; j < count; ++j) {
    const std::uint8_t b = bytes[j];
    row[11 + 3 * j] = kDigits[b >> 4];
    row[12 + 3 * j] = kDigits[b & 15];
    row[60 + j] = filter && (b < 32 || b == 127) ? '.' : static_cast<char>(b);
  }
}

std::int64_t lastHexBlockOf(std::int64_t size, std::int64_t blockRows) {
  const std::int64_t blockBytes = blockRows * 16;
  if (size < blockBytes) return 0;
  return (size - blockBytes) / (kHexStepRows * 16) + 1;
}

bool rowMarked(const Viewer& v, std::int64_t fileRow) {
  return v.hexMarkTop.line <= fileRow && fileRow <= v.hexMarkBottom.line;
}

int buildHexBlock(Viewer& v, std::int64_t k, LoadReason reason) {
  ++v.blocksRead;
  showReading(reason);
  v.furthestHexBlock = std::max(v.furthestHexBlock, k);
  const std::int64_t offset = hexBlockOffset(k);
  const std::int64_t blockBytes = hexBlockRows(v) * 16;
  const std::int64_t want = std::clamp(v.fileSize - offset, std::int64_t{0}, blockBytes);
  v.builtHexBlock = -1;
  if (readExactly(v.fd, v.hexRaw.data(), offset, want) != 0) return -1;
  v.hexRowCount = hexBlockRows(v);
  if (want < blockBytes) {
    v.lastHexBlock = k;
    v.lastByteIndex = static_cast<int>((v.fileSize - 1) & 15);
    v.hexRowCount = (v.fileSize + 15) / 16 - kHexStepRows * k;
  }
  v.builtHexBlock = k;
  for (std::int64_t r = 0; r < v.hexRowCount; ++r) {
    const std::int64_t start = r * 16;
    const int count = static_cast<int>(std::min<std::int64_t>(16, want - start));
    formatHexRow(v.rowTexts.data() + r * kRowCells, offset + start, v.hexRaw.data() + start, count, v.offsetDigits,
                 v.hexFilter);
  }
  return 0;
}

void drawHexRow(Viewer& v, int screenIndex, std::int64_t rowIndex) {
  // Marks are kept in rows of the whole file, so the row within the block is converted first.
  const bool marked = rowMarked(v, kHexStepRows * v.hexBlock + v.hexTop + screenIndex);
  const std::string_view text = rowText(v, rowIndex);
  frame::putText(kPage, text, screenIndex + 1, rowStart(v.offsetDigits), static_cast<int>(text.size()),
                 marked ? colours.findBackground : colours.textBackground,
                 marked ? colours.findForeground : colours.textForeground);
}

void drawHexPage(Viewer& v) {
  const int shown = shownRows(v);
  for (int s = 0; s < shown; ++s) drawHexRow(v, s, v.hexTop + s);
  drawFoundRow(v);
}

namespace {

int hexRight(Viewer& v) {
  if (v.hexRowCount == 0) return 0;
  if (lastRowOfFile(v, v.hexCursorRow) && v.hexCursorColumn >= lastByteColumn(v)) return 0;
  return cursorRight(cursorOf(v), [&](int row) { return lastColumnOf(v, row); });
}

int hexLeft(Viewer& v) {
  return cursorLeft(cursorOf(v), [&](int row) { return lastColumnOf(v, row); });
}

BlockPlace placeOf(Viewer& v) { return {v.hexBlock, v.hexTop, v.hexRowCount, v.lastHexBlock, pageLines(v)}; }

int readNext(Viewer& v) {
  ++v.hexBlock;
  return rebuild(v, LoadReason::Move);
}

int readPrevious(Viewer& v) {
  --v.hexBlock;
  return rebuild(v, LoadReason::Move);
}

void scroll(Viewer& v, bool up) {
  const int last = pageLines(v) - 1;
  if (up) {
    frame::scrollWindowUp(kPage, 1, 0, last + 1, v.page.columns - 1, 1, blankAttribute());
    drawHexRow(v, last, v.hexTop + last);
  } else {
    frame::scrollWindowDown(kPage, 1, 0, last + 1, v.page.columns - 1, 1, blankAttribute());
    drawHexRow(v, 0, v.hexTop);
  }
}

const BlockRows kHexRows{placeOf, cursorOf, lastColumnOf, readNext, readPrevious, scroll, drawHexPage};

int hexHome(Viewer& v) {
  v.hexCursorRow = 1;
  v.hexCursorColumn = kFirstPair;
  if (v.hexBlock == 0 && v.hexTop == 0) return 0;
  if (v.hexBlock != 0) {
    v.hexBlock = 0;
    if (rebuild(v, LoadReason::Move) != 0) return -1;
  }
  v.hexTop = 0;
  drawHexPage(v);
  return 0;
}

int hexEnd(Viewer& v) {
  if (v.fileSize == 0) return 0;
  if (!(v.hexBlock == v.lastHexBlock && v.hexTop >= lastHexPage(v))) {
    // Hex blocks have computed offsets: the last one is reached with one read.
    const std::int64_t last = v.lastHexBlock >= 0 ? v.lastHexBlock : lastHexBlockOf(v.fileSize, hexBlockRows(v));
    if (last != v.hexBlock || v.lastHexBlock < 0) {
      v.hexBlock = last;
      if (rebuild(v, LoadReason::End) != 0) return -1;
    }
    v.hexTop = lastHexPage(v);
    drawHexPage(v);
  }
  v.hexCursorRow = std::max(shownRows(v), 1);
  v.hexCursorColumn = lastByteColumn(v);
  return 0;
}

}  // namespace

const MovementKeys kHexMovement = blockMovement<kHexRows>(hexRight, hexLeft, hexHome, hexEnd);

void resetHexPlace(Viewer& v) {
  v.hexFilter = false;
  v.hexMarkTop = v.hexMarkBottom = Mark{};
  v.hexBlock = v.furthestHexBlock = 0;
  v.lastHexBlock = -1;
  v.hexTop = 0;
  v.hexRowCount = 0;
  v.hexCursorRow = 1;
  v.hexCursorColumn = kFirstPair;
  v.foundRow = v.foundHexBlock = -1;
  v.hexFoundNow = false;
}

int toggleHexFilter(Viewer& v) {
  if (!v.altPending || v.viewMode != ViewMode::Hex) return 0;
  v.hexFilter = !v.hexFilter;
  // The filter acts while rows are formatted, so a redraw alone would show the old texts.
  if (rebuild(v, LoadReason::Command) != 0) return -1;
  drawHexPage(v);
  return 0;
}

int goToHexRow(Viewer& v, std::int64_t n) {
  // Hex blocks have computed offsets: the block of row n is read directly.
  const std::int64_t last = v.lastHexBlock >= 0 ? v.lastHexBlock : lastHexBlockOf(v.fileSize, hexBlockRows(v));
  v.hexBlock = std::min(n / kHexStepRows, last);
  if (buildHexBlock(v, v.hexBlock, LoadReason::GoTo) != 0) return -1;
  const std::int64_t first = kHexStepRows * v.hexBlock;
  if (first + v.hexRowCount < n + 1) {
    v.hexTop = lastHexPage(v);
    v.hexCursorRow = std::max(shownRows(v), 1);
  } else {
    const std::int64_t index = n - first;
    v.hexTop = std::clamp<std::int64_t>(index, 0, lastHexPage(v));
    v.hexCursorRow = static_cast<int>(std::clamp<std::int64_t>(index - v.hexTop + 1, 1, std::max(shownRows(v), 1)));
  }
  v.hexCursorColumn = kFirstPair;
  drawHexPage(v);
  return 0;
}

void keepHexCursorInFile(Viewer& v) {
  if (lastRowOfFile(v, v.hexCursorRow)) v.hexCursorColumn = std::min(v.hexCursorColumn, lastByteColumn(v));
}

void hexClick(Viewer& v, int row, int column) {
  if (row < 1 || row > shownRows(v) || column < kFirstPair || column > kLastPair + 1) return;
  v.hexCursorRow = row;
  v.hexCursorColumn = 3 * ((column - 1) / 3) + 2;
  keepHexCursorInFile(v);
}

void drawFoundRow(Viewer& v) {
  if (!v.hexFoundNow || v.foundHexBlock != v.hexBlock) return;
  const std::int64_t s = v.foundRow - v.hexTop;
  if (s < 0 || s >= shownRows(v)) return;
  v.hexCursorRow = static_cast<int>(s) + 1;
  const std::string_view text = rowText(v, v.foundRow);
  const int start = rowStart(v.offsetDigits);
  const int row = static_cast<int>(s) + 1;
  const int width = static_cast<int>(text.size());
  frame::putText(kPage, text, row, start, width, colours.findBackground, colours.findForeground);
  // A colour key redraws the row of a failed search too, which has no match.
  const int at = v.hexMatchColumn - start;
  if (v.hexMatchColumn < 0 || at < 0 || at >= width) return;
  const int length = std::min(v.hexMatchWidth, width - at);
  frame::putText(kPage, text.substr(static_cast<std::size_t>(at), static_cast<std::size_t>(length)), row,
                 v.hexMatchColumn, length, colours.textBackground, colours.textForeground);
}

}  // namespace viewer
