#pragma once
// Keyboard, mouse and clock input: the one polling input routine.
#include <string>

namespace frame {

// What getEvent delivered besides ShellState::lastKey: the Unicode character
// of a typed key (for line editors; 0 for keys without one) and the text of
// a bracketed paste (delivered to line editors only, see pasteAllowed).
struct InputExtras {
  char32_t character = 0;
  bool altChord = false;  // the key came with Alt held (viewer chords)
  bool pasteAllowed = false;  // set by a line editor while it waits
  std::u32string pending;     // pasted characters not yet delivered
};
extern InputExtras input;

void initMouse();
void showMouse();
void hideMouse();
// Empties the type-ahead, waits for the buttons to be released, then for a
// key or a button press (neither is consumed beyond that wait).
void waitAnyKeyOrClick();
// Sets lastKey (BIOS word, host::kAltEvent, or 0 with mouseButtons 1 for a
// left click at mouseRow/mouseColumn). Presents the screen before waiting.
void getEvent();
// Date MM-DD-YY at row 0 columns 64-71 and time HH:MM at 74-78 on drawPage.
void updateClock();
// Colours of the clock while drawPage is 0 (the viewer's top row).
void setViewerClockColours(int background, int foreground);
// Left-button releases counted since the last call.
int leftReleasesSinceLastQuery();

}  // namespace frame
