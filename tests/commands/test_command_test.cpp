// The List menu's Test with the real tools: sound and damaged archives of
// every type, a selection of members, a garbled ARJ, and the archives
// tagged in the Directory panel with the table that ends their test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command_fixture.h"
#include "commands/dispatch.h"
#include "commands/file_selection.h"
#include "frame/shell_state.h"
#include "support/catalogue_fixtures.h"
#include "support/screen_reader.h"

namespace commands {
namespace {

using namespace commands_test;

// A text long enough that the middle of any archive of it lies in its data.
std::string bigText() {
  std::string text;
  for (int k = 0; k < 4000; ++k) text += "line " + std::to_string(k * 7919 % 10007) + " of the big file\n";
  return text;
}

class TestCommand : public CommandFixture {
 protected:
  // An archive of a.txt and big.txt, made by its tool or written by the
  // test's own writer where no tool makes the format.
  void makeArchive(const std::string& name, at archiveType) {
    useArchive(name, archiveType);
    writeFile(src + "/a.txt", "the small one\n");
    writeFile(src + "/big.txt", bigText());
    const std::vector<FixtureEntry> entries = {FixtureEntry("a.txt", "", readFile(src + "/a.txt"), 0, 0, 0),
                                               FixtureEntry("big.txt", "", bigText(), 0, 0, 0)};
    switch (archiveType) {
      case at::kZip: ASSERT_EQ(runIn(src, "zip -q ../" + name + " a.txt big.txt"), 0); break;
      case at::kLzh: ASSERT_EQ(runIn(src, "jlha a ../" + name + " a.txt big.txt >/dev/null 2>&1"), 0); break;
      case at::kArc: ASSERT_EQ(runIn(src, "arc a ../" + name + " a.txt big.txt >/dev/null"), 0); break;
      case at::kArj: ASSERT_EQ(runIn(src, "arj a ../" + name + " a.txt big.txt >/dev/null"), 0); break;
      case at::kZoo: {
        // A deleted entry first: lsar's places must be the catalogue's.
        std::vector<FixtureEntry> withDeleted = {FixtureEntry("old.txt", "", "gone\n", 0, 0, 0)};
        withDeleted.front().deleted = true;
        withDeleted.insert(withDeleted.end(), entries.begin(), entries.end());
        writeFile(archive, testing_support::makeZoo(withDeleted));
        break;
      }
      default: {
        std::vector<FixtureEntry> stored = entries;
        for (FixtureEntry& e : stored) e.method = 2;
        writeFile(archive, testing_support::makeArc(stored));
      }
    }
    ::unlink((src + "/a.txt").c_str());
    ::unlink((src + "/big.txt").c_str());
  }
  // Bytes flipped in the middle of the archive, inside big.txt's data.
  void damage() const {
    std::string bytes = readFile(archive);
    for (std::size_t k = 0; k < 16; ++k) bytes[bytes.size() / 2 + k] ^= 0x55;
    writeFile(archive, bytes);
  }
  // Test of `mode` from `panel`; the line the program wrote last on the
  // output page, before "Press any key to continue".
  std::string test(SelectionMode mode, int panel) {
    auto& term = session.host.term();
    frame::state.focusedPanel = panel;
    frame::state.drawPage = 1;
    preselect(mode);
    term.key(Key::Enter);  // the selection dialog
    term.key(Key::Enter);  // the pause after the runs
    term.outsideLines.clear();
    runMenuCommand(frame::Item::kListTest);
    EXPECT_TRUE(term.scriptDone());
    return term.outsideLines.empty() ? std::string() : term.outsideLines.back();
  }
};

TEST_F(TestCommand, SoundAndDamagedArchivesOfEveryType) {
  const std::pair<const char*, at> types[] = {{"t.zip", at::kZip}, {"t.lzh", at::kLzh}, {"t.arc", at::kArc},
                                              {"t.arj", at::kArj}, {"t.zoo", at::kZoo}, {"t.pak", at::kPak}};
  for (const auto& [name, t] : types) {
    SCOPED_TRACE(name);
    makeArchive(name, t);
    loadPanels();
    tagMembers({"a.txt", "big.txt"});
    EXPECT_EQ(test(kT, frame::window::kArchivePanel), "2 members OK, 0 damaged");
    highlight(frame::window::kArchivePanel, "big.txt");  // the member alone, by its name or place
    const std::size_t logged = session.host.procs().log.size();
    EXPECT_EQ(test(kH, frame::window::kArchivePanel), "1 member OK, 0 damaged");
    const std::string words = session.host.procs().log.substr(logged);
    EXPECT_NE(words.find("big.txt"), std::string::npos) << words;
    EXPECT_EQ(words.find("a.txt"), std::string::npos) << words;
    damage();
    loadPanels();
    tagMembers({"a.txt", "big.txt"});
    EXPECT_EQ(test(kT, frame::window::kArchivePanel), "1 member OK, 1 damaged") << session.host.procs().log;
    // The transcripts go with the run.
    EXPECT_FALSE(exists(frame::state.privateDir + "/scratch"));
  }
}

TEST_F(TestCommand, AGarbledArjAsksForItsPassword) {
  useArchive("g.arj", at::kArj);
  writeFile(src + "/a.txt", "secret text\n");
  ASSERT_EQ(runIn(src, "arj a -gsecret ../g.arj a.txt >/dev/null"), 0);
  ::unlink((src + "/a.txt").c_str());
  loadPanels();
  tagMembers({"a.txt"});
  frame::state.optPassword = 0;  // arj skips what it cannot read
  EXPECT_EQ(test(kT, frame::window::kArchivePanel), "0 members OK, 0 damaged, 1 not tested");
  frame::state.optPassword = 1;  // arj asks on the terminal, the user answers there
  session.host.procs().input = "secret\n";
  EXPECT_EQ(test(kT, frame::window::kArchivePanel), "1 member OK, 0 damaged");
  EXPECT_NE(session.host.procs().log.find("Enter garble password"), std::string::npos);
}

TEST_F(TestCommand, TaggedArchivesOfTheDirectoryPanelEndWithATable) {
  makeArchive("good.zip", at::kZip);
  makeArchive("bad.arj", at::kArj);
  damage();
  // Named for no type, read by its bytes.
  makeArchive("renamed.dat", at::kLzh);
  writeFile(work.file("notes.txt"), "no archive\n");
  for (const char* f : {"good.zip", "bad.arj", "renamed.dat", "notes.txt"})
    ASSERT_EQ(runIn(work.path(), std::string("mv ") + f + " src/"), 0);
  loadPanels();
  tagFiles({"good.zip", "bad.arj", "renamed.dat", "notes.txt"});
  test(kT, frame::window::kDirectoryPanel);
  const std::vector<std::string>& lines = session.host.term().outsideLines;
  const auto row = [&lines](const std::string& head) {
    for (const std::string& l : lines)
      if (l.rfind(head, 0) == 0) return l;
    return std::string();
  };
  EXPECT_EQ(row("Archive "), "Archive                Result               First error");
  EXPECT_EQ(row("bad.arj "), "bad.arj                1 of 2 damaged       big.txt: Bad file data, CRC error!")
      << session.host.procs().log;
  EXPECT_EQ(row("good.zip "), "good.zip               OK, 2 members");
  EXPECT_EQ(row("renamed.dat "), "renamed.dat            OK, 2 members");
  EXPECT_EQ(row("notes.txt "), "notes.txt              File is unrecognized");
  // Each archive's count after its tool's output, in the panel's order.
  EXPECT_NE(std::find(lines.begin(), lines.end(), "1 member OK, 1 damaged"), lines.end());
}

}  // namespace
}  // namespace commands
