// Archives whose names are in a code page: the page guessed from archives
// written here in each page (by the fixture writers, and by arj), the page
// chosen for an archive and remembered, and the names read in the page in
// force wherever the catalogue is read.
#include <gtest/gtest.h>

#include <filesystem>

#include "catalogue/archive_panel.h"
#include "catalogue/catalogue_listing.h"
#include "frame/settings_file.h"
#include "frame/shell_state.h"
#include "lists/archiver_table.h"
#include "lists/sort_orders.h"
#include "lists/window_positions.h"
#include "support/catalogue_fixtures.h"
#include "support/code_page_text.h"
#include "support/config_home.h"
#include "support/screen_reader.h"

namespace {

using namespace testing_support;
using frame::ArchiveType;
using host::CodePage;
using lists::archiveList;

constexpr std::uint16_t kUtf8Flag = 0x0800;
constexpr std::uint8_t kFatHost = 0;

enum class Writer { kZipFat, kZipUtf8, kLzh, kArc, kArj };

struct Fixture {
  std::string what;
  Writer writer;
  std::vector<std::string> names;  // UTF-8
  CodePage writtenIn;
  CodePage expected;
};

class CodePageArchives : public ::testing::Test {
 protected:
  CodePageArchives() {
    lists::resetWindowPositions();
    lists::resetArchiverTable();
    frame::state.sortOrder = lists::kByName;
    archiveList.clear(lists::kNoArchiveText);
    frame::state.archiveName.clear();
    frame::state.archiveCodePage = CodePage::kCp437;
    frame::state.archiveCodePageChosen = false;
    session.term().keepTypeAhead = true;
  }
  ~CodePageArchives() override {
    archiveList.clear(lists::kNoArchiveText);
    frame::state.archiveName.clear();
    frame::state.archiveCodePage = CodePage::kCp437;
    frame::state.archiveCodePageChosen = false;
  }

  static ArchiveType typeOf(Writer w) {
    switch (w) {
      case Writer::kLzh: return ArchiveType::kLzh;
      case Writer::kArc: return ArchiveType::kArc;
      case Writer::kArj: return ArchiveType::kArj;
      default: return ArchiveType::kZip;
    }
  }

  // The archive of `f`'s names, stored as a machine of its page stored them.
  std::string write(const Fixture& f, const std::string& name) {
    const std::vector<std::string> stored = inCodePage(f.names, f.writtenIn);
    std::vector<FixtureEntry> entries;
    for (const std::string& s : stored) entries.emplace_back(s, "", "data", dosDate(1995, 5, 6), dosTime(7, 8, 10));
    const std::string path = dir.file(name);
    switch (f.writer) {
      case Writer::kZipFat: writeFile(path, makeZip(entries, kFatHost)); break;
      case Writer::kZipUtf8: {
        std::vector<FixtureEntry> utf8;
        for (const std::string& n : f.names) utf8.emplace_back(n, "", "data");
        writeFile(path, makeZip(utf8, kFatHost, kUtf8Flag));
        break;
      }
      case Writer::kLzh: writeFile(path, makeLzh(entries, 1)); break;
      case Writer::kArc: writeFile(path, makeArc(entries)); break;
      case Writer::kArj: {
        // arj on DOS's terms (-2d: host MS-DOS), from files whose names are the page's bytes.
        const std::string files = dir.file(name + ".d");
        std::filesystem::create_directories(files);
        std::string list;
        for (const std::string& s : stored) {
          writeFile(files + "/" + s, "data");
          list += " '" + s + "'";
        }
        EXPECT_EQ(runIn(files, "arj a -2d -y '" + path + "'" + list + " >/dev/null"), 0);
        break;
      }
    }
    return path;
  }

  int load(const std::string& path, ArchiveType type, bool interactive) {
    session.term().key(host::Key::Enter);
    return catalogue::loadArchivePanel(path, type, interactive);
  }
  // Selects `path` as the archive dialog does.
  void select(const std::string& path, ArchiveType type) {
    ASSERT_EQ(load(path, type, true), 0);
    frame::state.archiveName = path;
  }

  std::vector<std::string> shownPaths() const {
    std::vector<std::string> out;
    for (const lists::PanelEntry& e : archiveList.entries) out.emplace_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
  }
  static std::vector<std::string> sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
  }

  TempFolder dir;
  ConfigHome home{dir.file("config")};
  FakeSession session;
};

const std::vector<std::string> kRussian = {"ПРИВЕТ.TXT", "ДОКУМЕНТЫ.DOC", "Отчёт за май.txt", "письмо.txt"};
const std::vector<std::string> kCzech = {"Příliš žluťoučký kůň.txt", "úpěl ďábelské ódy.doc", "ČTENÍ.TXT"};
const std::vector<std::string> kFrench = {"PÈRE NOËL.TXT", "NAÏF.DOC", "FLÛTE.TXT", "CRÊPE.TXT"};
const std::vector<std::string> kJapanese = {"日本語.txt", "ひらがな.doc", "東京タワー.jpg", "新しいフォルダ"};
const std::vector<std::string> kChinese = {"中文文档.txt", "我的照片", "新建文件夹", "会议记录.doc"};
const std::vector<std::string> kKorean = {"한글 문서.txt", "새 폴더", "사진", "회의록.hwp"};

