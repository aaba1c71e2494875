#include "viewer/viewer_screen.h"

#include <algorithm>
#include <cstdio>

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
// The design's rows of the key hints and the command letters (Origin::Bottom).
constexpr int kHintRow = host::kRows - 2, kCommandRow = host::kRows - 1;

const char kTextCommands[] = "          [H][E]  [S][Alt S][N][P]  [Alt T][Alt B][Alt P][Alt U]  [L]           ";
// Alt F needs 7 more columns than text mode's buttons, so the margins shrink from 10 and 11 to 7
// and 7 and the line stays 80 wide.
const char kHexCommands[] = "       [T][E]  [S][Alt S][N][P]  [Alt T][Alt B][Alt P][Alt U][Alt F]  [L]       ";
// ANSI mode has text mode's buttons, with T to go back to text.
const char kAnsiCommands[] = "          [T][E]  [S][Alt S][N][P]  [Alt T][Alt B][Alt P][Alt U]  [L]           ";

// The parts add up to exactly 80 columns: 11 for the name, 16 blanks, 12 for the four arrow keys
// and 41 for the rest.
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

host::CellText shortTitle(const host::CellText& title, int width) {
  // The tail is looked for among the last columns but the three of the head and "..".
  constexpr int kHeadAndDots = 5;
  return host::shortenPath(title, width, width - kHeadAndDots);
}

int bottomFrameRow(int row) { return row - frame::layout().rowFrom(frame::Origin::Bottom, 0); }

void drawTitleLine() {
  static const std::string line = titleLine();
  const frame::Layout& l = frame::layout();
  const int row = l.viewer.hintRow;
  frame::putText(kPage, line, row, 0, host::kColumns, colours.frameBackground, colours.frameForeground);
  frame::fillArea(kPage, row, host::kColumns, row, l.lastColumn(), colours.frameBackground, colours.frameForeground);
}

void drawCommandLine(const Viewer& v) {
  const char* line = v.viewMode == ViewMode::Hex    ? kHexCommands
                     : v.viewMode == ViewMode::Ansi ? kAnsiCommands
                                                    : kTextCommands;
  const frame::Layout& l = frame::layout();
  const int row = l.viewer.commandRow;
  const int background = colours.frameForeground % frame::colour::kBackgrounds;
  frame::putText(kPage, line, row, 0, host::kColumns, background, colours.frameBackground);
  frame::fillArea(kPage, row, host::kColumns, row, l.lastColumn(), background, colours.frameBackground);
}

namespace {

// Writes "<number>," with the comma in column 13 and `second` ending in
// column 15; a `second` of three digits or more (a column of a wide page)
// moves the comma left before it. A number too long for columns 6..12
// takes the label's room.
void writeNumbers(std::int64_t first, int second) {
  // The label again: a longer number before may have taken its room.
  frame::putText(kPage, "Line ", 0, 1, colours.frameBackground, colours.frameForeground);
  char left[32];
  char right[16];
  const int n = std::snprintf(left, sizeof left, "%lld,", static_cast<long long>(first));
  const int m = std::snprintf(right, sizeof right, "%d", second);
  const int comma = std::min(13, 15 - m);
  const int start = std::max(comma + 1 - n, 1);
  frame::putText(kPage, std::string_view(left, static_cast<std::size_t>(n)), 0, start, n, colours.frameBackground,
                 colours.frameForeground);
  frame::putText(kPage, std::string_view(right, static_cast<std::size_t>(m)), 0, 16 - m, m, colours.frameBackground,
                 colours.frameForeground);
}

}  // namespace

void drawStatusLine(const Viewer& v) {
  frame::fillArea(kPage, 0, 6, 0, 15, colours.frameBackground, colours.frameForeground);
  // The bullet's column holds the bullet, U while text mode reads the file
  // as UTF-8, C while it reads it in another code page (U's list names it).
  const bool text = v.viewMode == ViewMode::Text;
  const char mark = !text ? kBullet : v.decoding == Decoding::Utf8 ? 'U' : codePageOf(v.decoding) ? 'C' : kBullet;
  frame::putText(kPage, std::string_view(&mark, 1), 0, frame::layout().bulletColumn, 1, colours.frameBackground,
                 colours.frameForeground);
  if (v.viewMode == ViewMode::Hex) {
    frame::setCursorPosition(kPage, v.hexCursorRow, v.hexCursorColumn);
    writeNumbers(kHexStepRows * v.hexBlock + v.hexTop + v.hexCursorRow - 1, (v.hexCursorColumn - 11) / 3);
  } else if (v.viewMode == ViewMode::Ansi) {
    frame::setCursorPosition(kPage, v.ansi.cursorRow, v.ansi.cursorColumn - v.ansi.left);
    writeNumbers(ansiCursorLine(v) + 1, v.ansi.cursorColumn + 1);
  } else {
    frame::setCursorPosition(kPage, v.cursorRow, v.cursorColumn);
    const std::int64_t first =
        v.blockFirstLine.empty() ? 0 : v.blockFirstLine[static_cast<std::size_t>(v.currentBlock)];
    writeNumbers(first + v.topLine + v.cursorRow, v.cursorColumn + 1);
  }
}

