/*
 * Routes a chosen pull-down item by its menu number, reading the selected archive and the
 * Recursion switch from the shared shell state at each call. Item numbers are passed on as they
 * come; only sorting checks their range here.
 */
#include "commands/dispatch.h"

#include "commands/archive_commands.h"
#include "commands/archive_view.h"
#include "commands/file_menu.h"
#include "commands/recursive_add.h"
#include "commands/sfx_command.h"
#include "frame/dialogs.h"
#include "frame/shell_state.h"
#include "lists/archiver_table.h"
#include "lists/sort_orders.h"

namespace commands {

namespace {

namespace menu = lists::menu;

void sortCommand(int item) {
  // Outside 0..3 the check mark and the current order both stay as they were.
  if (item < 0 || item > 3) return;
  lists::setSortMark(item);
  // sortPanel is given only the panel, so the order is stored before the call.
  lists::sortOrder = item;
  lists::sortPanel(frame::state.focusedPanel);
}

}  // namespace

void runMenuCommand(int menu, int item) {
  // The range test counts on Extract to List having consecutive numbers.
  if (menu >= menu::kExtract && menu <= menu::kList && frame::state.archiveName.empty()) {
    frame::showMessage("No archive selected");
    return;
  }
  switch (menu) {
    case menu::kAdd:
    case menu::kMove:
      if (frame::state.optRecursion != 0)
        addRecursively(menu, item);
      else
        runArchiveCommand(menu, item);
      break;
    case menu::kExtract:
    case menu::kDelete:
    case menu::kRemark: runArchiveCommand(menu, item); break;
    case menu::kList: listArchive(item); break;
    case menu::kSfx: makeSelfExtracting(); break;
    case menu::kSort: sortCommand(item); break;
    case menu::kFile: runFileMenu(item); break;
    default: break;
  }
}

}  // namespace commands
