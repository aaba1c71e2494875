#include "viewer/viewer_help.h"

#include "frame/input.h"
#include "frame/layers.h"
#include "frame/screen.h"
#include "host/api/bios_keys.h"
#include "viewer/viewer_screen.h"
#include "viewer/viewer_settings.h"

namespace viewer {

namespace {

struct HelpText {
  int row, column;
  const char* text;
};
constexpr HelpText kHelp[] = {
    {6, 7, "Mode Selection"},
    {7, 8, "T - Text, H - Hex"},
    {8, 8, "E - Edit"},
    {8, 18, "A - ANSI art"},
    {9, 8, "U - Code page, UTF-8"},
    {10, 7, "Color Selection"},
    {11, 8, "F2,F3 - Text bg,fg"},
    {12, 8, "F4,F5 - 1/25 bg,fg"},
    {13, 8, "F6,F7 - Find bg,fg"},
    {16, 7, "Configuration"},
    {17, 8, "Alt C - Save colors"},
    {18, 8, "Alt E - Set edit name"},
    {6, 33, "Search"},
    {7, 34, "S - Ignore case, Alt S - Case sensitive"},
    {8, 34, "N - Next occurence"},
    {9, 34, "P - Previous occurence"},
    {11, 34, "L - Search line number"},
    {13, 33, "Print"},
    {14, 34, "Alt T - Mark top of block"},
    {15, 34, "Alt B - Mark bottom of block"},
    {16, 34, "Alt U - Unmark"},
    {17, 34, "Alt F - Toggle hex filter (Hex mode)"},
    {18, 34, "Alt P - Print marked block"},
};

// Adds one before taking the remainder, which keeps the value in 0 to count - 1: with a count of
// 8, 6 becomes 7 and 7 becomes 0.
void step(std::int16_t& value, int count) { value = static_cast<std::int16_t>((value + 1) % count); }

}  // namespace

// Changes only the colours in memory, and saveColours writes them out. Any other key returns 0
// without a redraw.
int cycleColour(Viewer& v, int key) {
  switch (key) {
    case host::scan::kF2: step(colours.textBackground, frame::colour::kBackgrounds); break;
    case host::scan::kF3: step(colours.textForeground, frame::colour::kForegrounds); break;
    case host::scan::kF4: step(colours.frameBackground, frame::colour::kBackgrounds); break;
    case host::scan::kF5: step(colours.frameForeground, frame::colour::kForegrounds); break;
    case host::scan::kF6: step(colours.findBackground, frame::colour::kBackgrounds); break;
    case host::scan::kF7: step(colours.findForeground, frame::colour::kForegrounds); break;
    default: return 0;
  }
  // The line of the last find is shown in the find colours once, so that a
  // change of them can be seen.
  bool& pending = v.viewMode == ViewMode::Hex    ? v.hexFoundNow
                  : v.viewMode == ViewMode::Ansi ? v.ansi.foundNow
                                                 : v.foundNow;
  // pending refers to the flag of the current mode, so it must be cleared after the redraw even
  // when that fails, or later redraws would still find it set.
  pending = true;
  const int result = redrawViewer(v, Redraw::ShowOnly);
  pending = false;
  return result;
}

int saveColours(Viewer& v) {
  v.altPending = false;
  saveSettings(SavedPart::Colours);
  return 0;
}

namespace {

// The help screen over the whole page: the frame colours, the keys in a box
// of the text colours centred as the dialogs are, the title on row 0 above it.
void drawHelp(const frame::Layout& l) {
  frame::fillArea(kPage, 0, 0, l.page.rows - 1, l.lastColumn(), colours.frameBackground, colours.frameForeground);
  const frame::Rect box = l.inDialog({5, 20, 4, 72});
  frame::fillArea(kPage, box.top, box.left, box.bottom, box.right(), colours.textBackground, colours.textForeground);
  frame::putText(kPage, " QUELBY 2.9 ", 0, l.dialogColumn(33), 12, colours.findBackground, colours.findForeground);
  for (const HelpText& h : kHelp)
    frame::putText(kPage, h.text, l.dialogRow(h.row), l.dialogColumn(h.column), colours.textBackground,
                   colours.textForeground);
}

}  // namespace

int showHelp(Viewer& v) {
  frame::setCursorMode(host::CursorShape::Hidden);
  {
    const frame::Layer help(kPage, drawHelp);
    help.paint();
    frame::waitAnyKeyOrClick();
  }
  if (redrawViewer(v, Redraw::ShowOnly) != 0) return -1;
  frame::setCursorMode(host::CursorShape::Block);
  return 0;
}

}  // namespace viewer
