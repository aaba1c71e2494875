#include "viewer/viewer_screen.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "frame/input.h"
#include "frame/screen.h"
#include "host/api/bios_keys.h"
#include "viewer/ansi_mode.h"
#include "viewer/hex_mode.h"
#include "viewer/text_blocks.h"
#include "viewer/viewer_settings.h"

namespace viewer {

namespace {

namespace scan = host::scan;

constexpr char kBullet = 7;
constexpr int kTitleColumn = 19;
constexpr int kDecodingColumn = 62;

const char kTextCommands[] = "          [H][E]  [S][Alt S][N][P]  [Alt T][Alt B][Alt P][Alt U]  [L]           ";
const char kHexCommands[] = "       [T][E]  [S][Alt S][N][P]  [Alt T][Alt B][Alt P][Alt U][Alt F]  [L]       ";
// ANSI mode has text mode's buttons, with T to go back to text.
const char kAnsiCommands[] = "          [T][E]  [S][Alt S][N][P]  [Alt T][Alt B][Alt P][Alt U]  [L]           ";

std::string titleLine() {
  std::string line = " QUELBY 2.9";
  line.append(16, ' ');
  for (char arrow : {'\x18', '\x19', '\x1a', '\x1b'}) {
    line += '<';
    line += arrow;
    line += '>';
  }
  line += "<PgUp><PgDn><Home><End><X=Exit><F1=Help> ";
  return line;
}

int keyOfTitleClick(int column) {
  if (column == 28) return scan::kUp;
  if (column == 31) return scan::kDown;
  if (column == 34) return scan::kRight;
  if (column == 37) return scan::kLeft;
  if (column >= 40 && column <= 43) return scan::kPgUp;
  if (column >= 46 && column <= 49) return scan::kPgDn;
  if (column >= 52 && column <= 55) return scan::kHome;
  if (column >= 58 && column <= 60) return scan::kEnd;
  if (column >= 63 && column <= 68) return scan::kX;
  if (column >= 71 && column <= 77) return scan::kF1;
  return 0;
}

// Row 24: the columns of each command in text mode; hex mode shifts them.
struct CommandButton {
  int textFrom, textTo, hexFrom, hexTo, key;
  bool alt;
};
constexpr CommandButton kButtons[] = {
    {11, 11, 8, 8, 0, false},  // H in text mode, T in hex mode
    {14, 14, 11, 11, scan::kE, false}, {19, 19, 16, 16, scan::kS, false}, {22, 26, 19, 23, scan::kS, true},
    {29, 29, 26, 26, scan::kN, false}, {32, 32, 29, 29, scan::kP, false}, {37, 41, 34, 38, scan::kT, true},
    {44, 48, 41, 45, scan::kB, true},  {51, 55, 48, 52, scan::kP, true},  {58, 62, 55, 59, scan::kU, true},
    {-1, -1, 62, 66, scan::kF, true},  {67, 67, 71, 71, scan::kL, false},
};

}  // namespace

host::CellText shortTitle(const host::CellText& title) {
  constexpr int kTailFrom = 37;
  return host::shortenPath(title, kTitleWidth, kTailFrom);
}

void drawTitleLine() {
  static const std::string line = titleLine();
  frame::putText(kPage, line, 23, 0, 80, colours.frameBackground, colours.frameForeground);
}

void drawCommandLine(const Viewer& v) {
  const char* line = v.viewMode == ViewMode::Hex    ? kHexCommands
                     : v.viewMode == ViewMode::Ansi ? kAnsiCommands
                                                    : kTextCommands;
  frame::putText(kPage, line, 24, 0, 80, colours.frameForeground % frame::colour::kBackgrounds,
                 colours.frameBackground);
}

namespace {

// Writes "<number>," with the comma in column 13 and `second` ending in
// column 15. A number too long for columns 6..12 takes the label's room.
void writeNumbers(std::int64_t first, int second) {
  // The label again: a longer number before may have taken its room.
  frame::putText(kPage, "Line ", 0, 1, colours.frameBackground, colours.frameForeground);
  char left[32];
  char right[8];
  const int n = std::snprintf(left, sizeof left, "%lld,", static_cast<long long>(first));
  const int m = std::snprintf(right, sizeof right, "%d", second);
  const int start = std::max(14 - n, 1);
  frame::putText(kPage, std::string_view(left, static_cast<std::size_t>(n)), 0, start, n, colours.frameBackground,
                 colours.frameForeground);
  frame::putText(kPage, std::string_view(right, static_cast<std::size_t>(m)), 0, 16 - m, m, colours.frameBackground,
                 colours.frameForeground);
}

}  // namespace

void drawStatusLine(const Viewer& v) {
  frame::fillArea(kPage, 0, 6, 0, 15, colours.frameBackground, colours.frameForeground);
  // Column 62 holds the bullet, U while text mode reads the file as UTF-8,
  // C while it reads it in another code page (U's list names it).
  const bool text = v.viewMode == ViewMode::Text;
  const char mark = !text                            ? kBullet
                    : v.decoding == Decoding::Utf8   ? 'U'
                    : codePageOf(v.decoding)         ? 'C'
                                                     : kBullet;
  frame::putText(kPage, std::string_view(&mark, 1), 0, kDecodingColumn, 1, colours.frameBackground,
                 colours.frameForeground);
  if (v.viewMode == ViewMode::Hex) {
    frame::setCursorPosition(kPage, v.hexCursorRow, v.hexCursorColumn);
    writeNumbers(kHexStepRows * v.hexBlock + v.hexTop + v.hexCursorRow - 1, (v.hexCursorColumn - 11) / 3);
  } else if (v.viewMode == ViewMode::Ansi) {
    frame::setCursorPosition(kPage, v.ansi.cursorRow, v.ansi.cursorColumn);
    writeNumbers(ansiCursorLine(v) + 1, v.ansi.cursorColumn + 1);
  } else {
    frame::setCursorPosition(kPage, v.cursorRow, v.cursorColumn);
    const std::int64_t first =
        v.blockFirstLine.empty() ? 0 : v.blockFirstLine[static_cast<std::size_t>(v.currentBlock)];
    writeNumbers(first + v.topLine + v.cursorRow, v.cursorColumn + 1);
  }
}

namespace {

// Row 0's title in ANSI mode: the picture's own title when it has one, else
// the view's, and the notice of a cut.
host::CellText ansiTitle(const Viewer& v) {
  const AnsiView& a = v.ansi;
  // The picture's own title is code page 437, as its SAUCE record keeps it.
  host::CellText title = shortTitle(a.title.empty() ? host::nameCells(v.title, host::NameEncoding::kUtf8)
                                                     : host::nameCells(a.title, host::NameEncoding::kCp437));
  if (!a.canvas || !a.canvas->cut()) return title;
  const host::CellText notice = host::cp437Cells(" [cut at " + std::to_string(kMaxCanvasRows) + " rows]");
  const int room = kTitleWidth - static_cast<int>(notice.size());
  if (static_cast<int>(title.size()) > room) {
    host::truncateCells(title, room - 2);
    host::append(title, host::cp437Cells(".."));
  }
  host::append(title, notice);
  return title;
}

}  // namespace

int redrawViewer(Viewer& v, Redraw what) {
  const bool ansi = v.viewMode == ViewMode::Ansi;
  frame::setViewerClockColours(colours.frameBackground, colours.frameForeground);
  frame::fillArea(kPage, 0, 0, 0, 79, colours.frameBackground, colours.frameForeground);
  frame::fillArea(kPage, 23, 0, 23, 79, colours.frameBackground, colours.frameForeground);
  frame::fillArea(kPage, 1, 0, 22, 79, colours.textBackground, colours.textForeground);
  std::string label = "Line";
  label.append(12, ' ');
  label += kBullet;
  frame::putText(kPage, label, 0, 1, 17, colours.frameBackground, colours.frameForeground);
  const bool reload = what == Redraw::Reload;
  if (ansi && ensurePicture(v) != 0) return -1;
  // Bit 7 blinks, as on ANSI.SYS's VGA, but in a picture whose SAUCE record
  // asks for iCE colours: there it is a bright background, as the art
  // scene's viewers show it.
  frame::setBrightBackgrounds(ansi && v.ansi.iceColours);
  host::CellText shown = ansi ? ansiTitle(v) : shortTitle(host::nameCells(v.title, host::NameEncoding::kUtf8));
  host::truncateCells(shown, kTitleWidth);
  const int length = static_cast<int>(shown.size());
  frame::putCellText(kPage, shown, 0, kTitleColumn + (kTitleWidth - length) / 2,
                     {colours.frameBackground, colours.frameForeground});
  frame::putText(kPage, std::string_view(&kBullet, 1), 0, kDecodingColumn, 1, colours.frameBackground,
                 colours.frameForeground);
  drawCommandLine(v);
  if (ansi) {
    drawAnsiPage(v);
  } else if (v.viewMode == ViewMode::Hex) {
    if (reload && buildHexBlock(v, v.hexBlock, LoadReason::Command) != 0) return -1;
    drawHexPage(v);
  } else {
    if (reload && loadBlock(v, v.currentBlock, LoadReason::Command) != 0) return -1;
    drawTextPage(v);
  }
  return 0;
}

int switchMode(Viewer& v, ViewMode mode) {
  if (v.altPending || v.fd < 0) return 0;
  // A in ANSI mode goes back to text.
  if (mode == ViewMode::Ansi && v.viewMode == ViewMode::Ansi) mode = ViewMode::Text;
  if (v.viewMode == mode) return 0;
  v.viewMode = mode;
  frame::setCursorMode(host::CursorShape::Hidden);
  if (redrawViewer(v, Redraw::Reload) != 0) return -1;
  frame::setCursorMode(host::CursorShape::Block);
  return 0;
}

int keyOfClick(int row, int column, bool hex, bool& alt) {
  alt = false;
  if (row == 23) return keyOfTitleClick(column);
  if (row != 24) return 0;
  for (const CommandButton& b : kButtons) {
    const int from = hex ? b.hexFrom : b.textFrom;
    const int to = hex ? b.hexTo : b.textTo;
    if (column < from || column > to) continue;
    alt = b.alt;
    return b.key != 0 ? b.key : hex ? scan::kT : scan::kH;
  }
  return 0;
}

}  // namespace viewer
