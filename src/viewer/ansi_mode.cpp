#include "viewer/ansi_mode.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <new>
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

constexpr int kLastColumn = kCanvasColumns - 1;
constexpr std::int64_t kReadAlignment = 64;

std::int64_t rowsOf(const Viewer& v) { return v.ansi.canvas->rowCount(); }
std::int64_t lastAnsiPage(const Viewer& v) { return std::max<std::int64_t>(rowsOf(v) - kPageLines, 0); }

// The characters of a canvas row.
void charactersOf(const CanvasCell* cells, char* out) {
  for (int c = 0; c < kCanvasColumns; ++c) out[c] = static_cast<char>(cells[c].character);
}

void drawRowAt(Viewer& v, std::int64_t row, int screenRow) {
  const CanvasCell* cells = v.ansi.canvas->row(row);
  if (!ansiRowMarked(v, row)) {
    host::Cell shown[kCanvasColumns];
    for (int c = 0; c < kCanvasColumns; ++c) {
      shown[c].character = cells[c].character;
      shown[c].attribute = cells[c].attribute;
    }
    frame::putCells(kPage, shown, screenRow, 0, kCanvasColumns);
    return;
  }
  char text[kCanvasColumns];
  charactersOf(cells, text);
  frame::putText(kPage, std::string_view(text, kCanvasColumns), screenRow, 0, kCanvasColumns, colours.findBackground,
                 colours.findForeground);
}

// The match of a find still to be shown, in the find colours: the cursor
// goes to its row.
void drawFind(Viewer& v) {
  AnsiView& a = v.ansi;
  if (!a.foundNow || a.matchColumn < 0) return;
  const std::int64_t s = a.foundRow - a.top;
  if (s < 0 || s >= shownAnsiRows(v)) return;
  a.cursorRow = static_cast<int>(s) + 1;
  char text[kCanvasColumns];
  charactersOf(a.canvas->row(a.foundRow), text);
  const int length = std::min(a.matchWidth, kCanvasColumns - a.matchColumn);
  frame::putText(kPage, std::string_view(text + a.matchColumn, static_cast<std::size_t>(length)), a.cursorRow,
                 a.matchColumn, length, colours.findBackground, colours.findForeground);
}

}  // namespace

bool startsInAnsiMode(std::string_view path, std::span<const std::uint8_t> firstBlock, Decoding decoding) {
  const std::string_view name = path.substr(path.rfind('/') + 1);
  const std::size_t dot = name.rfind('.');
  if (dot != std::string_view::npos && name.size() - dot == 4) {
    std::string extension(name.substr(dot + 1));
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (extension == "ans") return true;
  }
  return decoding == Decoding::Cp437 && looksLikeAnsiArt(firstBlock);
}

