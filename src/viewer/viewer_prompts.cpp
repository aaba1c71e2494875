#include "viewer/viewer_prompts.h"

#include <algorithm>
#include <vector>

#include "frame/input.h"
#include "frame/layers.h"
#include "frame/line_editor.h"
#include "frame/screen.h"
#include "frame/shell_state.h"
#include "host/api/bios_keys.h"
#include "viewer/utf8_text.h"
#include "viewer/viewer_settings.h"
#include "viewer/viewer_state.h"

namespace viewer {

namespace {

// The line editor on the hint row keeps these, whatever the viewer's colours are.
constexpr frame::Colours kInputColours{frame::colour::kCyan, frame::colour::kBlack};
// The hint row and the field on it, counted from the bottom frame of 80 x 25.
constexpr int kHintRow = host::kRows - 2;
constexpr int kFieldColumn = 12;

void putLabel(std::string_view text) {
  frame::putText(kPage, text, hintRow(), 1, colours.frameBackground, colours.frameForeground);
}

}  // namespace

int hintRow() { return frame::layout().viewer.hintRow; }

void clearHintRow(int from, int to) {
  frame::fillArea(kPage, hintRow(), from, hintRow(), to, colours.frameBackground, colours.frameForeground);
}

void pressAnyKey(std::string_view text, int clearFrom, int clearTo, int pressColumn) {
  const frame::Layer message(kPage, [&](const frame::Layout&) {
    clearHintRow(clearFrom, clearTo);
    putLabel(text);
    frame::putText(kPage, "* Press any key *", hintRow(), pressColumn, colours.frameBackground + frame::colour::kBlink,
                   colours.frameForeground);
  });
  message.paint();
  // The key that ends the message is no command; a resize does not end it.
  do {
    frame::getEvent({.place = frame::Place::Viewer});
  } while (frame::state.lastKey == host::kResizeEvent);
}

bool askOnHintRow(std::string_view label, int maxLength, std::string& text, int clearFrom) {
  const frame::Layer prompt(kPage, [&](const frame::Layout&) {
    if (clearFrom != kKeepHints) clearHintRow(clearFrom);
    putLabel(label);
  });
  prompt.paint();
  std::string buffer;
  const int ended =
      frame::editLine(buffer, kHintRow, kFieldColumn, maxLength, kInputColours, false, {}, frame::Origin::Bottom);
  frame::setCursorPosition(kPage, frame::layout().page.rows, 0);
  frame::setCursorMode(host::CursorShape::Block);
  if (ended == host::scan::kEsc) return false;
  text = buffer;
  return !text.empty();
}

void putUtf8Text(std::string_view text, int row, int column, int background, int foreground) {
  Utf8Line line;
  expandUtf8(reinterpret_cast<const std::uint8_t*>(text.data()), static_cast<std::int64_t>(text.size()), true, line,
             kLineColumns);
  std::vector<host::Cell> cells(static_cast<std::size_t>(lineRoom(kLineColumns)));
  cellsOf(line, cells.data());
  const int count = std::min(line.width, host::kColumns - column);
  for (int c = 0; c < count; ++c)
    cells[static_cast<std::size_t>(c)].attribute = static_cast<std::uint8_t>(background * 16 + foreground);
  frame::putCells(kPage, cells.data(), row, column, count);
}

void reportNotFound() { pressAnyKey("Not found ", 11, 79, 16); }

}  // namespace viewer
