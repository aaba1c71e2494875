#pragma once
// The viewer's frame: its title, status and command lines, the redraw of
// the whole view, and the change of mode.
#include <string>
#include <string_view>

#include "host/api/cells.h"
#include "host/api/name_cells.h"
#include "viewer/viewer_state.h"

namespace viewer {

// Palette colour 2 while the viewer runs (the shell has grey there).
constexpr host::Rgb6 kViewerGreen{0, 42, 0};

// The columns of row 0 that the title may take.
constexpr int kTitleWidth = 42;

// The title as row 0 shows it: at most 42 columns, a longer one cut to
// its first 3 columns, "..", and its tail from a "/" among its last 37
// columns (".." and the last 40 columns when there is none).
host::CellText shortTitle(const host::CellText& title);

// Whether a redraw reads the current block again or shows what is in memory
// (the colour keys and the return from the help screen).
enum class Redraw { Reload, ShowOnly };
// Fills the frame, writes the title and the command line of the mode,
// reloads the current block when asked and draws the page. 0 or -1.
int redrawViewer(Viewer& v, Redraw what);
// T, H and A: shows the view in `mode`, redrawn; A in ANSI mode shows text
// mode again. Nothing while Alt is pending. 0 or -1.
int switchMode(Viewer& v, ViewMode mode);
void drawTitleLine();
void drawCommandLine(const Viewer& v);
void drawStatusLine(const Viewer& v);
// The key (a scan code) of a click on row 23 or 24, 0 for none; `alt` is set
// for the Alt buttons of row 24. Rows 0 to 22 give no key.
int keyOfClick(int row, int column, bool hex, bool& alt);

}  // namespace viewer
