#include "support/screen_reader.h"

#include "frame/input.h"
#include "host/api/cp437.h"

namespace testing_support {

std::string text(int page, int row, int column, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) {
    const int offset = row * host::kColumns + column + i;
    out.push_back(static_cast<char>(frame::screen.pages[page & 1][static_cast<std::size_t>(offset)].character));
  }
  return out;
}

int attrAt(int page, int row, int column) { return frame::cellAt(page, row, column).attribute; }

std::string row(int page, int r) { return text(page, r, 0, host::kColumns); }

std::string dump(int page) {
  std::string out;
  for (int r = 0; r < host::kRows; ++r) {
    for (int c = 0; c < host::kColumns; ++c) {
      const char32_t u = host::cp437ToUnicode(frame::cellAt(page, r, c).character);
      if (u < 0x80) {
        out.push_back(static_cast<char>(u));
      } else if (u < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (u >> 6)));
        out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
      } else {
        out.push_back(static_cast<char>(0xE0 | (u >> 12)));
        out.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
      }
    }
    out.push_back('\n');
  }
  return out;
}

FakeSession::FakeSession() {
  frame::state = frame::ShellState{};
  frame::screen = frame::Screen{};
  frame::input = frame::InputExtras{};
  frame::loadPalette(frame::kShellPalette);
  frame::attachHost(host);
  frame::state.mousePresent = 1;
}

FakeSession::~FakeSession() = default;

}  // namespace testing_support
