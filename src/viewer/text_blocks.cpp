/*
 * Cuts the bytes of a file into display lines, reads the file in blocks of such lines, and draws
 * them on the text page. loadBlock fills the shared data area and has indexLines write
 * v.lineStart, from which the drawing code takes its lines. Where a later block starts is known
 * only once the way to it has been measured: advanceBlock takes it from the loaded block,
 * reachBlock from a line index of the whole file, and both must give the same numbers.
 * Neighbouring blocks share kPageLines lines, so that a page can pass from one to the next without
 * a gap.
 */
#include "viewer/text_blocks.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "frame/errors.h"
#include "frame/input.h"
#include "frame/screen.h"
#include "frame/shell_state.h"
#include "viewer/ansi_mode.h"
#include "viewer/hex_mode.h"
#include "viewer/line_index.h"
#include "viewer/line_rules.h"
#include "viewer/regular_file.h"
#include "viewer/utf8_text.h"
#include "viewer/viewer_search.h"
#include "viewer/viewer_settings.h"

namespace viewer {

namespace {}  // namespace

std::int64_t measureLine(const std::uint8_t* p, std::int64_t available) {
  const std::int64_t avail = std::min(available, kMaxLineBytes);
  int col = 0;
  std::int64_t i = 0;
  for (;;) {
    // When the bytes run out, the last one closes the line, so a caller that goes on at the
    // returned index + 1 moves forward by at least one byte.
    if (i >= avail) return avail - 1;
    const std::uint8_t b = p[i];
    // Column 79 is the last one, and the byte that falls there ends the line. Eighty plain bytes
    // and a line feed therefore make two lines: the first returns 79, and the line feed is left as
    // an empty line of its own.
    if (col >= 79 && b != kBackspace && b != kReturn) return i;
    const std::int64_t last = lineStep(p, avail, i, col, true);
    if (last >= 0) return last;
  }
}

int expandLine(const std::uint8_t* source, std::int64_t limit, char* target, bool blankNul) {
  constexpr int kRoom = 81;
  int col = 0;
  bool output = false;
  // Counts the column even where nothing is stored, and notes that the line had output, which a
  // later backspace does not undo.
  auto put = [&](char c) {
    if (col < kRoom) target[col] = c;
    ++col;
    output = true;
  };
  for (std::int64_t n = 0; n < limit && col < kRoom; ++n) {
    const std::uint8_t b = source[n];
    if (b == kReturn) {
      // A CR directly before a form feed neither ends the line nor takes a column; the form feed
      // is then put like an ordinary character.
      if (n + 1 < limit && source[n + 1] == kFormFeed) continue;
      break;
    }
    if (b == kLineFeed) break;
    if (b == kTab) {
      // At least one blank, then on to the next multiple of 8: a tab in column 3 fills columns 3
      // to 7, one in column 8 fills 8 to 15.
      do put(' ');
      while (col % 8 != 0 && col < kRoom);
    } else if (b == kBackspace) {
      // Stepping back lets the next character overwrite the last one, and lowers the width if none
      // follows. In column 0 there is nothing to overwrite, so the byte itself is shown.
      if (col > 0)
        --col;
      else
        put(static_cast<char>(b));
    } else if (b == 0) {
      put(blankNul ? ' ' : '\0');
    } else {
      put(static_cast<char>(b));
    }
  }
  // Tests output and not the width: a character followed by a backspace ends with width 0 but gets
  // no blank.
  if (!output && blankNul) put(' ');
  return std::min(col, kRoom);
}

namespace {

// Bit i is set where p[i] <= 13, for the n (<= 64) bytes at p.
std::uint64_t controlMask(const std::uint8_t* p, std::int64_t n) {
#if defined(__SSE2__)
  // Only a full group of 64 takes this path, since it loads all 64 bytes at once; a shorter rest
  // goes through the loop below and is not read past its end.
  if (n == 64) {
    const __m128i limit = _mm_set1_epi8(13);
    std::uint64_t mask = 0;
    for (int k = 0; k < 4; ++k) {
      const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
      // The unsigned minimum of a byte and 13 equals the byte exactly when it is at most 13. A
      // signed comparison would also take the bytes from 0x80 up, which count as negative there.
      const auto bits = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(x, limit), x)));
      mask |= static_cast<std::uint64_t>(bits) << (16 * k);
    }
    return mask;
  }
