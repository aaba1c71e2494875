#pragma once
// Per-window list positions, indexed by window number (frame::window):
// the entry count, the first entry shown (0-based) and the bar row (1-based).
// The highlighted entry of window w is windowTop[w] + windowCursor[w] - 1.
// Positions persist between browses; the owner of a list sets windowCount
// (and, where it wants, resets the other two) whenever it replaces the list.
#include <array>

#include "frame/shell_state.h"

namespace lists {

extern std::array<int, frame::window::kCount> windowCount;
extern std::array<int, frame::window::kCount> windowTop;
extern std::array<int, frame::window::kCount> windowCursor;

// 0-based index of the entry under window w's bar.
inline int highlightedIndex(int w) {
  return windowTop[static_cast<std::size_t>(w)] + windowCursor[static_cast<std::size_t>(w)] - 1;
}

// Every window back to count 0, top 0, bar row 1 (start-up, tests).
void resetWindowPositions();

// Window w shown in `rows` rows from now on (its list area was resized):
// the highlighted entry stays highlighted and in the window, and a window
// that grew shows no blank rows past the list's end where entries before
// its top can fill them.
void fitWindowToRows(int w, int rows);

}  // namespace lists
