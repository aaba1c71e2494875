#pragma once
// The one list browser of the shell: panels, pull-down menus and the lists
// and buttons of the selection dialogs. It draws a list of fixed-width
// records in a screen rectangle, moves the bar with keys and clicks, scrolls,
// tags panel entries, toggles the four option switches and returns when a key
// arrives that its caller acts on.
//
// A browse makes its window current. On return frame::state.lastKey holds
// the reason as a scan code (Enter, Esc, F10, F9, F1, V, C in the Archive
// panel, Left, Right, Up/Down from the dialog buttons, D/R/P/A), host::kAltEvent, or 0 when a click chose
// another field of a selection dialog (browseList's result);
// frame::state.currentWindow may have changed (Alt, Left, Right, clicks).
// Positions are kept per window in window_positions.h.
#include <functional>
#include <string>
#include <string_view>

#include "frame/colours.h"
#include "frame/layout.h"
#include "frame/rect.h"
#include "host/api/name_cells.h"
#include "lists/panel_line.h"

namespace lists {

// The cells of entry `index`, `width` columns of them; called for indices
// below max(windowCount[window], 1).
using RecordSource = std::function<host::CellText(int index)>;
// Records from code page 437 texts (menu labels, buttons), one cell a byte.
RecordSource textRecords(std::function<std::string_view(int index)> texts);

enum class BrowseMode {
  Browse,         // drawn with its bar (and scroll bar, where the window has one), then browsed
  DrawOnly,       // drawn without a bar and left at once; the window is not made current
  DrawWithTrack,  // the same, with the scroll bar's track (no thumb)
  Shown,          // drawn as a browse leaves it, bar, track and thumb included; not browsed
};

// A click on another field of a selection dialog ends the browse with
// lastKey 0 and that field's number as browseList's result; otherwise the
// result is kNoField.
constexpr int kNoField = -1;

// The selection dialog a dialog window (9..15) belongs to. The directory
// list serves both, and clicks are read by the layout of the dialog shown.
enum class SelectionDialog { None, Directory, Archive };

// Browses window `window` (frame::window) in `area`, one record a row; draws
// on page 1. `normal` and `bar` colour the records and the bar. A dialog
// window names its dialog; its area counts from the dialogs' frame
// (frame::Origin::Dialog), every other window's from the page. A resize
// while a panel is browsed ends the browse with lastKey host::kResizeEvent
// (the panels are laid out again by their caller); a menu or a dialog
// window is drawn again where the new layout puts it and stays browsed.
int browseList(int window, const RecordSource& records, const frame::Rect& area, frame::Colours normal,
               frame::Colours bar, BrowseMode mode = BrowseMode::Browse,
               SelectionDialog dialog = SelectionDialog::None);
// A panel (windows 16, 17): the records are the list's lines, T and U tag them.
int browseList(int window, FileList& list, const frame::Rect& area, frame::Colours normal, frame::Colours bar,
               BrowseMode mode = BrowseMode::Browse);

// "[0000]" and the 1-based highlighted entry of panel 16 or 17 on the heads
// row, when it has entries; a number of more than four digits covers the
// "[" and then the column heads to its left.
void drawPositionIndicator(const frame::Layout& layout, int panel);
// The path line: "Path => " and the highlighted entry's full path (the focused panel's).
void drawPathLine(const frame::Layout& layout, int panel);

// The thumb's offset k within the track (row firstRow + 1 + k).
int thumbOffset(int top, int bar, int count, int height);

}  // namespace lists
