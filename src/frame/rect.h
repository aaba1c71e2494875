#pragma once
// A rectangle of screen cells.

namespace frame {

// Rows top..bottom, `width` columns from column `left`.
struct Rect {
  int top = 0, bottom = 0, left = 0, width = 0;

  int right() const { return left + width - 1; }
  int height() const { return bottom - top + 1; }
  friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace frame
