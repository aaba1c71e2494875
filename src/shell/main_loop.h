#pragma once
// The main loop on page 1: the main screen, the two panels, the menu bar and
// the keys that act from the panels, until F10 ends the program.

namespace shell {

// Starts with the Archive panel focused; ends through frame::shutDown(0).
[[noreturn]] void runMainLoop();

// One pass of the loop: the menu bar when currentWindow is a menu, else the
// main screen, both panels (the focused one browsed) and the action of the
// key that ended the browse. False when the pass ended with F10.
bool runMainLoopPass();

}  // namespace shell
