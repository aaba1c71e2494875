// Archives whose names are in a code page, through the real tools: a CP866
// ZIP made on DOS and a Shift-JIS LZH are extracted under the names the
// panel shows (UTF-8), typed words name them so, V opens them, and Delete
// hands the tools the stored bytes. ARJ, ARC and ZOO names of a page take
// the same way.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "catalogue/archive_panel.h"
#include "command_fixture.h"
#include "commands/archive_view.h"
#include "files/directory_panel.h"
#include "frame/settings_file.h"
#include "frame/shell_state.h"
#include "support/catalogue_fixtures.h"
#include "support/code_page_text.h"
#include "support/config_home.h"
#include "support/screen_reader.h"

namespace commands_test {
namespace {

namespace fs = std::filesystem;
using at = frame::ArchiveType;
using commands::SelectionMode;
using host::CodePage;
using testing_support::FixtureEntry;
using testing_support::inCodePage;
using testing_support::readFile;
using testing_support::writeFile;
constexpr SelectionMode kT = SelectionMode::kTagged, kI = SelectionMode::kInput;

struct PagedArchive {
  const char* file;
  at type;
  CodePage page;
  std::vector<std::string> names;  // UTF-8, stored in `page`
};

const PagedArchive kRussianZip{
    "ru.zip", at::kZip, CodePage::kCp866, {"ПРИВЕТ.TXT", "ДОК\\Отчёт за май.txt", "письмо.txt", "plain.txt"}};
const PagedArchive kJapaneseLzh{
    "ja.lzh", at::kLzh, CodePage::kCp932, {"日本語.txt", "資料\\ひらがな.doc", "表.txt", "plain.txt"}};

class CodePageTools : public CommandFixture {
 protected:
  testing_support::ConfigHome home{work.file("config")};

