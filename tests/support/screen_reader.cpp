#include "support/screen_reader.h"

#include "frame/input.h"
#include "frame/layers.h"
#include "host/api/glyphs.h"

namespace testing_support {

std::string text(int page, int row, int column, int count) {
  std::string out;
  const host::Page& p = frame::screen.pages[page & 1];
  for (int i = 0; i < count; ++i) {
    const int offset = row * p.columns() + column + i;
    out.push_back(static_cast<char>(p[static_cast<std::size_t>(offset)].character));
  }
  return out;
}

int attrAt(int page, int row, int column) { return frame::cellAt(page, row, column).attribute; }

std::string row(int page, int r) { return text(page, r, 0, frame::screen.pages[page & 1].columns()); }

std::string messageText(int page) {
  const frame::Layout& l = frame::layout();
  std::string s = text(page, l.dialogRow(19), l.dialogColumn(7), 66);
  s.erase(0, s.find_first_not_of(' '));
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

std::string shownText(int page, int row, int column, int count) {
  std::string out;
  for (int c = column; c < column + count; ++c) host::appendCellText(out, frame::cellAt(page, row, c));
  return out;
}

std::string dump(int page) {
  std::string out;
  const host::Page& p = frame::screen.pages[page & 1];
  for (int r = 0; r < p.rows(); ++r) {
    for (int c = 0; c < p.columns(); ++c) host::appendCellText(out, frame::cellAt(page, r, c));
    out.push_back('\n');
  }
  return out;
}

std::string shownRow(const host::fake::FakeTerminal& term, int r) {
  std::string out;
  for (int c = 0; c < term.lastPage.columns(); ++c) out.push_back(static_cast<char>(term.shownCell(r, c).character));
  return out;
}

FakeSession::FakeSession() {
  frame::state = frame::ShellState{};
  frame::screen = frame::Screen{};
  frame::input = frame::InputExtras{};
  frame::loadPalette(frame::kShellPalette);
  frame::attachHost(host);
  // Set after the reset above, which would overwrite it.
  frame::state.mousePresent = 1;
}

FakeSession::~FakeSession() = default;

void FakeSession::resize(int rows, int columns) {
  term().rows = rows;
  term().columns = columns;
  frame::fitScreenToTerminal();
}

}  // namespace testing_support
