#include "shell/menu_bar.h"

#include <optional>
#include <vector>

#include "commands/dispatch.h"
#include "frame/dialogs.h"
#include "frame/layers.h"
#include "frame/screen.h"
#include "frame/shell_state.h"
#include "host/api/bios_keys.h"
#include "host/api/cells.h"
#include "lists/archiver_table.h"
#include "lists/list_browser.h"
#include "lists/menu_texts.h"
#include "lists/window_positions.h"
#include "shell/main_screen.h"

namespace shell {

namespace {

// The item menu `m` shows at `place` for the selected archive's type.
frame::Item itemShown(frame::Menu m, int place) { return lists::shownItem(frame::state.archiveType, m, place); }

// The labels of the items of menu `m`, as the browser takes them.
lists::RecordSource itemLabels(frame::Menu m) {
  return lists::textRecords([m](int place) { return lists::itemLabel(itemShown(m, place)); });
}

// Browses the items of the open menu `m` in `items`: the item chosen with
// Enter, none when the menu closed otherwise (lastKey says how).
std::optional<frame::Item> chooseItem(frame::Menu m, const frame::Rect& items) {
  const int w = frame::window::ofMenu(m);
  const frame::LastRowLifted description(1);  // the highlighted item's description
  lists::browseList(w, itemLabels(m), items, frame::role::kMenuItems, frame::role::kMenuHighlight);
  if (frame::state.lastKey != host::scan::kEnter) return std::nullopt;
  return itemShown(m, lists::windowCursor[static_cast<std::size_t>(w)] - 1);
}

}  // namespace

void runMenuBar(frame::Menu m) {
  frame::ShellState& st = frame::state;
  const auto w = static_cast<std::size_t>(frame::window::ofMenu(m));
  const frame::Layout& layout = frame::layout();
  const int titleColumn = layout.titleColumn(m);
  const std::string_view title = lists::menuTitle(m);
  frame::putText(1, title, 0, titleColumn, frame::role::kMenuBar);
  lists::windowCursor[w] = 1;
  lists::windowTop[w] = 0;
  const int count = lists::itemCount(st.archiveType, m);
  lists::windowCount[w] = count;
  if (count < 1) {  // no menu is ever empty; a type out of range closes it
    st.currentWindow = st.focusedPanel;
    return;
  }
  const frame::Rect box = layout.menuBox(m, count);
  const frame::Rect items = layout.menuItems(m, count);
  std::vector<host::Cell> saved(static_cast<std::size_t>((box.height() + 1) * (box.width + 1)));
  st.drawPage = 1;  // menus draw over the shell's page
  // The open menu's title, the highlighted item's description and its box,
  // the area under the box saved first.
  const auto drawOpenMenu = [&](const frame::Layout& l) {
    frame::putText(1, title, 0, titleColumn, frame::role::kOpenMenuTitle);
    lists::drawMenuDescription(l, itemShown(m, lists::windowCursor[w] - 1));
    frame::saveBoxArea(saved.data(), box);
    frame::drawBox(box, frame::role::kMenuItems, frame::kPlainBox);
  };
  drawOpenMenu(layout);

  // After a resize the menu comes back over the main screen drawn again: the
  // area under it saved anew, the title, the box, the items and the bar.
  const frame::Layer menu(1, [&](const frame::Layout& l) {
    drawOpenMenu(l);
    lists::browseList(frame::window::ofMenu(m), itemLabels(m), items, frame::role::kMenuItems,
                      frame::role::kMenuHighlight, lists::BrowseMode::Shown);
  });
  if (const std::optional<frame::Item> chosen = chooseItem(m, items)) {
    commands::runMenuCommand(*chosen);
    st.currentWindow = st.focusedPanel;
    st.drawPage = 1;
    frame::showPage(1);
  } else if (st.lastKey == host::scan::kEsc) {
    st.currentWindow = st.focusedPanel;
  }  // Left, Right, Alt and clicks set currentWindow; F10 ends the main loop
  st.drawPage = 1;
  frame::restoreBoxArea(saved.data(), box);
  frame::putText(1, title, 0, titleColumn, frame::role::kMenuBar);
  drawKeyHelpLine(layout);
}

}  // namespace shell
