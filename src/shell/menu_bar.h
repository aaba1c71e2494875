#pragma once
// The menu bar's pull-down menus.
#include "frame/menu_items.h"

namespace shell {

// Runs menu `menu`: title highlighted, the items of the current archive
// type in a shadowed box, descriptions on row 24. The item chosen with Enter
// runs (commands::runMenuCommand) while the menu still shows; on return the
// area under the menu, the title and the key-help line are as before, and
// currentWindow says where to go next (another menu or a panel).
void runMenuBar(frame::Menu menu);

}  // namespace shell
