#include "frame/dialogs.h"

#include <algorithm>
#include <string>

#include "frame/input.h"
#include "frame/screen.h"
#include "frame/shell_state.h"
#include "frame/text.h"
#include "host/api/bios_keys.h"

namespace frame {

namespace {

constexpr char kTopLeft = '\xDA', kTopRight = '\xBF', kBottomLeft = '\xC0', kBottomRight = '\xD9';
constexpr char kHorizontal = '\xC4', kVertical = '\xB3', kTeeLeft = '\xC3', kTeeRight = '\xB4';
constexpr char kMask = '*';
constexpr int kWindow = 66;  // characters the line editor shows

void frameLine(int row, int left, int width, char first, char last, int background, int foreground) {
  std::string line(static_cast<std::size_t>(std::max(width, 2)), kHorizontal);
  line.front() = first;
  line.back() = last;
  putText(state.drawPage, line, row, left, static_cast<int>(line.size()), background, foreground);
}

bool printable(char32_t c) { return c >= 0x20 && c != 0x7F && !(c >= 0x80 && c < 0xA0); }

// `panelFrame`: a panel's frame line only, no shadow, the interior kept.
void drawFrame(int top, int bottom, int left, int width, int background, int foreground, int style, bool panelFrame) {
  const int page = state.drawPage;
  const int last = bottom + (style == kOkCancelBox ? 2 : 0);
  const int right = left + width - 1;
  if (!panelFrame) {
    paintArea(page, top + 1, left + width, last + 1, left + width, 0, 8);
    paintArea(page, last + 1, left + 1, last + 1, left + width, 0, 8);
    fillArea(page, top + 1, left + 1, last - 1, right - 1, background, foreground);
  }
  frameLine(top, left, width, kTopLeft, kTopRight, background, foreground);
  frameLine(last, left, width, kBottomLeft, kBottomRight, background, foreground);
  const char side[1] = {kVertical};
  for (int r = top + 1; r < last; ++r) {
    putText(page, std::string_view(side, 1), r, left, 1, background, foreground);
    putText(page, std::string_view(side, 1), r, right, 1, background, foreground);
  }
  if (style == kTitledBox) frameLine(top + 2, left, width, kTeeLeft, kTeeRight, 3, 0);
  if (style == kOkCancelBox) {
    frameLine(top + 2, left, width, kTeeLeft, kTeeRight, 3, 0);
    frameLine(bottom, left, width, kTeeLeft, kTeeRight, 3, 0);
    putText(page, "   OK   ", bottom + 1, left + 1, 0, 3);
    putText(page, " Cancel ", bottom + 1, left + width - 9, 0, 3);
  }
}

}  // namespace

void drawBox(int top, int bottom, int left, int width, int background, int foreground, int style) {
  const bool panelFrame = state.drawPage == 1 && (state.currentWindow == window::kDirectoryPanel ||
                                                  state.currentWindow == window::kArchivePanel);
  drawFrame(top, bottom, left, width, background, foreground, style, panelFrame);
}

void showMessage(std::string_view text) {
  // Always shadowed and cleared, whatever window is current: a message over
  // a panel must not show the panel's lines through it.
  drawFrame(18, 21, 6, 68, 7, 0, kPlainBox, false);
  const int length = static_cast<int>(text.size());
  putText(state.drawPage, text, 19, 7 + (66 - length) / 2, length, 7, 0);
  putText(state.drawPage, " Press any key to continue ", 21, 26, 7, 0);
  waitAnyKeyOrClick();
}

int prompt(std::string_view title, std::string& buffer, int maxLength, int top, bool acceptEmpty, bool masked) {
  drawFrame(top, top + 4, 5, 70, 3, 0, kOkCancelBox, false);
  putText(state.drawPage, title, top + 1, 6, 0, 3);
  editLine(buffer, top + 3, 6, maxLength, 0, 15, masked);
  // The password mode: an answer with a blank becomes an empty answer.
  // Elsewhere blanks are ordinary characters of names.
  if (acceptEmpty && buffer.find(' ') != std::string::npos) buffer.clear();
  if (state.lastKey == host::scan::kEsc) return -1;
  if (buffer.empty() && !acceptEmpty) return -1;
  return 0;
}

void editLine(std::string& buffer, int row, int column, int maxLength, int background, int foreground, bool masked) {
  std::u32string text = utf8ToUnicode(buffer);
  bool changed = false;  // an untouched buffer keeps its bytes, valid UTF-8 or not
  const std::size_t limit = maxLength < 0 ? std::u32string::npos : static_cast<std::size_t>(maxLength);
  auto length = [&] { return static_cast<int>(text.size()); };
  int offset = std::max(length() - kWindow, 0);
  int position = std::min(length(), kWindow);
  bool insert = false;
  const bool pasteBefore = input.pasteAllowed;
  const bool keepBefore = input.keepTypeAhead;
  input.pasteAllowed = true;
  state.lastKey = 0;
  setCursorMode(1);

  while (state.lastKey != host::scan::kEnter && state.lastKey != host::scan::kEsc) {
    const int page = state.drawPage;
    const int shown = std::clamp(length() - offset, 0, kWindow);
    fillArea(page, row, column, row, column + 67, background, foreground);
    std::string visible;
    for (int i = 0; i < shown; ++i)
      visible.push_back(masked ? kMask : static_cast<char>(unicodeToCp437(text[static_cast<std::size_t>(offset + i)])));
    putText(page, visible, row, column + 1, shown, background, foreground);
    setCursorPosition(page, row, column + 1 + position);

    showMouse();
    getEvent();
    hideMouse();
    // What was typed before the field opened is dropped; keys typed into it
    // arrive in bursts on a terminal and all belong to the text.
    input.keepTypeAhead = true;

    int key = 0;
    char32_t typed = 0;
    if (state.mouseButtons == 1 && state.lastKey == 0) {
      const int r = state.mouseRow, c = state.mouseColumn;
      if (r == row + 2 && state.currentWindow != window::kArchiveList &&
          state.currentWindow != window::kDirectoryList) {
        if (c >= 6 && c <= 13) key = host::scan::kEnter;
        if (c >= 66 && c <= 73) key = host::scan::kEsc;
      } else if (state.currentWindow == window::kDirectoryList && r == 20) {
        const bool left = state.focusedPanel == window::kDirectoryPanel;
        if (c >= (left ? 27 : 44) && c <= (left ? 38 : 55)) key = host::scan::kEsc;
        if (c >= (left ? 40 : 57) && c <= (left ? 53 : 70)) key = host::scan::kEnter;
      } else if (r == row && c > column && c <= column + 1 + shown) {
        position = c - column - 1;
      }
      state.lastKey = key;
    } else {
      key = host::scanOf(static_cast<std::uint16_t>(state.lastKey));
      typed = input.character;
      state.lastKey = key;
    }

    const int at = offset + position;
    switch (key) {
      case host::scan::kDel:
        if (at < length()) {
          text.erase(static_cast<std::size_t>(at), 1);
          changed = true;
        }
        break;
      case host::scan::kBackspace:
        if (at > 0) {
          text.erase(static_cast<std::size_t>(at - 1), 1);
          changed = true;
          if (offset > 0 && position <= 1) --offset;
          else --position;
        }
        break;
      case host::scan::kHome:
        offset = position = 0;
        break;
      case host::scan::kEnd:
        offset = std::max(length() - kWindow, 0);
        position = std::min(length(), kWindow);
        break;
      case host::scan::kLeft:
        if (position > 0) --position;
        else if (offset > 0) --offset;
        break;
      case host::scan::kRight:
        // The cursor may stand after the last character, never further.
        if (position < std::min(length() - offset, kWindow)) ++position;
        else if (position == kWindow && at < length()) ++offset;
        break;
      case host::scan::kIns:
        insert = !insert;
        setCursorMode(insert ? 2 : 1);
        break;
      case host::scan::kEnter:
      case host::scan::kEsc:
        break;
      default: {
        if (!printable(typed) || static_cast<std::size_t>(at) >= limit) break;
        if (insert) {
          if (text.size() >= limit) break;
          text.insert(static_cast<std::size_t>(at), 1, typed);
        } else if (at < length()) {
          text[static_cast<std::size_t>(at)] = typed;
        } else {
          text.push_back(typed);
        }
        changed = true;
        if (position < kWindow) ++position;
        else ++offset;
        break;
      }
    }
  }

  setCursorMode(0);
  input.pasteAllowed = pasteBefore;
  input.keepTypeAhead = keepBefore;
  if (!pasteBefore) {
    input.pending.clear();
    input.pendingAt = 0;
  }
  if (changed) buffer = unicodeToUtf8(text);
}

}  // namespace frame
