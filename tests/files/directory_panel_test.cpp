#include "files/directory_panel.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <ctime>
#include <string>

#include "frame/shell_state.h"
#include "lists/panel_line.h"
#include "lists/sort_orders.h"
#include "lists/window_positions.h"
#include "support/screen_reader.h"
#include "support/temp_folder.h"
#include "support/unprivileged.h"

namespace files {
namespace {

using namespace lists;

// Index of the Directory panel in windowCount, windowTop and windowCursor.
constexpr int kDir = 16;

class DirectoryPanelTest : public ::testing::Test {
 protected:
  DirectoryPanelTest() {
    resetWindowPositions();
    frame::state.sortOrder = kByName;
    frame::state.currentDir = folder.path();
  }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const PanelEntry& e : directoryList.entries) out.emplace_back(e.name());
    return out;
  }
  PanelEntry* find(const std::string& name) {
    for (PanelEntry& e : directoryList.entries)
      if (e.name() == name) return &e;
    return nullptr;
  }
  void tag(const std::string& name) {
    find(name)->setTagged(true);
    directoryList.recount();
  }
  testing_support::FakeSession session;  // in UTC
  testing_support::TempFolder folder;
};

TEST_F(DirectoryPanelTest, ListsRegularFilesAndLinksToThem) {
  folder.makeFile("b.txt", 3);
  folder.makeFile(".dotfile", 4);
  folder.makeFile("README", 0);
  folder.makeFolder("subdir");
  folder.makeLink("b.txt", "link.txt");
  folder.makeLink("subdir", "dirlink");
  folder.makeLink("missing", "dangling");
  ::chmod(folder.file("README").c_str(), 0);  // unreadable files are still listed
  loadDirectoryPanel(true);
  // Case is ignored in the order, otherwise README would come first. The folder, the link to it
  // and the dangling link stay out.
  EXPECT_EQ(names(), (std::vector<std::string>{".dotfile", "b.txt", "link.txt", "README"}));
  EXPECT_EQ(windowCount[kDir], 4);
  // 4 + 3 + 3 + 0: link.txt counts with the length of b.txt, the file it points to.
  EXPECT_EQ(directoryList.lengthTotal, 10u);
  EXPECT_EQ(directoryList.entries[3].name(), "README");
  EXPECT_EQ(std::string(directoryList.lineAt(3).view().substr(0, 12)), "README      ");
}

// A folder large enough for the list to be made on threads and its names
// to fill more than one of the reader's blocks, loaded twice (the second
// load frees the first one's names).
TEST_F(DirectoryPanelTest, ALargeFolderListsEveryFileWithItsOwnLengthAndTime) {
  constexpr int kFiles = 40000;
  const std::string prefix(12, 'n');  // 40 000 names of 20 bytes: about three blocks
  std::uint64_t total = 0;
  for (int i = 0; i < kFiles; ++i) {
    folder.makeFile(prefix + std::to_string(100000 + i), static_cast<std::uint64_t>(i % 7), 1000000000 + i);
    total += static_cast<std::uint64_t>(i % 7);
  }
  for (const bool first : {true, false}) {
    loadDirectoryPanel(first);
    ASSERT_EQ(directoryList.count(), kFiles);
    EXPECT_EQ(directoryList.lengthTotal, total);
    for (int i = 0; i < kFiles; ++i) {
      const PanelEntry& e = directoryList.entries[static_cast<std::size_t>(i)];
      ASSERT_EQ(e.name(), prefix + std::to_string(100000 + i));
      ASSERT_EQ(e.length, static_cast<std::uint64_t>(i % 7)) << e.name();
      ASSERT_EQ(e.mtime, 1000000000 + i) << e.name();
    }
  }
}

TEST_F(DirectoryPanelTest, PlaceholderForEmptyOrUnreadableFolders) {
  folder.makeFolder("only");
  loadDirectoryPanel(true);
  EXPECT_EQ(windowCount[kDir], 0);
  EXPECT_EQ(std::string(directoryList.lineAt(0).view()), std::string(kNoFilesText.substr(0, 38)));
  folder.makeFile("only/x", 1);
  frame::state.currentDir = folder.file("only");
  ::chmod(folder.file("only").c_str(), 0);
  // Root could read the folder in spite of mode 0, so the load runs unprivileged and hands back
  // what it saw as text.
  const auto seen = testing_support::withoutPrivileges(folder.path(), [] {
    loadDirectoryPanel(false);
    return std::to_string(windowCount[kDir]) + " files, bar at " + std::to_string(windowCursor[kDir]) + ", " +
           std::string(directoryList.lineAt(0).view());
  });
  ::chmod(folder.file("only").c_str(), 0755);
  if (!seen) GTEST_SKIP() << "no unprivileged user to read the folder as";
  EXPECT_EQ(*seen, "0 files, bar at 1, " + std::string(kNoFilesText.substr(0, 38)));
}

