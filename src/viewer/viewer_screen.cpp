/*
 * Paints the viewer's fixed rows on page kPage: the numbers, title and decoding mark on row 0, the
 * key hints on row 23 and the buttons on row 24. Colours come from the shared `colours`, and the
 * mode, block and cursor fields of Viewer decide what is shown. redrawViewer clears the screen
 * areas first, then loads what the mode needs and hands rows 1 to 22 to that mode's page function;
 * it does not itself call drawTitleLine or drawStatusLine. Messages and input borrow row 23 and do
 * not restore its key hints.
 */
#include "viewer/viewer_screen.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "frame/dialogs.h"
#include "frame/errors.h"
#include "frame/input.h"
#include "frame/screen.h"
#include "frame/shell_state.h"
#include "frame/text.h"
#include "host/api/bios_keys.h"
#include "viewer/ansi_mode.h"
#include "viewer/hex_mode.h"
#include "viewer/text_blocks.h"
#include "viewer/utf8_text.h"
#include "viewer/viewer_settings.h"

namespace viewer {

namespace {

constexpr char kBullet = 7;
// The title takes columns 19 to 60 (19 + 42 - 1), which leaves column 61 blank before the mark in
// column 62.
constexpr int kTitleColumn = 19;
constexpr int kDecodingColumn = 62;
// The line editor on row 23 keeps these, whatever the viewer's colours are.
constexpr frame::Colours kInputColours{frame::colour::kCyan, frame::colour::kBlack};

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

}  // namespace

std::string shortTitle(std::string_view title) {
  if (static_cast<int>(title.size()) <= kTitleWidth) return std::string(title);
  // Starting 37 from the end keeps the result within 3 + 2 + 37 = 42 characters. With 60
  // characters the search starts at 23; a slash at 30 gives 3 + 2 + 30 = 35. The first slash found
  // keeps the longest tail.
  const std::size_t tailFrom = title.size() - 37;
  const std::size_t slash = title.find('/', tailFrom);
  if (slash == std::string_view::npos) return ".." + std::string(title.substr(title.size() - (kTitleWidth - 2)));
  return std::string(title.substr(0, 3)) + ".." + std::string(title.substr(slash));
}

void drawTitleLine() {
  // The text is built once, but the colours are passed on each call, so a colour change shows at
  // the next draw.
  static const std::string line = titleLine();
  frame::putText(kPage, line, 23, 0, 80, colours.frameBackground, colours.frameForeground);
}

void drawCommandLine(const Viewer& v) {
  const char* line = v.viewMode == ViewMode::Hex    ? kHexCommands
                     : v.viewMode == ViewMode::Ansi ? kAnsiCommands
                                                    : kTextCommands;
  // The frame's colours are swapped here. A foreground may be a bright colour, so the remainder
  // brings it into the range of backgrounds.
  frame::putText(kPage, line, 24, 0, 80, colours.frameForeground % frame::colour::kBackgrounds,
                 colours.frameBackground);
}

namespace {

// Writes "<number>," with the comma in column 13 and `second` ending in
// column 15. A number too long for columns 6..12 takes the label's room.
void writeNumbers(std::int64_t first, int second) {
  char left[32];
  char right[8];
  const int n = std::snprintf(left, sizeof left, "%lld,", static_cast<long long>(first));
  // `second` may have at most 7 characters, because m also serves as the length of the view over
  // `right`.
  const int m = std::snprintf(right, sizeof right, "%d", second);
  // n counts the comma: 12345 gives n = 6 and start 8, so the digits fill 8 to 12. From 13 digits
  // on, start stays at 1 and the comma moves right.
  const int start = std::max(14 - n, 1);
  frame::putText(kPage, std::string_view(left, static_cast<std::size_t>(n)), 0, start, n, colours.frameBackground,
                 colours.frameForeground);
  frame::putText(kPage, std::string_view(right, static_cast<std::size_t>(m)), 0, 16 - m, m, colours.frameBackground,
                 colours.frameForeground);
}

}  // namespace

void drawStatusLine(const Viewer& v) {
  // Blanked first, so that a shorter number leaves no digits of a longer one behind.
  frame::fillArea(kPage, 0, 6, 0, 15, colours.frameBackground, colours.frameForeground);
  // Column 62 holds the bullet, or U while text mode reads the file as UTF-8.
  const char mark = v.viewMode == ViewMode::Text && v.decoding == Decoding::Utf8 ? 'U' : kBullet;
  frame::putText(kPage, std::string_view(&mark, 1), 0, kDecodingColumn, 1, colours.frameBackground,
                 colours.frameForeground);
  if (v.viewMode == ViewMode::Hex) {
    frame::setCursorPosition(kPage, v.hexCursorRow, v.hexCursorColumn);
    // Rows and bytes count from 0 here, unlike the other modes: cursor row 1 at the top of block 0
    // gives 0, and columns 11, 14 and 56 give bytes 0, 1 and 15.
    writeNumbers(kHexStepRows * v.hexBlock + v.hexTop + v.hexCursorRow - 1, (v.hexCursorColumn - 11) / 3);
  } else if (v.viewMode == ViewMode::Ansi) {
    frame::setCursorPosition(kPage, v.ansi.cursorRow, v.ansi.cursorColumn);
    writeNumbers(ansiCursorLine(v) + 1, v.ansi.cursorColumn + 1);
  } else {
    frame::setCursorPosition(kPage, v.cursorRow, v.cursorColumn);
    const std::int64_t first =
        v.blockFirstLine.empty() ? 0 : v.blockFirstLine[static_cast<std::size_t>(v.currentBlock)];
    // cursorRow is already 1 on the first page row, so the sum counts from 1 without a correction;
    // the column needs the + 1.
    writeNumbers(first + v.topLine + v.cursorRow, v.cursorColumn + 1);
  }
}

int redrawViewer(Viewer& v, Redraw what) {
  const bool ansi = v.viewMode == ViewMode::Ansi;
  // A picture's bit 7 is a bright background ("iCE colours"), as the art
  // scene's viewers set the VGA; elsewhere it blinks.
  frame::setBrightBackgrounds(ansi);
  frame::setViewerClockColours(colours.frameBackground, colours.frameForeground);
  frame::fillArea(kPage, 0, 0, 0, 79, colours.frameBackground, colours.frameForeground);
  frame::fillArea(kPage, 23, 0, 23, 79, colours.frameBackground, colours.frameForeground);
  frame::fillArea(kPage, 1, 0, 22, 79, colours.textBackground, colours.textForeground);
  std::string label = "Line";
  label.append(12, ' ');
  label += kBullet;
  frame::putText(kPage, label, 0, 1, 17, colours.frameBackground, colours.frameForeground);
  const bool reload = what == Redraw::Reload;
  // ANSI mode takes this step for either value of `what`. A failure returns before the title and
  // row 24 are written.
  if (ansi && ensurePicture(v) != 0) return -1;
  const std::string shown = ansi ? ansiTitle(v) : shortTitle(v.title);
  const int length = std::min(static_cast<int>(shown.size()), kTitleWidth);
  // Centres the title: 10 characters start at 19 + 16 = 35. An odd blank goes to the right.
  frame::putText(kPage, shown, 0, kTitleColumn + (kTitleWidth - length) / 2, length, colours.frameBackground,
                 colours.frameForeground);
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

void pressAnyKey(std::string_view text, int clearFrom, int clearTo, int pressColumn) {
  // Columns left of clearFrom keep their contents unless `text` covers them; "Not found " fills
  // columns 1 to 10, so its caller clears from 11.
  frame::fillArea(kPage, 23, clearFrom, 23, clearTo, colours.frameBackground, colours.frameForeground);
  frame::putText(kPage, text, 23, 1, colours.frameBackground, colours.frameForeground);
  frame::putText(kPage, "* Press any key *", 23, pressColumn, colours.frameBackground + frame::colour::kBlink,
                 colours.frameForeground);
  frame::getEvent({.place = frame::Place::Viewer});  // the key that ends the message is no command
}

bool askOnRow23(std::string_view label, int maxLength, std::string& text, bool clearWholeRow) {
  if (clearWholeRow) frame::fillArea(kPage, 23, 0, 23, 79, colours.frameBackground, colours.frameForeground);
  frame::putText(kPage, label, 23, 1, colours.frameBackground, colours.frameForeground);
  std::string buffer;
  const int ended = frame::editLine(buffer, 23, 12, maxLength, kInputColours, false);
  // Row 25 lies below the command line, the last row drawn, so the cursor is parked off the
  // visible rows.
  frame::setCursorPosition(kPage, 25, 0);
  frame::setCursorMode(host::CursorShape::Block);
  if (ended == host::scan::kEsc) return false;
  // Esc leaves the caller's text as it was, while an empty entry overwrites it and still returns
  // false.
  text = buffer;
  return !text.empty();
}

void putUtf8Text(std::string_view text, int row, int column, int background, int foreground) {
  Utf8Line line;
  expandUtf8(reinterpret_cast<const std::uint8_t*>(text.data()), static_cast<std::int64_t>(text.size()), true, line);
  std::array<host::Cell, 81> cells{};
  cellsOf(line, cells.data());
  // Text too wide for the rest of the row is cut, not wrapped.
  const int count = std::min(line.width, host::kColumns - column);
  for (int c = 0; c < count; ++c)
    cells[static_cast<std::size_t>(c)].attribute = static_cast<std::uint8_t>(background * 16 + foreground);
  frame::putCells(kPage, cells.data(), row, column, count);
}

void reportDeviceError(int errorNumber) {
  frame::state.deviceError = 1;
  // A code of 0 means there is no own text for this error, so the system's message is used,
  // converted to code page 437 for the screen.
  const int code = frame::extendedErrorCode(errorNumber);
  std::string message = "Device error : ";
  message += code != 0 ? std::string(frame::errorText(code)) : frame::utf8ToCp437(std::strerror(errorNumber));
  frame::showMessage(message);
}

}  // namespace viewer
