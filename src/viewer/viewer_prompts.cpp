#include "viewer/viewer_prompts.h"

#include <algorithm>
#include <array>

#include "frame/input.h"
#include "frame/line_editor.h"
#include "frame/screen.h"
#include "frame/shell_state.h"
#include "host/api/bios_keys.h"
#include "viewer/utf8_text.h"
#include "viewer/viewer_settings.h"
#include "viewer/viewer_state.h"

namespace viewer {

namespace {

// The line editor on row 23 keeps these, whatever the viewer's colours are.
constexpr frame::Colours kInputColours{frame::colour::kCyan, frame::colour::kBlack};

}  // namespace

void pressAnyKey(std::string_view text, int clearFrom, int clearTo, int pressColumn) {
  frame::fillArea(kPage, 23, clearFrom, 23, clearTo, colours.frameBackground, colours.frameForeground);
  frame::putText(kPage, text, 23, 1, colours.frameBackground, colours.frameForeground);
  frame::putText(kPage, "* Press any key *", 23, pressColumn, colours.frameBackground + frame::colour::kBlink,
                 colours.frameForeground);
  // The key that ends the message is no command; a resize does not end it.
  do {
    frame::getEvent({.place = frame::Place::Viewer});
  } while (frame::state.lastKey == host::kResizeEvent);
}

bool askOnRow23(std::string_view label, int maxLength, std::string& text, bool clearWholeRow) {
  if (clearWholeRow) frame::fillArea(kPage, 23, 0, 23, 79, colours.frameBackground, colours.frameForeground);
  frame::putText(kPage, label, 23, 1, colours.frameBackground, colours.frameForeground);
  std::string buffer;
  const int ended = frame::editLine(buffer, 23, 12, maxLength, kInputColours, false);
  frame::setCursorPosition(kPage, 25, 0);
  frame::setCursorMode(host::CursorShape::Block);
  if (ended == host::scan::kEsc) return false;
  text = buffer;
  return !text.empty();
}

void putUtf8Text(std::string_view text, int row, int column, int background, int foreground) {
  Utf8Line line;
  expandUtf8(reinterpret_cast<const std::uint8_t*>(text.data()), static_cast<std::int64_t>(text.size()), true, line);
  std::array<host::Cell, kLineRoom> cells{};
  cellsOf(line, cells.data());
  const int count = std::min(line.width, host::kColumns - column);
  for (int c = 0; c < count; ++c)
    cells[static_cast<std::size_t>(c)].attribute = static_cast<std::uint8_t>(background * 16 + foreground);
  frame::putCells(kPage, cells.data(), row, column, count);
}

void reportNotFound() { pressAnyKey("Not found ", 11, 79, 16); }

}  // namespace viewer
