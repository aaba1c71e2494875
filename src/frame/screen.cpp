#include "frame/screen.h"

#include <algorithm>

#include "frame/shell_state.h"

namespace frame {

Screen screen;

// clang-format off
const host::Palette kShellPalette = {{
    {0, 0, 0}, {0, 0, 42}, {21, 21, 21}, {0, 42, 42}, {42, 0, 0}, {42, 0, 42}, {42, 21, 0}, {42, 42, 42},
    {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63}, {63, 21, 21}, {63, 21, 63}, {63, 63, 21},
    {63, 63, 63},
}};
// clang-format on

namespace {

host::Page& pageOf(int page) { return screen.pages[page & 1]; }

host::Cell* cellPtr(int page, int row, int column) { return &pageOf(page).at(row, column); }

// The offset of (row, column) in a page: cells follow each other row after row.
int offsetOf(int page, int row, int column) { return row * pageOf(page).columns() + column; }

bool inPage(int page, int offset) { return offset >= 0 && static_cast<std::size_t>(offset) < pageOf(page).cellCount(); }

template <typename F>
void forArea(int page, int top, int left, int bottom, int right, F f) {
  const host::Page& p = pageOf(page);
  for (int r = std::max(top, 0); r <= std::min(bottom, p.rows() - 1); ++r)
    for (int c = std::max(left, 0); c <= std::min(right, p.columns() - 1); ++c) f(r, c);
}

}  // namespace

void putText(int page, std::string_view text, int row, int column, int count, int background, int foreground) {
  const std::uint8_t a = attr(background, foreground);
  int offset = offsetOf(page, row, column);
  for (int i = 0; i < count; ++i, ++offset) {
    if (!inPage(page, offset)) continue;
    const std::uint8_t ch =
        i < static_cast<int>(text.size()) ? static_cast<std::uint8_t>(text[static_cast<std::size_t>(i)]) : 0;
    pageOf(page)[static_cast<std::size_t>(offset)] = host::Cell{ch, a};
  }
}

void fillArea(int page, int top, int left, int bottom, int right, int background, int foreground) {
  const std::uint8_t a = attr(background, foreground);
  forArea(page, top, left, bottom, right, [&](int r, int c) { *cellPtr(page, r, c) = host::Cell{' ', a}; });
}

void paintArea(int page, int top, int left, int bottom, int right, int background, int foreground) {
  const std::uint8_t a = attr(background, foreground);
  forArea(page, top, left, bottom, right, [&](int r, int c) { cellPtr(page, r, c)->attribute = a; });
}

void putCells(int page, const host::Cell* cells, int row, int column, int count) {
  int offset = offsetOf(page, row, column);
  for (int i = 0; i < count; ++i, ++offset)
    if (inPage(page, offset)) pageOf(page)[static_cast<std::size_t>(offset)] = cells[i];
}

void putCellText(int page, const host::CellText& text, int row, int column, Colours colours) {
  const std::uint8_t a = attr(colours);
  int offset = offsetOf(page, row, column);
  for (std::size_t i = 0; i < text.size(); ++i, ++offset) {
    if (!inPage(page, offset)) continue;
    host::Cell cell = text[i];
    cell.attribute = a;
    pageOf(page)[static_cast<std::size_t>(offset)] = cell;
  }
}

void readCells(int page, host::Cell* destination, int row, int column, int count) {
  int offset = offsetOf(page, row, column);
  for (int i = 0; i < count; ++i, ++offset)
    destination[i] = inPage(page, offset) ? pageOf(page)[static_cast<std::size_t>(offset)] : host::Cell{};
}

// The extra row and column hold the shadow. A box on rows 5..9 with width 20 needs 6 * 21 = 126
// cells, and the buffer must have room for them even where the box hangs off the page.
void saveBoxArea(host::Cell* buffer, const Rect& box) {
  for (int r = box.top; r <= box.bottom + 1; ++r) {
    readCells(state.drawPage, buffer, r, box.left, box.width + 1);
    buffer += box.width + 1;
  }
}

void restoreBoxArea(const host::Cell* buffer, const Rect& box) {
  for (int r = box.top; r <= box.bottom + 1; ++r) {
    for (int c = box.left; c <= box.left + box.width; ++c, ++buffer) {
      const int offset = offsetOf(state.drawPage, r, c);
      if (!inPage(state.drawPage, offset)) continue;
      pageOf(state.drawPage)[static_cast<std::size_t>(offset)] =
          host::Cell{buffer->character, static_cast<std::uint8_t>(buffer->attribute & ~host::kBlinkBit)};
    }
  }
}

namespace {
void scrollRows(int page, int top, int left, int bottom, int right, int lines, std::uint8_t blank, bool up) {
  showPage(page);
  top = std::max(top, 0);
  bottom = std::min(bottom, pageOf(page).rows() - 1);
  left = std::max(left, 0);
  right = std::min(right, pageOf(page).columns() - 1);
  const int height = bottom - top + 1;
  if (height <= 0 || left > right) return;
  if (lines <= 0 || lines >= height) lines = height;  // the BIOS clears the window for 0
  const int width = right - left + 1;
  if (up) {
    for (int r = top; r + lines <= bottom; ++r)
      std::copy_n(cellPtr(page, r + lines, left), width, cellPtr(page, r, left));
    for (int r = bottom - lines + 1; r <= bottom; ++r)
      std::fill_n(cellPtr(page, r, left), width, host::Cell{' ', blank});
  } else {
    for (int r = bottom; r - lines >= top; --r)
      std::copy_n(cellPtr(page, r - lines, left), width, cellPtr(page, r, left));
    for (int r = top; r < top + lines; ++r) std::fill_n(cellPtr(page, r, left), width, host::Cell{' ', blank});
  }
}
}  // namespace

void scrollWindowUp(int page, int top, int left, int bottom, int right, int lines, std::uint8_t blankAttribute) {
  scrollRows(page, top, left, bottom, right, lines, blankAttribute, true);
}

void scrollWindowDown(int page, int top, int left, int bottom, int right, int lines, std::uint8_t blankAttribute) {
  scrollRows(page, top, left, bottom, right, lines, blankAttribute, false);
}

// Row and column are stored unclipped; only the page is reduced to 0 or 1.
void setCursorPosition(int page, int row, int column) {
  screen.cursorPage = page & 1;
  screen.cursorRow = row;
  screen.cursorColumn = column;
}

void setCursorMode(host::CursorShape shape) { screen.cursor = shape; }

void showPage(int page) { screen.shownPage = page & 1; }

void loadPalette(const host::Palette& colours) { screen.palette = colours; }

// The index wraps at 16, so 18 changes entry 2.
void setPaletteEntry(int index, host::Rgb6 colour) { screen.palette[static_cast<std::size_t>(index & 15)] = colour; }

void setBrightBackgrounds(bool on) { screen.brightBackgrounds = on; }

void present() {
  if (screen.outside) {
    hostRef().terminal().enterFullScreen();
    screen.outside = false;
  }
  host::Frame f;
  f.page = &screen.pages[screen.shownPage];
  f.palette = screen.palette;
  f.brightBackgrounds = screen.brightBackgrounds;
  // The cursor belongs to one page; while the other is displayed it is sent as hidden, but its
  // shape stays stored for later.
  const bool cursorShown = screen.cursorPage == screen.shownPage;
  f.cursorRow = screen.cursorRow;
  f.cursorColumn = screen.cursorColumn;
  f.cursor = cursorShown ? screen.cursor : host::CursorShape::Hidden;
  f.lastRowLifted = screen.lastRowLifts[screen.shownPage] > 0;
  hostRef().terminal().present(f);
}

int lastShownRow() { return host::shownRowsOf(hostRef().terminal().size().rows, pageOf(screen.shownPage).rows()) - 1; }

}  // namespace frame