#endif
  std::uint64_t mask = 0;
  for (std::int64_t i = 0; i < n; ++i)
    if (p[i] <= 13) mask |= std::uint64_t{1} << i;
  return mask;
}

// Whether any of the n bytes at p is past ASCII.
bool anyHigh(const std::uint8_t* p, std::int64_t n) {
  std::int64_t i = 0;
#if defined(__SSE2__)
  // movemask gathers the top bit of each byte, which is set exactly for values from 0x80 up.
  for (; i + 16 <= n; i += 16)
    if (_mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i))) != 0) return true;
#endif
  for (; i < n; ++i)
    if (p[i] >= 0x80) return true;
  return false;
}

}  // namespace

std::int64_t measureLineAs(Decoding decoding, const std::uint8_t* p, std::int64_t available) {
  return decoding == Decoding::Utf8 ? measureLineUtf8(p, available) : measureLine(p, available);
}

// Gives the same lines as calling measureLineAs again and again, but measures only where it must.
// For the six bytes "ab", CR, LF, "cd" it writes 0, 4, 6: the pair ends the first line, and the
// end of the data closes the second even without a line end.
void indexLines(const std::uint8_t* data, std::int64_t available, std::vector<std::uint32_t>& starts,
                Decoding decoding) {
  const bool utf8 = decoding == Decoding::Utf8;
  starts.clear();
  starts.push_back(0);
  std::int64_t cur = 0;  // start of the display line being built
  auto emit = [&](std::int64_t next) {
    cur = next;
    starts.push_back(static_cast<std::uint32_t>(next));
  };
  // The display lines that end before `upTo` in a run of bytes without
  // control bytes from `cur`: every 80 bytes where the run is ASCII (and in
  // code page 437 text), else as measured. A run shorter than 80 bytes never
  // wraps, since no character takes more columns than it has bytes.
  auto fullLinesBefore = [&](std::int64_t upTo) {
    // With 200 ASCII bytes before a line feed this emits 80 and 160; the caller then ends the
    // remaining 40 bytes together with the line feed at 201.
    if (upTo - cur < 80) return;
    if (!utf8 || !anyHigh(data + cur, upTo - cur)) {
      while (upTo - cur >= 80) emit(cur + 80);
      return;
    }
    // Plain characters of fewer than 80 columns fill one line.
    const std::int64_t columns = plainColumns(data + cur, upTo - cur, available - cur);
    if (columns >= 0 && columns < 80) return;
    while (upTo - cur >= 80) {
      const std::int64_t last = cur + measureLineUtf8(data + cur, available - cur);
      // This line reaches the control byte or the end of the data, so the caller has to close it.
      if (last >= upTo) return;
      emit(last + 1);
    }
  };
  // Only the control bytes are looked at, 64 bytes at a time; the runs of
  // other bytes between them are measured by subtraction where they can.
  std::int64_t base = 0;
  while (base < available) {
    const std::int64_t n = std::min<std::int64_t>(64, available - base);
    std::uint64_t mask = controlMask(data + base, n);
    while (mask != 0) {
      const std::int64_t at = base + __builtin_ctzll(mask);
      mask &= mask - 1;
      // The LF of a CR LF pair comes by here, as do control bytes inside a line that was measured
      // past them.
      if (at < cur) continue;  // already part of a line
      const std::uint8_t b = data[at];
      if (b == kLineFeed) {
        fullLinesBefore(at);
        emit(at + 1);
      } else if (b == kReturn && at + 1 < available && data[at + 1] == kLineFeed) {
        fullLinesBefore(at);
        emit(at + 2);
      } else if (b == kBackspace || b == kTab || b == kReturn) {
        // The shaping bytes need the exact column rule.
        fullLinesBefore(at);
        emit(cur + measureLineAs(decoding, data + cur, available - cur) + 1);
      }
    }
    // A measured line can end beyond this group of 64; the scan then goes on at its end.
    base = std::max(base + n, cur);
  }
  fullLinesBefore(available);
  if (cur < available) emit(available);
}

bool lineMarked(const Viewer& v, std::int64_t fileLine) {
  return v.markTop.line <= fileLine && fileLine <= v.markBottom.line;
}