TEST_F(CodePageArchives, ThePageIsGuessedFromTheNamesOfArchivesOfEachPage) {
  // clang-format off
  const Fixture cases[] = {
      {"Russian ZIP from DOS", Writer::kZipFat, kRussian, CodePage::kCp866, CodePage::kCp866},
      {"Russian ARJ made by arj", Writer::kArj, kRussian, CodePage::kCp866, CodePage::kCp866},
      {"Czech ZIP", Writer::kZipFat, kCzech, CodePage::kCp852, CodePage::kCp852},
      {"French ARC", Writer::kArc, {"PÈRE.TXT", "NAÏF.DOC", "FLÛTE.TXT", "CRÊPE.TXT"}, CodePage::kCp850, CodePage::kCp850},
      {"French ZIP", Writer::kZipFat, kFrench, CodePage::kCp850, CodePage::kCp850},
      {"Japanese LZH", Writer::kLzh, kJapanese, CodePage::kCp932, CodePage::kCp932},
      {"Chinese ZIP", Writer::kZipFat, kChinese, CodePage::kCp936, CodePage::kCp936},
      {"Korean ZIP", Writer::kZipFat, kKorean, CodePage::kCp949, CodePage::kCp949},
      // Where the guess must not fire.
      {"pure ASCII", Writer::kZipFat, {"README.TXT", "MAKEFILE", "src/main.c"}, CodePage::kCp437, CodePage::kCp437},
      {"German in code page 437", Writer::kArc, {"MÜLLER.TXT", "GRÖSSE.DOC", "ÜBER.TXT"}, CodePage::kCp437, CodePage::kCp437},
      {"names marked UTF-8", Writer::kZipUtf8, kRussian, CodePage::kCp866, CodePage::kCp437},
      {"one short name of several pages", Writer::kZipFat, {"한글"}, CodePage::kCp949, CodePage::kCp437},
  };
  // clang-format on
  int n = 0;
  for (const Fixture& f : cases) {
    SCOPED_TRACE(f.what);
    const std::string path = write(f, "a" + std::to_string(n++) +
                                          (f.writer == Writer::kLzh   ? ".lzh"
                                           : f.writer == Writer::kArc ? ".arc"
                                           : f.writer == Writer::kArj ? ".arj"
                                                                      : ".zip"));
    select(path, typeOf(f.writer));
    EXPECT_EQ(host::codePageName(frame::state.archiveCodePage), host::codePageName(f.expected));
    EXPECT_FALSE(frame::state.archiveCodePageChosen);
    if (f.expected != CodePage::kCp437 || f.writtenIn == CodePage::kCp437 || f.writer == Writer::kZipUtf8) {
      EXPECT_EQ(shownPaths(), sorted(f.names));
    }
  }
}

TEST_F(CodePageArchives, AChosenPageIsRememberedByPathAndSizeAndFollowsTheArchive) {
  // Russian names of Windows (CP1251) in a DOS-made ZIP: no guess fires.
  const Fixture f{
      "", Writer::kZipFat, {"документы.txt", "отчёт.doc", "письмо.txt"}, CodePage::kCp1251, CodePage::kCp437};
  const std::string path = write(f, "ru.zip");
  select(path, ArchiveType::kZip);
  EXPECT_EQ(frame::state.archiveCodePage, CodePage::kCp437);
  ASSERT_TRUE(frame::rememberCodePage(path, std::filesystem::file_size(path), CodePage::kCp1251));

  // Selected again (after another archive), the choice is applied.
  select(write({"", Writer::kZipFat, {"x.txt"}, CodePage::kCp437, CodePage::kCp437}, "other.zip"), ArchiveType::kZip);
  EXPECT_EQ(frame::state.archiveCodePage, CodePage::kCp437);
  select(path, ArchiveType::kZip);
  EXPECT_EQ(frame::state.archiveCodePage, CodePage::kCp1251);
  EXPECT_TRUE(frame::state.archiveCodePageChosen);
  EXPECT_EQ(shownPaths(), sorted(f.names));

  // The archive grows (a command added to it): the reload keeps the page
  // and the choice follows the new size.
  const std::string bigger = makeZip({{inCodePage("документы.txt", CodePage::kCp1251), "", "data"},
                                      {inCodePage("отчёт.doc", CodePage::kCp1251), "", "data"},
                                      {inCodePage("письмо.txt", CodePage::kCp1251), "", "data"},
                                      {inCodePage("фото.jpg", CodePage::kCp1251), "", "data"}},
                                     kFatHost);
  writeFile(path, bigger);
  ASSERT_EQ(load(path, ArchiveType::kZip, false), 0);
  EXPECT_EQ(frame::state.archiveCodePage, CodePage::kCp1251);
  EXPECT_EQ(archiveList.count(), 4);
  frame::readSettingsFile();
  EXPECT_EQ(frame::rememberedCodePage(path, bigger.size()), CodePage::kCp1251);

  // Another archive put in its place under the same name is guessed afresh.
  writeFile(path, makeZip({{inCodePage("ПРИВЕТ.TXT", CodePage::kCp866), "", "d"}}, kFatHost));
  select(path, ArchiveType::kZip);
  EXPECT_EQ(frame::state.archiveCodePage, CodePage::kCp866);
  EXPECT_FALSE(frame::state.archiveCodePageChosen);
}

