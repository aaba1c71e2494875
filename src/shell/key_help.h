#pragma once
// F1 in the panels: a screen of the keys of the panels, the menus and the
// viewer, over the main screen until Esc or F1 (or a click).

namespace shell {

void showKeyHelp();

}  // namespace shell
