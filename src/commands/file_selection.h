#pragma once
// What a command works on: the Highlighted / Tagged / Input dialog, the
// checks that the chosen panel can serve it, and the prompts for typed file
// patterns and for the destination or base directory. The archive
// menus and the File menu both use them; `menu` and `item` are the chosen
// command's numbers (lists::menu::kExtract .. kFile).
#include <string>

namespace commands {

// The prompts' length limit: none (line editors scroll; host paths have no
// fixed length).
inline constexpr int kNoLimit = -1;

// 0 Highlighted, 1 Tagged, 2 Input (commands::selection); kept between
// commands and preselected the next time the dialog opens.
extern int selectionMode;

// The dialog: 0 with selectionMode set, -1 when cancelled (a move made in
// the dialog stays in effect). A further prompt follows for Extract, File
// Copy and Move, and Add and Move with the Directory switch on: the title
// then ends in "... " and the third choice reads " Input ".
int chooseSelection(int menu, int item);

// 0 when selectionMode can be served by the Directory (Archive) panel: a
// highlighted entry of the focused panel, or tagged entries; otherwise the
// message and -1.
int checkDirectorySelection();
int checkArchiveSelection();

// The typed file pattern (as typed: the user's own words for the
// tool). 0, or -1 when cancelled or refused by checkFileSpec.
int askFileSpecs(int menu, int item, std::string& result);

// The destination or base directory, resolved against currentDir and
// normalised (a leading ~/ is the home directory). 0, or -1 when cancelled.
int askDestination(int menu, int item, std::string& result);

// Refuses a pattern that ends with "/" or names an existing directory
// (relative to currentDir): "Invalid entry" and -1; otherwise 0.
int checkFileSpec(const std::string& text);

}  // namespace commands
