#pragma once
// The program's single exit, below everything that may end the program
// (Ctrl-C and the signals in any wait, a fatal error, F10).

namespace frame {

// Restores the terminal, removes the private folder, exits.
[[noreturn]] void shutDown(int status = 0);

}  // namespace frame
