// Menu dispatch and the reload of both panels after a command.
#include "commands/dispatch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/panel_reload.h"
#include "files/directory_panel.h"
#include "frame/screen.h"
#include "frame/shell_state.h"
#include "lists/archiver_table.h"
#include "lists/panel_line.h"
#include "lists/sort_orders.h"
#include "support/temp_folder.h"
#include "lists/window_positions.h"
#include "support/screen_reader.h"

namespace commands {
namespace {

using frame::Item, frame::Menu;
using host::Key;
constexpr int kDir = frame::window::kDirectoryPanel;

class DispatchTest : public ::testing::Test {
 protected:
  DispatchTest() {
    lists::resetWindowPositions();
    lists::resetArchiverTable();
    frame::state.sortOrder = lists::kByName;
    frame::state.drawPage = 1;
    frame::state.currentDir = folder.path();
    frame::state.focusedPanel = frame::state.currentWindow = kDir;
    session.term().keepTypeAhead = true;
  }
  ~DispatchTest() override {
    lists::resetArchiverTable();
    frame::state.sortOrder = lists::kByName;
    lists::directoryList.clear(lists::kNoFilesText);
  }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const lists::PanelEntry& e : lists::directoryList.entries) out.emplace_back(e.name());
    return out;
  }

  testing_support::UtcZone zone;
  testing_support::FakeSession session;
  testing_support::TempFolder folder;
};

TEST_F(DispatchTest, OnlyTheArchiveMenusNeedASelectedArchive) {
  for (const Menu m : frame::kMenus) {
    if (m == Menu::kSort) continue;
    SCOPED_TRACE(frame::numberOf(m));
    const bool needsArchive = frame::numberOf(m) <= frame::numberOf(Menu::kList);
    frame::fillArea(1, 0, 0, 24, 79, 0, 7);  // no message of the command before
    bool shown = false;
    session.term().then([&shown] { shown = testing_support::messageText(1) == "No archive selected"; });
    session.term().key(Key::Esc);
    runMenuCommand(frame::itemAt(m, 0));
    EXPECT_EQ(shown, needsArchive);
    // The message took the key, or the command's own first box did.
    EXPECT_TRUE(session.term().scriptDone());
  }
}

TEST_F(DispatchTest, SortItemsSetTheOrderTheMarkAndSortTheFocusedPanel) {
  folder.makeFile("b.c", 30);
  folder.makeFile("a.z", 3);
  folder.makeFile("c.a", 300);
  files::loadDirectoryPanel(true);
  struct Row {
    Item item;
    int order;
    std::vector<std::string> names;
  };
  const Row rows[] = {
      {Item::kSortByExtension, lists::kByExtension, {"c.a", "b.c", "a.z"}},
      {Item::kSortByLength, lists::kByLength, {"a.z", "b.c", "c.a"}},
      {Item::kSortByName, lists::kByName, {"a.z", "b.c", "c.a"}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.order);
    runMenuCommand(r.item);
    EXPECT_EQ(frame::state.sortOrder, r.order);
    EXPECT_EQ(names(), r.names);
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(lists::itemLabel(frame::itemAt(Menu::kSort, i))[lists::kSortMarkColumn] == '\xFB', i == r.order);
  }
}

TEST_F(DispatchTest, ReloadReadsBothPanelsAgainKeepingTags) {
  folder.makeFile("kept", 1);
  folder.makeFile("other", 2);
  files::loadDirectoryPanel(true);
  lists::directoryList.entries[0].setTagged(true);
  lists::directoryList.recount();
  // Created after the first load, so it can appear only if the folder is read again. It sorts
  // between the other two, while the tagged entry stays at index 0.
  folder.makeFile("new", 3);
  // No such file is made, so the archive panel is expected to show the new-archive text, compared
  // over its first 38 characters.
  frame::state.archiveName = folder.file("gone.zip");
  reloadPanels();
  EXPECT_EQ(names(), (std::vector<std::string>{"kept", "new", "other"}));
  EXPECT_TRUE(lists::directoryList.entries[0].tagged());
  EXPECT_EQ(lists::directoryList.tagCount, 1);
  EXPECT_EQ(lists::windowCount[kDir], 3);
  EXPECT_EQ(std::string(lists::archiveList.lineAt(0).view()), std::string(lists::kArchiveNewText.substr(0, 38)));
  // The fixture does not reset this global, and a name left behind would give later tests a
  // selected archive.
  frame::state.archiveName.clear();
}

}  // namespace
}  // namespace commands
