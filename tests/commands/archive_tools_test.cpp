// The read-only types, remarks, listings, V on archived files and the
// commands' failures, with the real tools.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "catalogue/archive_panel.h"
#include "catalogue/catalogue_reader.h"
#include "commands/archive_view.h"
#include "commands/command_plan.h"
#include "commands/command_run.h"
#include "commands/file_selection.h"
#include "commands/stored_members.h"
#include "command_fixture.h"
#include "frame/screen.h"
#include "frame/shell_state.h"
#include "host/api/events.h"
#include "lists/panel_line.h"
#include "support/catalogue_fixtures.h"
#include "support/code_page_text.h"
#include "support/screen_reader.h"
#include "viewer/viewer_settings.h"

namespace commands {
namespace {

using namespace commands_test;

class ArchiveTools : public CommandFixture {
 protected:
  std::string toolOutput(const std::string& command) const {
    std::string text;
    runIn(work.path(), command, &text);
    return text;
  }
  void letter(char c) { session.host.term().push(host::charEvent(static_cast<char32_t>(c), 0)); }
  std::size_t runs() { return session.host.procs().commands.size(); }
};

// Members in a PAK (with PAK path records) and a ZOO archive, DOS times.
std::vector<FixtureEntry> readOnlyEntries() {
  const std::uint16_t date = testing_support::dosDate(2020, 9, 13), time = testing_support::dosTime(12, 26, 40);
  return {FixtureEntry("q'x.txt", "", content("q'x.txt"), date, time, 2),
          FixtureEntry("a[1].txt", "docs", content("a[1].txt"), date, time, 2),
          FixtureEntry("a1.txt", "", content("a1.txt"), date, time, 2)};
}

TEST_F(ArchiveTools, PakAndZooAreExtractedWithAndWithoutPaths) {
  for (const ArchiveType t : {at::kPak, at::kZoo}) {
    SCOPED_TRACE(frame::rowOf(t));
    auto entries = readOnlyEntries();
    if (t == at::kZoo)
      for (FixtureEntry& e : entries) e.method = 0;  // stored
    useArchive(t == at::kPak ? "t.pak" : "t.zoo", t);
    writeFile(archive, t == at::kPak ? testing_support::makeArc(entries) : testing_support::makeZoo(entries));
    loadPanels();
    const std::string paths = work.file("paths" + std::to_string(frame::rowOf(t))),
                      flat = work.file("flat" + std::to_string(frame::rowOf(t)));
    fs::create_directory(paths);
    fs::create_directory(flat);
    const std::string nested = t == at::kPak ? "docs\\a[1].txt" : "docs/a[1].txt";
    tagMembers({"q'x.txt", nested});
    frame::state.optDirectory = 1;
    EXPECT_EQ(command(0, 1, kT, "", paths), "");
    frame::state.optDirectory = 0;
    // PAK's directories are in its path records, which unar does not read: the program puts them back.
    EXPECT_EQ(readFile(paths + "/docs/a[1].txt"), content("a[1].txt"));
    EXPECT_EQ(readFile(paths + "/q'x.txt"), content("q'x.txt"));
    EXPECT_FALSE(exists(paths + "/a1.txt"));
    EXPECT_EQ(command(0, 1, kT, "", flat), "");
    expectExtracted(flat, {"q'x.txt", "a[1].txt"});
    EXPECT_FALSE(exists(flat + "/docs"));
    // Check Overwrite without paths: the copy there is kept when nobody says yes.
    writeFile(flat + "/q'x.txt", "mine\n");
    EXPECT_EQ(command(0, 0, kT, "", flat), "");
    EXPECT_EQ(readFile(flat + "/q'x.txt"), "mine\n");
    EXPECT_EQ(command(0, 1, kT, "", flat), "");
    EXPECT_EQ(readFile(flat + "/q'x.txt"), content("q'x.txt"));
    EXPECT_FALSE(exists(frame::state.privateDir + "/scratch"));
    // Nothing here writes either format.
    const std::size_t before = runs();
    makeSources({"new.txt"});
    loadPanels();
    highlight(frame::window::kDirectoryPanel, "new.txt");
    EXPECT_EQ(command(1, 0, kH), "Option unavailable");
    tagMembers({"q'x.txt"});
    EXPECT_EQ(command(3, 0, kT), "Option unavailable");
    EXPECT_EQ(command(4, 0, kI), "Option unavailable");
    EXPECT_EQ(runs(), before);
  }
}

TEST_F(ArchiveTools, RemarksAreTypedIntoTheTools) {
  useArchive("t.zip", at::kZip);
  addAll({"q'x.txt", "a[1].txt", "a1.txt"});
  session.host.procs().input = "an archive remark\n";
  EXPECT_EQ(command(4, 0, kI), "");
  EXPECT_EQ(toolOutput("unzip -z t.zip"), "Archive:  t.zip\nan archive remark\n");
  session.host.procs().input = "remark of a[1]\n";
  tagMembers({"a[1].txt"});
  EXPECT_EQ(command(4, 1, kT), "");
  const std::string listing = toolOutput("unzip -l t.zip");
  EXPECT_NE(listing.find("a[1].txt\nremark of a[1]\n"), std::string::npos) << listing;
  EXPECT_EQ(listing.find("a1.txt\nremark"), std::string::npos) << listing;
  EXPECT_EQ(stored(), sorted({"q'x.txt", "a[1].txt", "a1.txt"}));  // nothing added again

  useArchive("t.arj", at::kArj);
  addAll({"q'x.txt", "a[1].txt", "a1.txt"});
  session.host.procs().input = "an arj remark\n\n";
  EXPECT_EQ(command(4, 0, kI), "");
  session.host.procs().input = "remark of a[1]\n\n";
  tagMembers({"a[1].txt"});
  EXPECT_EQ(command(4, 1, kT), "");
  const std::string verbose = toolOutput("arj v t.arj");
  EXPECT_NE(verbose.find("an arj remark"), std::string::npos) << verbose;
  EXPECT_NE(verbose.find("a[1].txt\nremark of a[1]"), std::string::npos) << verbose;

  for (const auto& [name, t] : {std::pair{"t.lzh", at::kLzh}, std::pair{"t.arc", at::kArc}}) {
    useArchive(name, t);
    addAll({"a1.txt"});
    EXPECT_EQ(command(4, 0, kI), "Option unavailable");
  }
}

// A ZIP made by hand with members that would land outside the destination.
TEST_F(ArchiveTools, ExtractionOutsideTheDestinationIsRefused) {
  useArchive("slip.zip", at::kZip);
  work.makeFolder("src/in");
  writeFile(src + "/evil.txt", "evil\n");
  writeFile(src + "/ok.txt", "ok\n");
  ASSERT_EQ(
      runIn(src + "/in",
            "zip -q ../../slip.zip ../evil.txt ../ok.txt && ln -s /etc/passwd link && zip -q -y ../../slip.zip link"),
      0);
  loadPanels();
  ASSERT_EQ(stored(), (std::vector<std::string>{"../evil.txt", "../ok.txt", "link"}));
  const std::size_t before = runs();
  tagMembers({"../evil.txt"});
  EXPECT_EQ(command(0, 1, kT, "", out), "Refused, outside the destination : ../evil.txt");
  tagMembers({"link"});
  EXPECT_EQ(command(0, 1, kT, "", out), "Refused, a symbolic link : link");
  EXPECT_EQ(command(0, 1, kI, "*.txt", out), "Refused, outside the destination : ../evil.txt");
  EXPECT_EQ(runs(), before);
  EXPECT_TRUE(fs::is_empty(out));
  EXPECT_FALSE(exists(work.file("evil.txt")));
  // V on it is refused the same way.
  highlight(frame::window::kArchivePanel, "../evil.txt");
  std::string shown;
  session.host.term().then([&shown] { shown = testing_support::messageText(frame::state.drawPage); });
  session.host.term().key(Key::Enter);
  EXPECT_EQ(viewArchivedFile(), 0);
  EXPECT_EQ(shown, "Refused, outside the destination : ../evil.txt");
  EXPECT_FALSE(exists(frame::state.privateDir + "/$e"));
}

TEST_F(ArchiveTools, AMissingToolRunsNothing) {
  useArchive("t.lzh", at::kLzh);
  addAll({"a1.txt"});
  const std::string savedPath = std::getenv("PATH");
  work.makeFolder("bin");
  ASSERT_EQ(runIn(work.path(), "ln -s \"$(command -v 7zz)\" bin/7zz"), 0);
  ::setenv("PATH", work.file("bin").c_str(), 1);  // 7zz is there, jlha is not
  makeSources({"new.txt"});
  loadPanels();
  highlight(frame::window::kDirectoryPanel, "new.txt");
  const std::size_t before = runs();
  EXPECT_EQ(command(1, 0, kH), "Program 'jlha' not found");
  ::setenv("PATH", savedPath.c_str(), 1);
  EXPECT_EQ(runs(), before);
  EXPECT_EQ(stored(), (std::vector<std::string>{"a1.txt"}));
  EXPECT_TRUE(exists(src + "/new.txt"));
}

TEST_F(ArchiveTools, FailuresLeaveThePanelsShowingWhatIsThere) {
  useArchive("t.zip", at::kZip);
  addAll({"a1.txt", "b.txt"});
  // A destination below a regular file: reported, nothing runs.
  const std::size_t before = runs();
  tagMembers({"a1.txt"});
  EXPECT_EQ(command(0, 1, kT, "", src + "/b.txt/sub"), "Error : Not a directory");
  EXPECT_EQ(runs(), before);
  // The archive deleted between the selection and the command: the tool
  // fails (its own words stay until the key), and the panel says so.
  fs::remove(archive);
  EXPECT_EQ(command(0, 1, kT, "", out), "");
  EXPECT_NE(session.host.procs().log.find("cannot find"), std::string::npos) << session.host.procs().log;
  EXPECT_EQ(std::string(lists::archiveList.lineAt(0).view()), std::string(lists::kArchiveNewText.substr(0, 38)));
  EXPECT_TRUE(fs::is_empty(out));
}

TEST_F(ArchiveTools, AListingIsViewedUnderItsTitleAndGoesAfterwards) {
  useArchive("t.arj", at::kArj);
  addAll({"q'x.txt", "a[1].txt"});
  std::string title, page;
  session.host.term().then([&] {
    title = testing_support::row(0, 0);
    page = testing_support::dump(0);
  });
  letter('x');
  frame::state.drawPage = 1;
  listArchive(frame::Item::kListArchive);
  EXPECT_NE(title.find("Contents of t.arj"), std::string::npos) << title;
  EXPECT_NE(page.find("q'x.txt"), std::string::npos) << page;
  EXPECT_NE(page.find("a[1].txt"), std::string::npos) << page;
  EXPECT_FALSE(exists(frame::workFilePath()));
  EXPECT_NE(session.host.procs().commands.back().find(" >'" + frame::workFilePath() + "' 2>&1"), std::string::npos);
}

class ArchivedFileView : public ArchiveTools {
 protected:
  ArchivedFileView() {
    // A stand-in editor that changes the file it is given.
    work.makeFolder("bin");
    writeFile(work.file("bin/changer"), "#!/bin/sh\nfor last; do :; done\nprintf 'changed\\n' >> \"$last\"\n");
    ::chmod(work.file("bin/changer").c_str(), 0755);
    savedPath = std::getenv("PATH");
    ::setenv("PATH", (work.file("bin") + ":" + savedPath).c_str(), 1);
    savedEditor = viewer::editorName;
    viewer::editorName.fill(' ');
    std::copy_n("changer", 7, viewer::editorName.begin());
  }
  ~ArchivedFileView() override {
    ::setenv("PATH", savedPath.c_str(), 1);
    viewer::editorName = savedEditor;
  }
  // V on `member`; with `edit`, E in the viewer first. Returns the title row.
  std::string view(const std::string& member, bool edit, int* result) {
    highlight(frame::window::kArchivePanel, member);
    std::string title;
    session.host.term().then([&title] { title = testing_support::shownText(0, 0, 0, 80); });
    if (edit) letter('e');
    letter('x');
    *result = viewArchivedFile();
    return title;
  }
  std::string savedPath;
  decltype(viewer::editorName) savedEditor;
};

TEST_F(ArchivedFileView, TheMemberAloneIsViewedAndPutBackWhenChanged) {
  for (const auto& [name, t] : {std::pair{"t.zip", at::kZip}, std::pair{"t.lzh", at::kLzh},
                                std::pair{"t.arj", at::kArj}, std::pair{"t.arc", at::kArc}}) {
    SCOPED_TRACE(name);
    useArchive(name, t);
    work.makeFolder("src/docs" + std::string(name));
    frame::state.currentDir = src;
    makeSources({"q'x.txt"});
    const std::string member = t == at::kArc ? "q'x.txt" : "docs" + std::string(name) + "/q'x.txt";
    if (t != at::kArc) fs::rename(src + "/q'x.txt", src + "/" + member);
    const std::string tool = t == at::kZip ? "zip -q" : t == at::kLzh ? "jlha a" : t == at::kArj ? "arj a" : "arc a";
    ASSERT_EQ(runIn(src, tool + " ../" + name + " \"" + member + "\" >/dev/null"), 0);
    loadPanels();
    int result = -1;
    std::size_t before = runs();
    std::string title = view(member, false, &result);
    EXPECT_EQ(result, 0);
    EXPECT_NE(title.find(member + " from " + name), std::string::npos) << title;
    // The extraction alone (arc's into the scratch folder, then mv).
    const std::size_t extraction = t == at::kArc ? 2 : 1;
    EXPECT_EQ(runs(), before + extraction);
    EXPECT_FALSE(exists(frame::state.privateDir + "/$e"));

    before = runs();
    title = view(member, true, &result);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(runs(), before + extraction + 2);  // extraction, editor, the copy put back
    EXPECT_FALSE(exists(frame::state.privateDir + "/$e"));
    EXPECT_EQ(stored(), (std::vector<std::string>{member}));  // under its stored path
    work.makeFolder("check" + std::string(name));
    const std::string check = work.file("check" + std::string(name));
    tagMembers({member});
    EXPECT_EQ(command(0, 1, kT, "", check), "");
    EXPECT_EQ(readFile(check + "/q'x.txt"), content("q'x.txt") + "changed\n");
  }
}

TEST_F(ArchivedFileView, TypesNoToolWritesRefuseTheEditor) {
  useArchive("t.zoo", at::kZoo);
  auto entries = readOnlyEntries();
  for (FixtureEntry& e : entries) e.method = 0;
  writeFile(archive, testing_support::makeZoo(entries));
  loadPanels();
  int result = -1;
  std::string page;
  highlight(frame::window::kArchivePanel, "docs/a[1].txt");
  session.host.term().then([&page] { page = testing_support::dump(0); });
  letter('e');
  session.host.term().then([&page] { page += testing_support::dump(0); });
  session.host.term().key(Key::Enter);
  letter('x');
  const std::size_t before = runs();
  result = viewArchivedFile();
  EXPECT_EQ(result, 0);
  EXPECT_NE(page.find("docs/a[1].txt from t.zoo"), std::string::npos) << page;
  EXPECT_NE(page.find("Option unavailable"), std::string::npos) << page;
  EXPECT_EQ(runs(), before + 2);  // unar into the scratch folder, then mv
  EXPECT_FALSE(exists(frame::state.privateDir + "/$e"));
}

// A DOS archive's names are code page 437 bytes: 7zz finds them when it is
// given those bytes, on its command line (its list file must be UTF-8); the
// files are named as the panel shows them.
TEST_F(ArchiveTools, LzhMembersWithCodePage437NamesAreExtracted) {
  useArchive("dos.lzh", at::kLzh);
  const std::uint16_t date = testing_support::dosDate(2020, 9, 13), time = testing_support::dosTime(12, 0, 0);
  const std::string dos = "\x82t\x82.txt";
  writeFile(archive, testing_support::makeLzh({FixtureEntry(dos, "", content(dos), date, time),
                                               FixtureEntry("plain.txt", "", content("plain.txt"), date, time)},
                                              0));
  loadPanels();
  tagMembers({dos, "plain.txt"});
  EXPECT_EQ(command(0, 1, kT, "", out), "");
  EXPECT_EQ(readFile(out + "/\xc3\xa9t\xc3\xa9.txt"), content(dos));
  EXPECT_EQ(readFile(out + "/plain.txt"), content("plain.txt"));
  EXPECT_EQ(filesIn(out), sorted({"\xc3\xa9t\xc3\xa9.txt", "plain.txt"}));
}

// ZIP archives made on DOS hold code page 437 names (bit 11 clear, host
// FAT). unzip writes them converted to Latin-1, drops 0xFF and cannot select
// them by their bytes; 7zz writes them as stored, and the program moves
// them to the names the panel shows (UTF-8).
// clang-format off
const std::vector<std::string> kDosNames = {
    "\x82t\x82.txt",          // é t é
    "\x80" "AF\x90.TXT",      // Ç A F É
    "y\xff.txt",              // 0xFF
    "DIR\x82/in\x81.txt",     // in a folder of such a name
    "sp \x82 x.txt",          // blanks
    "st*r\x82[1]?.txt",       // wildcards
    "-d\x82.txt",             // an option
    "q'\x82 $(touch P).txt",  // a quote and a command
    "`touch Q`\x82;touch R",
};
// clang-format on
const std::vector<std::string> kDosPlain = {"plain.txt", "a[1].txt"};

class DosZip : public ArchiveTools {
 protected:
  // A name as the panel shows it and the extraction writes it.
  static std::string shown(const std::string& stored) {
    return testing_support::fromCodePage(stored, host::CodePage::kCp437);
  }
  // dos.zip of `names` made on `host`, each holding content(name) from
  // `when` (local time), both panels read.
  void makeDosZip(const std::vector<std::string>& names, std::uint8_t host = 0, std::uint16_t flags = 0,
                  std::uint16_t date = testing_support::dosDate(2020, 9, 13),
                  std::uint16_t time = testing_support::dosTime(12, 26, 40)) {  // kOld in UTC
    useArchive("dos.zip", at::kZip);
    std::vector<FixtureEntry> entries;
    for (const std::string& n : names) entries.emplace_back(n, "", n.ends_with('/') ? "" : content(n), date, time);
    writeFile(archive, testing_support::makeZip(entries, host, flags));
    loadPanels();
  }
};

TEST_F(DosZip, MembersAreExtractedUnderTheNamesShown) {
  std::vector<std::string> all = kDosNames;
  all.insert(all.end(), kDosPlain.begin(), kDosPlain.end());
  for (const std::uint16_t flags :
       {std::uint16_t{0}, std::uint16_t{0x0800}}) {  // bit 11 changes nothing for unzip on a FAT host
    makeDosZip(flags == 0 ? all : std::vector<std::string>{"caf\xc3\xa9.txt", "plain.txt"}, 0, flags);
    const std::vector<std::string> names = flags == 0 ? all : std::vector<std::string>{"caf\xc3\xa9.txt", "plain.txt"};
    for (const bool withPaths : {true, false}) {
      SCOPED_TRACE(withPaths);
      const std::string to = work.file("to" + std::to_string(flags) + (withPaths ? "p" : "f"));
      fs::create_directory(to);
      frame::state.optDirectory = withPaths ? 1 : 0;
      tagMembers(names);
      EXPECT_EQ(command(0, 1, kT, "", to), "");
      std::vector<std::string> expected;
      for (const std::string& n : names) {
        const std::string written = flags == 0 ? shown(n) : n;
        expected.push_back(withPaths ? written : written.substr(written.rfind('/') + 1));
      }
      EXPECT_EQ(filesIn(to), sorted(expected));
      for (std::size_t k = 0; k < names.size(); ++k) {
        SCOPED_TRACE(expected[k]);
        EXPECT_EQ(readFile(to + "/" + expected[k]), content(names[k]));
        EXPECT_EQ(mtimeOf(to + "/" + expected[k]), kOld);
      }
    }
    frame::state.optDirectory = 0;
  }
  // Into the current directory: the Directory panel lists the name the
  // Archive panel shows.
  makeDosZip(kDosNames);
  highlight(frame::window::kArchivePanel, "\x82t\x82.txt");
  EXPECT_EQ(command(0, 1, kH, "", src), "");
  bool listed = false;
  for (const lists::PanelEntry& e : lists::directoryList.entries) listed = listed || e.name() == shown("\x82t\x82.txt");
  EXPECT_TRUE(listed);
  EXPECT_EQ(readFile(src + "/" + shown("\x82t\x82.txt")), content("\x82t\x82.txt"));
}

// Ask, Update and Freshen on such members, by the names shown: mv asks on
// the terminal; the program picks what is newer; a file kept keeps its time.
TEST_F(DosZip, EveryExtractModeGoesByTheNamesShown) {
  const std::string olderStored = "\x82t\x82.txt", newerStored = "caf\x82.txt", missingStored = "y\xff.txt";
  makeDosZip({olderStored, newerStored, missingStored, "plain.txt"});
  tagMembers({olderStored, newerStored, missingStored, "plain.txt"});
  const std::string older = shown(olderStored), newer = shown(newerStored), missing = shown(missingStored);
  struct Case {
    int item;
    std::string answers;
    bool olderReplaced, missingWritten;
  } const cases[] = {
      {0, "y\nn\n", true, true},  // replace the older, keep the newer
      {2, "", true, true},
      {3, "", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    const std::string to = work.file("to" + std::to_string(c.item));
    fs::create_directory(to);
    writeFile(to + "/" + older, "mine\n");
    setTime(to + "/" + older, kOld - 1000);
    writeFile(to + "/" + newer, "mine\n");
    setTime(to + "/" + newer, kNew);
    session.host.procs().input = c.answers;
    EXPECT_EQ(command(0, c.item, kT, "", to), "");
    EXPECT_EQ(readFile(to + "/" + older), c.olderReplaced ? content(olderStored) : "mine\n");
    EXPECT_EQ(mtimeOf(to + "/" + older), c.olderReplaced ? kOld : kOld - 1000);
    EXPECT_EQ(readFile(to + "/" + newer), "mine\n");
    EXPECT_EQ(mtimeOf(to + "/" + newer), kNew);
    EXPECT_EQ(exists(to + "/" + missing), c.missingWritten);
    if (c.missingWritten) {
      EXPECT_EQ(mtimeOf(to + "/" + missing), kOld);
    }
    EXPECT_EQ(exists(to + "/plain.txt"), c.missingWritten);
  }
  session.host.procs().input.clear();
}

// 7zz takes a DOS time at today's offset from UTC: summer and winter times
// cannot both be right by it. The files get the times the panel shows.
TEST_F(DosZip, TimesAcrossSummerTimeAreTheMembersOwn) {
  ::setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
  ::tzset();
  for (const int month : {1, 7}) {
    SCOPED_TRACE(month);
    makeDosZip({"m\x82"
                "s.txt",
                "plain.txt"},
               0, 0, testing_support::dosDate(2020, month, 15), testing_support::dosTime(12, 0, 0));
    const std::string to = work.file("to" + std::to_string(month));
    fs::create_directory(to);
    tagMembers({"m\x82s.txt", "plain.txt"});
    EXPECT_EQ(command(0, 1, kT, "", to), "");
    std::tm local{};
    local.tm_year = 120;
    local.tm_mon = month - 1;
    local.tm_mday = 15;
    local.tm_hour = 12;
    local.tm_isdst = -1;
    const std::int64_t expected = std::mktime(&local);
    EXPECT_EQ(mtimeOf(to + "/" + shown("m\x82s.txt")), expected);
    EXPECT_EQ(mtimeOf(to + "/plain.txt"), expected);
  }
  ::setenv("TZ", "UTC", 1);
  ::tzset();
}

// Typed words name the members as the screen shows them, whatever the case
// of their letters (names made on DOS); the tools get the stored bytes.
TEST_F(DosZip, TypedWordsNameTheShownNames) {
  const std::string capitals = std::string("\x80") + "AF.TXT";  // ÇAF.TXT
  makeDosZip({"caf\x82.txt", "DIR\x82/in\x81.txt", capitals, "plain.txt"});
  frame::state.optDirectory = 1;
  EXPECT_EQ(command(0, 1, kI, "*.txt 'DIR\xc3\xa9'/*", out), "");
  EXPECT_EQ(filesIn(out), sorted({shown("caf\x82.txt"), shown("DIR\x82/in\x81.txt"), shown(capitals), "plain.txt"}));
  fs::remove_all(out);
  fs::create_directory(out);
  EXPECT_EQ(command(0, 1, kI, "caf\xc3\xa9.txt", out), "");
  EXPECT_EQ(filesIn(out), std::vector<std::string>{shown("caf\x82.txt")});
  frame::state.optDirectory = 0;
}

// 7zz given a directory writes all it holds: a chosen directory brings no
// member that was not chosen.
TEST_F(DosZip, ADirectoryBringsOnlyTheMembersChosen) {
  makeDosZip({"D\x82/", "D\x82/a\x82.txt", "D\x82/b\x82.txt", "E\x82/"});
  frame::state.optDirectory = 1;
  tagMembers({"D\x82/", "D\x82/a\x82.txt", "E\x82/"});
  EXPECT_EQ(command(0, 1, kT, "", out), "");
  frame::state.optDirectory = 0;
  EXPECT_EQ(filesIn(out), std::vector<std::string>{shown("D\x82/a\x82.txt")});
  EXPECT_TRUE(fs::is_directory(out + "/" + shown("E\x82")));
}

// 2 500 code page 437 names of 60 bytes are too many for one command line:
// 7zz gets them all through xargs, for ZIP and for LZH alike.
TEST_F(DosZip, ManyNamesReach7zzWhole) {
  std::vector<std::string> many;
  std::vector<FixtureEntry> entries;
  for (int k = 0; k < 2500; ++k) {
    char name[80];
    std::snprintf(name, sizeof name, "a name made on DOS \x82\x81\x90 long enough for many bytes %05d.txt", k);
    many.emplace_back(name);
    entries.emplace_back(name, "", content(name), testing_support::dosDate(2020, 9, 13),
                         testing_support::dosTime(12, 26, 40));
  }
  for (const ArchiveType t : {at::kZip, at::kLzh}) {
    SCOPED_TRACE(frame::rowOf(t));
    useArchive(t == at::kZip ? "many.zip" : "many.lzh", t);
    writeFile(archive, t == at::kZip ? testing_support::makeZip(entries, 0) : testing_support::makeLzh(entries, 1));
    loadPanels();
    ASSERT_EQ(stored().size(), many.size());
    tagMembers(many);
    const std::string to = work.file("to" + std::to_string(frame::rowOf(t)));
    fs::create_directory(to);
    const std::size_t before = runs();
    EXPECT_EQ(command(0, 1, kT, "", to), "");
    // A folder for the tool, the tool, the moves.
    EXPECT_EQ(runs(), before + 3);
    const std::vector<std::string>& lines = session.host.procs().commands;
    EXPECT_NE(lines[lines.size() - 2].find("xargs' '-0' '-a'"), std::string::npos);
    EXPECT_NE(lines[lines.size() - 2].find("7zz"), std::string::npos);
    EXPECT_EQ(filesIn(to).size(), many.size());
    for (const std::string& n : {many.front(), many.back()}) EXPECT_EQ(readFile(to + "/" + shown(n)), content(n));
  }
}

// Delete and Remark: zip and zipnote select such members by their bytes.
TEST_F(DosZip, DeleteAndRemarkSelectTheStoredBytes) {
  std::vector<std::string> all = kDosNames;
  all.insert(all.end(), kDosPlain.begin(), kDosPlain.end());
  makeDosZip(all);
  tagMembers({kDosNames[0], kDosNames[2], kDosNames[5], kDosNames[7], "a[1].txt"});
  EXPECT_EQ(command(3, 0, kT), "");
  EXPECT_EQ(stored(), sorted({kDosNames[1], kDosNames[3], kDosNames[4], kDosNames[6], kDosNames[8], "plain.txt"}));
  session.host.procs().input = "remark of a DOS name\n";
  tagMembers({kDosNames[6]});
  EXPECT_EQ(command(4, 1, kT), "");
  session.host.procs().input.clear();
  const std::string notes = toolOutput("zipnote dos.zip");
  EXPECT_NE(notes.find("@ " + kDosNames[6] + "\nremark of a DOS name\n"), std::string::npos) << notes;
  EXPECT_EQ(stored(), sorted({kDosNames[1], kDosNames[3], kDosNames[4], kDosNames[6], kDosNames[8], "plain.txt"}));
}

TEST_F(ArchivedFileView, DosNamedZipMembersAreViewed) {
  useArchive("dos.zip", at::kZip);
  const std::string member = "DIR\x82/caf\x82.txt";
  writeFile(archive,
            testing_support::makeZip({FixtureEntry(member, "", content(member), testing_support::dosDate(2020, 9, 13),
                                                   testing_support::dosTime(12, 26, 40))},
                                     0));
  loadPanels();
  int result = -1;
  std::string page;
  highlight(frame::window::kArchivePanel, member);
  session.host.term().then([&page] { page = testing_support::dump(0); });
  letter('x');
  result = viewArchivedFile();
  EXPECT_EQ(result, 0);
  EXPECT_NE(page.find("DIR\xc3\xa9/caf\xc3\xa9.txt from dos.zip"), std::string::npos) << page;
  EXPECT_NE(page.find("contents of DIR"), std::string::npos) << page;
  EXPECT_FALSE(exists(frame::state.privateDir + "/$e"));
}

// ZIP members with a Unicode path field (its CRC-32 matching the stored
// name) are shown under that path. unzip and 7zz select and write them by
// it alone (unzip only in a UTF-8 locale: in another it writes "#U00e9");
// zip -d, zipnote and zip -c select them by the stored bytes.
struct UnicodeMember {
  std::string stored, unicode;  // unicode empty: no field
  std::string shown() const { return unicode.empty() ? stored : unicode; }
  std::string shownFile() const { return shown().substr(shown().rfind('/') + 1); }
};
const std::vector<UnicodeMember> kUnicodeMembers = {
    {"caf\x82.txt", "caf\xc3\xa9.txt"},                    // code page 437 bytes
    {"na\xefve.txt", "na\xc3\xafve.txt"},                  // Latin-1 bytes
    {"OLDNAME.TXT", "newname.txt"},                        // another name altogether
    {"DIR\x82/in\x81.txt", "DIR\xc3\xa9/in\xc3\xbc.txt"},  // in a folder
    {"q?x.txt", "\xc3\x9f [1]*.txt"},                      // wildcards and a blank in the path
    {"-d.txt", "-d\xc3\xa9.txt"},                          // an option
    {"q'x.txt", "q'\xc3\xa9 $(touch P).txt"},              // a quote and a command
    {"plain.txt", ""},
};

class UnicodePathZip : public ArchivedFileView {
 protected:
  // u.zip of `members` made on `host`, each holding content(shown name), both panels read.
  void makeArchive(std::uint8_t host, const std::vector<UnicodeMember>& members = kUnicodeMembers) {
    useArchive("u.zip", at::kZip);
    std::vector<FixtureEntry> entries;
    for (const UnicodeMember& m : members) {
      entries.emplace_back(m.stored, "", content(m.shown()), testing_support::dosDate(2020, 9, 13),
                           testing_support::dosTime(12, 26, 40));  // kOld in UTC
      entries.back().unicodePath = m.unicode;
    }
    writeFile(archive, testing_support::makeZip(entries, host));
    loadPanels();
  }
  static std::vector<std::string> storedNames() {
    std::vector<std::string> names;
    for (const UnicodeMember& m : kUnicodeMembers) names.push_back(m.stored);
    return names;
  }
};

// Extract, with and without paths, in each mode and locale: every member
// is selected and written under the path the panel shows, with its time.
TEST_F(UnicodePathZip, ExtractionWritesTheShownPath) {
  const UnicodeMember &older = kUnicodeMembers[0], &newer = kUnicodeMembers[2];
  struct Case {
    std::uint8_t host;
    const char* locale;
    int item;
    bool withPaths;
  } const cases[] = {
      {0, "C.UTF-8", 1, true}, {0, "C.UTF-8", 1, false}, {3, "C.UTF-8", 1, true}, {3, "C", 1, false},
      {0, "C", 1, true},       {0, "C.UTF-8", 2, true},  {3, "C", 3, false},      {0, "C.UTF-8", 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.host) + " " + c.locale + " item " + std::to_string(c.item) +
                 (c.withPaths ? " with paths" : " without paths"));
    ::setenv("LC_ALL", c.locale, 1);
    makeArchive(c.host);
    const std::string to = work.file("to");
    fs::remove_all(to);
    fs::create_directory(to);
    const auto onDisk = [&c](const UnicodeMember& m) { return c.withPaths ? m.shown() : m.shownFile(); };
    // Update and Freshen: one file older than its member, one newer, one missing.
    if (c.item != 1) {
      writeFile(to + "/" + onDisk(older), "mine\n");
      setTime(to + "/" + onDisk(older), kOld - 1000);
      writeFile(to + "/" + onDisk(newer), "mine\n");
      setTime(to + "/" + onDisk(newer), kNew);
    }
    session.host.procs().input = c.item == 0 ? "y\nn\n" : "";  // Ask: replace the older, keep the newer
    frame::state.optDirectory = c.withPaths ? 1 : 0;
    tagMembers(storedNames());
    EXPECT_EQ(command(0, c.item, kT, "", to), "");
    std::vector<std::string> expected;
    for (const UnicodeMember& m : kUnicodeMembers) {
      if (c.item == 3 && &m != &older && &m != &newer) continue;  // Freshen writes no new file
      expected.push_back(onDisk(m));
    }
    EXPECT_EQ(filesIn(to), sorted(expected));
    for (const UnicodeMember& m : kUnicodeMembers) {
      SCOPED_TRACE(m.shown());
      if (c.item == 3 && &m != &older && &m != &newer) continue;
      const bool kept = c.item != 1 && &m == &newer;
      EXPECT_EQ(readFile(to + "/" + onDisk(m)), kept ? "mine\n" : content(m.shown()));
      EXPECT_EQ(mtimeOf(to + "/" + onDisk(m)), kept ? kNew : kOld);
    }
  }
  ::unsetenv("LC_ALL");
  session.host.procs().input.clear();
  frame::state.optDirectory = 0;
  // Typed words name the members by the paths shown.
  makeArchive(0);
  frame::state.optDirectory = 1;
  EXPECT_EQ(command(0, 1, kI, "DIR\xc3\xa9/* newname.txt", out), "");
  EXPECT_EQ(filesIn(out), sorted({"DIR\xc3\xa9/in\xc3\xbc.txt", "newname.txt"}));
  frame::state.optDirectory = 0;
}

// V finds the file the tool wrote; an edited copy goes back under the
// stored name, as the one member it was.
TEST_F(UnicodePathZip, ViewFindsTheMemberAndPutsItBack) {
  for (const std::uint8_t host : {std::uint8_t{0}, std::uint8_t{3}}) {
    SCOPED_TRACE(host);
    makeArchive(host);
    for (const UnicodeMember& m : kUnicodeMembers) {
      SCOPED_TRACE(m.shown());
      int result = -1;
      const std::string title = view(m.stored, false, &result);
      EXPECT_EQ(result, 0);
      EXPECT_NE(title.find(m.shown() + " from u.zip"), std::string::npos) << title;
      EXPECT_FALSE(exists(frame::state.privateDir + "/$e"));
    }
    const UnicodeMember& edited = kUnicodeMembers[3];
    int result = -1;
    view(edited.stored, true, &result);
    EXPECT_EQ(result, 1);
    EXPECT_FALSE(exists(frame::state.privateDir + "/$e"));
    EXPECT_EQ(stored(), sorted(storedNames()));
    const std::string check = work.file("check" + std::to_string(host));
    fs::create_directory(check);
    tagMembers({edited.stored});
    EXPECT_EQ(command(0, 1, kT, "", check), "");
    const auto written = filesIn(check);
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(readFile(check + "/" + written[0]), content(edited.shown()) + "changed\n");
  }
}

// Delete and Remark: zip -d, zipnote and zip -c get the stored bytes,
// for members chosen and for typed words naming them as shown.
TEST_F(UnicodePathZip, DeleteAndRemarkNameTheStoredBytes) {
  makeArchive(0);
  tagMembers({"caf\x82.txt", "q?x.txt"});
  EXPECT_EQ(command(3, 0, kT), "");
  EXPECT_EQ(command(3, 0, kI, "newname.txt 'DIR\xc3\xa9/in\xc3\xbc.txt' plain.txt"), "");
  EXPECT_EQ(stored(), sorted({"na\xefve.txt", "-d.txt", "q'x.txt"}));
  // The other members keep their Unicode paths.
  const auto shownPaths = [this] {
    std::vector<std::string> paths;
    const auto members = readStoredMembers(archive, type);
    for (const StoredMember& m : members.value())
      if (m.unicodePath) paths.push_back(m.shownPath);
    return sorted(paths);
  };
  EXPECT_EQ(shownPaths(), sorted({"na\xc3\xafve.txt", "-d\xc3\xa9.txt", "q'\xc3\xa9 $(touch P).txt"}));
  session.host.procs().input = "a remark\n";
  tagMembers({"-d.txt"});
  EXPECT_EQ(command(4, 1, kT), "");
  session.host.procs().input = "another remark\n";
  EXPECT_EQ(command(4, 1, kI, "'q'\\''\xc3\xa9 $(touch P).txt'"), "");
  session.host.procs().input.clear();
  const std::string notes = toolOutput("zipnote u.zip");
  EXPECT_NE(notes.find("@ -d.txt\na remark\n"), std::string::npos) << notes;
  EXPECT_NE(notes.find("@ q'x.txt\nanother remark\n"), std::string::npos) << notes;
  EXPECT_EQ(stored(), sorted({"na\xefve.txt", "-d.txt", "q'x.txt"}));
  EXPECT_EQ(shownPaths(), sorted({"na\xc3\xafve.txt", "-d\xc3\xa9.txt", "q'\xc3\xa9 $(touch P).txt"}));
}

// Members that would land outside the destination are refused by the path
// written as well as by the stored name.
TEST_F(UnicodePathZip, UnsafeUnicodePathsAreRefused) {
  makeArchive(0, {{"safe.txt", "../evil.txt"}, {"ok.txt", "/tmp/abs.txt"}, {"plain.txt", ""}});
  const std::size_t before = runs();
  struct Case {
    std::string tagged, typed, refusal;
  } const cases[] = {
      {"safe.txt", "", "../evil.txt"},
      {"ok.txt", "", "/tmp/abs.txt"},
      {"", "*.txt", "../evil.txt"},
  };
  for (const Case& c : cases) {
    if (!c.tagged.empty()) tagMembers({c.tagged});
    EXPECT_EQ(command(0, 1, c.typed.empty() ? kT : kI, c.typed, out),
              "Refused, outside the destination : " + c.refusal);
  }
  EXPECT_EQ(runs(), before);
  EXPECT_TRUE(fs::is_empty(out));
}

// A refused Delete from an ARC archive deleted since it was read: the
// panels are read again as after any command, and the Archive panel no
// longer shows its members.
// Move Update of a file whose member has its name and time but is shorter
// (the file grew, its time set back): the member stays, the file not being
// newer (for ZIP the program, which picks by the times, says there is
// nothing to do), and the file is kept, as the archive does not hold it.
TEST_F(ArchiveTools, MoveKeepsAFileWhoseStoredCopyIsShorter) {
  for (const ArchiveType t : {at::kZip, at::kArj}) {
    SCOPED_TRACE(frame::rowOf(t));
    useArchive(t == at::kZip ? "short.zip" : "short.arj", t);
    addAll({"a.txt"});
    const std::string longer = content("a.txt") + "and more besides\n";
    testing_support::writeFile(src + "/a.txt", longer);
    setTime(src + "/a.txt", kOld);
    loadPanels();
    highlight(frame::window::kDirectoryPanel, "a.txt");
    EXPECT_EQ(command(2, 1, kH), t == at::kZip ? "Nothing to do" : "");
    EXPECT_EQ(testing_support::readFile(src + "/a.txt"), longer);
    const auto members = commands::readStoredMembers(archive, type);
    ASSERT_TRUE(members);
    ASSERT_EQ(members->size(), 1u);
    EXPECT_EQ(members->front().size, content("a.txt").size());
    EXPECT_LE(std::abs(members->front().mtime - kOld), 1);
  }
}

// A ZIP whose central directory is gone (a download cut short) is listed
// from its local headers; Extract takes its members from it through 7zz,
// as unzip finds no directory there. The panel says it is damaged when it
// is read, and not again after each command, whose reload finds the same.
TEST_F(ArchiveTools, ADamagedZipIsExtractedThrough7zz) {
  useArchive("cut.zip", at::kZip);
  addAll({"a.txt", "q'x.txt"});
  const std::string zip = readFile(archive);
  writeFile(archive, zip.substr(0, zip.find("PK\x01\x02")));
  auto& term = session.host.term();
  std::string seen;
  term.then([&seen] { seen = testing_support::messageText(frame::state.drawPage); });
  term.key(Key::Enter);
  loadPanels();
  EXPECT_EQ(seen, "Damaged archive: 2 members found");
  ASSERT_EQ(lists::archiveList.count(), 2);
  for (const bool withPaths : {true, false}) {
    SCOPED_TRACE(withPaths);
    frame::state.optDirectory = withPaths ? 1 : 0;
    const std::string folder = work.file(withPaths ? "paths" : "flat");
    fs::create_directory(folder);
    tagMembers({"a.txt", "q'x.txt"});
    EXPECT_EQ(command(0, 1, kT, "", folder), "");
    expectExtracted(folder, {"a.txt", "q'x.txt"});
    const std::string& run = session.host.procs().commands.back();
    EXPECT_NE(run.find("/7zz' '" + std::string(withPaths ? "x" : "e") + "'"), std::string::npos) << run;
  }
}

// A member's time from an NTFS field (here hours away from its DOS time,
// which another zone's machine wrote) is what ZIP's Update and Freshen
// compare with, as the panel shows it: a copy newer than the DOS time but
// older than the member's is freshened and takes the member's time; a file
// in the same place is not added again.
TEST_F(ArchiveTools, ZipUpdateAndFreshenGoByTheMembersOwnTime) {
  useArchive("ntfs.zip", at::kZip);
  constexpr std::int64_t kMemberTime = kOld;
  std::string ntfs(4, '\0');  // reserved, then attribute 1: modification, access and creation FILETIMEs
  testing_support::putLe16(ntfs, 1);
  testing_support::putLe16(ntfs, 24);
  const std::uint64_t filetime = (static_cast<std::uint64_t>(kMemberTime) + 11644473600ull) * 10000000ull;
  for (int k = 0; k < 3; ++k) {
    testing_support::putLe32(ntfs, static_cast<std::uint32_t>(filetime));
    testing_support::putLe32(ntfs, static_cast<std::uint32_t>(filetime >> 32));
  }
  FixtureEntry entry("a.txt", "", content("a.txt"), testing_support::dosDate(2020, 9, 1),
                     testing_support::dosTime(0, 0, 0));  // days before the member's time
  entry.zipExtra = entry.zipLocalExtra = testing_support::zipExtraField(0x000a, ntfs);
  writeFile(archive, testing_support::makeZip({entry}, 0));
  const std::int64_t between = kMemberTime - 3 * 24 * 3600;  // after the DOS time, before the member's

  const std::string folder = work.file("fresh");
  fs::create_directory(folder);
  writeFile(folder + "/a.txt", "stale\n");
  setTime(folder + "/a.txt", between);
  loadPanels();
  tagMembers({"a.txt"});
  EXPECT_EQ(command(0, 3, kT, "", folder), "");
  expectExtracted(folder, {"a.txt"}, kMemberTime);

  const std::string before = readFile(archive);
  writeFile(src + "/a.txt", "a newer copy, as its DOS time would say\n");
  setTime(src + "/a.txt", between);
  loadPanels();
  tagFiles({"a.txt"});
  EXPECT_EQ(command(1, 1, kT), "Nothing to do");
  EXPECT_EQ(readFile(archive), before);
}

TEST_F(ArchiveTools, ARefusedCommandReloadsThePanels) {
  useArchive("t.arc", at::kArc);
  addAll({"a1.txt", "b.txt"});
  ASSERT_EQ(lists::archiveList.count(), 2);
  fs::remove(archive);
  tagMembers({"a1.txt"});
  const std::size_t before = runs();
  EXPECT_EQ(command(3, 0, kT), "Error : File invalid or not found");
  EXPECT_EQ(runs(), before);
  EXPECT_FALSE(exists(archive));
  EXPECT_EQ(lists::archiveList.count(), 0);
  EXPECT_EQ(std::string(lists::archiveList.lineAt(0).view()), std::string(lists::kArchiveNewText.substr(0, 38)));
}

// Ctrl-C reaches the tool (the program ignores it while a child runs); a
// run ended by it ends the runs still to come.
TEST_F(ArchiveTools, ARunEndedByCtrlCEndsTheRest) {
  CommandPlan plan;
  ToolRun interrupted;
  interrupted.argv = {"sh", "-c", "kill -INT $$"};
  interrupted.directory = work.path();
  ToolRun next = interrupted;
  next.argv = {"touch", work.file("next ran")};
  plan.runs = {interrupted, next};
  session.host.term().key(Key::Enter);  // the pause
  EXPECT_EQ(runPlan(plan, work.file("none.zip"), at::kZip, RunOptions{}), 0);
  EXPECT_EQ(runs(), 1u);
  EXPECT_FALSE(exists(work.file("next ran")));
  EXPECT_TRUE(session.host.term().scriptDone());
}

// 2 500 names of 60 bytes do not fit one command line: unzip gets them all
// at once through xargs, with its standard input left to it.
TEST_F(ArchiveTools, ASelectionTooLongForOneCommandLineReachesTheToolWhole) {
  useArchive("many.zip", at::kZip);
  std::vector<std::string> many;
  for (int k = 0; k < 2500; ++k) {
    char name[80];
    std::snprintf(name, sizeof name, "a name long enough to need many bytes [%05d] 'q' $x.txt", k);
    many.emplace_back(name);
  }
  addAll(many);
  ASSERT_EQ(stored().size(), many.size());
  tagMembers(many);
  const std::size_t before = runs();
  EXPECT_EQ(command(0, 1, kT, "", out), "");
  EXPECT_EQ(runs(), before + 1);
  EXPECT_NE(session.host.procs().commands.back().find("xargs' '-0' '-a'"), std::string::npos);
  std::size_t extracted = 0;
  for (const auto& e : fs::directory_iterator(out)) extracted += e.is_regular_file() ? 1 : 0;
  EXPECT_EQ(extracted, many.size());
  expectExtracted(out, {many.front(), many.back()});
}

}  // namespace
}  // namespace commands
