#pragma once
// What runs when a pull-down item is chosen: one entry per menu, each
// menu's commands in a file of this folder of their own.
#include "frame/menu_items.h"

namespace commands {

// Runs `item`. The archive menus, Extract to List, need a selected archive:
// without one they show "No archive selected" and do nothing. Sort moves
// the check mark, sets the order and sorts the focused panel. Add and Move
// with the Recursion switch ON add a whole tree; SFX makes a self-extracting
// program; the File menu copies, moves, deletes and searches for directory
// files.
void runMenuCommand(frame::Item item);

}  // namespace commands
