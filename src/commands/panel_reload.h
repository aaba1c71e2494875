#pragma once
// Both panels read again after anything that may have changed files: a
// command, the shell, the editor.

namespace commands {

// The Directory panel from currentDir and the Archive panel from
// archiveName, each keeping its tags of unchanged entries, its scroll
// position (clamped) and its sort order.
void reloadPanels();

}  // namespace commands
