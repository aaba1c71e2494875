#include "commands/dispatch.h"

#include "commands/archive_commands.h"
#include "commands/archive_view.h"
#include "commands/adapter_support.h"
#include "commands/file_menu.h"
#include "commands/nested_archives.h"
#include "commands/recursive_add.h"
#include "commands/sfx_command.h"
#include "commands/test_command.h"
#include "frame/dialogs.h"
#include "frame/shell_state.h"
#include "lists/archiver_table.h"
#include "lists/sort_orders.h"

namespace commands {

namespace {

using frame::Item, frame::Menu;

lists::SortOrder sortOrderOf(Item item) {
  switch (item) {
    case Item::kSortByExtension: return lists::kByExtension;
    case Item::kSortByLength: return lists::kByLength;
    case Item::kSortByDate: return lists::kByDate;
    default: return lists::kByName;
  }
}

void sortCommand(Item item) {
  const lists::SortOrder order = sortOrderOf(item);
  lists::setSortMark(order);
  frame::state.sortOrder = order;
  lists::sortPanel(frame::state.focusedPanel);
}

// The menus that work on the selected archive: all but SFX, Sort and File.
bool needsArchive(Menu m) { return m != Menu::kSfx && m != Menu::kSort && m != Menu::kFile; }
// The menus that change it.
bool changesArchive(Menu m) { return m == Menu::kAdd || m == Menu::kMove || m == Menu::kDelete || m == Menu::kRemark; }

}  // namespace

void runMenuCommand(Item item) {
  const Menu m = frame::menuOf(item);
  const int panel = frame::state.focusedPanel;
  // Test from the Directory panel works on its files, not on the archive.
  const bool testsFiles = item == Item::kListTest && panel == frame::window::kDirectoryPanel;
  if (needsArchive(m) && !testsFiles && frame::state.archiveName.empty()) {
    frame::showMessage("No archive selected");
    return;
  }
  // A copy inside an archive no tool writes could not be put back.
  if (changesArchive(m) && !outerArchivesWritable()) {
    frame::showMessage(kOptionUnavailable);
    return;
  }
  switch (m) {
    case Menu::kAdd:
    case Menu::kMove:
      if (frame::state.optRecursion != 0)
        addRecursively(item);
      else
        runArchiveCommand(item);
      break;
    case Menu::kExtract:
    case Menu::kDelete:
    case Menu::kRemark: runArchiveCommand(item); break;
    case Menu::kList:
      if (item == Item::kListTest)
        testArchives(panel);
      else
        listArchive(item);
      break;
    case Menu::kSfx: makeSelfExtracting(); break;
    case Menu::kSort: sortCommand(item); break;
    case Menu::kFile: runFileMenu(item); break;
  }
}

}  // namespace commands
