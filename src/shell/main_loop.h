#pragma once
// The main loop on page 1: the main screen, the panels and the keys that act
// from them, until F10 ends the program.

namespace shell {

// Runs with currentWindow = focusedPanel = the Archive panel; ends through
// frame::shutDown(0).
[[noreturn]] void runMainLoop();

// The main screen of page 1: menu bar, option line, both panel frames with
// their titles, headers and column heads, path line and key-help line.
void drawMainScreen();

}  // namespace shell
