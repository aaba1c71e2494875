// viewFile: entry, the key loop with its dispatch table, the clicks, the exit.
#include <unistd.h>

#include <cerrno>
#include <new>

#include "frame/errors.h"
#include "frame/input.h"
#include "frame/screen.h"
#include "frame/shell_state.h"
#include "frame/text.h"
#include "host/api/bios_keys.h"
#include "viewer/ansi_mode.h"
#include "viewer/block_print.h"
#include "viewer/goto_editor.h"
#include "viewer/hex_mode.h"
#include "viewer/text_blocks.h"
#include "viewer/viewer.h"
#include "viewer/viewer_screen.h"
#include "viewer/viewer_search.h"
#include "viewer/viewer_settings.h"

namespace viewer {

// Kept outside Viewer, which viewFile creates anew for each view, so its contents outlast a single
// view.
SearchMemory search;

namespace {

namespace scan = host::scan;

// The value viewFile puts back into the green palette entry on leaving, after using that entry for
// kViewerGreen.
constexpr host::Rgb6 kShellGrey{21, 21, 21};

bool isMovement(int key) {
  switch (key) {
    case scan::kHome:
    case scan::kUp:
    case scan::kPgUp:
    case scan::kLeft:
    case scan::kRight:
    case scan::kEnd:
    case scan::kDown:
    case scan::kPgDn: return true;
    default: return false;
  }
}

// Only Up and Down are told of a hand-over, because they are the neighbours that Left and Right
// pass their work to. Home and End act the same either way.
int moveInPicture(Viewer& v, int key, bool handedOver) {
  switch (key) {
    case scan::kHome: return ansiHome(v);
    case scan::kUp: return ansiUp(v, handedOver);
    case scan::kPgUp: return ansiPageUp(v);
    case scan::kLeft: return ansiLeft(v);
    case scan::kRight: return ansiRight(v);
    case scan::kEnd: return ansiEnd(v);
    case scan::kDown: return ansiDown(v, handedOver);
    case scan::kPgDn: return ansiPageDown(v);
    default: return 0;
  }
}

// `handedOver`: the key was reached by a hand-over from its neighbour.
int move(Viewer& v, int key, bool handedOver) {
  // Picture mode leaves before the block check, and hex mode skips it. Text movement needs the
  // current block loaded first, so a failed load returns -1 and ends the view.
  if (v.viewMode == ViewMode::Ansi) return moveInPicture(v, key, handedOver);
  const bool hex = v.viewMode == ViewMode::Hex;
  if (!hex && ensureCurrentBlock(v, LoadReason::Move) != 0) return -1;
  switch (key) {
    case scan::kHome: return hex ? hexHome(v) : textHome(v);
    case scan::kUp: return hex ? hexUp(v, handedOver) : textUp(v, handedOver);
    case scan::kPgUp: return hex ? hexPageUp(v) : textPageUp(v);
    case scan::kLeft: return hex ? hexLeft(v) : textLeft(v);
    case scan::kRight: return hex ? hexRight(v) : textRight(v);
    case scan::kEnd: return hex ? hexEnd(v) : textEnd(v);
    case scan::kDown: return hex ? hexDown(v, handedOver) : textDown(v, handedOver);
    case scan::kPgDn: return hex ? hexPageDown(v) : textPageDown(v);
    default: return 0;
  }
}

// The neighbour a movement key hands its work to.
int neighbour(int key) {
  // The four keys given as neighbours have none themselves, so a chain of hand-overs stops after
  // one step: Right can pass to Down, but Down passes to nothing.
  switch (key) {
    case scan::kPgUp: return scan::kHome;
    case scan::kPgDn: return scan::kEnd;
    case scan::kLeft: return scan::kUp;
    case scan::kRight: return scan::kDown;
    default: return 0;
  }
}

// Runs the command of `key` (a scan code); 0, or -1 when the view must end.
int dispatch(Viewer& v, int key) {
  // Copied before any command runs, since a command may clear the flag itself, as saveColours
  // does.
  const bool alt = v.altPending;
  if (isMovement(key)) {
    int result = move(v, key, false);
    for (int next = key; result == kHandOver && neighbour(next) != 0;) {
      next = neighbour(next);
      result = move(v, next, true);
    }
    // viewFile leaves its loop on any result but 0, so a positive one from a movement must become
    // 0 here.
    return result < 0 ? -1 : 0;
  }
  switch (key) {
    case scan::kE: return alt ? setEditorName(v) : editViewedFile(v);
    case scan::kT:
      if (alt) return markBlockTop(v);
      return textMode(v);
    case scan::kU: return alt ? unmarkBlock(v) : switchDecoding(v);
    case scan::kP: return alt ? printBlock(v) : searchPrevious(v);
    // S and Alt S share this case, and altPending is still set while askSearch runs. An answer of
    // 0 drops the command without searching.
    case scan::kS:
      if (askSearch(v) == 0) return 0;
      return searchNext(v);
    case scan::kF: return alt ? toggleHexFilter(v) : 0;
    case scan::kH: return alt ? 0 : hexMode(v);
    case scan::kA: return alt ? 0 : ansiMode(v);
    case scan::kL: return alt ? 0 : goToLine(v);
    case scan::kC: return alt ? saveColours(v) : 0;
    case scan::kB: return alt ? markBlockBottom(v) : 0;
    case scan::kN: return alt ? 0 : searchNext(v);
    case scan::kF1: return alt ? 0 : showHelp(v);
    case scan::kF2:
    case scan::kF3:
    case scan::kF4:
    case scan::kF5:
    case scan::kF6:
    case scan::kF7: return cycleColour(v, key);
    default: return 0;
  }
}

// Columns between the labels give 0, which does nothing. The key for X is not dispatched: viewFile
// checks for it and ends the view.
int keyOfTitleClick(int column) {
  if (column == 28) return scan::kUp;
  if (column == 31) return scan::kDown;
  if (column == 34) return scan::kRight;
  if (column == 37) return scan::kLeft;
  if (column >= 40 && column <= 43) return scan::kPgUp;
  if (column >= 46 && column <= 49) return scan::kPgDn;
  if (column >= 52 && column <= 55) return scan::kHome;
  if (column >= 58 && column <= 60) return scan::kEnd;
  if (column >= 63 && column <= 68) return scan::kX;
  if (column >= 71 && column <= 77) return scan::kF1;
  return 0;
}

// Row 24: the columns of each command in text mode; hex mode shifts them.
struct CommandButton {
  // Both ends of a range are included. A range of -1 to -1 marks a command the mode lacks, as no
  // column on the screen matches it.
  int textFrom, textTo, hexFrom, hexTo, key;
  bool alt;
};
// The same column can mean different commands: 19 is S in text mode but Alt S in hex mode, where
// that button covers 19 to 23.
constexpr CommandButton kButtons[] = {
    {11, 11, 8, 8, 0, false},  // H in text mode, T in hex mode
    {14, 14, 11, 11, scan::kE, false}, {19, 19, 16, 16, scan::kS, false}, {22, 26, 19, 23, scan::kS, true},
    {29, 29, 26, 26, scan::kN, false}, {32, 32, 29, 29, scan::kP, false}, {37, 41, 34, 38, scan::kT, true},
    {44, 48, 41, 45, scan::kB, true},  {51, 55, 48, 52, scan::kP, true},  {58, 62, 55, 59, scan::kU, true},
    {-1, -1, 62, 66, scan::kF, true},  {67, 67, 71, 71, scan::kL, false},
};

}  // namespace

// alt is set on every path, so the caller need not prepare it. Row 23 and row 24 hold buttons, and
// any other row gives 0.
int keyOfClick(int row, int column, bool hex, bool& alt) {
  alt = false;
  if (row == 23) return keyOfTitleClick(column);
  if (row != 24) return 0;
  for (const CommandButton& b : kButtons) {
    const int from = hex ? b.hexFrom : b.textFrom;
    const int to = hex ? b.hexTo : b.textTo;
    if (column < from || column > to) continue;
    alt = b.alt;
    // A key of 0 stands for the mode switch: column 11 gives H in text mode, and column 8 gives T
    // in hex mode.
    return b.key != 0 ? b.key : hex ? scan::kT : scan::kH;
  }
  return 0;
}

namespace {

// The key of the click (0 for none); a click on the text moves the cursor.
int translateClick(Viewer& v) {
  const int row = frame::state.mouseRow;
  const int column = frame::state.mouseColumn;
  const bool hex = v.viewMode == ViewMode::Hex;
  const bool ansi = v.viewMode == ViewMode::Ansi;
  bool alt = false;
  int key = keyOfClick(row, column, hex, alt);
  // ANSI mode's row 24 is text mode's, with T where text mode has H.
  if (ansi && row == 24 && key == scan::kH) key = scan::kT;
  // Only ever set here. viewFile clears the flag before it waits, so an Alt key already noted is
  // kept.
  if (alt) v.altPending = true;
  if (row >= 1 && row <= 22) {
    if (ansi) {
      ansiClick(v, row, column);
    } else if (!hex) {
      // A click below the last shown line or past the end of its row leaves the cursor alone.
      // Screen rows count from 1, rowWidth from 0.
      if (row <= shownLines(v) && column < v.rowWidth[static_cast<std::size_t>(row - 1)]) {
        v.cursorRow = row;
        v.cursorColumn = column;
      }
    } else if (row <= shownRows(v) && column >= 11 && column <= 57) {
      v.hexCursorRow = row;
      // Each byte owns three columns, and the cursor goes to the middle one: 13, 14 and 15 all
      // give 14. The limits 11 and 57 thus yield 16 positions, from 11 to 56.
      v.hexCursorColumn = 3 * ((column - 1) / 3) + 2;
      const bool lastRow = v.hexBlock == v.lastHexBlock && v.hexCursorRow + v.hexTop == v.hexRowCount;
      // The file's last row may be short, so the cursor stops at its last byte: with lastByteIndex
      // 4, a click at column 40 first gives 41 and then 23.
      if (lastRow) v.hexCursorColumn = std::min(v.hexCursorColumn, 3 * v.lastByteIndex + 11);
    }
  }
  return key;
}

// Gives the buffers their full size, except lineStart, which stays empty with room reserved and
// may grow. Running out of memory is a fatal error, not a result to check.
void allocate(Viewer& v) {
  try {
    v.data.assign(static_cast<std::size_t>(kBlockBytes + 1), 0);
    v.scanBuffer.assign(static_cast<std::size_t>(kBlockBytes), 0);
    v.lineStart.reserve(4096);
    v.rowTexts.assign(static_cast<std::size_t>(kHexBlockRows * kRowCells), ' ');
    v.hexRaw.assign(static_cast<std::size_t>(kHexBlockRows * 16), 0);
  } catch (const std::bad_alloc&) {
    frame::fatalError("Allocation error");
  }
}

}  // namespace

// Swapping with an empty vector gives the memory back, where clear() would keep the capacity.
// Afterwards nothing may index these buffers until allocateWorkingMemory has run, and that fills
// them with zeros or blanks, not their former contents.
void releaseWorkingMemory(Viewer& v) {
  std::vector<std::uint8_t>().swap(v.data);
  std::vector<std::uint8_t>().swap(v.scanBuffer);
  std::vector<std::uint32_t>().swap(v.lineStart);
  std::vector<char>().swap(v.rowTexts);
  std::vector<std::uint8_t>().swap(v.hexRaw);
}

void allocateWorkingMemory(Viewer& v) { allocate(v); }

int closeViewedFile(Viewer& v) {
  if (v.fd < 0) return 0;
  const int fd = v.fd;
  // Cleared before the close, so that neither a second call nor the Closer in viewFile closes the
  // same descriptor again, even when close reports an error.
  v.fd = -1;
  if (::close(fd) != 0) {
    frame::showSystemError(errno);
    return -1;
  }
  return 0;
}

// A failed open skips the key loop but still runs the clean-up below, so the palette, cursor and
// memory are restored on that path too.
int viewFile(std::string_view title, const std::string& path, EditorHandOff editor) {
  Viewer v;
  v.title = frame::utf8ToCp437(title);
  v.editor = editor;
  v.path = path;
  allocate(v);
  frame::setPaletteEntry(frame::colour::kGreen, kViewerGreen);
  frame::setViewerClockColours(colours.frameBackground, colours.frameForeground);

  // The descriptor must not outlive the view, whichever way it ends.
  struct Closer {
    Viewer& v;
    // After a normal end closeViewedFile has already set fd to -1 and this does nothing. It
    // matters when an exception leaves the function.
    ~Closer() {
      if (v.fd >= 0) ::close(v.fd);
    }
  } closer{v};

  if (openViewedFile(v, path) == 0) {
    // The first pass switches to text mode, or to ANSI mode for a picture.
    int times = 1;  // a notch of the wheel is its arrow key three times
    // The first key is made up and dispatched like a typed one, so the mode command itself sets up
    // the first screen.
    for (int key = v.ansi.opensAsPicture ? scan::kA : scan::kT;;) {
      int result = 0;
      // Repeats stop at the first result other than 0, so a wheel notch does not go on after a
      // command has ended the view.
      for (int i = 0; i < times && result == 0; ++i) result = dispatch(v, key);
      if (result != 0) break;
      drawTitleLine();
      drawStatusLine(v);
      // Cleared only after the command, which may still need it. The Alt event, an Alt chord or a
      // click on an Alt button sets it for the next key.
      v.altPending = false;
      frame::showMouse();
      {
        // The command letters are what the wait offers; a command's own
        // prompts and messages on row 23 show outside it.
        const frame::LastRowLifted letters(kPage);
        // A held click repeats the key it stood for.
        const frame::EventOptions wait{
            .place = frame::Place::Viewer, .wheel = frame::Wheel::AsArrows, .heldClick = key};
        frame::getEvent(wait);
        // Alt alone arrives as an event of its own, so a second wait fetches the key it applies
        // to.
        if (frame::state.lastKey == host::kAltEvent) {
          v.altPending = true;
          frame::getEvent(wait);
        }
      }
      times = frame::input.wheel ? frame::kWheelLines : 1;
      if (frame::input.altChord) v.altPending = true;
      key = frame::state.mouseButtons == 1 ? translateClick(v)
                                           : host::scanOf(static_cast<std::uint16_t>(frame::state.lastKey));
      frame::hideMouse();
      // Tested after clicks are translated, so a click on the X label leaves just as the key does,
      // without reaching dispatch.
      if (key == scan::kX || key == scan::kEsc) break;
    }
  }
  closeViewedFile(v);
  releaseWorkingMemory(v);
  frame::setCursorMode(host::CursorShape::Hidden);
  frame::setBrightBackgrounds(false);
  frame::setPaletteEntry(frame::colour::kGreen, kShellGrey);
  return v.editorRan;
}

}  // namespace viewer
