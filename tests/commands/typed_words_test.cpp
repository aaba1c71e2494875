// Typed words through the whole path with the real tools: what they name
// is what the program's own matcher names in the catalogue (Extract,
// Delete) or on disk (Add), the same members for every item, whatever files
// of the same names lie where a shell would have expanded the words.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "catalogue/catalogue_reader.h"
#include "commands/archive_view.h"
#include "commands/file_selection.h"
#include "commands/stored_members.h"
#include "command_fixture.h"
#include "frame/shell_state.h"
#include "host/api/events.h"
#include "lists/archiver_table.h"
#include "support/catalogue_fixtures.h"
#include "support/screen_reader.h"

namespace commands {
namespace {

using namespace commands_test;

struct Kind {
  frame::ArchiveType type;
  const char* extension;
  const char* make;  // the tool's command that makes ../t.EXT of the names that follow it
  bool directories;  // the format keeps sub/d.txt (ARC keeps d.txt)
};
const Kind kZip{at::kZip, "zip", "zip -q ../t.zip", true};
const Kind kLzh{at::kLzh, "lzh", "jlha a ../t.lzh", true};
const Kind kArc{at::kArc, "arc", "arc a ../t.arc", false};
const Kind kArj{at::kArj, "arj", "arj a ../t.arj", true};
void PrintTo(const Kind& kind, std::ostream* os) { *os << kind.extension; }

class TypedWords : public CommandFixture, public ::testing::WithParamInterface<Kind> {
 protected:
  TypedWords() { useArchive(std::string("t.") + GetParam().extension, GetParam().type); }

