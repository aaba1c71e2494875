#pragma once
// The one list browser of the shell: panels, pull-down menus and the lists
// and buttons of the selection dialogs. It draws a list of fixed-width
// records in a screen rectangle, moves the bar with keys and clicks, scrolls,
// tags panel entries, toggles the four option switches and returns when a key
// arrives that its caller acts on.
//
// On return frame::state.lastKey holds the reason as a scan code (Enter,
// Esc, F10, F9, V, Left, Right, Up/Down from the dialog buttons, D/R/P/A) or
// host::kAltEvent; frame::state.currentWindow may have changed (Alt, Left,
// Right, clicks). Positions are kept per window in window_positions.h.
#include <functional>
#include <string>
#include <string_view>

#include "frame/colours.h"
#include "lists/panel_line.h"

namespace lists {

// The `width` characters of entry `index` (code page 437); called for
// indices below max(windowCount[currentWindow], 1).
using RecordSource = std::function<std::string_view(int index)>;

// Browses window frame::state.currentWindow over rows firstRow..lastRow from
// `column`. Draws on page 1.
void browseList(const RecordSource& records, int firstRow, int lastRow, int column, int width,
                frame::Colours normal, frame::Colours bar);
// A panel (windows 16, 17): the records are the list's lines, T and U tag them.
void browseList(FileList& list, int firstRow, int lastRow, int column, int width, frame::Colours normal,
                frame::Colours bar);

// "[0000]" and the 1-based highlighted entry of panel 16 or 17 on row 4, when
// it has entries.
void drawPositionIndicator(int panel);
// Row 23: "Path => " and the highlighted entry's full path (the focused panel's).
void drawPathLine(int panel);

// A path cut to about `limit` columns: its first 3 characters, "..", and the
// rest from the first "/" at or after position length - `tailFrom`; with no
// "/" there, ".." and the tail that fits. Shorter paths are returned whole.
std::string shortenPath(std::string_view path, std::size_t limit, std::size_t tailFrom);
// An archive member's stored name as the screen shows it.
std::string shownMemberPath(std::string_view raw);

// The thumb's offset k within the track (row firstRow + 1 + k).
int thumbOffset(int top, int bar, int count, int height);

}  // namespace lists
