#include "viewer/ansi_mode.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <new>
#include <optional>
#include <system_error>
#include <thread>

#include "frame/colours.h"
#include "frame/errors.h"
#include "frame/memory.h"
#include "frame/screen.h"
#include "viewer/byte_scan.h"
#include "viewer/file_reads.h"
#include "viewer/regular_file.h"
#include "viewer/search_match.h"
#include "viewer/viewer_prompts.h"
#include "viewer/viewer_settings.h"

namespace viewer {

namespace {

// Must stay a power of two: readPiece uses it less one as a bit mask.
constexpr std::int64_t kReadAlignment = 64;

std::int64_t rowsOf(const Viewer& v) { return v.ansi.canvas->rowCount(); }
int columnsOf(const Viewer& v) { return v.ansi.canvas->columns(); }
int lastColumnOf(const Viewer& v) { return columnsOf(v) - 1; }
std::int64_t lastAnsiPage(const Viewer& v) { return std::max<std::int64_t>(rowsOf(v) - pageLines(v), 0); }

// The characters of a canvas row, its `columns` cells.
std::string charactersOf(const CanvasCell* cells, int columns) {
  std::string out(static_cast<std::size_t>(columns), ' ');
  for (int c = 0; c < columns; ++c) out[static_cast<std::size_t>(c)] = static_cast<char>(cells[c].character);
  return out;
}

void drawRowAt(Viewer& v, std::int64_t row, int screenRow) {
  const int left = v.ansi.left, shown = shownAnsiColumns(v);
  const CanvasCell* cells = v.ansi.canvas->row(row) + left;
  if (!ansiRowMarked(v, row)) {
    std::vector<host::Cell> cellsShown(static_cast<std::size_t>(shown));
    for (int c = 0; c < shown; ++c) {
      cellsShown[static_cast<std::size_t>(c)].character = cells[c].character;
      cellsShown[static_cast<std::size_t>(c)].attribute = cells[c].attribute;
    }
    frame::putCells(kPage, cellsShown.data(), screenRow, 0, shown);
  } else {
    frame::putText(kPage, charactersOf(cells, shown), screenRow, 0, shown, colours.findBackground,
                   colours.findForeground);
  }
  // Right of a picture narrower than the page: the screen's own blank.
  if (shown < v.page.columns)
    frame::fillArea(kPage, screenRow, shown, screenRow, v.page.columns - 1, frame::colour::kBlack,
                    frame::colour::kLightGrey);
}

// The match of a find still to be shown, in the find colours: the cursor
// goes to its row.
void drawFind(Viewer& v) {
  AnsiView& a = v.ansi;
  if (!a.foundNow || a.matchColumn < 0) return;
  const std::int64_t s = a.foundRow - a.top;
  if (s < 0 || s >= shownAnsiRows(v)) return;
  a.cursorRow = static_cast<int>(s) + 1;
  const int from = std::max(a.matchColumn, a.left);
  const int to = std::min(a.matchColumn + a.matchWidth, a.left + shownAnsiColumns(v));
  if (from >= to) return;
  const std::string text = charactersOf(a.canvas->row(a.foundRow) + from, to - from);
  frame::putText(kPage, text, a.cursorRow, from - a.left, to - from, colours.findBackground, colours.findForeground);
}

// The first canvas column to show so that the columns [from, to) show: where
// they do, the one shown now; else the least scroll that shows them, or their
// start where they are longer than the page.
int leftShowing(const Viewer& v, int from, int to) {
  const int shown = shownAnsiColumns(v);
  int left = v.ansi.left;
  if (to - from > shown || from < left)
    left = from;
  else if (to > left + shown)
    left = to - shown;
  return std::clamp(left, 0, columnsOf(v) - shown);
}

}  // namespace

// The extension decides before the content does. With no slash, rfind gives npos and npos + 1 is
// 0, so the whole path is the name. For "logo.ANS" the size is 8 and the dot is at 4; the
// difference of 4 means a dot and three letters, compared in lower case.
bool startsInAnsiMode(std::string_view path, std::span<const std::uint8_t> firstBlock, Decoding decoding) {
  const std::string_view name = path.substr(path.rfind('/') + 1);
  const std::size_t dot = name.rfind('.');
  if (dot != std::string_view::npos && name.size() - dot == 4) {
    std::string extension(name.substr(dot + 1));
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (extension == "ans") return true;
  }
  // looksLikeAnsiArt does not tell code page 437 from UTF-8, so the decoding has to be checked
  // here.
  return decoding == Decoding::Cp437 && looksLikeAnsiArt(firstBlock);
}

namespace {

// A piece of the picture read, or the error number of its read.
struct Piece {
  // Points into the buffer given to readPiece, up to 63 bytes past its start; that buffer owns the
  // bytes.
  std::uint8_t* bytes = nullptr;
  std::int64_t size = 0;
  int error = 0;
};

Piece readPiece(int fd, std::span<std::uint8_t> buffer, std::int64_t at, std::int64_t end) {
  // The kernel copies a read three to four times slower where its
  // destination lies 1 to 32 bytes past its source within a page (the
  // stores alias the loads ahead of them): each piece goes where its
  // address agrees with its offset in the file modulo 64.
  const auto skip =
      (static_cast<std::uintptr_t>(at) - reinterpret_cast<std::uintptr_t>(buffer.data())) & (kReadAlignment - 1);
  // skip is at most 63, so holding back 64 bytes of the buffer keeps the shifted piece inside it.
  // With a buffer address of 16 modulo 64 and at = 0, skip is 48 and the piece starts on a
  // multiple of 64.
  const std::int64_t size = std::min(end - at, static_cast<std::int64_t>(buffer.size()) - kReadAlignment);
  Piece piece{buffer.data() + skip, size, 0};
  // errno belongs to the thread that read, so it is stored in the piece before that thread ends.
  if (!readFully(fd, piece.bytes, at, size)) piece.error = errno;
  return piece;
}

// Feeds the bytes [from, to) of the file to the canvas, a buffer's worth at
// a time; with `overlap` the next is read on a thread of its own while the
// canvas takes this one, so that the kernel's copy and the interpretation
// overlap (`first` and a second buffer of its size). False with `error`
// set after a read error (the bytes before it fed).
bool feedRange(AnsiCanvas& canvas, int fd, std::int64_t from, std::int64_t to, std::span<std::uint8_t> first,
               bool overlap, int& error) {
  std::vector<std::uint8_t> second;
  if (overlap && to - from > static_cast<std::int64_t>(first.size()) - kReadAlignment) second.resize(first.size());
  const std::span<std::uint8_t> buffers[2] = {first, second.empty() ? first : second};
  Piece piece = readPiece(fd, first, from, to);
  for (std::int64_t at = from, k = 0; at < to; ++k) {
    if (piece.error != 0) {
      error = piece.error;
      return false;
    }
    const std::int64_t next = at + piece.size;
    Piece following;
    std::jthread reader;
    const std::span<std::uint8_t> into = buffers[(k + 1) % 2];
    if (next < to && overlap) {
      try {
        reader = std::jthread([&following, fd, into, next, to] { following = readPiece(fd, into, next, to); });
      } catch (const std::system_error&) {
        following = readPiece(fd, into, next, to);
      }
    }
    const bool going = canvas.feed({piece.bytes, static_cast<std::size_t>(piece.size)});
    if (reader.joinable()) reader.join();
    if (!going) break;
    if (next < to && !overlap) following = readPiece(fd, into, next, to);
    piece = following;
    at = next;
  }
  return true;
}

// Pictures this long are interpreted in pieces on several threads.
constexpr std::int64_t kPiecesFrom = std::int64_t{8} << 20;
constexpr std::int64_t kLeastPieceBytes = std::int64_t{4} << 20;
constexpr unsigned kMostPieces = 8;
// Bytes read at a time while the cuts are looked for.
constexpr std::int64_t kCutWindow = 64 << 10;

// Where the pieces of the picture's bytes [0, end) start, ascending: 0, then
// the first cut at or after each k * end / count, then `end`. A read error
// leaves out the cuts from there (the reading of the bytes reports it).
std::vector<std::int64_t> cutsOf(int fd, std::int64_t end, unsigned count) {
  std::vector<std::int64_t> cuts{0};
  std::vector<std::uint8_t> window(static_cast<std::size_t>(kCutWindow));
  for (unsigned k = 1; k < count; ++k) {
    std::int64_t at = std::max(end / count * k, cuts.back() + 1);
    std::int64_t cut = end;
    while (at < end) {
      const std::int64_t size = std::min(kCutWindow, end - at);
      if (!readFully(fd, window.data(), at, size)) break;
      const std::uint8_t* found = AnsiCanvas::nextCut(window.data(), window.data() + size);
      if (found != window.data() + size) {
        cut = at + (found - window.data());
        break;
      }
      at += size > 4 ? size - 3 : size;  // a cut across two windows is seen whole
    }
    if (cut >= end) break;
    cuts.push_back(cut);
  }
  cuts.push_back(end);
  return cuts;
}

// A piece interpreted apart, on a thread of its own.
struct PieceWork {
  std::optional<AnsiCanvas> canvas;
  std::jthread thread;
};

// Feeds the bytes [0, end) of the file to the canvas. A long picture is cut
// into pieces where it homes the cursor: the canvas takes the first, and
// the others are interpreted meanwhile, each on a thread and a canvas of
// its own, then taken on in order (or fed again, where their start depends
// on what came before). 0, or -1 after a read error was reported.
int feedPicture(AnsiCanvas& canvas, int fd, std::int64_t end, int width, std::span<std::uint8_t> first) {
  const unsigned count = static_cast<unsigned>(std::clamp<std::int64_t>(
      std::min<std::int64_t>(std::thread::hardware_concurrency(), end / kLeastPieceBytes), 1, kMostPieces));
  const std::vector<std::int64_t> cuts =
      end >= kPiecesFrom && count > 1 ? cutsOf(fd, end, count) : std::vector<std::int64_t>{0, end};
  std::vector<PieceWork> pieces(cuts.size() - 1);
  for (std::size_t j = 1; j < pieces.size(); ++j) {
    PieceWork& work = pieces[j];
    const auto interpret = [&work, fd, width, from = cuts[j], to = cuts[j + 1]] {
      try {
        AnsiCanvas piece = AnsiCanvas::forPiece(width, maxCanvasRowsFor(canvasColumnsFor(width)));
        std::vector<std::uint8_t> buffer(static_cast<std::size_t>(kBlockBytes));
        int error = 0;
        if (feedRange(piece, fd, from, to, buffer, false, error)) work.canvas.emplace(std::move(piece));
      } catch (const std::bad_alloc&) {
        // Fed again in order, where running out of memory is reported.
      }
    };
    try {
      work.thread = std::jthread(interpret);
    } catch (const std::system_error&) {
      // Fed in order.
    }
  }
  int error = 0;
  for (std::size_t j = 0; j < pieces.size() && !canvas.ended(); ++j) {
    if (pieces[j].thread.joinable()) pieces[j].thread.join();
    if (pieces[j].canvas && canvas.takePiece(*pieces[j].canvas)) continue;
    if (!feedRange(canvas, fd, cuts[j], cuts[j + 1], first, true, error)) return reportRead(error);
  }
  return 0;
}

}  // namespace

int ensurePicture(Viewer& v) {
  AnsiView& a = v.ansi;
  if (a.canvas) return 0;
  showReading(LoadReason::Command);
  // The text block's buffer: text mode reads its block again when it is shown.
  std::vector<std::uint8_t>& buffer = v.data;
  v.loadedBlock = -1;
  std::int64_t pictureEnd = v.fileSize;
  int width = 0;
  a.title.clear();
  a.iceColours = false;
  const std::int64_t tail = std::min<std::int64_t>(v.fileSize, kSauceTailBytes);
  if (tail >= static_cast<std::int64_t>(kSauceBytes)) {
    if (readExactly(v.fd, buffer.data(), v.fileSize - tail, tail) != 0) return -1;
    if (const auto sauce = readSauce({buffer.data(), static_cast<std::size_t>(tail)}, v.fileSize)) {
      pictureEnd = sauce->dataSize;
      width = sauce->width;
      a.title = sauce->title;
      a.iceColours = sauce->iceColours;
    }
  }
  try {
    auto canvas =
        std::make_unique<AnsiCanvas>(width, maxCanvasRowsFor(canvasColumnsFor(width)), frame::adviseHugePages);
    if (feedPicture(*canvas, v.fd, pictureEnd, width, buffer) != 0) return -1;
    a.canvas = std::move(canvas);
  } catch (const std::bad_alloc&) {
    frame::fatalError("Allocation error");
  }
  return 0;
}

int shownAnsiRows(const Viewer& v) { return static_cast<int>(std::min<std::int64_t>(rowsOf(v), pageLines(v))); }

// Both ends belong to the mark.
bool ansiRowMarked(const Viewer& v, std::int64_t row) {
  return v.ansi.markTop.line <= row && row <= v.ansi.markBottom.line;
}

int shownAnsiColumns(const Viewer& v) { return std::min(columnsOf(v), v.page.columns); }

void drawAnsiPage(Viewer& v) {
  const int shown = shownAnsiRows(v);
  for (int s = 0; s < shown; ++s) drawRowAt(v, v.ansi.top + s, s + 1);
  // Below a short picture: the screen's own blank, as the picture has it.
  frame::fillArea(kPage, shown + 1, 0, pageLines(v), v.page.columns - 1, frame::colour::kBlack,
                  frame::colour::kLightGrey);
  drawFind(v);
}

void showCursorColumn(Viewer& v) {
  AnsiView& a = v.ansi;
  const int left = leftShowing(v, a.cursorColumn, a.cursorColumn + 1);
  if (left == a.left) return;
  a.left = left;
  drawAnsiPage(v);
}

namespace {

PageCursor cursorOf(Viewer& v) { return {v.ansi.cursorRow, v.ansi.cursorColumn, shownAnsiRows(v), 0}; }

int ansiRight(Viewer& v) {
  const int result = cursorRight(cursorOf(v), [&](int) { return lastColumnOf(v); });
  showCursorColumn(v);
  return result;
}

int ansiLeft(Viewer& v) {
  const int result = cursorLeft(cursorOf(v), [&](int) { return lastColumnOf(v); });
  showCursorColumn(v);
  return result;
}

int ansiDown(Viewer& v, bool handedOver) {
  AnsiView& a = v.ansi;
  if (a.cursorRow < shownAnsiRows(v)) {
    ++a.cursorRow;
  } else if (a.top < lastAnsiPage(v)) {
    ++a.top;
    drawAnsiPage(v);
  } else {
    return 0;
  }
  if (handedOver) a.cursorColumn = 0;
  showCursorColumn(v);
  return 0;
}

int ansiUp(Viewer& v, bool handedOver) {
  AnsiView& a = v.ansi;
  if (a.cursorRow > 1) {
    --a.cursorRow;
  } else if (a.top > 0) {
    --a.top;
    drawAnsiPage(v);
  } else {
    return 0;
  }
  if (handedOver) a.cursorColumn = lastColumnOf(v);
  showCursorColumn(v);
  return 0;
}

int ansiPageDown(Viewer& v) {
  AnsiView& a = v.ansi;
  if (a.top >= std::max<std::int64_t>(rowsOf(v) - 2 * pageLines(v), 0)) return kHandOver;
  a.top = std::min(a.top + pageLines(v), lastAnsiPage(v));
  drawAnsiPage(v);
  return 0;
}

int ansiPageUp(Viewer& v) {
  AnsiView& a = v.ansi;
  if (a.top < pageLines(v)) return kHandOver;
  a.top -= pageLines(v);
  drawAnsiPage(v);
  return 0;
}

int ansiHome(Viewer& v) {
  AnsiView& a = v.ansi;
  a.cursorRow = 1;
  a.cursorColumn = 0;
  if (a.top != 0 || a.left != 0) {
    a.top = 0;
    a.left = 0;
    drawAnsiPage(v);
  }
  return 0;
}

int ansiEnd(Viewer& v) {
  AnsiView& a = v.ansi;
  a.cursorColumn = lastColumnOf(v);
  const int left = leftShowing(v, a.cursorColumn, a.cursorColumn + 1);
  if (a.top != lastAnsiPage(v) || a.left != left) {
    a.top = lastAnsiPage(v);
    a.left = left;
    drawAnsiPage(v);
  }
  a.cursorRow = shownAnsiRows(v);
  return 0;
}

}  // namespace

const MovementKeys kAnsiMovement{ansiRight, ansiLeft, ansiDown, ansiUp, ansiPageDown, ansiPageUp, ansiHome, ansiEnd};

void ansiClick(Viewer& v, int row, int column) {
  if (row < 1 || row > shownAnsiRows(v) || column < 0 || column >= shownAnsiColumns(v)) return;
  v.ansi.cursorRow = row;
  v.ansi.cursorColumn = v.ansi.left + column;
}

int goToAnsiRow(Viewer& v, std::int64_t n) {
  AnsiView& a = v.ansi;
  if (n > rowsOf(v)) {
    a.top = lastAnsiPage(v);
    a.cursorRow = shownAnsiRows(v);
  } else {
    a.top = std::clamp<std::int64_t>(n - 1, 0, lastAnsiPage(v));
    a.cursorRow = static_cast<int>(n - a.top);
  }
  a.cursorColumn = 0;
  a.left = 0;
  drawAnsiPage(v);
  return 0;
}

int searchAnsi(Viewer& v, int direction) {
  AnsiView& a = v.ansi;
  // N on the row of the previous find goes on from the next row; elsewhere
  // the cursor's row is searched too.
  const std::int64_t cursor = ansiCursorLine(v);
  const std::int64_t start = cursor == a.foundRow ? cursor + direction : cursor;
  a.foundNow = false;
  // The picture's characters are code page 437: the typed text in that form.
  const Needle needle = makeNeedle(search.typed, search.caseSensitive, Decoding::Cp437);
  const std::string_view text = needle.text;
  for (std::int64_t r = needle.possible ? start : -1; r >= 0 && r < rowsOf(v); r += direction) {
    const std::string characters = charactersOf(a.canvas->row(r), columnsOf(v));
    const auto* begin = reinterpret_cast<const std::uint8_t*>(characters.data());
    const std::uint8_t* hit = findBytes(begin, begin + characters.size(), text, search.caseSensitive);
    if (hit == nullptr) continue;
    a.foundRow = r;
    a.matchColumn = static_cast<int>(hit - begin);
    a.matchWidth = static_cast<int>(text.size());
    a.foundNow = true;
    a.top = std::clamp<std::int64_t>(r - halfPage(v), 0, lastAnsiPage(v));
    // The match in view, and the cursor's column among those shown.
    a.left = leftShowing(v, a.matchColumn, a.matchColumn + a.matchWidth);
    a.cursorColumn = std::clamp(a.cursorColumn, a.left, a.left + shownAnsiColumns(v) - 1);
    drawAnsiPage(v);
    a.foundNow = false;
    return 0;
  }
  reportNotFound();
  a.foundRow = cursor;
  a.matchColumn = -1;
  return 0;
}

void collectAnsiRows(const Viewer& v, std::string& out) {
  const AnsiView& a = v.ansi;
  if (a.markTop.line < 0) return;
  const std::int64_t last = std::min(a.markBottom.line, rowsOf(v) - 1);
  for (std::int64_t r = a.markTop.line; r <= last; ++r) {
    const std::string characters = charactersOf(a.canvas->row(r), columnsOf(v));
    std::size_t length = characters.size();
    while (length > 0 && (characters[length - 1] == ' ' || characters[length - 1] == '\0')) --length;
    out.append(characters, 0, length);
    out += "\r\n";
  }
}

}  // namespace viewer
