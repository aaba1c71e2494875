// The File menu's Copy, Move and Delete through the selection dialog and
// prompts, with the real cp and rm on real files.
#include "commands/file_menu.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "command_fixture.h"
#include "command_session.h"
#include "support/catalogue_fixtures.h"
#include "files/directory_panel.h"
#include "frame/screen.h"
#include "frame/text.h"
#include "host/api/glyphs.h"

namespace commands {
namespace {

using host::Key;
constexpr frame::Item kCopy = frame::Item::kFileCopy, kMove = frame::Item::kFileMove,
                      kDelete = frame::Item::kFileDelete;

// Names that mean something to a shell or to a tool's pattern matching.
const std::vector<std::string> kHostile = {
    "it's.txt", "$(touch pwned).txt", "semi;colon.txt", "new\nline.txt", "-dash.txt",        "star*.txt",
    "q?.txt",   "with blank.txt",     "caf\xE9.txt",    "[a].txt",       "`touch tick`.txt", "back\\slash.txt"};
// Names those patterns would also match if they were taken as patterns.
const std::vector<std::string> kDecoys = {"a.txt", "starX.txt", "qZ.txt", "pwned", "tick"};

using commands_test::exists;

class FileMenuTest : public commands_test::CommandSession {
 protected:
  FileMenuTest() {
    frame::state.currentDir = folder.file("here");
    folder.makeFolder("here");
    folder.makeFolder("there");
  }

