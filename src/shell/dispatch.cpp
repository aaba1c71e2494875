/*
 * Acts on the menu and item in the shared shell state, turning archive commands away while no
 * archive is named.
 */
#include "shell/dispatch.h"

#include "frame/dialogs.h"
#include "frame/shell_state.h"
#include "lists/archiver_table.h"
#include "lists/sort_orders.h"

namespace shell {

void runMenuCommand() {
  const frame::ShellState& st = frame::state;
  const int m = st.currentWindow;
  const int i = st.chosenItem;
  if (st.archiveName.empty() && m >= lists::menu::kExtract && m <= lists::menu::kList) {
    frame::showMessage("No archive selected");
    return;
  }
  if (m == lists::menu::kSort && i >= 0 && i <= 3) {
    lists::setSortMark(i);
    // Set before sortPanel, which reads this global; the check above keeps it a valid SortOrder.
    lists::sortOrder = i;
    lists::sortPanel(st.focusedPanel);
  }
}

}  // namespace shell
