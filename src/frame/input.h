#pragma once
// Keyboard, mouse and clock input: the one polling input routine.
//
// Keys arrive as BIOS keyboard words (scan code * 256 + character code).
// How a wait treats the Alt key, the wheel, held clicks and pastes is the
// caller's to say (EventOptions):
//  - Alt pressed and released alone (host::EventType::AltAlone), or Alt
//    found held where the terminal lets it be polled, gives lastKey
//    host::kAltEvent (8) in the panels and menus and in the viewer; in a
//    dialog it does nothing.
//  - A key pressed with Alt held: in the panels and menus it is the Alt
//    event (8) with `altChord` set and its character in `character` (the
//    browser opens the menu of that letter; an open menu drops the chord);
//    in the viewer and in a dialog it is delivered as its BIOS word
//    (character code 0) with `altChord` set (see Delivered).
//  - Esc alone while a panel is browsed also stands for Alt; the panel browser
//    makes that translation, not getEvent.
//  - A focus loss ends a held Alt and the held buttons; an Alt press that a
//    focus loss interrupts is no AltAlone (the terminal decoder's rule), so
//    Alt-Tab to another window does not open the menu.
// Events that are not keys (button releases, motion, focus reports) never
// end a wait. A resize fits the pages to the terminal and draws the
// screen's layers again (layers.h) in every wait; getEvent then gives
// host::kResizeEvent. Ctrl-C, SIGTERM and SIGHUP end the program through shutDown.
// The mouse wheel acts only where the caller asks for it (the lists, the
// menus and the viewer): a notch is the Up or Down key, whatever modifiers
// come with it, and never repeats as a held button does.
#include <cstdint>
#include <optional>
#include <string>

#include "frame/colours.h"
#include "host/api/events.h"

namespace frame {

// What getEvent delivered besides ShellState::lastKey and the mouse fields.
struct Delivered {
  // The Unicode character of a typed or pasted key (for line editors; 0 for
  // keys without one).
  char32_t character = 0;
  // The key came with Alt held (viewer chords); in the panels and menus the
  // Alt event came from a chord, whose character is `character`.
  bool altChord = false;
  bool wheel = false;  // the Up or Down key is a notch of the mouse wheel
  // The chord's key was pressed while the Alt press that gave the event
  // before was still held (a polled console, where that press alone opened
  // the menu bar): one Alt+letter gesture, not a chord of its own.
  bool sameHold = false;
};

// The input routine's own record, as a keyboard buffer and a mouse driver
// keep theirs: what a paste still holds, the buttons, the clock's colours,
// and whether the watched files changed.
struct InputExtras {
  std::u32string pending;     // pasted characters not yet delivered
  std::size_t pendingAt = 0;  // the next of them

  // Mouse and event state behind getEvent.
  bool leftHeld = false;                  // from a left press to its release or a focus loss
  bool otherHeld = false;                 // the middle or right button is down
  int leftReleases = 0;                   // counted for leftReleasesSinceLastQuery
  Colours clockColours = role::kMenuBar;  // the clock's colours while drawPage is 0
  // Another program changed the watched files since the panels were read.
  bool filesChanged = false;
};
extern InputExtras input;

// Lines a notch of the wheel moves in the lists and the viewer (an open menu
// moves one item).
constexpr int kWheelLines = 3;
// What getEvent does with the mouse wheel.
enum class Wheel : bool {
  Ignored,   // a notch is no event
  AsArrows,  // a notch is the Up or Down key, with Delivered::wheel set
};

// Where a wait takes place: it decides what the Alt key gives (see the top
// of this file) and which keys a held click repeats besides Up, Down, PgUp
// and PgDn.
enum class Place {
  Panels,  // the panels, the menus and the boxes a menu opens; T and U repeat
  Dialog,  // the selection dialogs and the line editor
  Viewer,  // Left and Right repeat
};

// How one getEvent waits.
struct EventOptions {
  Place place = Place::Panels;
  Wheel wheel = Wheel::Ignored;
  // The key the caller took the previous left click for: while the button
  // stays down a key that scrolls is repeated, first after 250 ms, then
  // every 50 ms; any other click (and 0, a click that stood for nothing)
  // waits for its release.
  int heldClick = 0;
  bool takesPaste = false;  // a paste is typed, one character an event (line editors)
  // A change of the watched files ends the wait (host::kFilesChangedEvent);
  // elsewhere it is only noted (filesChangedSinceRead).
  bool reportsFileChanges = false;
  // Keys already waiting are the user's text, not type-ahead to drop: keys
  // typed quickly into a line editor arrive together.
  bool keepTypeAhead = false;
  // Whether the event before the wait counts as a left click (repeated
  // while held where heldClick scrolls, else waited out): by default as the
  // last wait left it (mouseButtons); a caller whose work since then settled
  // the click says so.
  std::optional<bool> clickBefore = std::nullopt;
};

void initMouse();
// The terminal draws its own pointer: showing and hiding it does nothing here.
void showMouse();
void hideMouse();
// Empties the type-ahead, waits for the buttons to be released, then for a
// key or a button press (neither is consumed beyond that wait).
void waitAnyKeyOrClick();
// Sets lastKey (BIOS word, host::kAltEvent, host::kResizeEvent, or 0 with
// mouseButtons 1 for a left click at mouseRow/mouseColumn). Presents the
// screen before waiting. Returns the rest of what was delivered: a key with
// a character outside ASCII gives lastKey 0 and its `character`.
Delivered getEvent(const EventOptions& options);
// Date MM-DD-YY and time HH:MM at the menu bar's right end on drawPage
// (columns 64-71 and 74-78 at 80 columns).
void updateClock();
// Colours of the clock while drawPage is 0 (the viewer's top row).
void setViewerClockColours(int background, int foreground);
// The current directory and the selected archive are watched for changes
// other programs make (host::Terminal::watchFiles).
void watchFiles(const std::string& directory, const std::string& archive);
// The panels were just read again: the changes seen so far are dropped.
void forgetFileChanges();
// Another program changed the watched files since the panels were read.
bool filesChangedSinceRead();
// Left-button releases counted since the last call.
int leftReleasesSinceLastQuery();
// Takes the events that are waiting, without waiting for more: true when
// Esc is among them. The rest is type-ahead and dropped (the mouse state is
// kept, and Ctrl-C and the signals end the program as ever). Long work
// calls it now and then, so that Esc can end it.
bool escapePressed();

}  // namespace frame
