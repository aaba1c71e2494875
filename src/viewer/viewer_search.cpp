#include "viewer/viewer_search.h"

#include <algorithm>
#include <cerrno>

#include "frame/screen.h"
#include "viewer/ansi_mode.h"
#include "viewer/file_reads.h"
#include "viewer/hex_mode.h"
#include "viewer/search_match.h"
#include "viewer/text_blocks.h"
#include "viewer/viewer_prompts.h"
#include "viewer/viewer_settings.h"

namespace viewer {

SearchMemory search;

namespace {

// Lines searched backwards per forward pass.
constexpr std::int64_t kBackwardChunk = 256;

// What a forward jump did (see TextWalk::jump).
constexpr int kReached = 1, kWalked = 2;

struct FoundLine {
  std::int64_t line = -1;
  LineMatch match;
};

// The first (or, with `wantLast`, the last) matching line of [from, to].
// Lines are picked out by a scan over the raw bytes: where no byte of the
// range shapes its lines, what a match holds literally is looked for (in
// code page 437 text a line then shows exactly its bytes); with tabs or
// carriage returns, the first word's (the quick check) is; ranges holding
// backspaces take the line-by-line checks.
FoundLine scanLines(const Viewer& v, std::int64_t from, std::int64_t to, bool wantLast, const Needle& needle) {
  FoundLine found;
  if (!needle.possible) return found;
  const std::uint8_t* base = v.data.data();
  const std::int64_t startByte = v.lineStart[static_cast<std::size_t>(from)];
  const std::int64_t endByte = v.lineStart[static_cast<std::size_t>(to + 1)];
  const int shaping = shapingIn(base + startByte, static_cast<std::size_t>(endByte - startByte));
  const Literal& literal = shaping == 0 ? needle.scanText : needle.scanWord;
  if (literal.empty() || shaping == 2) {
    for (std::int64_t i = from; i <= to; ++i) {
      const LineMatch match = matchInLine(lineData(v, i), lineBytes(v, i), needle, v.page.columns);
      if (match.column < 0) continue;
      found = {i, match};
      if (!wantLast) break;
    }
    return found;
  }
  const bool bytesAreColumns = shaping == 0 && needle.decoding == Decoding::Cp437;
  const auto lineBegin = v.lineStart.begin();
  std::int64_t pos = startByte;
  while (pos < endByte) {
    std::size_t length = 0;
    const std::uint8_t* hit = literal.find(base + pos, base + endByte, length);
    if (hit == nullptr) break;
    const std::int64_t at = hit - base;
    const auto next = std::upper_bound(lineBegin + from, lineBegin + to + 2, static_cast<std::uint32_t>(at));
    const std::int64_t line = (next - lineBegin) - 1;
    const std::int64_t lineEnd = v.lineStart[static_cast<std::size_t>(line + 1)];
    if (at + static_cast<std::int64_t>(length) > lineEnd) {
      pos = at + 1;  // it runs over the line's end
      continue;
    }
    const LineMatch match = bytesAreColumns
                                ? LineMatch{static_cast<int>(at - v.lineStart[static_cast<std::size_t>(line)]),
                                            static_cast<int>(needle.text.size())}
                                : fullMatch(lineData(v, line), lineBytes(v, line), needle, v.page.columns);
    if (match.column >= 0) {
      found = {line, match};
      if (!wantLast) break;
    }
    pos = lineEnd;
  }
  return found;
}

void showSearching() {
  const int row = hintRow();
  clearHintRow(11);
  frame::putText(kPage, "Searching ", row, 1, colours.frameBackground + frame::colour::kBlink, colours.frameForeground);
  putUtf8Text(search.typed, row, 12, colours.frameBackground, colours.frameForeground);
  frame::present();
}

int showTextFind(Viewer& v) {
  v.currentBlock = v.foundBlock;
  v.topLine = std::max<std::int64_t>(std::min(v.foundLine - halfPage(v), v.lineCount - pageLines(v)), 0);
  drawTextPage(v);
  v.foundNow = false;
  return 0;
}

int reportText(Viewer& v) {
  if (ensureCurrentBlock(v, LoadReason::Search) != 0) return -1;
  reportNotFound();
  v.foundLine = v.topLine + v.cursorRow - 1;
  v.foundBlock = v.currentBlock;
  return 0;
}

// Sets foundLine and foundBlock where N (+1) or P (-1) starts.
void textStart(Viewer& v, int direction) {
  const std::int64_t cursorLine = v.topLine + v.cursorRow - 1;
  const bool onFind = cursorLine == v.foundLine && v.currentBlock == v.foundBlock;
  v.foundLine = onFind ? cursorLine + direction : cursorLine;
  v.foundBlock = v.currentBlock;
}

// Whether the file's bytes [from, to) can hold a find at all; a search that
// cannot succeed ends without walking the blocks. 0 no, 1 maybe, -1 error.
int mayMatch(Viewer& v, std::int64_t from, std::int64_t to, const Needle& needle, std::int64_t& where) {
  where = from;
  if (!needle.possible) return 0;
  if (needle.scanWord.empty()) return 1;
  const int r = mayMatchInFile(v.fd, std::max<std::int64_t>(from, 0), std::min(to, v.fileSize), needle.scanText,
                               needle.scanWord, v.scanBuffer, &where);
  if (r < 0) return reportRead(errno);
  return r;
}

// Hex mode.

int ensureBuilt(Viewer& v) {
  return v.builtHexBlock == v.hexBlock ? 0 : buildHexBlock(v, v.hexBlock, LoadReason::Search);
}

int showHexFind(Viewer& v) {
  v.hexBlock = v.foundHexBlock;
  v.hexTop = std::max<std::int64_t>(std::min(v.foundRow - halfPage(v), v.hexRowCount - pageLines(v)), 0);
  drawHexPage(v);
  v.hexFoundNow = false;
  return 0;
}

int reportHex(Viewer& v) {
  if (ensureBuilt(v) != 0) return -1;
  reportNotFound();
  v.foundRow = v.hexTop + v.hexCursorRow - 1;
  v.foundHexBlock = v.hexBlock;
  return 0;
}

void hexStart(Viewer& v, int direction) {
  v.hexFoundNow = false;
  const std::int64_t cursorRow = v.hexTop + v.hexCursorRow - 1;
  const bool onFind = cursorRow == v.foundRow && v.hexBlock == v.foundHexBlock;
  v.foundRow = onFind ? cursorRow + direction : cursorRow;
  v.foundHexBlock = v.hexBlock;
}

// The two modes' parts of a search: lines of text blocks, or rows of hex blocks.
struct TextWalk {
  static int ensure(Viewer& v) { return ensureCurrentBlock(v, LoadReason::Search); }
  static void start(Viewer& v, int direction) {
    textStart(v, direction);
    v.foundNow = false;
  }
  static std::int64_t& found(Viewer& v) { return v.foundLine; }
  static std::int64_t& block(Viewer& v) { return v.foundBlock; }
  static bool now(const Viewer& v) { return v.foundNow; }
  static std::int64_t count(const Viewer& v) { return v.lineCount; }
  static std::int64_t last(const Viewer& v) { return v.lastBlock; }
  static std::int64_t firstOf(const Viewer& v, std::int64_t b) { return v.blockFirstLine[static_cast<std::size_t>(b)]; }
  static Needle needle(const Viewer& v) {
    return makeNeedle(viewer::search.typed, viewer::search.caseSensitive, v.decoding);
  }
  static void search(Viewer& v, std::int64_t from, std::int64_t to, int direction, const Needle& needle) {
    searchLines(v, from, to, direction, needle);
  }
  static void beforeNext(Viewer& v, std::int64_t b) { writeNextEntries(v, b); }
  static int load(Viewer& v, std::int64_t b) { return loadBlock(v, b, LoadReason::Search); }
  // The file's bytes still to search, from (forward) or up to (backward) the start.
  static std::int64_t bound(const Viewer& v, int direction) {
    return lineOffset(v, std::clamp<std::int64_t>(direction > 0 ? v.foundLine : v.foundLine + 1, 0, v.lineCount));
  }
  static int mayGoOn(Viewer& v, int direction, std::int64_t bound, const Needle& needle, std::int64_t& where) {
    if (direction < 0) return mayMatch(v, 0, bound, needle, where);
    if (v.fileSize - bound <= kFarBytes || !needle.possible || needle.scanWord.empty())
      return mayMatch(v, bound, v.fileSize, needle, where);
    // Far ahead: several threads look for the first place that may hold a
    // find; a search that cannot succeed ends there.
    showSearching();
    LineIndex::Scan scan{bound, &needle.scanText, &needle.scanWord};
    if (scanAhead(v, scan) != 0) return -1;
    where = scan.found;
    return scan.found >= 0 ? 1 : 0;
  }
  // Forward, where the look-ahead places the first bytes that may hold a
  // find past the next block: no line of a block passed over ends after
  // `where`. Within the blocks whose tables are written, the walk goes on
  // from the block before the one whose next block starts past `where`, as
  // though it had searched its way there (kWalked). Far past them, the
  // tables up to the block that holds `where` come from the line index and
  // the block is searched from its first line (kReached). The block is
  // loaded and now `foundBlock`; 0 when the walk goes on as it is, -1 on an
  // error.
  static int jump(Viewer& v, std::int64_t where) {
    const auto furthest = static_cast<std::size_t>(v.furthestBlock);
    if (where - v.blockOffset[furthest] > kFarBytes && v.lastBlock < 0) {
      const BlockGoal holdsWhere = [where](std::int64_t, std::int64_t, std::int64_t nextOffset) {
        return nextOffset > where;
      };
      const std::int64_t block = reachBlock(v, holdsWhere, LoadReason::Search);
      if (block < 0) return -1;
      v.foundBlock = block;
      return kReached;
    }
    const auto offsets = v.blockOffset.begin();
    const std::int64_t next =
        std::upper_bound(offsets + 1, offsets + static_cast<std::ptrdiff_t>(furthest) + 1, where) - offsets;
    const std::int64_t walked = next - 2;  // the block before the one whose next block starts past `where`
    if (walked <= v.foundBlock) return 0;
    if (loadBlock(v, walked, LoadReason::Search) != 0) return -1;
    v.foundBlock = walked;
    return kWalked;
  }
  static int show(Viewer& v) { return showTextFind(v); }
  static int report(Viewer& v) { return reportText(v); }
};

struct HexWalk {
  static int ensure(Viewer& v) { return ensureBuilt(v); }
  static void start(Viewer& v, int direction) { hexStart(v, direction); }
  static std::int64_t& found(Viewer& v) { return v.foundRow; }
  static std::int64_t& block(Viewer& v) { return v.foundHexBlock; }
  static bool now(const Viewer& v) { return v.hexFoundNow; }
  static std::int64_t count(const Viewer& v) { return v.hexRowCount; }
  static std::int64_t last(const Viewer& v) { return v.lastHexBlock; }
  static std::int64_t firstOf(const Viewer&, std::int64_t b) { return kHexStepRows * b; }
  // Hex rows show code page 437 characters whatever the text's decoding.
  static Needle needle(const Viewer&) {
    return makeNeedle(viewer::search.typed, viewer::search.caseSensitive, Decoding::Cp437);
  }
  static void search(Viewer& v, std::int64_t from, std::int64_t to, int direction, const Needle& needle) {
    findInRows(v, from, to, direction, needle);
  }
  static void beforeNext(Viewer&, std::int64_t) {}
  static int load(Viewer& v, std::int64_t b) { return buildHexBlock(v, b, LoadReason::Search); }
  static std::int64_t bound(const Viewer&, int) { return 0; }
  static int mayGoOn(Viewer&, int, std::int64_t, const Needle& needle, std::int64_t&) {
    return needle.possible ? 1 : 0;
  }
  // Hex blocks have computed offsets; the walk builds the rows it passes.
  static int jump(Viewer&, std::int64_t) { return 0; }
  static int show(Viewer& v) { return showHexFind(v); }
  static int report(Viewer& v) { return reportHex(v); }
};

// N (+1) and P (-1). Each block is searched only in its own part of the
// page of lines it shares with its neighbours, split after half a page (11
// lines of 22): forward up to the line before the split and the next block
// from the split on, backward down to the split and the block before from
// the line before its split; the first and last blocks to their ends.
// A start in the shared lines at the end of a block (forward) or at its
// start (backward) goes on in the neighbour block from the line after
// (before) the start, never from the usual split line, which would lie on
// the other side of the cursor.
template <typename Mode>
int walkSearch(Viewer& v, int direction) {
  if (Mode::ensure(v) != 0) return -1;
  const Needle needle = Mode::needle(v);
  Mode::start(v, direction);
  std::int64_t& found = Mode::found(v);
  std::int64_t& block = Mode::block(v);
  const std::int64_t startLine = Mode::firstOf(v, block) + found;
  const std::int64_t bound = Mode::bound(v, direction);
  const bool forward = direction > 0;
  // Line `split` of a block is line count - rest of the block before.
  const int split = halfPage(v), rest = pageLines(v) - split;
  auto endOf = [&] {
    if (forward) return block == Mode::last(v) ? Mode::count(v) - 1 : Mode::count(v) - 1 - rest;
    return std::min<std::int64_t>(block == 0 ? 0 : split, Mode::count(v) - 1);
  };
  auto searchFrom = [&](std::int64_t from) {
    if (Mode::count(v) > 0 && (forward ? from <= endOf() : from >= endOf()))
      Mode::search(v, from, endOf(), direction, needle);
  };
  auto atEdge = [&] { return forward ? block == Mode::last(v) : block == 0; };
  searchFrom(forward ? found : std::min(found, Mode::count(v) - 1));
  if (!Mode::now(v) && !atEdge()) {
    std::int64_t where = 0;
    const int may = Mode::mayGoOn(v, direction, bound, needle, where);
    if (may < 0) return -1;
    if (may == 0) return Mode::report(v);
    const int jumped = forward ? Mode::jump(v, where) : 0;
    if (jumped < 0) return -1;
    // A block reached from its first line after the start (the lines before
    // it lie before any find); one walked to as the walk below goes on.
    if (jumped == kReached) searchFrom(std::max<std::int64_t>(0, startLine - Mode::firstOf(v, block)));
    if (jumped == kWalked) searchFrom(std::max<std::int64_t>(split, startLine - Mode::firstOf(v, block)));
  }
  for (bool first = true; !Mode::now(v) && !atEdge(); first = false) {
    if (first) showSearching();
    if (forward) Mode::beforeNext(v, block);
    block += direction;
    if (Mode::load(v, block) != 0) return -1;
    const std::int64_t continued = startLine - Mode::firstOf(v, block);
    searchFrom(forward ? std::max<std::int64_t>(split, continued) : std::min(Mode::count(v) - 1 - rest, continued));
  }
  return Mode::now(v) ? Mode::show(v) : Mode::report(v);
}

}  // namespace

int searchLines(Viewer& v, std::int64_t from, std::int64_t to, int direction, const Needle& needle) {
  FoundLine found;
  if (direction > 0) {
    found = scanLines(v, from, to, false, needle);
  } else {
    for (std::int64_t high = from; high >= to && found.line < 0; high -= kBackwardChunk)
      found = scanLines(v, std::max(to, high - kBackwardChunk + 1), high, true, needle);
  }
  v.foundNow = found.line >= 0;
  v.foundLine = v.foundNow ? found.line : to;
  if (v.foundNow) {
    v.matchColumn = found.match.column;
    v.matchWidth = found.match.width;
  }
  return 0;
}

int findInRows(Viewer& v, std::int64_t from, std::int64_t to, int direction, const Needle& needle) {
  v.hexFoundNow = false;
  if (!needle.possible) return 0;
  for (std::int64_t r = from; direction > 0 ? r <= to : r >= to; r += direction) {
    const int column = findInRowText(rowText(v, r), needle.text, needle.caseSensitive);
    if (column < 0) continue;
    v.foundRow = r;
    v.hexMatchColumn = column + rowStart(v.offsetDigits);
    v.hexMatchWidth = static_cast<int>(needle.text.size());
    v.hexFoundNow = true;
    return 0;
  }
  return 0;
}

int askSearch(Viewer& v) {
  const bool caseSensitive = v.altPending;
  v.altPending = false;
  std::string text;
  if (!askOnHintRow("Search for", kSearchMax, text, 11)) return 0;
  search.caseSensitive = caseSensitive;
  search.typed = text;
  if (v.viewMode == ViewMode::Hex)
    v.foundRow = -1;
  else if (v.viewMode == ViewMode::Ansi)
    v.ansi.foundRow = -1;
  else
    v.foundLine = -1;
  return 1;
}

int searchNext(Viewer& v) {
  if (v.altPending || search.typed.empty()) return 0;
  if (v.viewMode == ViewMode::Ansi) return searchAnsi(v, +1);
  return v.viewMode == ViewMode::Hex ? walkSearch<HexWalk>(v, +1) : walkSearch<TextWalk>(v, +1);
}

int searchPrevious(Viewer& v) {
  if (search.typed.empty()) return 0;
  if (v.viewMode == ViewMode::Ansi) return searchAnsi(v, -1);
  return v.viewMode == ViewMode::Hex ? walkSearch<HexWalk>(v, -1) : walkSearch<TextWalk>(v, -1);
}

}  // namespace viewer
