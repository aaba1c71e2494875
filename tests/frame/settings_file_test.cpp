// The settings file's code page choices: read beside the viewer's record
// of older files, damaged entries passed over, every save keeping the rest.
#include "frame/settings_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "frame/shell_state.h"
#include "support/catalogue_fixtures.h"
#include "support/config_home.h"
#include "support/temp_folder.h"

namespace {

using frame::PageChoice;
using host::CodePage;
using testing_support::readFile;
using testing_support::writeFile;

const std::string kMarker(frame::pageChoicesMarker());

TEST(PageChoices, DamagedAndUnknownEntriesArePassedOver) {
  struct Case {
    const char* what;
    std::string section;
    std::vector<PageChoice> expected;
  };
  const std::string entry = std::string("CP866 123 /a/RU.ZIP") + '\0';
  const Case cases[] = {
      {"one entry", kMarker + entry, {{"/a/RU.ZIP", 123, CodePage::kCp866}}},
      {"no marker", entry, {}},
      {"an unknown page", kMarker + std::string("CP999 1 /x") + '\0' + entry, {{"/a/RU.ZIP", 123, CodePage::kCp866}}},
      {"a size that is no number",
       kMarker + std::string("CP852 12x /b") + '\0' + std::string("CP852 /b") + '\0' +
           std::string("CP852 99999999999999999999999 /b") + '\0' + entry,
       {{"/a/RU.ZIP", 123, CodePage::kCp866}}},
      {"a relative or empty path",
       kMarker + std::string("CP852 1 b") + '\0' + std::string("CP852 1 ") + '\0' + entry,
       {{"/a/RU.ZIP", 123, CodePage::kCp866}}},
      {"garbage and blanks",
       kMarker + std::string("\xff\xfe", 2) + '\0' + std::string(" ") + '\0' + '\0' + entry,
       {{"/a/RU.ZIP", 123, CodePage::kCp866}}},
      {"cut short", kMarker + entry + "CP932 7 /c/J", {{"/a/RU.ZIP", 123, CodePage::kCp866}}},
      {"a later entry wins",
       kMarker + entry + std::string("KOI8-R 123 /a/RU.ZIP") + '\0',
       {{"/a/RU.ZIP", 123, CodePage::kKoi8R}}},
      {"a path with blanks and bytes beyond ASCII",
       kMarker + std::string("CP932 0 /a b/\x93\xfa.lzh") + '\0',
       {{"/a b/\x93\xfa.lzh", 0, CodePage::kCp932}}},
  };
  for (const Case& c : cases) EXPECT_EQ(frame::parsePageChoices(c.section), c.expected) << c.what;
  const std::vector<PageChoice> all = {{"/x.zip", 1, CodePage::kCp437}, {"/y z.arj", 2, CodePage::kCp949}};
  EXPECT_EQ(frame::parsePageChoices(frame::pageChoicesSection(all)), all);
}

class SettingsFileTest : public ::testing::Test {
 protected:
  testing_support::TempFolder folder;
  testing_support::ConfigHome home{folder.path()};
  std::string settings = folder.file("quelby/settings");
};

TEST_F(SettingsFileTest, AnOlderFileKeepsItsRecordWhenAChoiceIsAdded) {
  const std::string record = "a record of an older version";
  folder.makeFolder("quelby");
  writeFile(settings, record);
  EXPECT_EQ(frame::readSettingsFile().record, record);
  EXPECT_EQ(frame::rememberedCodePage("/a/RU.ZIP", 5), std::nullopt);
  ASSERT_TRUE(frame::rememberCodePage("/a/RU.ZIP", 5, CodePage::kCp866));
  EXPECT_EQ(readFile(settings), record + frame::pageChoicesSection({{"/a/RU.ZIP", 5, CodePage::kCp866}}));
  // Read afresh: the record as it was, the choice for that path and size only.
  EXPECT_EQ(frame::readSettingsFile().record, record);
  EXPECT_EQ(frame::rememberedCodePage("/a/RU.ZIP", 5), CodePage::kCp866);
  EXPECT_EQ(frame::rememberedCodePage("/a/RU.ZIP", 6), std::nullopt);
  EXPECT_EQ(frame::rememberedCodePage("/a/ru.zip", 5), std::nullopt);
  // A save of the record keeps the choices; a new choice for the archive replaces the old.
  ASSERT_TRUE(frame::saveSettingsRecord("another record"));
  ASSERT_TRUE(frame::rememberCodePage("/a/RU.ZIP", 5, CodePage::kCp1251));
  EXPECT_EQ(readFile(settings), "another record" + frame::pageChoicesSection({{"/a/RU.ZIP", 5, CodePage::kCp1251}}));
}

TEST_F(SettingsFileTest, AFileOfChoicesAloneHasNoRecord) {
  ASSERT_TRUE(frame::readSettingsFile().error == 0);
  ASSERT_TRUE(frame::rememberCodePage("/j.lzh", 9, CodePage::kCp932));  // the folder is made
  EXPECT_EQ(readFile(settings), frame::pageChoicesSection({{"/j.lzh", 9, CodePage::kCp932}}));
  const frame::SettingsRead read = frame::readSettingsFile();
  EXPECT_EQ(read.record, std::nullopt);
  EXPECT_EQ(frame::rememberedCodePage("/j.lzh", 9), CodePage::kCp932);
}

// A copy in the private folder (an archive entered inside another) is gone
// at exit: its page is not written; a folder that only starts like it is
// an archive like any other.
TEST_F(SettingsFileTest, CopiesInThePrivateFolderAreNotRemembered) {
  frame::state.privateDir = "/tmp/quelby-x";
  ASSERT_TRUE(frame::rememberCodePage("/tmp/quelby-x/nested-1/IN.ZIP", 5, CodePage::kCp866));
  EXPECT_EQ(frame::rememberedCodePage("/tmp/quelby-x/nested-1/IN.ZIP", 5), std::nullopt);
  EXPECT_FALSE(std::filesystem::exists(settings));
  ASSERT_TRUE(frame::rememberCodePage("/tmp/quelby-xy/IN.ZIP", 5, CodePage::kCp866));
  EXPECT_EQ(frame::rememberedCodePage("/tmp/quelby-xy/IN.ZIP", 5), CodePage::kCp866);
  frame::state.privateDir.clear();
}

TEST_F(SettingsFileTest, AFailedWriteKeepsTheFileAndTheChoiceForThisRun) {
  folder.makeFolder("quelby");
  writeFile(settings, "record");
  frame::readSettingsFile();
  frame::saveSeams.failAt = [](std::string_view step) { return step == "rename"; };
  EXPECT_FALSE(frame::rememberCodePage("/a.zip", 1, CodePage::kCp850));
  frame::saveSeams = frame::SaveSeams{};
  EXPECT_EQ(readFile(settings), "record");
  EXPECT_EQ(frame::rememberedCodePage("/a.zip", 1), CodePage::kCp850);
}

TEST_F(SettingsFileTest, TheOldestChoicesGoPastTheLimit) {
  std::vector<PageChoice> full;
  for (std::size_t i = 0; i < frame::kMaxPageChoices; ++i)
    full.push_back({"/a" + std::to_string(i) + ".zip", i, CodePage::kCp852});
  std::vector<PageChoice> oneMore = full;
  oneMore.push_back({"/b.zip", 7, CodePage::kCp852});
  const std::vector<PageChoice> read = frame::parsePageChoices(frame::pageChoicesSection(oneMore));
  ASSERT_EQ(read.size(), frame::kMaxPageChoices);
  EXPECT_EQ(read.front().path, "/a1.zip");
  folder.makeFolder("quelby");
  writeFile(settings, frame::pageChoicesSection(full));
  frame::readSettingsFile();
  ASSERT_TRUE(frame::rememberCodePage("/b.zip", 7, CodePage::kCp866));
  frame::readSettingsFile();
  EXPECT_EQ(frame::rememberedCodePage("/a0.zip", 0), std::nullopt);
  EXPECT_EQ(frame::rememberedCodePage("/a1.zip", 1), CodePage::kCp852);
  EXPECT_EQ(frame::rememberedCodePage("/b.zip", 7), CodePage::kCp866);
}

}  // namespace