namespace {

// Row 0's title in ANSI mode, `width` columns at most: the picture's own
// title when it has one, else the view's, and the notice of a cut.
host::CellText ansiTitle(const Viewer& v, int width) {
  const AnsiView& a = v.ansi;
  // The picture's own title is code page 437, as its SAUCE record keeps it.
  host::CellText title = shortTitle(a.title.empty() ? host::nameCells(v.title, host::NameEncoding::kUtf8)
                                                    : host::nameCells(a.title, host::NameEncoding::kCp437),
                                    width);
  if (!a.canvas || !a.canvas->cut()) return title;
  const host::CellText notice = host::cp437Cells(" [cut at " + std::to_string(a.canvas->maxRows()) + " rows]");
  const int room = width - static_cast<int>(notice.size());
  if (static_cast<int>(title.size()) > room) {
    host::truncateCells(title, room - 2);
    host::append(title, host::cp437Cells(".."));
  }
  host::append(title, notice);
  return title;
}

}  // namespace

namespace {

// Rows 0 and the key hints' in the frame colours, the file's rows in the
// text colours, and row 0's label.
void fillFrame() {
  const frame::Layout& l = frame::layout();
  const frame::ViewerPlace& place = l.viewer;
  frame::setViewerClockColours(colours.frameBackground, colours.frameForeground);
  frame::fillArea(kPage, 0, 0, 0, l.lastColumn(), colours.frameBackground, colours.frameForeground);
  frame::fillArea(kPage, place.hintRow, 0, place.hintRow, l.lastColumn(), colours.frameBackground,
                  colours.frameForeground);
  frame::fillArea(kPage, 1, 0, place.textRows, l.lastColumn(), colours.textBackground, colours.textForeground);
  std::string label = "Line";
  label.append(12, ' ');
  label += kBullet;
  frame::putText(kPage, label, 0, 1, 17, colours.frameBackground, colours.frameForeground);
}

// Row 0's title and bullet and the command letters of the mode.
void writeTitleAndCommands(const Viewer& v) {
  const bool ansi = v.viewMode == ViewMode::Ansi;
  const frame::Layout& l = frame::layout();
  const int width = l.viewer.titleWidth;
  host::CellText shown =
      ansi ? ansiTitle(v, width) : shortTitle(host::nameCells(v.title, host::NameEncoding::kUtf8), width);
  host::truncateCells(shown, width);
  const int length = static_cast<int>(shown.size());
  frame::putCellText(kPage, shown, 0, frame::ViewerPlace::kTitleColumn + (width - length) / 2,
                     {colours.frameBackground, colours.frameForeground});
  frame::putText(kPage, std::string_view(&kBullet, 1), 0, l.bulletColumn, 1, colours.frameBackground,
                 colours.frameForeground);
  drawCommandLine(v);
}

}  // namespace

void drawViewerFrame(const Viewer& v) {
  fillFrame();
  writeTitleAndCommands(v);
}

int redrawViewer(Viewer& v, Redraw what) {
  const bool ansi = v.viewMode == ViewMode::Ansi;
  fillFrame();
  const bool reload = what == Redraw::Reload;
  if (ansi && ensurePicture(v) != 0) return -1;
  // Bit 7 blinks, as on ANSI.SYS's VGA, but in a picture whose SAUCE record
  // asks for iCE colours: there it is a bright background, as the art
  // scene's viewers show it.
  frame::setBrightBackgrounds(ansi && v.ansi.iceColours);
  writeTitleAndCommands(v);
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
  if (row == kHintRow) return keyOfTitleClick(column);
  if (row != kCommandRow) return 0;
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
