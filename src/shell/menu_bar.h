#pragma once
// The menu bar's pull-down menus 0..8.

namespace shell {

// Runs menu `menu` (0..8): title highlighted, the items of the current
// archive type in a shadowed box, descriptions on row 24. Enter hands
// (menu, item) to commands::runMenuCommand; on return the area under the
// menu, the title and the key-help line are as before, and currentWindow
// says where to go next (another menu or a panel).
void runMenuBar(int menu);

}  // namespace shell
