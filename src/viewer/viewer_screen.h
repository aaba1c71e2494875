#pragma once
// The viewer's frame, status line and the messages of row 23.
#include <string>
#include <string_view>

#include "host/api/cells.h"
#include "viewer/viewer_state.h"

namespace viewer {

// Palette colour 2 while the viewer runs (the shell has grey there).
constexpr host::Rgb6 kViewerGreen{0, 42, 0};

// The columns of row 0 that the title may take.
constexpr int kTitleWidth = 42;

// The title as row 0 shows it: at most 42 characters, a longer one cut to
// its first 3 characters, "..", and its tail from a "/" among its last 37
// characters (".." and the last 40 characters when there is none).
std::string shortTitle(std::string_view title);

// Whether a redraw reads the current block again or shows what is in memory
// (the colour keys and the return from the help screen).
enum class Redraw { Reload, ShowOnly };
// Fills the frame, writes the title and the command line of the mode,
// reloads the current block when asked and draws the page. 0 or -1.
int redrawViewer(Viewer& v, Redraw what);
void drawTitleLine();
void drawCommandLine(const Viewer& v);
void drawStatusLine(const Viewer& v);
// The key (a scan code) of a click on row 23 or 24, 0 for none; `alt` is set
// for the Alt buttons of row 24. Rows 0 to 22 give no key.
int keyOfClick(int row, int column, bool hex, bool& alt);

// Clears row 23 from `clearFrom`, writes `text` at column 1 and the blinking
// "* Press any key *" at `pressColumn`, then waits for the next event.
void pressAnyKey(std::string_view text, int clearFrom, int clearTo, int pressColumn);
// Row 23 input: `label` at column 1, the line editor at column 12 from an
// empty field. False when cancelled or left empty; `text` is UTF-8.
bool askOnRow23(std::string_view label, int maxLength, std::string& text, bool clearWholeRow);

// The working memory and the viewed file, for the editor hand-off.
void allocateWorkingMemory(Viewer& v);
void releaseWorkingMemory(Viewer& v);
// Closes the viewed file; a failure is reported. 0 or -1.
int closeViewedFile(Viewer& v);

// Writes UTF-8 text from (row, column) as cells, glyphs where code page 437
// has no character, up to the row's end.
void putUtf8Text(std::string_view text, int row, int column, int background, int foreground);

// Reports a failed printer: sets deviceError and shows "Device error : ".
void reportDeviceError(int errorNumber);

}  // namespace viewer
