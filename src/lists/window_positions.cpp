#include "lists/window_positions.h"

#include <algorithm>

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

void fitWindowToRows(int w, int rows) {
  const auto i = static_cast<std::size_t>(w);
  const int count = windowCount[i];
  if (count <= 0 || rows <= 0) return;
  const int highlighted = std::clamp(windowTop[i] + windowCursor[i] - 1, 0, count - 1);
  int top = std::min(windowTop[i], std::max(count - rows, 0));
  top = std::max({top, highlighted - rows + 1, 0});
  windowTop[i] = top;
  windowCursor[i] = highlighted - top + 1;
}

}  // namespace lists