TEST_F(CodePageArchives, ADamagedRememberedPageIsIgnored) {
  const Fixture f{"", Writer::kZipFat, kRussian, CodePage::kCp866, CodePage::kCp866};
  const std::string path = write(f, "ru.zip");
  const std::string size = std::to_string(std::filesystem::file_size(path));
  std::filesystem::create_directories(dir.file("config/quelby"));
  writeFile(dir.file("config/quelby/settings"), std::string(frame::pageChoicesMarker()) + "CP9999 " + size + " " +
                                                    path + '\0' + "CP852 " + size + "x " + path + '\0' + "CP852 " +
                                                    size + " " + path);  // cut short
  frame::readSettingsFile();
  select(path, ArchiveType::kZip);
  EXPECT_EQ(frame::state.archiveCodePage, CodePage::kCp866);
  EXPECT_FALSE(frame::state.archiveCodePageChosen);
}

TEST_F(CodePageArchives, TheListingReadsNamesInThePageAsThePanelDoes) {
  const std::string path = write({"", Writer::kZipFat, kRussian, CodePage::kCp866, CodePage::kCp866}, "ru.zip");
  const catalogue::Listing guessed = catalogue::listArchive(path, catalogue::ListingFormat::kLines, path);
  ASSERT_TRUE(guessed.ok) << guessed.error;
  for (const std::string& n : kRussian) EXPECT_NE(guessed.text.find(n + "\t"), std::string::npos) << n;
  // A page chosen for the archive wins, bad bytes as "?".
  ASSERT_TRUE(frame::rememberCodePage(path, std::filesystem::file_size(path), CodePage::kCp932));
  const catalogue::Listing chosen = catalogue::listArchive(path, catalogue::ListingFormat::kJson, path);
  ASSERT_TRUE(chosen.ok) << chosen.error;
  EXPECT_EQ(chosen.text.find("ПРИВЕТ"), std::string::npos);
  EXPECT_NE(chosen.text.find(".TXT\""), std::string::npos);
}

TEST_F(CodePageArchives, NamesOfSeveralPagesAndLoneLeadBytesKeepRowsWhole) {
  // Lead bytes at the end and before a "/", a trail byte 0x5C that the
  // DOS separator rule must not split, and names of three pages.
  const std::vector<FixtureEntry> entries = {
      {"\x93", "", "1"},
      {"\x93/x.txt", "", "2"},
      {"DIR\\\x95\x5c.txt", "", "3"},  // 表.txt in DIR
      {inCodePage("ПРИВЕТ.TXT", CodePage::kCp866), "", "4"},
      {inCodePage("Příliš.txt", CodePage::kCp852), "", "5"},
      {inCodePage("日本語.txt", CodePage::kCp932), "", "6"},
  };
  const std::string path = dir.file("mixed.zip");
  writeFile(path, makeZip(entries, kFatHost));
  select(path, ArchiveType::kZip);
  for (const CodePage page : host::kCodePages) {
    SCOPED_TRACE(host::codePageName(page));
    frame::state.archiveCodePage = page;
    ASSERT_EQ(load(path, ArchiveType::kZip, false), 0);
    ASSERT_EQ(archiveList.count(), 6);
    for (int i = 0; i < archiveList.count(); ++i) {
      const lists::PanelLine line = archiveList.lineAt(i);
      EXPECT_EQ(line.view().size(), static_cast<std::size_t>(lists::kLineWidth));
      EXPECT_EQ(line.view().find('\0'), std::string_view::npos);
    }
  }
  frame::state.archiveCodePage = CodePage::kCp932;
  ASSERT_EQ(load(path, ArchiveType::kZip, false), 0);
  std::vector<std::string> paths;
  for (const lists::PanelEntry& e : archiveList.entries) paths.emplace_back(e.path());
  EXPECT_NE(std::find(paths.begin(), paths.end(), "DIR/表.txt"), paths.end());
  EXPECT_NE(std::find(paths.begin(), paths.end(), "?"), paths.end());
  EXPECT_NE(std::find(paths.begin(), paths.end(), "?/x.txt"), paths.end());
  EXPECT_NE(std::find(paths.begin(), paths.end(), "日本語.txt"), paths.end());
}

}  // namespace