  std::string here(const std::string& name) const { return folder.file("here/" + name); }
  std::string there(const std::string& name) const { return folder.file("there/" + name); }
  // Files in `here` holding their own names, then the Directory panel loaded.
  void make(const std::vector<std::string>& names) const {
    for (const std::string& n : names) std::ofstream(here(n), std::ios::binary) << n;
    files::loadDirectoryPanel(true);
  }
  void tag(const std::vector<std::string>& names) const {
    for (lists::PanelEntry& e : lists::directoryList.entries)
      for (const std::string& n : names)
        if (e.name() == n) e.setTagged(true);
    lists::directoryList.recount();
  }
  void highlight(const std::string& name) const {
    const auto& entries = lists::directoryList.entries;
    for (std::size_t i = 0; i < entries.size(); ++i)
      if (entries[i].name() == name) lists::windowCursor[frame::window::kDirectoryPanel] = static_cast<int>(i) + 1;
  }
  void destination(const std::string& text) { answer(frame::state.currentDir, text); }
  void typed(const std::string& text) { answer(frame::state.currentDir + "/", text); }
  void run(frame::Item item) {
    EXPECT_NO_THROW(runFileMenu(item));
    EXPECT_TRUE(term().scriptDone());
  }
  std::vector<std::string> lines() { return commandLines(); }
  void expectUntouched(const std::vector<std::string>& names) const {
    for (const std::string& n : names) EXPECT_EQ(testing_support::readFile(here(n)), n) << n;
  }
};

TEST_F(FileMenuTest, CopyOfTaggedHostileNamesCopiesEachAsItselfWithOneEchoedLineEach) {
  make(kHostile);
  std::ofstream(here("a.txt")) << "a.txt";
  std::ofstream(here("starX.txt")) << "starX.txt";
  files::loadDirectoryPanel(true);
  tag(kHostile);
  choose(SelectionMode::kTagged);
  destination(folder.file("there"));
  term().key(Key::Enter);  // the pause
  run(kCopy);

  ASSERT_EQ(lines().size(), kHostile.size());
  for (const std::string& line : lines()) {
    EXPECT_NE(line.find(" -p -- '"), std::string::npos) << line;
    EXPECT_TRUE(line.ends_with(" '" + folder.file("there") + "'")) << line;
  }
  for (const std::string& n : kHostile) EXPECT_EQ(testing_support::readFile(there(n)), n) << n;
  expectUntouched(kHostile);
  for (const std::string& n : kDecoys) EXPECT_FALSE(exists(there(n))) << n;
  EXPECT_FALSE(exists(here("pwned")));
  EXPECT_FALSE(exists(here("tick")));
  // Each line shows before it runs: the first on the cleared output page,
  // the others after the output of the ones before; each shows the
  // program by its name, the line runs the one found along PATH.
  auto shown = [](const std::string& line) {
    std::string drawn;
    for (const host::Cell& c : host::nameCells("cp" + line.substr(line.find(' ')), host::NameEncoding::kUtf8))
      host::appendCellText(drawn, c);
    return drawn;
  };
  EXPECT_NE(lines()[0].find("/cp -p -- "), std::string::npos) << lines()[0];
  EXPECT_EQ(testing_support::shownText(0, 0, 0, 12), shown(lines()[0]).substr(0, 12));
  ASSERT_EQ(term().outsideLines.size(), kHostile.size() - 1);
  for (std::size_t i = 1; i < kHostile.size(); ++i) EXPECT_EQ(term().outsideLines[i - 1], shown(lines()[i]));
  // The panel was read again: the tags stay on the unchanged files.
  EXPECT_EQ(lists::directoryList.tagCount, static_cast<int>(kHostile.size()));
}

TEST_F(FileMenuTest, MoveOfTaggedHostileNamesCopiesAllThenRemovesAll) {
  make(kHostile);
  std::ofstream(here("a.txt")) << "a.txt";
  files::loadDirectoryPanel(true);
  tag(kHostile);
  choose(SelectionMode::kTagged);
  destination(folder.file("there"));
  term().key(Key::Enter);
  run(kMove);

  const std::vector<std::string> run = lines();
  ASSERT_EQ(run.size(), 2 * kHostile.size());
  for (std::size_t i = 0; i < run.size(); ++i)
    EXPECT_NE(run[i].find(i < kHostile.size() ? " -p -- '" : "rm -- '"), std::string::npos) << run[i];
  for (const std::string& n : kHostile) {
    EXPECT_EQ(testing_support::readFile(there(n)), n) << n;
    EXPECT_FALSE(exists(here(n))) << n;
  }
  expectUntouched({"a.txt"});
  EXPECT_EQ(lists::directoryList.count(), 1);  // only a.txt is left in the panel
}

TEST_F(FileMenuTest, DeleteOfTaggedHostileNamesRemovesOnlyThem) {
  make(kHostile);
  for (const std::string& n : kDecoys) std::ofstream(here(n)) << n;
  files::loadDirectoryPanel(true);
  tag(kHostile);
  choose(SelectionMode::kTagged);
  term().key(Key::Enter);
  run(kDelete);

  EXPECT_EQ(lines().size(), kHostile.size());
  for (const std::string& n : kHostile) EXPECT_FALSE(exists(here(n))) << n;
  expectUntouched(kDecoys);
}

TEST_F(FileMenuTest, HighlightedDeleteRunsOneLineAndTheFileLeavesThePanel) {
  make({"keep.txt", "x.doc"});
  highlight("x.doc");
  choose(SelectionMode::kHighlighted);
  term().key(Key::Enter);
  run(kDelete);
  ASSERT_EQ(lines().size(), 1u);
  EXPECT_TRUE(lines()[0].ends_with("rm -- 'x.doc'")) << lines()[0];
  EXPECT_FALSE(exists(here("x.doc")));
  ASSERT_EQ(lists::directoryList.count(), 1);
  EXPECT_EQ(lists::directoryList.entries[0].name(), "keep.txt");
}

// Typed words are matched by the program against the files of the current
// directory; cp and rm get each file they name, quoted, on a line of its
// own. A word that names nothing, or text that does more than name words,
// runs nothing.
TEST_F(FileMenuTest, TypedWordsNameFilesAsTheProgramMatchesThem) {
  make({"one.dat", "two.dat", "with blank.txt", "old.bak", "keep.txt", "*.dat"});
  // Copy: a line for each file.
  choose(SelectionMode::kInput);
  typed("[ot]*.dat 'with blank.txt'");
  destination(folder.file("there"));
  term().key(Key::Enter);
  run(kCopy);
  ASSERT_EQ(lines().size(), 3u);
  EXPECT_NE(lines()[0].find(" -p -- 'one.dat' '"), std::string::npos) << lines()[0];
  EXPECT_NE(lines()[2].find(" -p -- 'with blank.txt' '"), std::string::npos) << lines()[2];
  for (const char* n : {"one.dat", "two.dat", "with blank.txt"}) EXPECT_EQ(testing_support::readFile(there(n)), n);
  EXPECT_FALSE(exists(there("keep.txt")));
  EXPECT_FALSE(exists(there("*.dat")));

  // Delete: a quoted star is itself.
  commandLines().clear();
  choose(SelectionMode::kInput);
  typed("*.bak '*.dat'");
  term().key(Key::Enter);
  run(kDelete);
  ASSERT_EQ(lines().size(), 2u);
  EXPECT_TRUE(lines()[0].ends_with("rm -- 'old.bak'")) << lines()[0];
  EXPECT_TRUE(lines()[1].ends_with("rm -- '*.dat'")) << lines()[1];
  EXPECT_FALSE(exists(here("old.bak")));
  EXPECT_FALSE(exists(here("*.dat")));
  expectUntouched({"one.dat", "two.dat", "keep.txt", "with blank.txt"});

  // Nothing runs for a word that names nothing, nor for more than words.
  commandLines().clear();
  for (const auto& [text, message] :
       {std::pair{"keep.txt none*", "No directory files match : none*"}, std::pair{"keep.txt;rm x", "Invalid entry"}}) {
    frame::state.drawPage = 1;  // as the menu bar leaves it after a run
    choose(SelectionMode::kInput);
    typed(text);
    expectMessage(message);
    run(kDelete);
  }
  EXPECT_TRUE(lines().empty());
  expectUntouched({"keep.txt"});

  // Move: each file the words name is copied, then removed by its own name.
  choose(SelectionMode::kInput);
  typed("*.dat");
  destination(folder.file("there/moved"));
  folder.makeFolder("there/moved");
  term().key(Key::Enter);
  run(kMove);
  ASSERT_EQ(lines().size(), 4u);
  EXPECT_NE(lines()[0].find(" -p -- 'one.dat' '"), std::string::npos) << lines()[0];
  EXPECT_NE(lines()[3].find("rm -- 'two.dat'"), std::string::npos) << lines()[3];
  EXPECT_EQ(testing_support::readFile(there("moved/one.dat")), "one.dat");
  EXPECT_FALSE(exists(here("one.dat")));
  EXPECT_FALSE(exists(here("two.dat")));
}

// Ctrl-C typed while one copy runs ends it and the copies still to come;
// the copies made before it lose their sources, as a Move's do.
TEST_F(FileMenuTest, CtrlCInACopyEndsThePass) {
  // A cp in front of the real one that Ctrl-C stops on b.txt.
  folder.makeFolder("bin");
  testing_support::writeFile(folder.file("bin/cp"),
                             "#!/bin/sh\nfor a; do [ \"$a\" = b.txt ] && kill -INT $$; done\nexec /bin/cp \"$@\"\n");
  ::chmod(folder.file("bin/cp").c_str(), 0755);
  const std::string path = std::getenv("PATH");
  ::setenv("PATH", (folder.file("bin") + ":" + path).c_str(), 1);
  make({"a.txt", "b.txt", "c.txt"});
  tag({"a.txt", "b.txt", "c.txt"});
  choose(SelectionMode::kTagged);
  destination(folder.file("there"));
  term().key(Key::Enter);
  run(kMove);
  ::setenv("PATH", path.c_str(), 1);

  ASSERT_EQ(lines().size(), 3u);  // copies of a.txt and b.txt, a.txt's removal
  EXPECT_NE(lines()[2].find("rm -- 'a.txt'"), std::string::npos) << lines()[2];
  EXPECT_EQ(testing_support::readFile(there("a.txt")), "a.txt");
  EXPECT_FALSE(exists(here("a.txt")));
  EXPECT_FALSE(exists(there("c.txt")));
  expectUntouched({"b.txt", "c.txt"});
}

TEST_F(FileMenuTest, SeveralFilesNeedAnExistingDirectory) {
  make({"a.txt", "b.txt"});
  std::ofstream(folder.file("plain")) << "plain";
  struct Row {
    frame::Item item;
    SelectionMode mode;
    const char* typedWords;  // Input mode
    std::string to;
  } const rows[] = {
      {kCopy, SelectionMode::kTagged, "", folder.file("new name")},
      {kMove, SelectionMode::kTagged, "", folder.file("plain")},
      {kMove, SelectionMode::kTagged, "", folder.file("plain/under")},
      {kCopy, SelectionMode::kInput, "*.txt", folder.file("new name")},
      {kCopy, SelectionMode::kInput, "a.txt;date", folder.file("there/x")},  // cannot tell what it names
      {kMove, SelectionMode::kInput, "a.txt $(date)", folder.file("there")},
  };
  tag({"a.txt", "b.txt"});
  for (const Row& r : rows) {
    SCOPED_TRACE(r.to);
    choose(r.mode);
    if (r.mode == SelectionMode::kInput) typed(r.typedWords);
    destination(r.to);
    expectMessage("Invalid entry");
    run(r.item);
    EXPECT_TRUE(lines().empty());
    expectUntouched({"a.txt", "b.txt"});
    EXPECT_EQ(testing_support::readFile(folder.file("plain")), "plain");
  }
  EXPECT_FALSE(exists(folder.file("new name")));
}

TEST_F(FileMenuTest, CopyOntoTheFileItselfIsRefusedAndTruncatesNothing) {
  make({"self.txt"});
  for (const std::string& to : {frame::state.currentDir, here("self.txt"), folder.file("here/../here")}) {
    choose(SelectionMode::kHighlighted);
    destination(to);
    expectMessage("Invalid entry");
    run(kCopy);
    choose(SelectionMode::kHighlighted);
    destination(to);
    expectMessage("Invalid entry");
    run(kMove);
  }
  EXPECT_TRUE(lines().empty());
  expectUntouched({"self.txt"});
}

TEST_F(FileMenuTest, AMoveWhoseCopyFailsKeepsItsSource) {
  make({"a.txt", "b.txt", "c.txt"});
  std::ofstream(folder.file("plain")) << "plain";
  folder.makeFolder("there/b.txt");  // b.txt cannot be copied over a directory

  // A destination under a regular file: the copy fails, nothing is removed.
  highlight("a.txt");
  choose(SelectionMode::kHighlighted);
  destination(folder.file("plain/a.txt"));
  term().key(Key::Enter);
  run(kMove);
  EXPECT_EQ(lines().size(), 1u);
  expectUntouched({"a.txt"});

  // A full device: the copy's writes fail.
  if (exists("/dev/full")) {
    commandLines().clear();
    choose(SelectionMode::kHighlighted);
    destination("/dev/full");
    term().key(Key::Enter);
    run(kMove);
    EXPECT_EQ(lines().size(), 1u);
    expectUntouched({"a.txt"});
  }

  // Three tagged, one of which fails: only the two copied are removed.
  commandLines().clear();
  tag({"a.txt", "b.txt", "c.txt"});
  choose(SelectionMode::kTagged);
  destination(folder.file("there"));
  term().key(Key::Enter);
  run(kMove);
  ASSERT_EQ(lines().size(), 5u);
  EXPECT_NE(lines()[3].find("rm -- 'a.txt'"), std::string::npos);
  EXPECT_NE(lines()[4].find("rm -- 'c.txt'"), std::string::npos);
  EXPECT_FALSE(exists(here("a.txt")));
  expectUntouched({"b.txt"});
  EXPECT_FALSE(exists(here("c.txt")));
  EXPECT_EQ(testing_support::readFile(there("c.txt")), "c.txt");
}

TEST_F(FileMenuTest, ACopyOfOneFileMayNameTheNewFile) {
  make({"report.txt"});
  choose(SelectionMode::kHighlighted);
  destination(folder.file("there/renamed.txt"));
  term().key(Key::Enter);
  run(kCopy);
  EXPECT_EQ(testing_support::readFile(there("renamed.txt")), "report.txt");
  expectUntouched({"report.txt"});
}

TEST_F(FileMenuTest, RemovalNeedsACleanExitAndACopyOfTheSourcesSize) {
  make({"src.txt"});
  std::ofstream(there("short.txt")) << "src";
  const SourceFile source{"src.txt", here("src.txt"), 7, 0};
  EXPECT_EQ(removalLine(source, there("short.txt"), 0), "");  // wrong size
  std::ofstream(there("right.txt")) << "src.txt";
  EXPECT_EQ(removalLine(source, there("right.txt"), 1), "");  // the copy failed
  EXPECT_EQ(removalLine(source, there("absent.txt"), 0), "");
  EXPECT_EQ(removalLine(source, here("src.txt"), 0), "");  // the source itself
  EXPECT_EQ(removalLine(source, there("right.txt"), 0), "rm -- 'src.txt'");
}

}  // namespace
}  // namespace commands
