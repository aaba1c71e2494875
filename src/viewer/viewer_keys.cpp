// viewFile: entry, the key loop with its dispatch table, the clicks, the exit.
#include <unistd.h>

#include <optional>

#include "frame/input.h"
#include "frame/layers.h"
#include "frame/screen.h"
#include "frame/shell_state.h"
#include "host/api/bios_keys.h"
#include "viewer/ansi_mode.h"
#include "viewer/block_print.h"
#include "viewer/goto_editor.h"
#include "viewer/hex_mode.h"
#include "viewer/page_layout.h"
#include "viewer/text_blocks.h"
#include "viewer/text_keys.h"
#include "viewer/viewed_file.h"
#include "viewer/viewer.h"
#include "viewer/viewer_help.h"
#include "viewer/viewer_screen.h"
#include "viewer/viewer_search.h"
#include "viewer/viewer_settings.h"

namespace viewer {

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

const MovementKeys& movementOf(ViewMode mode) {
  return mode == ViewMode::Ansi ? kAnsiMovement : mode == ViewMode::Hex ? kHexMovement : kTextMovement;
}

// `handedOver`: the key was reached by a hand-over from its neighbour.
int move(Viewer& v, int key, bool handedOver) {
  const bool text = v.viewMode != ViewMode::Ansi && v.viewMode != ViewMode::Hex;
  if (text && ensureCurrentBlock(v, LoadReason::Move) != 0) return -1;
  if (v.altPending) return 0;
  const MovementKeys& keys = movementOf(v.viewMode);
  switch (key) {
    case scan::kHome: return keys.home(v);
    case scan::kUp: return keys.up(v, handedOver);
    case scan::kPgUp: return keys.pageUp(v);
    case scan::kLeft: return keys.left(v);
    case scan::kRight: return keys.right(v);
    case scan::kEnd: return keys.end(v);
    case scan::kDown: return keys.down(v, handedOver);
    case scan::kPgDn: return keys.pageDown(v);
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
  const bool alt = v.altPending;
  if (isMovement(key)) {
    int result = move(v, key, false);
    for (int next = key; result == kHandOver && neighbour(next) != 0;) {
      next = neighbour(next);
      result = move(v, next, true);
    }
    return result < 0 ? -1 : 0;
  }
  switch (key) {
    case scan::kE: return alt ? setEditorName(v) : editViewedFile(v);
    case scan::kT: return alt ? markBlockTop(v) : switchMode(v, ViewMode::Text);
    case scan::kU: return alt ? unmarkBlock(v) : switchDecoding(v);
    case scan::kP: return alt ? printBlock(v) : searchPrevious(v);
    case scan::kS:
      if (askSearch(v) == 0) return 0;
      return searchNext(v);
    case scan::kF: return alt ? toggleHexFilter(v) : 0;
    case scan::kH: return alt ? 0 : switchMode(v, ViewMode::Hex);
    case scan::kA: return alt ? 0 : switchMode(v, ViewMode::Ansi);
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

// The key of the click (0 for none); a click on the text moves the cursor.
int translateClick(Viewer& v) {
  const int row = frame::state.mouseRow;
  const int column = frame::state.mouseColumn;
  const bool hex = v.viewMode == ViewMode::Hex;
  const bool ansi = v.viewMode == ViewMode::Ansi;
  bool alt = false;
  int key = keyOfClick(bottomFrameRow(row), column, hex, alt);
  // ANSI mode's command letters are text mode's, with T where text mode has H.
  if (ansi && row == frame::layout().viewer.commandRow && key == scan::kH) key = scan::kT;
  if (alt) v.altPending = true;
  if (row >= 1 && row <= pageLines(v)) {
    if (ansi) {
      ansiClick(v, row, column);
    } else if (hex) {
      hexClick(v, row, column);
    } else if (row <= shownLines(v) && column < v.rowWidth[static_cast<std::size_t>(row - 1)]) {
      v.cursorRow = row;
      v.cursorColumn = column;
    }
  }
  return key;
}

// What a block read during the command of `key` made of the click that gave
// the key, for the next wait: after a movement's read a held button no
// longer repeats; after any other command's read the wait takes the event
// before it as a click not to repeat, and waits for its release. Nothing
// when no block was read or there is no mouse.
std::optional<bool> clickAfterRead(int key, bool readBlock) {
  if (!readBlock || frame::state.mousePresent == 0) return std::nullopt;
  return !isMovement(key);
}

}  // namespace

int viewFile(std::string_view title, const std::string& path, EditorHandOff editor) {
  Viewer v;
  v.title = std::string(title);
  v.editor = editor;
  v.path = path;
  takePage(v);
  allocateWorkingMemory(v);
  frame::setPaletteEntry(frame::colour::kGreen, kViewerGreen);
  frame::setViewerClockColours(colours.frameBackground, colours.frameForeground);

  // The descriptor must not outlive the view, whichever way it ends.
  struct Closer {
    Viewer& v;
    ~Closer() {
      if (v.fd >= 0) ::close(v.fd);
    }
  } closer{v};

  // A resize, whatever the view waits for, lays it out again on the new
  // page; a read error meanwhile ends the view once the wait is over.
  bool failed = false;
  bool laying = false;
  const frame::Layer page(kPage, [&](const frame::Layout&) {
    if (laying || v.fd < 0 || v.data.empty()) return;
    laying = true;
    if (layOutView(v) == Relaid::Failed) failed = true;
    drawTitleLine();
    drawStatusLine(v);
    laying = false;
  });

  if (openViewedFile(v, path) == 0) {
    // The first pass switches to text mode, or to ANSI mode for a picture.
    int times = 1;  // a notch of the wheel is its arrow key three times
    for (int key = v.ansi.opensAsPicture ? scan::kA : scan::kT;;) {
      const std::int64_t readsBefore = v.blocksRead;
      int result = 0;
      for (int i = 0; i < times && result == 0 && !failed; ++i) result = dispatch(v, key);
      if (result != 0 || failed) break;
      drawTitleLine();
      drawStatusLine(v);
      v.altPending = false;
      frame::showMouse();
      frame::Delivered got;
      {
        // The command letters are what the wait offers; a command's own
        // prompts and messages on row 23 show outside it.
        const frame::LastRowLifted letters(kPage);
        // A held click repeats the key it stood for.
        const frame::EventOptions wait{
            .place = frame::Place::Viewer, .wheel = frame::Wheel::AsArrows, .heldClick = key};
        frame::EventOptions afterCommand = wait;
        afterCommand.clickBefore = clickAfterRead(key, v.blocksRead != readsBefore);
        got = frame::getEvent(afterCommand);
        if (frame::state.lastKey == host::kAltEvent) {
          v.altPending = true;
          got = frame::getEvent(wait);
        }
      }
      if (failed) break;
      times = got.wheel ? frame::kWheelLines : 1;
      if (got.altChord) v.altPending = true;
      key = frame::state.mouseButtons == 1 ? translateClick(v)
                                           : host::scanOf(static_cast<std::uint16_t>(frame::state.lastKey));
      frame::hideMouse();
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