namespace {

// A piece of the picture read, or the error number of its read.
struct Piece {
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
  const std::int64_t size = std::min(end - at, static_cast<std::int64_t>(buffer.size()) - kReadAlignment);
  Piece piece{buffer.data() + skip, size, 0};
  if (!readFully(fd, piece.bytes, at, size)) piece.error = errno;
  return piece;
}

// Feeds the bytes [0, end) of the file to the canvas, piece by piece, the
// next piece read on a thread of its own while the canvas takes this one:
// the kernel's copy and the interpretation overlap. 0, or -1 after a read
// error was reported (the pieces before it fed).
int feedPicture(AnsiCanvas& canvas, int fd, std::int64_t end, std::span<std::uint8_t> first) {
  std::vector<std::uint8_t> second;
  if (end > static_cast<std::int64_t>(first.size()) - kReadAlignment) second.resize(first.size());
  const std::span<std::uint8_t> buffers[2] = {first, second};
  Piece piece = readPiece(fd, first, 0, end);
  for (std::int64_t at = 0, k = 0; at < end; ++k) {
    if (piece.error != 0) return reportRead(piece.error);
    const std::int64_t next = at + piece.size;
    Piece following;
    std::jthread reader;
    if (next < end) {
      const std::span<std::uint8_t> into = buffers[(k + 1) % 2];
      try {
        reader = std::jthread([&following, fd, into, next, end] { following = readPiece(fd, into, next, end); });
      } catch (const std::system_error&) {
        following = readPiece(fd, into, next, end);
      }
    }
    const bool going = canvas.feed({piece.bytes, static_cast<std::size_t>(piece.size)});
    if (reader.joinable()) reader.join();
    if (!going) break;
    piece = following;
    at = next;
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
    auto canvas = std::make_unique<AnsiCanvas>(width, kMaxCanvasRows, frame::adviseHugePages);
    if (feedPicture(*canvas, v.fd, pictureEnd, buffer) != 0) return -1;
    a.canvas = std::move(canvas);
  } catch (const std::bad_alloc&) {
    frame::fatalError("Allocation error");
  }
  return 0;
}

int shownAnsiRows(const Viewer& v) { return static_cast<int>(std::min<std::int64_t>(rowsOf(v), kPageLines)); }

bool ansiRowMarked(const Viewer& v, std::int64_t row) {
  return v.ansi.markTop.line <= row && row <= v.ansi.markBottom.line;
}

void drawAnsiPage(Viewer& v) {
  const int shown = shownAnsiRows(v);
  for (int s = 0; s < shown; ++s) drawRowAt(v, v.ansi.top + s, s + 1);
  // Below a short picture: the screen's own blank, as the picture has it.
  frame::fillArea(kPage, shown + 1, 0, kPageLines, kLastColumn, frame::colour::kBlack, frame::colour::kLightGrey);
  drawFind(v);
}

namespace {

PageCursor cursorOf(Viewer& v) { return {v.ansi.cursorRow, v.ansi.cursorColumn, shownAnsiRows(v), 0}; }

int ansiRight(Viewer& v) {
  return cursorRight(cursorOf(v), [](int) { return kLastColumn; });
}

int ansiLeft(Viewer& v) {
  return cursorLeft(cursorOf(v), [](int) { return kLastColumn; });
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
  if (handedOver) a.cursorColumn = kLastColumn;
  return 0;
}

int ansiPageDown(Viewer& v) {
  AnsiView& a = v.ansi;
  if (a.top >= std::max<std::int64_t>(rowsOf(v) - 2 * kPageLines, 0)) return kHandOver;
  a.top = std::min(a.top + kPageLines, lastAnsiPage(v));
  drawAnsiPage(v);
  return 0;
}

int ansiPageUp(Viewer& v) {
  AnsiView& a = v.ansi;
  if (a.top < kPageLines) return kHandOver;
  a.top -= kPageLines;
  drawAnsiPage(v);
  return 0;
}

int ansiHome(Viewer& v) {
  AnsiView& a = v.ansi;
  a.cursorRow = 1;
  a.cursorColumn = 0;
  if (a.top != 0) {
    a.top = 0;
    drawAnsiPage(v);
  }
  return 0;
}

int ansiEnd(Viewer& v) {
  AnsiView& a = v.ansi;
  if (a.top != lastAnsiPage(v)) {
    a.top = lastAnsiPage(v);
    drawAnsiPage(v);
  }
  a.cursorRow = shownAnsiRows(v);
  a.cursorColumn = kLastColumn;
  return 0;
}

}  // namespace

const MovementKeys kAnsiMovement{ansiRight, ansiLeft, ansiDown, ansiUp, ansiPageDown, ansiPageUp, ansiHome, ansiEnd};

void ansiClick(Viewer& v, int row, int column) {
  if (row < 1 || row > shownAnsiRows(v) || column < 0 || column > kLastColumn) return;
  v.ansi.cursorRow = row;
  v.ansi.cursorColumn = column;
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
  char characters[kCanvasColumns];
  for (std::int64_t r = needle.possible ? start : -1; r >= 0 && r < rowsOf(v); r += direction) {
    charactersOf(a.canvas->row(r), characters);
    const auto* begin = reinterpret_cast<const std::uint8_t*>(characters);
    const std::uint8_t* hit = findBytes(begin, begin + kCanvasColumns, text, search.caseSensitive);
    if (hit == nullptr) continue;
    a.foundRow = r;
    a.matchColumn = static_cast<int>(hit - begin);
    a.matchWidth = static_cast<int>(text.size());
    a.foundNow = true;
    a.top = std::clamp<std::int64_t>(r - 11, 0, lastAnsiPage(v));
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
  char characters[kCanvasColumns];
  for (std::int64_t r = a.markTop.line; r <= last; ++r) {
    charactersOf(a.canvas->row(r), characters);
    int length = kCanvasColumns;
    while (length > 0 && (characters[length - 1] == ' ' || characters[length - 1] == '\0')) --length;
    out.append(characters, static_cast<std::size_t>(length));
    out += "\r\n";
  }
}

}  // namespace viewer
