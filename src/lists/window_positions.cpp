/*
 * Defines the shared position arrays; the cursors need an initialiser because zeroed ones would
 * break the 1-based bar row.
 */
#include "lists/window_positions.h"

namespace lists {

std::array<int, frame::window::kCount> windowCount{};
std::array<int, frame::window::kCount> windowTop{};
std::array<int, frame::window::kCount> windowCursor = [] {
  std::array<int, frame::window::kCount> a{};
  a.fill(1);
  return a;
}();

void resetWindowPositions() {
  windowCount.fill(0);
  windowTop.fill(0);
  windowCursor.fill(1);
}

}  // namespace lists
