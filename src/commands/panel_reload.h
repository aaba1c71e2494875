#pragma once
// Both panels read again after anything that may have changed files: a
// command, the shell, the editor.

namespace commands {

// The Directory panel from currentDir and the Archive panel from
// archiveName, each keeping its tags of unchanged entries, its scroll
// position (clamped) and its sort order. Copies of archives inside archives
// that changed are put back into the archives that hold them first.
void reloadPanels();

}  // namespace commands