void showReading(LoadReason reason) {
  if (reason == LoadReason::Search || reason == LoadReason::GoTo || reason == LoadReason::Print) return;
  const int background = colours.frameBackground + (reason == LoadReason::End ? frame::colour::kBlink : 0);
  frame::putText(kPage, "Reading", 23, 15, 7, background, colours.frameForeground);
  frame::present();
}

int reportRead(int errorNumber) {
  frame::showSystemError(errorNumber);
  return -1;
}

int readExactly(int fd, std::uint8_t* into, std::int64_t offset, std::int64_t want) {
  // errno is read straight after readFully fails; another call in between could overwrite it.
  return readFully(fd, into, offset, want) ? 0 : reportRead(errno);
}

namespace {

template <typename T>
void growTo(std::vector<T>& table, std::int64_t size, T fill) {
  if (static_cast<std::int64_t>(table.size()) < size) table.resize(static_cast<std::size_t>(size), fill);
}

}  // namespace

void resetTextPlace(Viewer& v) {
  v.markTop = v.markBottom = Mark{};
  v.cursorRow = 1;
  v.cursorColumn = 0;
  v.topLine = v.currentBlock = v.furthestBlock = 0;
  v.lastBlock = -1;
  v.loadedBlock = -1;
  v.foundLine = v.foundBlock = -1;
  v.foundNow = false;
  v.blockOffset.assign(1, 0);
  v.blockFirstLine.assign(1, 0);
  v.blockLineCount.assign(1, 0);
  v.lineIndex.reset();
}

int openViewedFile(Viewer& v, const std::string& path) {
  v.altPending = false;
  v.hexFilter = false;
  v.hexMarkTop = v.hexMarkBottom = Mark{};
  resetTextPlace(v);
  v.hexBlock = v.furthestHexBlock = 0;
  v.lastHexBlock = -1;
  v.hexTop = 0;
  v.hexRowCount = 0;
  v.hexCursorRow = 1;
  v.hexCursorColumn = 11;
  v.foundRow = v.foundHexBlock = -1;
  v.hexFoundNow = false;
  v.ansi = AnsiView{};

  // Only regular files have a size to page through.
  const RegularFile file = openRegularFile(path);
  if (file.fd < 0) {
    reportOpenFailure(file.error);
    return -1;
  }
  v.fd = file.fd;
  v.fileSize = file.size;
  v.offsetDigits = offsetDigitsFor(v.fileSize);
  // The decoding follows the file's start: UTF-8 text shows as such.
  const std::int64_t start = std::min(kBlockBytes, v.fileSize);
  // These bytes serve only to choose the decoding and the opening mode. loadedBlock stays -1, so
  // the block is still to be loaded and indexed.
  if (readExactly(v.fd, v.data.data(), 0, start) != 0) return -1;
  const std::span<const std::uint8_t> first(v.data.data(), static_cast<std::size_t>(start));
  v.decoding = looksLikeUtf8Text(first) ? Decoding::Utf8 : Decoding::Cp437;
  v.ansi.opensAsPicture = startsInAnsiMode(path, first, v.decoding);
  return 0;
}

void settleClick(LoadReason reason) {
  if (frame::state.mousePresent)
    frame::state.mouseButtons = reason == LoadReason::Move || reason == LoadReason::End ? 0 : 1;
}

