#pragma once
// The single-line editor: a pure editing model, and editLine, which draws
// the field, reads keys and clicks and feeds them to the model.
#include <span>
#include <string>
#include <string_view>

#include "frame/colours.h"
#include "frame/layout.h"

namespace frame {

// The text being edited and the cursor over it. The field shows kWindow
// columns of characters from `offset` (a wide character takes two, a
// combining mark none); the cursor stands before the character `position`
// places after `offset`. Invariant: offset >= 0, position >= 0,
// offset + position <= length, and the columns before the cursor fit the window.
class LineModel {
 public:
  static constexpr int kWindow = 66;

  // The cursor after the text, overwrite mode. `maxLength` counts the
  // characters that may be typed; negative means no limit, 0 lets none in.
  LineModel(std::u32string text, int maxLength);

  // Acts on a key: its scan code, and the character it typed (0 for none).
  // Del, Backspace, Home, End, Left, Right and Ins edit and move; any other
  // key types its character when that is printable.
  void key(int scan, char32_t typed);
  // A click `x` columns right of the field's first shown character, at most
  // one past the last: the cursor goes there.
  void clickAt(int x);

  const std::u32string& text() const { return text_; }
  int length() const { return static_cast<int>(text_.size()); }
  int offset() const { return offset_; }
  int position() const { return position_; }
  bool insertMode() const { return insert_; }
  // Something was typed or deleted.
  bool changed() const { return changed_; }
  // The characters the field shows.
  std::u32string_view visible() const;
  // The cursor's column within the field's text.
  int cursorColumn() const { return columns(offset_, offset_ + position_); }

 private:
  void type(char32_t c);
  void moveRight();
  // The columns of the characters [from, to).
  int columns(int from, int to) const;
  // Scrolls the text until the cursor's column is in the window.
  void keepCursorShown();

  std::u32string text_;
  std::size_t limit_;
  int offset_ = 0;
  int position_ = 0;
  bool insert_ = false;
  bool changed_ = false;
};

// A screen area whose click stands for a key (a box's OK and Cancel, a
// dialog's "<Esc=Cancel> <Enter=Accept>").
struct ClickArea {
  int row;
  int firstColumn, lastColumn;
  int key;  // scan code
};
using ClickMap = std::span<const ClickArea>;

// Edits `buffer` (UTF-8) in place until Enter or Esc, in the field that
// starts at (row, column): the text from column + 1, row cleared over 68
// columns in `colours`. A click on `clicks` gives its key; a click on the
// text moves the cursor. The field's place and the clicks' count from
// `origin`. Returns the scan code of the key that ended it (Enter or Esc).
// An untouched buffer keeps its bytes.
int editLine(std::string& buffer, int row, int column, int maxLength, Colours colours, bool masked,
             ClickMap clicks = {}, Origin origin = Origin::Page);

}  // namespace frame
