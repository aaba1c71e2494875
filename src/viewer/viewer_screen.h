#pragma once
// The viewer's frame: its title, status and command lines, the redraw of
// the whole view, and the change of mode.
#include <string>

#include "host/api/cells.h"
#include "host/api/name_cells.h"
#include "viewer/viewer_state.h"

namespace viewer {

// Palette colour 2 while the viewer runs (the shell has grey there).
constexpr host::Rgb6 kViewerGreen{0, 42, 0};

// The columns of row 0 that the title may take at 80 columns; a wider page
// gives it its extra columns (the layout's viewer.titleWidth).
constexpr int kTitleWidth = 42;

// The title as row 0 shows it in `width` columns: a longer one cut to its
// first 3 columns, "..", and its tail from a "/" among its last width - 5
// columns (".." and the last width - 2 columns when there is none).
host::CellText shortTitle(const host::CellText& title, int width = kTitleWidth);

// Whether a redraw reads the current block again or shows what is in memory
// (the colour keys and the return from the help screen).
enum class Redraw { Reload, ShowOnly };
// Fills the frame, writes the title and the command line of the mode,
// reloads the current block when asked and draws the page. 0 or -1.
int redrawViewer(Viewer& v, Redraw what);
// The frame alone, the rows of the file blank.
void drawViewerFrame(const Viewer& v);
// T, H and A: shows the view in `mode`, redrawn; A in ANSI mode shows text
// mode again. Nothing while Alt is pending. 0 or -1.
int switchMode(Viewer& v, ViewMode mode);
// The key-hint line and the command letters of the view's mode, on the
// page's last two rows (the design's text in the first 80 columns, the
// row's other columns blank).
void drawTitleLine();
void drawCommandLine(const Viewer& v);
void drawStatusLine(const Viewer& v);
// The key (a scan code) of a click on the key-hint line or the command
// letters, whose rows are given as the design's 23 and 24 (the rows of the
// bottom frame of 80 x 25, frame::Origin::Bottom); 0 for none; `alt` is set
// for the Alt buttons of row 24. Other rows give no key.
int keyOfClick(int row, int column, bool hex, bool& alt);
// The design's row (of the bottom frame of 80 x 25) of page row `row`.
int bottomFrameRow(int row);

}  // namespace viewer