  // The archive written as DOS made it (a FAT host, an MS-DOS LZH), both panels read.
  void make(const PagedArchive& a) {
    useArchive(a.file, a.type);
    std::vector<FixtureEntry> entries;
    for (const std::string& n : a.names)
      entries.emplace_back(inCodePage(n, a.page), "", content(n), testing_support::dosDate(2020, 9, 13),
                           testing_support::dosTime(12, 26, 40));
    writeFile(archive,
              a.type == at::kZip ? testing_support::makeZip(entries, 0) : testing_support::makeLzh(entries, 1));
    select();
    ASSERT_EQ(frame::state.archiveCodePage, a.page);
  }
  // Both panels read, the archive selected afresh: its page guessed.
  void select() {
    files::loadDirectoryPanel(true);
    frame::state.archiveName.clear();
    ASSERT_EQ(catalogue::loadArchivePanel(archive, type, false), 0);
    frame::state.archiveName = archive;
  }
  static std::string storedOf(const PagedArchive& a, const std::string& name) { return inCodePage(name, a.page); }
  // The name as the panel shows it: DOS's '\' a '/'.
  static std::string shown(std::string name) {
    std::replace(name.begin(), name.end(), '\\', '/');
    return name;
  }
};

TEST_F(CodePageTools, MembersAreExtractedUnderTheirDecodedNames) {
  for (const PagedArchive* a : {&kRussianZip, &kJapaneseLzh}) {
    SCOPED_TRACE(a->file);
    make(*a);
    std::vector<std::string> stored;
    for (const std::string& n : a->names) stored.push_back(storedOf(*a, n));
    for (const bool withPaths : {true, false}) {
      SCOPED_TRACE(withPaths);
      const std::string to = work.file(std::string(a->file) + (withPaths ? ".paths" : ".flat"));
      fs::create_directory(to);
      frame::state.optDirectory = withPaths ? 1 : 0;
      tagMembers(stored);
      EXPECT_EQ(command(0, 1, kT, "", to), "");
      std::vector<std::string> expected;
      for (const std::string& n : a->names) {
        const std::string written = shown(n);
        expected.push_back(withPaths ? written : written.substr(written.rfind('/') + 1));
      }
      EXPECT_EQ(filesIn(to), sorted(expected));
      for (std::size_t k = 0; k < a->names.size(); ++k) {
        EXPECT_EQ(readFile(to + "/" + expected[k]), content(a->names[k])) << expected[k];
        EXPECT_EQ(mtimeOf(to + "/" + expected[k]), kOld) << expected[k];
      }
    }
    frame::state.optDirectory = 0;
  }
}

TEST_F(CodePageTools, TypedWordsNameTheDecodedNamesAndCheckOverwriteAsks) {
  make(kRussianZip);
  frame::state.optDirectory = 1;
  EXPECT_EQ(command(0, 1, kI, "*.txt", out), "");  // names made on DOS match whatever their case
  EXPECT_EQ(filesIn(out), sorted({"ДОК/Отчёт за май.txt", "ПРИВЕТ.TXT", "письмо.txt", "plain.txt"}));
  // Check Overwrite: mv asks before each file of the name shown.
  writeFile(out + "/письмо.txt", "mine\n");
  session.host.procs().input = "n\n";
  EXPECT_EQ(command(0, 0, kI, "письмо.txt", out), "");
  session.host.procs().input.clear();
  EXPECT_EQ(readFile(out + "/письмо.txt"), "mine\n");
  frame::state.optDirectory = 0;
}

TEST_F(CodePageTools, DeleteHandsTheToolsTheStoredBytes) {
  for (const PagedArchive* a : {&kRussianZip, &kJapaneseLzh}) {
    SCOPED_TRACE(a->file);
    make(*a);
    tagMembers({storedOf(*a, a->names[0])});
    EXPECT_EQ(command(3, 0, kT), "");
    std::vector<std::string> rest;
    for (std::size_t k = 1; k < a->names.size(); ++k) rest.push_back(storedOf(*a, a->names[k]));
    EXPECT_EQ(stored(), sorted(rest));
    // Typed words of the name shown delete it too.
    EXPECT_EQ(command(3, 0, kI, shown(a->names[2])), "");
    rest.erase(rest.begin() + 1);
    EXPECT_EQ(stored(), sorted(rest));
  }
}

TEST_F(CodePageTools, ViewOpensTheMemberUnderItsDecodedName) {
  make(kJapaneseLzh);
  highlight(frame::window::kArchivePanel, storedOf(kJapaneseLzh, "表.txt"));
  session.host.term().then([] {
    EXPECT_NE(testing_support::shownText(0, 0, 0, 80).find("表.txt from ja.lzh"), std::string::npos)
        << testing_support::shownText(0, 0, 0, 80);
  });
  session.host.term().key(host::Key::Esc);
  EXPECT_EQ(commands::viewArchivedFile(), 0);
  EXPECT_TRUE(session.host.term().scriptDone());
}

TEST_F(CodePageTools, AUnixHostsNamesKeepTheirBytesUnlessTheArchiveIsReadInAPage) {
  // zip on a Unix host of CP1251 names: no guess tells CP1251 from KOI8-R.
  const std::vector<std::string> names = {"документы.txt", "письмо.txt"};
  useArchive("unix.zip", at::kZip);
  std::vector<FixtureEntry> entries;
  for (const std::string& n : names)
    entries.emplace_back(inCodePage(n, CodePage::kCp1251), "", content(n), testing_support::dosDate(2020, 9, 13),
                         testing_support::dosTime(12, 26, 40));
  writeFile(archive, testing_support::makeZip(entries, 3));
  for (const CodePage page : {CodePage::kCp437, CodePage::kCp1251}) {
    SCOPED_TRACE(host::codePageName(page));
    ASSERT_TRUE(frame::rememberCodePage(archive, fs::file_size(archive), page));
    select();
    ASSERT_EQ(frame::state.archiveCodePage, page);
    const std::string to = work.file(std::string("unix.") + std::string(host::codePageName(page)));
    fs::create_directory(to);
    tagMembers(inCodePage(names, CodePage::kCp1251));
    EXPECT_EQ(command(0, 1, kT, "", to), "");
    EXPECT_EQ(filesIn(to), sorted(page == CodePage::kCp437 ? inCodePage(names, CodePage::kCp1251) : names));
  }
}

TEST_F(CodePageTools, ArjArcAndZooNamesOfAPageAreWrittenDecoded) {
  // arj made on DOS's terms from files named in CP852; ARC and ZOO by the writers.
  const std::vector<std::string> czech = {"Příliš.txt", "kůň.doc", "čtení.txt"};  // ARC keeps 12 bytes
  struct Case {
    const char* file;
    at type;
  } const cases[] = {{"cz.arj", at::kArj}, {"cz.arc", at::kArc}, {"cz.zoo", at::kZoo}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    useArchive(c.file, c.type);
    std::vector<FixtureEntry> entries;
    for (const std::string& n : czech)
      entries.emplace_back(inCodePage(n, CodePage::kCp852), "", content(n), testing_support::dosDate(2020, 9, 13),
                           testing_support::dosTime(12, 26, 40), c.type == at::kZoo ? 0 : 2);  // stored
    if (c.type == at::kArj) {
      const std::string files = work.file("arj-sources");
      fs::create_directories(files);
      std::string list;
      for (const FixtureEntry& e : entries) {
        writeFile(files + "/" + e.name, e.data);
        list += " '" + e.name + "'";
      }
      ASSERT_EQ(testing_support::runIn(files, "arj a -2d -y '" + archive + "'" + list + " >/dev/null"), 0);
    } else {
      writeFile(archive, c.type == at::kArc ? testing_support::makeArc(entries) : testing_support::makeZoo(entries));
    }
    select();
    ASSERT_EQ(frame::state.archiveCodePage, CodePage::kCp852);
    const std::string to = work.file(std::string(c.file) + ".out");
    fs::create_directory(to);
    tagMembers(inCodePage(czech, CodePage::kCp852));
    EXPECT_EQ(command(0, 1, kT, "", to), "");
    EXPECT_EQ(filesIn(to), sorted(czech));
    for (const std::string& n : czech) EXPECT_EQ(readFile(to + "/" + n), content(n)) << n;
  }
}

}  // namespace
}  // namespace commands_test
