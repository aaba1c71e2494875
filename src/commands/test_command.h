#pragma once
// The List menu's Test: the integrity of archives checked by their own
// tools' test modes, the tools' words on the output page and the program's
// count of what they found after them.

namespace commands {

// From the Archive panel: the chosen members of the selected archive
// (Highlighted, Tagged or Input), "N members OK, M damaged" after the
// tool's output. From the Directory panel: each chosen file tested as an
// archive in turn (its type by its extension, else by its bytes), each
// with its count, then a table of archive, result and first fault. The
// tools ask for a password on the terminal as they do when extracting.
// `panel` is the focused panel's window.
void testArchives(int panel);

}  // namespace commands
