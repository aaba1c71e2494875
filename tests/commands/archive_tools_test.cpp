// The read-only types, remarks, listings, V on archived files and the
// commands' failures, with the real tools.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "catalogue/archive_panel.h"
#include "catalogue/catalogue_reader.h"
#include "commands/archive_view.h"
#include "commands/command_plan.h"
#include "commands/command_run.h"
#include "commands/file_selection.h"
#include "command_fixture.h"
#include "frame/screen.h"
#include "frame/shell_state.h"
#include "host/api/events.h"
#include "lists/panel_line.h"
#include "support/catalogue_fixtures.h"
#include "support/screen_reader.h"
#include "viewer/viewer_settings.h"

namespace commands {
namespace {

using namespace commands_test;
using host::Key;
using testing_support::FixtureEntry;
using testing_support::readFile;
using testing_support::runIn;
using testing_support::writeFile;
namespace at = catalogue::archive_type;
namespace fs = std::filesystem;
constexpr int kH = selection::kHighlighted, kT = selection::kTagged, kI = selection::kInput;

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
  for (const int t : {at::kPak, at::kZoo}) {
    SCOPED_TRACE(t);
    auto entries = readOnlyEntries();
    if (t == at::kZoo)
      for (FixtureEntry& e : entries) e.method = 0;  // stored
    useArchive(t == at::kPak ? "t.pak" : "t.zoo", t);
    writeFile(archive, t == at::kPak ? testing_support::makeArc(entries) : testing_support::makeZoo(entries));
    loadPanels();
    const std::string paths = work.file("paths" + std::to_string(t)), flat = work.file("flat" + std::to_string(t));
    fs::create_directory(paths);
    fs::create_directory(flat);
    const std::string nested = t == at::kPak ? "docs\\a[1].txt" : "docs/a[1].txt";
    tagMembers({"q'x.txt", nested});
    frame::state.optDirectory = 1;
    EXPECT_EQ(command(0, 1, kT, "", paths), "");
    frame::state.optDirectory = 0;
    // unar knows no PAK paths (it reads a PAK as ARC).
    EXPECT_EQ(readFile(paths + (t == at::kPak ? "/a[1].txt" : "/docs/a[1].txt")), content("a[1].txt"));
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
  ASSERT_EQ(runIn(src + "/in", "zip -q ../../slip.zip ../evil.txt ../ok.txt && ln -s /etc/passwd link && zip -q -y ../../slip.zip link"), 0);
  loadPanels();
  ASSERT_EQ(stored(), (std::vector<std::string>{"../evil.txt", "../ok.txt", "link"}));
  const std::size_t before = runs();
  tagMembers({"../evil.txt"});
  EXPECT_EQ(command(0, 1, kT, "", out), "Refused, outside the destination : ../evil.txt");
  tagMembers({"link"});
  EXPECT_EQ(command(0, 1, kT, "", out), "Refused, a symbolic link : link");
  EXPECT_EQ(command(0, 1, kI, "'*.txt'", out), "Refused, outside the destination : ../evil.txt");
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
  listArchive(0);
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
    session.host.term().then([&title] { title = testing_support::row(0, 0); });
    if (edit) letter('e');
    letter('x');
    *result = viewArchivedFile();
    return title;
  }
  std::string savedPath;
  decltype(viewer::editorName) savedEditor;
};

TEST_F(ArchivedFileView, TheMemberAloneIsViewedAndPutBackWhenChanged) {
  for (const auto& [name, t] : {std::pair{"t.zip", at::kZip}, std::pair{"t.lzh", at::kLzh}, std::pair{"t.arj", at::kArj},
                                std::pair{"t.arc", at::kArc}}) {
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
    EXPECT_EQ(runs(), before + 1);  // the extraction alone
    EXPECT_FALSE(exists(frame::state.privateDir + "/$e"));

    before = runs();
    title = view(member, true, &result);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(runs(), before + 3);  // extraction, editor, the copy put back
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
  EXPECT_EQ(runs(), before + 1);
  EXPECT_FALSE(exists(frame::state.privateDir + "/$e"));
}


// A DOS archive's names are code page 437 bytes: 7zz finds them when it is
// given those bytes, on its command line (its list file must be UTF-8).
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
  EXPECT_EQ(readFile(out + "/" + dos), content(dos));
  EXPECT_EQ(readFile(out + "/plain.txt"), content("plain.txt"));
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