  // The members the words `*.txt` name.
  std::vector<std::string> texts() const {
    return {"a.txt", "b.txt", "c.txt", GetParam().directories ? "sub/d.txt" : "d.txt"};
  }
  // t.EXT of texts() and x.dat, made by the tool itself; both panels read.
  void makeArchive() {
    fs::remove(archive);
    work.makeFolder("make");
    work.makeFolder("make/sub");
    std::string line = GetParam().make;
    std::vector<std::string> all = texts();
    all.push_back("x.dat");
    for (const std::string& n : all) {
      writeFile(work.file("make/" + n), content(n));
      setTime(work.file("make/" + n), kOld);
      line += " " + n;
    }
    ASSERT_EQ(runIn(work.file("make"), line + " >/dev/null"), 0) << line;
    fs::remove_all(work.file("make"));
    loadPanels();
    ASSERT_EQ(stored(), sorted({all.begin(), all.end()}));
  }
  // Files named as members, older than them, where a shell expanding the
  // words would find them: the current directory and `folder`.
  void plantNamesakes(const std::string& folder) const {
    for (const std::string& dir : {src, folder})
      for (const char* n : {"a.txt", "b.txt"}) {
        writeFile(dir + "/" + n, "mine\n");
        setTime(dir + "/" + n, kOld - 3600);
      }
  }
  std::size_t runs() { return session.host.procs().commands.size(); }
};

// Every item extracts exactly the members *.txt names (sub/d.txt too, x.dat
// not), with or without namesakes in the destination.
TEST_P(TypedWords, ExtractTakesTheMembersTheWordsName) {
  makeArchive();
  frame::state.optDirectory = 1;
  for (const bool namesakes : {false, true}) {
    for (const int item : {0, 1, 2, 3}) {
      // Check Overwrite would ask about the namesakes; Freshen needs older copies of all.
      if (lists::optionSlot(type, frame::itemAt(frame::Menu::kExtract, item)).empty() || (item == 0 && namesakes))
        continue;
      SCOPED_TRACE(testing::Message() << "item " << item << (namesakes ? " over namesakes" : ""));
      const std::string to = work.file("to" + std::to_string(item) + (namesakes ? "n" : ""));
      fs::create_directories(to + "/sub");
      if (namesakes) plantNamesakes(to);
      if (item == 3) {
        for (const std::string& n : texts()) {
          writeFile(to + "/" + n, "mine\n");
          setTime(to + "/" + n, kOld - 3600);
        }
      }
      EXPECT_EQ(command(0, item, kI, "*.txt", to), "");
      EXPECT_EQ(filesIn(to), sorted(texts()));
      expectExtracted(to, texts());
    }
  }
  frame::state.optDirectory = 0;
}

TEST_P(TypedWords, DeleteTakesTheMembersTheWordsName) {
  for (const bool namesakes : {false, true}) {
    SCOPED_TRACE(namesakes ? "over namesakes" : "alone");
    makeArchive();
    if (namesakes) plantNamesakes(out);
    EXPECT_EQ(command(3, 0, kI, "*.txt"), "");
    EXPECT_EQ(stored(), std::vector<std::string>{"x.dat"});
    if (namesakes) {
      EXPECT_EQ(readFile(src + "/a.txt"), "mine\n");
    }
  }
}

// A word that names nothing, or text that does more than name words: a
// message, and nothing runs.
TEST_P(TypedWords, WordsThatNameNothingRunNothing) {
  makeArchive();
  const std::size_t before = runs();
  EXPECT_EQ(command(3, 0, kI, "a.txt *.doc"), "No archived files match : *.doc");
  EXPECT_EQ(command(0, 1, kI, "'*.txt'", out), "No archived files match : *.txt");
  EXPECT_EQ(command(0, 1, kI, "a.txt;b.txt", out), "Invalid entry");
  makeSources({"new.txt"});
  loadPanels();
  EXPECT_EQ(command(1, 0, kI, "new.txt *.doc"), "No directory files match : *.doc");
  EXPECT_EQ(runs(), before);
  EXPECT_EQ(stored().size(), 5u);
  EXPECT_TRUE(fs::is_empty(out));
}

// Add Update of *.txt: the files of the current directory the words name,
// newer than their members or new; nothing below it, nothing else.
TEST_P(TypedWords, AddUpdateTakesTheFilesTheWordsName) {
  makeArchive();
  writeFile(src + "/a.txt", "changed and longer\n");
  setTime(src + "/a.txt", kNew);
  makeSources({"b.txt", "new.txt", "keep.dat"}, kOld);
  work.makeFolder("src/deeper");
  writeFile(src + "/deeper/e.txt", "deeper\n");
  loadPanels();
  EXPECT_EQ(command(1, 1, kI, "*.txt"), "");
  std::vector<std::string> expected = texts();
  expected.push_back("new.txt");
  expected.push_back("x.dat");
  EXPECT_EQ(stored(), sorted(expected));
  const auto members = readStoredMembers(archive, type);
  ASSERT_TRUE(members);
  for (const StoredMember& m : *members) {
    if (m.storedName == "a.txt") {
      EXPECT_EQ(m.size, 19u);  // the newer file
    }
    if (m.storedName == "b.txt") {
      EXPECT_EQ(m.size, content("b.txt").size());
    }
  }
}

// A word with a directory: without paths the files go in by name alone,
// with paths under their path from the base directory.
TEST_P(TypedWords, AddOfFilesBelowTheCurrentDirectory) {
  work.makeFolder("src/sub");
  writeFile(src + "/sub/e.txt", content("e.txt"));
  writeFile(src + "/sub/f.dat", content("f.dat"));
  loadPanels();
  EXPECT_EQ(command(1, 0, kI, "sub/*.txt"), "");
  EXPECT_EQ(stored(), std::vector<std::string>{"e.txt"});
  fs::remove(archive);
  frame::state.optDirectory = 1;
  EXPECT_EQ(command(1, 0, kI, "sub/*.txt", src), "");
  frame::state.optDirectory = 0;
  EXPECT_EQ(stored(), std::vector<std::string>{GetParam().directories ? "sub/e.txt" : "e.txt"});
}

std::string kindName(const ::testing::TestParamInfo<Kind>& kind) { return kind.param.extension; }
INSTANTIATE_TEST_SUITE_P(Writers, TypedWords, ::testing::Values(kZip, kLzh, kArc, kArj), kindName);

class TypedSafety : public CommandFixture {
 protected:
  std::size_t runs() { return session.host.procs().commands.size(); }
  // V on `member`, left at once: the viewer's title row and first line.
  std::string viewed(const std::string& member) {
    highlight(frame::window::kArchivePanel, member);
    std::string title;
    session.host.term().then(
        [&title] { title = testing_support::shownText(0, 0, 0, 80) + "\n" + testing_support::shownText(0, 1, 0, 80); });
    session.host.term().push(host::charEvent(U'x', 0));
    EXPECT_EQ(viewArchivedFile(), 0);
    return title;
  }
};

// Typed words pass the same check as tagged members: *.* over an archive
// holding a member outside the destination, then one holding a link,
// refuses before any tool runs; the safe member alone comes out.
TEST_F(TypedSafety, UnsafeMembersAreRefusedWhenTheWordsNameThem) {
  work.makeFolder("src/in");
  writeFile(src + "/up.txt", "up\n");
  writeFile(src + "/in/ok.txt", "ok\n");
  useArchive("up.zip", at::kZip);
  ASSERT_EQ(runIn(src + "/in", "zip -q ../../up.zip ../up.txt ok.txt"), 0);
  loadPanels();
  const std::size_t before = runs();
  EXPECT_EQ(command(0, 1, kI, "*.*", out), "Refused, outside the destination : ../up.txt");
  useArchive("link.zip", at::kZip);
  ASSERT_EQ(runIn(src + "/in", "ln -s /etc/passwd lnk.txt && zip -q -y ../../link.zip lnk.txt ok.txt"), 0);
  loadPanels();
  EXPECT_EQ(command(0, 1, kI, "*.*", out), "Refused, a symbolic link : lnk.txt");
  EXPECT_EQ(runs(), before);
  EXPECT_TRUE(fs::is_empty(out));
  EXPECT_FALSE(exists(work.file("up.txt")));
  useArchive("up.zip", at::kZip);
  loadPanels();
  frame::state.optDirectory = 1;
  EXPECT_EQ(command(0, 1, kI, "ok.txt", out), "");
  frame::state.optDirectory = 0;
  EXPECT_EQ(filesIn(out), std::vector<std::string>{"ok.txt"});
}

using StoredDirectories = TypedSafety;

// ZOO keeps directories as "/sub": under the destination, as unar writes
// them, tagged or typed, with paths or without; a directory that climbs out
// is refused however it is written.
TEST_F(StoredDirectories, ZooDirectoriesLandUnderTheDestination) {
  const std::uint16_t date = testing_support::dosDate(2020, 9, 13), time = testing_support::dosTime(12, 26, 40);
  useArchive("t.zoo", at::kZoo);
  writeFile(archive, testing_support::makeZoo({FixtureEntry("d.txt", "/sub", content("d.txt"), date, time, 0),
                                               FixtureEntry("e.txt", "", content("e.txt"), date, time, 0)}));
  loadPanels();
  ASSERT_EQ(stored(), (std::vector<std::string>{"/sub/d.txt", "e.txt"}));
  frame::state.optDirectory = 1;
  tagMembers({"/sub/d.txt"});
  EXPECT_EQ(command(0, 1, kT, "", out), "");
  EXPECT_EQ(filesIn(out), std::vector<std::string>{"sub/d.txt"});
  const std::string typed = work.file("typed");
  fs::create_directory(typed);
  EXPECT_EQ(command(0, 2, kI, "*.txt", typed), "");
  EXPECT_EQ(filesIn(typed), (std::vector<std::string>{"e.txt", "sub/d.txt"}));
  expectExtracted(typed, {"e.txt"});
  EXPECT_EQ(readFile(typed + "/sub/d.txt"), content("d.txt"));
  frame::state.optDirectory = 0;
  const std::string flat = work.file("flat");
  fs::create_directory(flat);
  EXPECT_EQ(command(0, 1, kI, "sub/d.txt", flat), "");
  EXPECT_EQ(filesIn(flat), std::vector<std::string>{"d.txt"});
  const std::string zoo = viewed("/sub/d.txt");
  EXPECT_NE(zoo.find("d.txt from t.zoo"), std::string::npos) << zoo;
  EXPECT_NE(zoo.find("\ncontents of d.txt"), std::string::npos) << zoo;

  for (const char* climbing : {"/../up", "/sub/../../up", "\\up", "C:/up"}) {
    SCOPED_TRACE(climbing);
    writeFile(archive, testing_support::makeZoo({FixtureEntry("x.txt", climbing, "x\n", date, time, 0)}));
    loadPanels();
    const std::string stored = std::string(climbing) + "/x.txt";
    tagMembers({stored});
    const std::size_t before = runs();
    EXPECT_EQ(command(0, 1, kT, "", out), "Refused, outside the destination : " + stored);
    EXPECT_EQ(runs(), before);
  }
  EXPECT_FALSE(exists(work.file("up")));
}

// A PAK keeps its directories in records unar does not read: with paths,
// each member comes out in its own directory, two of one name apart, for
// Update too; without, in the destination itself. The tool's words name
// no private folder.
TEST_F(StoredDirectories, PakDirectoriesComeFromItsPathRecords) {
  const std::uint16_t date = testing_support::dosDate(2020, 9, 13), time = testing_support::dosTime(12, 26, 40);
  useArchive("t.pak", at::kPak);
  writeFile(archive, testing_support::makeArc({FixtureEntry("READ.ME", "DOCS", "docs\n", date, time, 2),
                                               FixtureEntry("READ.ME", "SRC\\LIB", "lib\n", date, time, 2),
                                               FixtureEntry("TOP.TXT", "", "top\n", date, time, 2)}));
  loadPanels();
  ASSERT_EQ(stored(), (std::vector<std::string>{"DOCS\\READ.ME", "SRC\\LIB\\READ.ME", "TOP.TXT"}));
  frame::state.optDirectory = 1;
  EXPECT_EQ(command(0, 1, kI, "*", out), "");
  EXPECT_EQ(filesIn(out), (std::vector<std::string>{"DOCS/READ.ME", "SRC/LIB/READ.ME", "TOP.TXT"}));
  EXPECT_EQ(readFile(out + "/DOCS/READ.ME"), "docs\n");
  EXPECT_EQ(readFile(out + "/SRC/LIB/READ.ME"), "lib\n");
  // Update: only what is missing or older there.
  fs::remove(out + "/SRC/LIB/READ.ME");
  writeFile(out + "/DOCS/READ.ME", "mine\n");
  setTime(out + "/DOCS/READ.ME", kNew);
  EXPECT_EQ(command(0, 2, kI, "READ.ME", out), "");
  EXPECT_EQ(readFile(out + "/DOCS/READ.ME"), "mine\n");
  EXPECT_EQ(readFile(out + "/SRC/LIB/READ.ME"), "lib\n");
  frame::state.optDirectory = 0;
  const std::string flat = work.file("flat");
  fs::create_directory(flat);
  tagMembers({"DOCS\\READ.ME", "TOP.TXT"});
  EXPECT_EQ(command(0, 1, kT, "", flat), "");
  EXPECT_EQ(filesIn(flat), (std::vector<std::string>{"READ.ME", "TOP.TXT"}));
  const std::string pak = viewed("SRC\\LIB\\READ.ME");
  EXPECT_NE(pak.find("READ.ME from t.pak"), std::string::npos) << pak;
  EXPECT_NE(pak.find("\nlib"), std::string::npos) << pak;
  EXPECT_EQ(session.host.procs().log.find(frame::state.privateDir), std::string::npos) << session.host.procs().log;
}

}  // namespace
}  // namespace commands
