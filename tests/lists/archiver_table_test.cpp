#include "lists/archiver_table.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <string>

#include "support/temp_folder.h"

namespace lists {
namespace {

using frame::ArchiveType, frame::Item, frame::kArchiveTypes, frame::kMenus;

// Resets on both sides: the constructor drops what earlier code in the process left behind, and
// the destructor keeps moved sort marks, swapped list texts and detection results from reaching
// later tests.
class ArchiverTableTest : public ::testing::Test {
 protected:
  ArchiverTableTest() { resetArchiverTable(); }
  ~ArchiverTableTest() override { resetArchiverTable(); }
};

TEST_F(ArchiverTableTest, ItemCountsPerTypeAndMenu) {
  // Rows: menus 0..8; columns: types zip, lzh, arc, pak, sdn, zoo, arj.
  // List: the design's items and Test after them.
  const std::array<std::array<int, 7>, 9> expected = {{
      {4, 3, 4, 4, 4, 2, 4},
      {3, 2, 3, 3, 3, 3, 3},
      {3, 2, 3, 3, 3, 3, 3},
      {1, 1, 1, 1, 1, 1, 1},
      {2, 1, 2, 2, 2, 2, 2},
      {4, 2, 4, 4, 4, 3, 3},
      {1, 1, 1, 1, 1, 1, 1},
      {4, 4, 4, 4, 4, 4, 4},
      {4, 4, 4, 4, 4, 4, 4},
  }};
  for (std::size_t m = 0; m < kMenus.size(); ++m)
    for (std::size_t t = 0; t < kArchiveTypes.size(); ++t)
      EXPECT_EQ(itemCount(kArchiveTypes[t], kMenus[m]), expected[m][t]) << "menu " << m << " type " << t;
}

TEST_F(ArchiverTableTest, ItemsFillTheirSlotsFromTheFirst) {
  for (const ArchiveType t : kArchiveTypes) {
    for (const frame::Menu m : kMenus) {
      // Test is the List menu's last slot, shown after the items the type has.
      const int n = itemCount(t, m) - (m == frame::Menu::kList ? 1 : 0);
      for (int i = 0; i < frame::kMenuItems - (m == frame::Menu::kList ? 1 : 0); ++i) {
        EXPECT_EQ(!optionSlot(t, frame::itemAt(m, i)).empty(), i < n)
            << frame::rowOf(t) << " " << numberOf(m) << " " << i;
        if (i < n) {
          EXPECT_EQ(itemLabel(frame::itemAt(m, i)).size(), 21u) << numberOf(m) << " " << i;
        }
      }
      for (int i = 0; i < itemCount(t, m); ++i) {
        const Item shown = shownItem(t, m, i);
        EXPECT_EQ(frame::menuOf(shown), m);
        EXPECT_EQ(shown, i < n ? frame::itemAt(m, i) : Item::kListTest)
            << frame::rowOf(t) << " " << numberOf(m) << " " << i;
      }
    }
  }
}

TEST_F(ArchiverTableTest, TextsAsTheMenusShowThem) {
  EXPECT_EQ(menuTitle(frame::Menu::kExtract), " Extract ");
  EXPECT_EQ(menuTitle(frame::Menu::kFile), " File ");
  EXPECT_EQ(itemLabel(Item::kExtractCheckOverwrite), " Check Overwrite ... ");
  EXPECT_EQ(itemDescription(Item::kFileSearch), "Search for files on current drive");
  EXPECT_EQ(itemLabel(Item::kSortByName), " By Name " + std::string(10, ' ') + "\xfb ");
  EXPECT_EQ(itemLabel(Item::kSortByExtension), " By Extension        ");
  EXPECT_EQ(optionSlot(ArchiveType::kZip, Item::kExtractCheckOverwrite), "-e");
  EXPECT_EQ(optionSlot(ArchiveType::kArj, 38), " /g");
  EXPECT_EQ(optionSlot(ArchiveType::kLzh, Item::kRemarkArchive), " ");
  EXPECT_EQ(programName(ArchiveType::kPak), "pak");
  EXPECT_EQ(extension(ArchiveType::kExe), ".exe");
}

TEST_F(ArchiverTableTest, EveryTitleLabelAndDescription) {
  struct MenuTexts {
    const char* title;
    std::array<std::pair<const char*, const char*>, 4> items;  // label, description; {"", ""} for none
  };
  const MenuTexts menus[kMenus.size()] = {
      {" Extract ",
       {{{" Check Overwrite ... ", "Extract files from archive and check overwriting"},
         {" Overwrite ...       ", "Extract files from archive and overwrite"},
         {" Update ...          ", "Extract files from archive if new or more recent"},
         {" Freshen ...         ", "Extract files from archive if more recent"}}}},
      {" Add ",
       {{{" Overwrite ...       ", "Add files to archive and overwrite"},
         {" Update ...          ", "Add files to archive if new or more recent"},
         {" Freshen ...         ", "Add files to archive if more recent"},
         {"", ""}}}},
      {" Move ",
       {{{" Overwrite ...       ", "Move files to archive and overwrite"},
         {" Update ...          ", "Move files to archive if new or more recent"},
         {" Freshen ...         ", "Move files to archive if more recent"},
         {"", ""}}}},
      {" Delete ", {{{" Delete ...          ", "Delete files from archive"}, {"", ""}, {"", ""}, {"", ""}}}},
      {" Remark ",
       {{{" Archive             ", "Add or edit remark to archive"},
         {" Archived files ...  ", "Add or edit remarks to archived files"},
         {"", ""},
         {"", ""}}}},
      {" List ",
       {{{" Archive             ", "List contents of archive"},
         {" Archive w/remarks   ", "List contents of archive with remarks"},
         {" Archive w/details   ", "List contents of archive with technical details"},
         {" Test ...            ", "Test the integrity of the archive's members"}}}},
      {" SFX ",
       {{{" Create SFX file ... ", "Create a self extract file from an archive file"}, {"", ""}, {"", ""}, {"", ""}}}},
      {" Sort ",
       {{{" By Name           \xFB ", "Set filter to name and sort activated window"},
         {" By Extension        ", "Set filter to extension and sort activated window"},
         {" By Length           ", "Set filter to size and sort activated window"},
         {" By Date             ", "Set filter to date and sort activated window"}}}},
      {" File ",
       {{{" Copy Files ...      ", "Copy directory files"},
         {" Move Files ...      ", "Move directory files"},
         {" Delete Files ...    ", "Delete directory files"},
         {" Search ...          ", "Search for files on current drive"}}}},
  };
  for (std::size_t m = 0; m < kMenus.size(); ++m) {
    EXPECT_EQ(menuTitle(kMenus[m]), menus[m].title);
    for (int i = 0; i < frame::kMenuItems; ++i) {
      const Item item = frame::itemAt(kMenus[m], i);
      EXPECT_EQ(itemLabel(item), menus[m].items[static_cast<std::size_t>(i)].first) << m << " " << i;
      EXPECT_EQ(itemDescription(item), menus[m].items[static_cast<std::size_t>(i)].second) << m << " " << i;
    }
  }
  // Every type's extension and program name, and the eighth extension.
  const char* extensions[] = {".zip", ".lzh", ".arc", ".pak", ".sdn", ".zoo", ".arj"};
  const char* programs[] = {"pkzip", "lha", "pak", "pak", "pak", "zoo", "arj"};
  for (std::size_t t = 0; t < kArchiveTypes.size(); ++t) {
    EXPECT_EQ(extension(kArchiveTypes[t]), extensions[t]) << t;
    EXPECT_EQ(programName(kArchiveTypes[t]), programs[t]) << t;
  }
  EXPECT_EQ(extension(ArchiveType::kExe), ".exe");
}

TEST_F(ArchiverTableTest, SortMarkAndListTexts) {
  setSortMark(2);
  EXPECT_EQ(itemLabel(Item::kSortByName), " By Name             ");
  EXPECT_EQ(itemLabel(Item::kSortByLength), " By Length" + std::string(9, ' ') + "\xfb ");
  setListTexts(ArchiveType::kPak);
  EXPECT_EQ(itemLabel(Item::kListDetails), " Archive w/paths     ");
  EXPECT_EQ(itemDescription(Item::kListDetails), "List contents of archive with paths");
  setListTexts(ArchiveType::kArj);  // other types leave the texts
  EXPECT_EQ(itemLabel(Item::kListDetails), " Archive w/paths     ");
  setListTexts(ArchiveType::kZip);
  EXPECT_EQ(itemLabel(Item::kListDetails), " Archive w/details   ");
  EXPECT_EQ(itemDescription(Item::kListDetails), "List contents of archive with technical details");
}

TEST_F(ArchiverTableTest, DetectionByExtractorAlongPath) {
  testing_support::TempFolder bin;
  auto tool = [&](const std::string& name) {
    std::ofstream(bin.file(name)) << "#!/bin/sh\n";
    ::chmod(bin.file(name).c_str(), 0755);
  };
  tool("arj");
  tool("unar");
  std::ofstream(bin.file("unzip")) << "not executable\n";
  const char* old = std::getenv("PATH");
  const std::string saved = old ? old : "";
  ::setenv("PATH", bin.path().c_str(), 1);
  detectArchivers();
  ::setenv("PATH", saved.c_str(), 1);
  const bool enabled[] = {false, false, false, true, false, true, true};
  for (std::size_t t = 0; t < kArchiveTypes.size(); ++t) EXPECT_EQ(typeEnabled(kArchiveTypes[t]), enabled[t]) << t;
  EXPECT_EQ(extension(ArchiveType::kZip), "");
  EXPECT_EQ(extension(ArchiveType::kArj), ".arj");
  EXPECT_TRUE(typeEnabled(ArchiveType::kExe));
  // The menus do not change with detection.
  EXPECT_EQ(itemCount(ArchiveType::kZip, frame::Menu::kExtract), 4);
}

}  // namespace
}  // namespace lists
