// The archive's code page on the screen: the mark after the path in the
// Archive panel's header, and C's list of the pages with the highlighted
// member's name in each, whose choice is kept for the archive.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "frame/layout.h"
#include "frame/settings_file.h"
#include "frame/shell_state.h"
#include "host/api/bios_keys.h"
#include "program_run.h"
#include "support/catalogue_fixtures.h"
#include "support/code_page_text.h"
#include "support/config_home.h"
#include "support/screen_reader.h"
#include "support/temp_folder.h"

namespace {

using host::CodePage;
using host::Key;
using testing_support::inCodePage;
using testing_support::shownText;
using testing_support::text;

class CodePageScreen : public ::testing::Test {
 protected:
  CodePageScreen() {
    // A DOS archive of Russian names in CP866, one of Windows (CP1251) that no guess reads.
    testing_support::writeFile(folder.file("ru.zip"),
                               testing_support::makeZip({{inCodePage("ПРИВЕТ.TXT", CodePage::kCp866), "", "1"},
                                                         {inCodePage("ДОКУМЕНТЫ.DOC", CodePage::kCp866), "", "22"},
                                                         {inCodePage("письмо.txt", CodePage::kCp866), "", "333"}},
                                                        0));
  }
  // The Archive panel's header row, between its frame lines.
  static std::string header() { return text(1, frame::Layout::kHeaderRow, 41, 38); }
  // Row `i` of C's list, in UTF-8.
  static std::string choiceRow(int i) {
    const frame::Layout& l = frame::layout();
    return shownText(1, l.dialogRow(7 + i), l.dialogColumn(9), 62);
  }
  static bool choiceShown() {
    const frame::Layout& l = frame::layout();
    return text(1, l.dialogRow(6), l.dialogColumn(23), 34) == " Code page of the archive's names ";
  }

  testing_support::TempFolder folder;
  testing_support::ConfigHome home{folder.file("config")};
  testing_support::UtcZone zone;
  testing_support::InFolder inFolder{folder.path()};
};

TEST_F(CodePageScreen, TheHeaderMarksAPageOtherThan437AndCChoosesAnother) {
  const std::string archive = folder.file("ru.zip");
  shell_test::ProgramRun run(
      [&](host::fake::FakeTerminal& t) {
        shell_test::startAt(t, 25, 80);
        t.then([&] {
          EXPECT_NE(header().find(" [CP866]"), std::string::npos) << header();
          // The panel shows the names in their letters, sorted: ДОКУМЕНТЫ, письмо, ПРИВЕТ.
          EXPECT_EQ(shownText(1, 5, 41, 12), "ДОКУМЕН~ DOC");
          EXPECT_EQ(shownText(1, 6, 41, 12), "письмо   txt");
          EXPECT_EQ(shownText(1, 7, 41, 12), "ПРИВЕТ   TXT");
        });
        t.key(Key::Down);
        t.push(host::charEvent(U'c'));
        t.then([&] {
          ASSERT_TRUE(choiceShown()) << testing_support::dump(1);
          // Each page beside the highlighted member's name as it reads it;
          // the bar on the page in force.
          EXPECT_EQ(choiceRow(0).substr(0, 28), " CP437   DOS United States  ");
          EXPECT_NE(choiceRow(0).find("»¿ß∞¼«.txt"), std::string::npos) << choiceRow(0);
          EXPECT_NE(choiceRow(3).find("письмо.txt"), std::string::npos) << choiceRow(3);
          EXPECT_NE(choiceRow(4).find("Windows Cyrillic"), std::string::npos);
          EXPECT_NE(choiceRow(6).find("CP932"), std::string::npos);
          const frame::Layout& l = frame::layout();
          EXPECT_EQ(testing_support::attrAt(1, l.dialogRow(10), l.dialogColumn(10)), 0x70);  // CP866's row
          EXPECT_EQ(testing_support::attrAt(1, l.dialogRow(7), l.dialogColumn(10)), 0x30);
        });
        t.key(Key::Esc);  // leaves it as it was
        t.then([&] {
          EXPECT_FALSE(choiceShown());
          EXPECT_NE(header().find(" [CP866]"), std::string::npos) << header();
        });
        t.push(host::charEvent(U'c'));
        t.key(Key::Down);
        t.key(Key::Enter);  // CP1251
        t.then([&] {
          EXPECT_FALSE(choiceShown());
          EXPECT_NE(header().find(" [CP1251]"), std::string::npos) << header();
          EXPECT_EQ(frame::rememberedCodePage(archive, std::filesystem::file_size(archive)), CodePage::kCp1251);
        });
        t.push(host::charEvent(U'c'));
        t.key(Key::Home);
        t.key(Key::Enter);  // CP437: no mark
        t.then([&] {
          EXPECT_EQ(header().find('['), std::string::npos) << header();
          EXPECT_EQ(frame::rememberedCodePage(archive, std::filesystem::file_size(archive)), CodePage::kCp437);
        });
        t.key(Key::F10);
      },
      {"ru.zip"});
  EXPECT_EQ(run.status, 0) << run.errors;
}

TEST_F(CodePageScreen, ClickingAPageChoosesItAndCInTheDirectoryPanelDoesNothing) {
  shell_test::ProgramRun run(
      [&](host::fake::FakeTerminal& t) {
        shell_test::startAt(t, 30, 100);
        t.key(Key::Left);
        t.push(host::charEvent(U'c'));
        t.then([&] { EXPECT_FALSE(choiceShown()); });
        t.key(Key::Right);
        t.push(host::charEvent(U'c'));
        t.then([&] { ASSERT_TRUE(choiceShown()); });
        const frame::Layout l = frame::layoutFor({30, 100});
        t.click(l.dialogRow(7 + 1), l.dialogColumn(20));  // CP850
        t.then([&] {
          EXPECT_FALSE(choiceShown());
          EXPECT_EQ(frame::state.archiveCodePage, CodePage::kCp850);
        });
        t.key(Key::F10);
      },
      {"ru.zip"});
  EXPECT_EQ(run.status, 0) << run.errors;
}

}  // namespace
