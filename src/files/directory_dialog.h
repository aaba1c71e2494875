#pragma once
// The directory selection dialog, opened by Enter on the Directory panel:
// a list of the working path's parent and subdirectories, and the buttons
// Change, Input, Mkdir and Rmdir. Drawn on page 1 over the main screen,
// which its caller redraws afterwards.

namespace files {

// Runs the dialog until it closes. Changes nothing but what the user asked
// for: currentDir, the process directory and the Directory panel (reloaded
// with Change or Input), and the directories made or removed. Failures are
// shown to the user; Esc in any field leaves everything as it was.
void directoryDialog();

// The text of the refusal to remove currentDir, the archive directory or a
// directory holding either.
inline constexpr const char* kCannotRemoveCurrent = "Error : Can't remove current directory";

}  // namespace files
