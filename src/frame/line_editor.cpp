#include "frame/line_editor.h"

#include <algorithm>

#include "frame/input.h"
#include "frame/screen.h"
#include "frame/shell_state.h"
#include "frame/text.h"
#include "host/api/bios_keys.h"
#include "host/api/unicode_width.h"
#include "host/api/utf8.h"

namespace frame {

namespace scan = host::scan;

namespace {

// Columns of a character in the field.
int columnsOf(char32_t c) {
  if (!host::isPrintable(c)) return 1;  // shown as "?"
  switch (host::widthClass(c)) {
    case host::WidthClass::kWide: return 2;
    case host::WidthClass::kMark: return 0;
    default: return 1;
  }
}

}  // namespace

LineModel::LineModel(std::u32string text, int maxLength)
    : text_(std::move(text)), limit_(maxLength < 0 ? std::u32string::npos : static_cast<std::size_t>(maxLength)) {
  position_ = length();
  keepCursorShown();
}

int LineModel::columns(int from, int to) const {
  int n = 0;
  for (int i = from; i < to; ++i) {
    const int w = columnsOf(text_[static_cast<std::size_t>(i)]);
    n += w == 0 && i == from ? 1 : w;  // a mark first in the window is shown on a base of its own
  }
  return n;
}

void LineModel::keepCursorShown() {
  while (position_ > 0 && columns(offset_, offset_ + position_) > kWindow) {
    ++offset_;
    --position_;
  }
}

std::u32string_view LineModel::visible() const {
  int shown = 0;
  while (offset_ + shown < length() && columns(offset_, offset_ + shown + 1) <= kWindow) ++shown;
  return std::u32string_view(text_).substr(static_cast<std::size_t>(offset_), static_cast<std::size_t>(shown));
}

void LineModel::moveRight() {
  ++position_;
  keepCursorShown();
}

void LineModel::type(char32_t c) {
  const std::size_t at = static_cast<std::size_t>(offset_ + position_);
  // The limit applies to the cursor index in both modes, so overwriting stops there too, even in a
  // text that was longer from the start.
  if (!host::isPrintable(c) || at >= limit_) return;
  if (insert_) {
    // Inserting grows the text, so a full one refuses it even with the cursor before the limit.
    if (text_.size() >= limit_) return;
    text_.insert(at, 1, c);
  } else if (at < text_.size()) {
    text_[at] = c;
  } else {
    text_.push_back(c);
  }
  changed_ = true;
  moveRight();
}

void LineModel::key(int scanCode, char32_t typed) {
  const int at = offset_ + position_;
  switch (scanCode) {
    case scan::kDel:
      if (at < length()) {
        text_.erase(static_cast<std::size_t>(at), 1);
        changed_ = true;
      }
      break;
    case scan::kBackspace:
      // The cursor stays on the same character: near the left edge of a
      // scrolled field the text moves instead.
      if (at > 0) {
        text_.erase(static_cast<std::size_t>(at - 1), 1);
        changed_ = true;
        if (offset_ > 0 && position_ <= 1)
          --offset_;
        else
          --position_;
      }
      break;
    case scan::kHome: offset_ = position_ = 0; break;
    case scan::kEnd:
      offset_ = 0;
      position_ = length();
      keepCursorShown();
      break;
    case scan::kLeft:
      if (position_ > 0)
        --position_;
      else if (offset_ > 0)
        --offset_;
      break;
    case scan::kRight:
      // The cursor may stand after the last character, never further.
      if (at < length()) moveRight();
      break;
    case scan::kIns: insert_ = !insert_; break;
    case scan::kEnter:
    case scan::kEsc: break;
    default: type(typed); break;
  }
}

void LineModel::clickAt(int x) {
  const int shown = static_cast<int>(visible().size());
  if (x < 0 || x > columns(offset_, offset_ + shown)) return;
  // On the character under the click (either column of a wide one), or after the last.
  int p = 0;
  while (p < shown && columns(offset_, offset_ + p + 1) <= x) ++p;
  position_ = p;
}

namespace {

constexpr char kMask = '*';
constexpr int kFieldWidth = LineModel::kWindow + 2;  // a blank each side of the text

// Pre-condition: row and column are the page's.
void drawField(const LineModel& model, int row, int column, Colours colours, bool masked) {
  const int page = state.drawPage;
  fillArea(page, row, column, row, column + kFieldWidth - 1, colours);
  const std::u32string_view visible = model.visible();
  host::CellText shown = masked ? host::cp437Cells(std::string(visible.size(), kMask))
                                : host::nameCells(unicodeToUtf8(visible), host::NameEncoding::kUtf8);
  host::truncateCells(shown, LineModel::kWindow);
  putCellText(page, shown, row, column + 1, colours);
  setCursorPosition(page, row, column + 1 + (masked ? model.position() : model.cursorColumn()));
}

// The key a click stands for, 0 for none; a click on the text moves the
// cursor. The field and the clicks count from `origin`.
int clickKey(LineModel& model, int row, int column, ClickMap clicks, Origin origin) {
  const Layout& l = layout();
  const int r = state.mouseRow, c = state.mouseColumn;
  for (const ClickArea& a : clicks)
    if (r == l.rowFrom(origin, a.row) && c >= l.columnFrom(origin, a.firstColumn) &&
        c <= l.columnFrom(origin, a.lastColumn))
      return a.key;
  if (r == l.rowFrom(origin, row)) model.clickAt(c - l.columnFrom(origin, column) - 1);
  return 0;
}

}  // namespace

int editLine(std::string& buffer, int row, int column, int maxLength, Colours colours, bool masked, ClickMap clicks,
             Origin origin) {
  LineModel model(utf8ToUnicode(buffer), maxLength);
  // Pasted text is typed into the field. A key with Alt is that key.
  EventOptions wait{.place = Place::Dialog, .takesPaste = true};
  setCursorMode(host::CursorShape::Underline);
  int key = 0;
  while (key != scan::kEnter && key != scan::kEsc) {
    drawField(model, layout().rowFrom(origin, row), layout().columnFrom(origin, column), colours, masked);
    showMouse();
    const Delivered got = getEvent(wait);
    hideMouse();
    // What was typed before the field opened is dropped, what is typed into it kept.
    wait.keepTypeAhead = true;
    char32_t typed = 0;
    if (state.lastKey == host::kResizeEvent) {
      key = 0;  // the layers are drawn again; the field is, at the top of the loop
    } else if (state.mouseButtons == 1 && state.lastKey == 0) {
      key = clickKey(model, row, column, clicks, origin);
    } else {
      key = host::scanOf(static_cast<std::uint16_t>(state.lastKey));
      typed = got.character;
    }
    model.key(key, typed);
    setCursorMode(model.insertMode() ? host::CursorShape::Block : host::CursorShape::Underline);
  }
  setCursorMode(host::CursorShape::Hidden);
  if (model.changed()) buffer = unicodeToUtf8(model.text());
  return key;
}

}  // namespace frame
