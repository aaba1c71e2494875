#pragma once
// Command dispatch of the chosen menu item (frame::state.currentWindow is
// the menu, chosenItem the item).

namespace shell {

// Extract to List need a selected archive ("No archive selected"); Sort
// moves the check mark, sets the order and sorts the focused panel. The
// other commands join here as they are built; until then they do nothing.
void runMenuCommand();

}  // namespace shell