TEST_F(DirectoryPanelTest, ReloadKeepsTagsOfUnchangedFilesAndClampsPosition) {
  for (int i = 0; i < 40; ++i)
    folder.makeFile("f" + std::to_string(100 + i), static_cast<std::uint64_t>(i), 1000000000 + i);
  loadDirectoryPanel(true);
  tag("f100");
  tag("f101");
  tag("f102");
  tag("f139");
  EXPECT_EQ(directoryList.tagCount, 4);
  // Top 23 plus bar row 17 is entry 40, the last one, so a shorter list forces the position to
  // change.
  windowTop[kDir] = 23;
  windowCursor[kDir] = 17;
  // f101 changes length, f102 changes date, f139 goes away, a new file comes.
  folder.makeFile("f101", 999, 1000000001);
  folder.touch("f102", 1234567890);
  ::unlink(folder.file("f139").c_str());
  for (int i = 120; i < 138; ++i) ::unlink(folder.file("f" + std::to_string(i)).c_str());
  folder.makeFile("a-new", 1);
  loadDirectoryPanel(false);
  // 40 files, less f139 and the 18 from f120 to f137, plus a-new.
  EXPECT_EQ(windowCount[kDir], 22);
  EXPECT_TRUE(find("f100")->tagged());
  // A tag survives only if length and date both match: f101 kept its date and f102 its length, yet
  // both lose the tag.
  EXPECT_FALSE(find("f101")->tagged());
  EXPECT_FALSE(find("f102")->tagged());
  EXPECT_FALSE(find("a-new")->tagged());
  EXPECT_EQ(directoryList.tagCount, 1);
  // 5 + 17 = 22, so the bar keeps its row and is on the last entry again.
  EXPECT_EQ(windowTop[kDir], 5);  // never scrolled past the end
  EXPECT_EQ(windowCursor[kDir], 17);
  // A fresh load drops the tags and puts the bar on the first line.
  loadDirectoryPanel(true);
  EXPECT_EQ(directoryList.tagCount, 0);
  EXPECT_EQ(windowTop[kDir], 0);
  EXPECT_EQ(windowCursor[kDir], 1);
}

TEST_F(DirectoryPanelTest, ReloadOfShortListPutsBarOnLastLine) {
  for (int i = 0; i < 10; ++i) folder.makeFile("g" + std::to_string(i));
  loadDirectoryPanel(true);
  windowCursor[kDir] = 10;
  for (int i = 3; i < 10; ++i) ::unlink(folder.file("g" + std::to_string(i)).c_str());
  loadDirectoryPanel(false);
  EXPECT_EQ(windowTop[kDir], 0);
  // Bar rows count from 1, so row 3 is g2, the last of the three files left.
  EXPECT_EQ(windowCursor[kDir], 3);
}

TEST_F(DirectoryPanelTest, ReloadKeepsTheSortOrder) {
  folder.makeFile("small", 1);
  folder.makeFile("big", 100);
  folder.makeFile("mid", 10);
  frame::state.sortOrder = kByLength;
  loadDirectoryPanel(false);
  EXPECT_EQ(names(), (std::vector<std::string>{"small", "mid", "big"}));
  frame::state.sortOrder = kByName;
}

TEST_F(DirectoryPanelTest, VanishedDirectoryMovesToNearestParent) {
  folder.makeFolder("a");
  folder.makeFolder("a/b");
  folder.makeFile("a/here", 1);
  frame::state.currentDir = folder.file("a/b/c/d");  // never existed below b
  // The path is shortened until something exists: d and c are missing, b is there.
  EXPECT_EQ(nearestExistingDirectory(frame::state.currentDir), folder.file("a/b"));
  ::rmdir(folder.file("a/b").c_str());
  frame::state.currentDir = folder.file("a/b");
  // Saved before the load and restored after it, so that a changed working directory does not
  // outlast this test. getcwd allocates the buffer here, hence the free below.
  char* old = ::getcwd(nullptr, 0);
  loadDirectoryPanel(false);
  EXPECT_EQ(frame::state.currentDir, folder.file("a"));
  EXPECT_EQ(names(), (std::vector<std::string>{"here"}));
  if (old != nullptr) {
    (void)::chdir(old);
    std::free(old);
  }
}

TEST_F(DirectoryPanelTest, NamesWithAnyBytesKeepTheirRealName) {
  const std::string odd[] = {std::string("inv\xff\xfe"), std::string("ctl\x01\x1b[0m"), " blank ",
                             std::string(200, 'L') + ".x", "new\nline"};
  for (const std::string& n : odd) folder.makeFile(n, 1);
  loadDirectoryPanel(true);
  ASSERT_EQ(windowCount[kDir], 5);
  for (const std::string& n : odd) {
    PanelEntry* e = find(n);
    ASSERT_NE(e, nullptr);
    const PanelLine line = directoryList.lineAt(static_cast<int>(e - directoryList.entries.data()));
    EXPECT_EQ(line.cells.size(), 38u);
    EXPECT_EQ(std::string(line.view().substr(12)), std::string(formatPanelLine("", 1, e->mtime).view().substr(12)));
  }
}

}  // namespace
}  // namespace files
