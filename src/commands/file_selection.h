#pragma once
// What a command works on: the Highlighted / Tagged / Input dialog, the
// checks that the chosen panel can serve it, and the prompts for typed file
// patterns and for the destination or base directory. The archive menus
// and the File menu both use them; `item` is the chosen command.
#include <optional>
#include <string>
#include <vector>

#include "commands/command_plan.h"
#include "lists/panel_line.h"

namespace commands {

// The prompts' length limit: none (line editors scroll; host paths have no
// fixed length).
inline constexpr int kNoLimit = -1;

// What a command works on, as the user chose it.
struct Selection {
  SelectionMode mode = SelectionMode::kHighlighted;
  // Highlighted and Tagged: the chosen entries of the command's panel, in
  // order (the highlighted one alone, or every tagged one). They stand
  // until the panel is next loaded.
  std::vector<const lists::PanelEntry*> entries{};
  std::string typed{};  // Input: the user's own words for the tool, as typed
};

// The panel an item's command takes its entries from: the Directory panel
// for Add, Move and the File menu, the Archive panel for the others.
int panelOf(Item item);

// The dialog, the check that the item's panel can serve the choice, and for
// Input the typed words (askFileSpecs). None when cancelled or refused (the
// user has been told why).
std::optional<Selection> chooseSelection(Item item);
// The same with the entries of panel window `panel` (Test works on the
// files of the Directory panel or on the members of the Archive panel).
std::optional<Selection> chooseSelection(Item item, int panel);

// The dialog alone: the choice, or none when cancelled. It opens on the
// choice last made in it (Highlighted at first); every move makes a new one,
// also when the dialog is then cancelled. A further prompt follows for
// Extract, File Copy and Move, and Add and Move with the Directory switch on:
// the title then ends in "... " and the third choice reads " Input ".
std::optional<SelectionMode> askSelectionMode(Item item);

// The choice the dialog opens on next.
void preselect(SelectionMode mode);

// The entries a Highlighted or Tagged selection takes from panel window
// `panel`, in order (the highlighted one alone, or every tagged one).
std::vector<const lists::PanelEntry*> chosenEntries(int panel, SelectionMode mode);

// 0 when `mode` can be served by the Directory (Archive) panel: a
// highlighted entry of the focused panel, or tagged entries; otherwise the
// message and -1.
int checkDirectorySelection(SelectionMode mode);
int checkArchiveSelection(SelectionMode mode);

// The typed file pattern (as typed: the user's own words for the
// tool). 0, or -1 when cancelled or refused by checkFileSpec.
int askFileSpecs(Item item, std::string& result);

// The destination or base directory, resolved against currentDir and
// normalised (a leading ~/ is the home directory); below the prompt of
// askFileSpecs when `mode` is Input. 0, or -1 when cancelled.
int askDestination(Item item, SelectionMode mode, std::string& result);

// Refuses a pattern that ends with "/" or names an existing directory
// (relative to currentDir): "Invalid entry" and -1; otherwise 0.
int checkFileSpec(const std::string& text);

}  // namespace commands