// blockOffset[k] must already be written, by the block before it or by reachBlock.
int loadBlock(Viewer& v, std::int64_t k, LoadReason reason) {
  settleClick(reason);
  showReading(reason);
  v.furthestBlock = std::max(v.furthestBlock, k);
  growTo(v.blockLineCount, k + 1, std::int64_t{0});
  const std::int64_t offset = v.blockOffset[static_cast<std::size_t>(k)];
  const std::int64_t want = std::min(kBlockBytes, v.fileSize - offset);
  // Cleared before the read overwrites the data area, so that after a failure ensureCurrentBlock
  // does not take the old block for loaded.
  v.loadedBlock = -1;
  if (want < 0) return reportRead(EIO);
  if (readExactly(v.fd, v.data.data(), offset, want) != 0) return -1;
  const bool final = offset + want >= v.fileSize;
  if (final) {
    // The last line ends at the file's end when drawn and printed.
    v.data[static_cast<std::size_t>(want)] = kLineFeed;
    indexLines(v.data.data(), want + 1, v.lineStart, v.decoding);
  } else {
    indexLines(v.data.data(), want, v.lineStart, v.decoding);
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
  v.blockFirstLine[at + 1] = v.blockFirstLine[at] + v.lineCount - kPageLines;
  v.blockOffset[at + 1] = v.blockOffset[at] + v.lineStart[static_cast<std::size_t>(v.lineCount - kPageLines)];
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
  if (v.decoding == Decoding::Utf8) {
    Utf8Line expanded;
    expandUtf8(lineData(v, i), lineBytes(v, i), true, expanded);
    cellsOf(expanded, out.cells.data());
    out.width = expanded.width;
    return;
  }
  char buffer[82];
  out.width = expandLine(lineData(v, i), lineBytes(v, i), buffer, true);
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

int buildLineIndex(Viewer& v, LineIndex::Scan* scan) {
  auto index = std::make_shared<LineIndex>();
  const auto tick = [] {
    frame::updateClock();
    frame::present();
  };
  // The index is handed to the view only when complete; a failed count leaves v.lineIndex as it
  // was.
  if (!index->build(v.fd, v.fileSize, v.decoding, tick, scan)) return reportRead(errno);
  v.lineIndex = std::move(index);
  return 0;
}

std::int64_t reachBlock(Viewer& v, const BlockGoal& goal, LoadReason reason) {
  if (!v.lineIndex || !v.lineIndex->built()) {
    showReading(reason);
    if (buildLineIndex(v) != 0) return -1;
  }
  LineIndex& index = *v.lineIndex;
  // Block k reads kBlockBytes from its offset and keeps the lines that end
  // inside them; the last block keeps the rest of the file. Block k + 1
  // starts kPageLines lines before block k's end.
  std::int64_t k = v.furthestBlock;
  for (;;) {
    const auto at = static_cast<std::size_t>(k);
    const std::int64_t offset = v.blockOffset[at];
    const std::int64_t first = v.blockFirstLine[at];
    const bool final = offset + kBlockBytes >= v.fileSize;
    std::int64_t lines = index.lineCount() - first;
    if (!final) {
      std::int64_t before = 0;
      if (!index.rank(offset + kBlockBytes, before)) return reportRead(errno);
      // One less, because loadBlock drops the line that touches the block's end. With first = 980
      // and before = 2000 the block keeps 1019 lines.
      lines = before - first - 1;
    }
    growTo(v.blockLineCount, k + 1, std::int64_t{0});
    v.blockLineCount[at] = lines;
    // The last block is taken without asking the goal, so a goal that accepts nothing leads to the
    // end of the file.
    if (final) break;
    const std::int64_t next = first + lines - kPageLines;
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

void drawTextLine(Viewer& v, const ShownLine& line, int screenIndex) {
  // Counts from topLine, so a caller that scrolls must change topLine before it draws; otherwise
  // the marking is tested for the wrong line.
  const std::int64_t fileLine = v.blockFirstLine[static_cast<std::size_t>(v.currentBlock)] + v.topLine + screenIndex;
  const bool marked = lineMarked(v, fileLine);
  ShownLine painted = line;
  paintCells(painted, 0, line.width, marked ? colours.findBackground : colours.textBackground,
             marked ? colours.findForeground : colours.textForeground);
  v.rowWidth[static_cast<std::size_t>(screenIndex)] = line.width;
  frame::putCells(kPage, painted.cells.data(), screenIndex + 1, 0, line.width);
}

void drawTextPage(Viewer& v) {
  frame::fillArea(kPage, 1, 0, 22, 79, colours.textBackground, colours.textForeground);
  ShownLine line;
  const int shown = shownLines(v);
  for (int s = 0; s < shown; ++s) {
    showLine(v, v.topLine + s, line);
    drawTextLine(v, line, s);
  }
  // Rows below the text get width 0, so that no width from an earlier page is left for the cursor
  // keys.
  for (int s = shown; s < kPageLines; ++s) v.rowWidth[static_cast<std::size_t>(s)] = 0;
  // Comes last, since drawing the lines afterwards would paint over it.
  drawFoundLine(v);
}

}  // namespace viewer
