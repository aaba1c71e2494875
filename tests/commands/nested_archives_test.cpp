// Archives inside archives with the real tools: into a ZIP inside a ZIP,
// Extract and Delete there, the outer archive read again with the changed
// inner one, out again as it was; and the members that must be refused.
#include "commands/nested_archives.h"

#include <gtest/gtest.h>
#include <sys/mount.h>

#include <filesystem>
#include <string>
#include <vector>

#include "command_fixture.h"
#include "commands/dispatch.h"
#include "commands/stored_members.h"
#include "frame/shell_state.h"
#include "lists/panel_line.h"
#include "lists/window_positions.h"
#include "support/catalogue_fixtures.h"
#include "support/screen_reader.h"

namespace commands {
namespace {

using namespace commands_test;
constexpr int kPanel = frame::window::kArchivePanel;

// The Archive panel's header as code page 437 text.
std::string header(int width) { return host::cp437Text(archiveHeader(width)); }

class NestedArchives : public CommandFixture {
 protected:
  NestedArchives() { work.makeFolder("make"); }
  ~NestedArchives() override { leaveNestedArchives(); }

  // work/NAME, a ZIP of `members` (name, contents), made by zip.
  std::string zipOf(const std::string& name, const std::vector<std::pair<std::string, std::string>>& members,
                    const std::string& options = "") {
    const std::string dir = work.file("make");
    std::string names;
    for (const auto& [member, text] : members) {
      writeFile(dir + "/" + member, text);
      names += " '" + member + "'";
    }
    EXPECT_EQ(runIn(dir, "zip -q " + options + " ../'" + name + "'" + names), 0);
    for (const auto& m : members) fs::remove(dir + "/" + m.first);
    return work.file(name);
  }
  // The bytes of the file `name` made by zipOf, kept for another archive.
  std::pair<std::string, std::string> memberFrom(const std::string& name) {
    const std::string bytes = readFile(work.file(name));
    fs::remove(work.file(name));
    return {name, bytes};
  }
  // The nested folders left in the private folder.
  std::vector<std::string> nestedFolders() const {
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(frame::state.privateDir))
      if (e.path().filename().string().rfind("nested-", 0) == 0) left.push_back(e.path().filename());
    return left;
  }
  static std::uint64_t shownLength(const std::string& member) {
    for (const lists::PanelEntry& e : lists::archiveList.entries)
      if (e.memberPath() == member) return e.length;
    return 0;
  }
  std::vector<std::string> shownMembers() const {
    std::vector<std::string> names;
    for (const lists::PanelEntry& e : lists::archiveList.entries) names.emplace_back(e.memberPath());
    return sorted(names);
  }
  // Ctrl-PgDn on `member`; `message` is what the program says instead of
  // entering ("" when it enters), after the pause that shows the tool's
  // words when `paused`.
  void enter(const std::string& member, const std::string& message = "", bool paused = false) {
    auto& term = session.host.term();
    highlight(kPanel, member);
    if (paused) term.key(Key::Enter);
    std::string shown;
    if (!message.empty()) {
      term.then([&shown] { shown = testing_support::messageText(frame::state.drawPage); });
      term.key(Key::Enter);
    }
    const int depth = nestingDepth();
    enterNestedArchive();
    EXPECT_TRUE(term.scriptDone());
    EXPECT_EQ(shown, message);
    EXPECT_EQ(nestingDepth(), depth + (message.empty() ? 1 : 0));
    frame::state.drawPage = 1;
  }
};

TEST_F(NestedArchives, IntoAZipInsideAZipAndOutAgain) {
  zipOf("LOGOS.ZIP", {{"LOGO1.TXT", "logo one\n"}, {"LOGO2.TXT", "logo two\n"}});
  const auto logos = memberFrom("LOGOS.ZIP");
  useArchive("ARTPACK.ZIP", at::kZip);
  zipOf("ARTPACK.ZIP", {logos, {"README.TXT", "read me\n"}});
  loadPanels();
  tagMembers({"README.TXT"});
  highlight(kPanel, "LOGOS.ZIP");
  const int bar = lists::highlightedIndex(kPanel);
  const std::uint64_t packed = shownLength("LOGOS.ZIP");
  frame::state.archiveCodePage = host::CodePage::kCp866;  // the page the outer archive is read in

  enter("LOGOS.ZIP");
  EXPECT_EQ(shownMembers(), (std::vector<std::string>{"LOGO1.TXT", "LOGO2.TXT"}));
  EXPECT_EQ(frame::state.archiveName.rfind(frame::state.privateDir + "/", 0), 0u) << frame::state.archiveName;
  EXPECT_EQ(header(38), "ARTPACK.ZIP \xAF LOGOS.ZIP");

  // Extract works on the inner archive as on any.
  highlight(kPanel, "LOGO1.TXT");
  EXPECT_EQ(command(0, 1, kH, "", out), "");
  EXPECT_EQ(readFile(out + "/LOGO1.TXT"), "logo one\n");

  // Delete changes the inner copy, which goes back into the outer archive.
  highlight(kPanel, "LOGO2.TXT");
  EXPECT_EQ(command(3, 0, kH), "");
  EXPECT_EQ(shownMembers(), (std::vector<std::string>{"LOGO1.TXT"}));
  ASSERT_EQ(runIn(work.path(), "unzip -p ARTPACK.ZIP LOGOS.ZIP >inner.zip"), 0);
  std::string inner;
  runIn(work.path(), "unzip -Z1 inner.zip", &inner);
  EXPECT_EQ(inner, "LOGO1.TXT\n");

  // Out: the outer archive read again (its member changed), its bar and tag kept.
  leaveNestedArchive();
  EXPECT_EQ(nestingDepth(), 0);
  EXPECT_EQ(frame::state.archiveName, archive);
  EXPECT_EQ(shownMembers(), (std::vector<std::string>{"LOGOS.ZIP", "README.TXT"}));
  EXPECT_EQ(lists::highlightedIndex(kPanel), bar);
  EXPECT_EQ(lists::archiveList.tagCount, 1);
  for (const lists::PanelEntry& e : lists::archiveList.entries) EXPECT_EQ(e.tagged(), e.memberPath() == "README.TXT");
  EXPECT_NE(shownLength("LOGOS.ZIP"), packed);
  EXPECT_EQ(frame::state.archiveCodePage, host::CodePage::kCp866);
  EXPECT_EQ(header(38), host::cp437Text(host::shortenPath(lists::shownName(archive), 38, 33)));
  EXPECT_TRUE(nestedFolders().empty());
}

TEST_F(NestedArchives, MembersThatCannotBeEnteredLeaveNothingBehind) {
  // A damaged member: its checksum is wrong (stored, a byte changed).
  zipOf("GOOD.ZIP", {{"IN.TXT", "inside\n"}});
  const auto good = memberFrom("GOOD.ZIP");
  useArchive("OUTER.ZIP", at::kZip);
  zipOf("OUTER.ZIP", {good, {"DAMAGED.ZIP", good.second}, {"README.TXT", "text\n"}}, "-0");
  std::string bytes = readFile(archive);
  const std::size_t damaged = bytes.find(good.second, bytes.find(good.second) + 1) + good.second.size() / 2;
  bytes[damaged] = static_cast<char>(bytes[damaged] ^ 0x20);
  writeFile(archive, bytes);
  // A ZIP bomb: far more bytes than its archive, more than a run may write.
  ASSERT_EQ(runIn(work.file("make"), "head -c 8388608 /dev/zero >BOMB.ZIP && zip -q ../OUTER.ZIP BOMB.ZIP"), 0);
  loadPanels();
  session.host.procs().fileSizeLimit = 1u << 20;

  enter("README.TXT", "File is unrecognized");
  enter("DAMAGED.ZIP", "Member could not be extracted", true);
  enter("BOMB.ZIP", "Member could not be extracted", true);
  EXPECT_TRUE(nestedFolders().empty());
  EXPECT_EQ(frame::state.archiveName, archive);
  EXPECT_EQ(lists::archiveList.count(), 4);

  // Where the private folder's file system has less room than the member
  // needs, nothing is even begun.
  if (::mount("tmpfs", frame::state.privateDir.c_str(), "tmpfs", 0, "size=1m") == 0) {
    const std::size_t runs = session.host.procs().commands.size();
    enter("BOMB.ZIP", "Error : No space left on device");
    EXPECT_EQ(session.host.procs().commands.size(), runs);
    EXPECT_TRUE(nestedFolders().empty());
    ::umount(frame::state.privateDir.c_str());
  }
  enter("GOOD.ZIP");
  EXPECT_EQ(shownMembers(), (std::vector<std::string>{"IN.TXT"}));
}

TEST_F(NestedArchives, AnArchiveThatHoldsItself) {
  // By name: A.ZIP in A.ZIP is another archive, entered in a folder of its own.
  zipOf("A.ZIP", {{"X.TXT", "x\n"}});
  const auto innerA = memberFrom("A.ZIP");
  useArchive("A.ZIP", at::kZip);
  zipOf("A.ZIP", {innerA, {"Y.TXT", "y\n"}});
  const std::string onDisk = readFile(archive);
  loadPanels();
  enter("A.ZIP");
  EXPECT_EQ(shownMembers(), (std::vector<std::string>{"X.TXT"}));
  EXPECT_EQ(header(38), "A.ZIP \xAF A.ZIP");
  EXPECT_EQ(readFile(archive), onDisk);
  leaveNestedArchive();

  // By its bytes: a member the same as an archive it lies in is not entered.
  zipOf("SELF.ZIP", {{"Z.TXT", "z\n"}});
  const auto self = memberFrom("SELF.ZIP");
  zipOf("MIDDLE.ZIP", {self});
  const auto middle = memberFrom("MIDDLE.ZIP");
  useArchive("SELF.ZIP", at::kZip);
  zipOf("SELF.ZIP", {middle});
  loadPanels();
  enter("MIDDLE.ZIP");
  writeFile(archive, self.second);  // the archive on disk is now what MIDDLE.ZIP holds
  enter("SELF.ZIP", "Archive contains itself");
  EXPECT_EQ(nestedFolders(), (std::vector<std::string>{"nested-1"}));
}

TEST_F(NestedArchives, FiftyLevelsDeep) {
  zipOf("L0.ZIP", {{"LAST.TXT", "the bottom\n"}});
  for (int k = 1; k < 50; ++k)
    zipOf("L" + std::to_string(k) + ".ZIP", {memberFrom("L" + std::to_string(k - 1) + ".ZIP")});
  useArchive("L49.ZIP", at::kZip);
  loadPanels();
  for (int k = 48; k >= 49 - kNestingLimit; --k) enter("L" + std::to_string(k) + ".ZIP");
  EXPECT_EQ(nestingDepth(), kNestingLimit);
  const std::string shown = header(38);
  EXPECT_LE(shown.size(), 38u);
  EXPECT_EQ(shown.rfind("..", 0), 0u) << shown;
  EXPECT_EQ(shown.substr(shown.size() - 7), "L17.ZIP") << shown;
  enter("L16.ZIP", "Archives nest 32 deep at most");
  leaveNestedArchives();
  EXPECT_EQ(nestingDepth(), 0);
  EXPECT_EQ(frame::state.archiveName, archive);
  EXPECT_TRUE(nestedFolders().empty());
}

TEST_F(NestedArchives, InsideAnArchiveNoToolWritesNothingChanges) {
  zipOf("IN.ZIP", {{"A.TXT", "a\n"}});
  const auto in = memberFrom("IN.ZIP");
  useArchive("OUT.ZOO", at::kZoo);
  writeFile(archive, testing_support::makeZoo({testing_support::FixtureEntry("IN.ZIP", "", in.second, 0, 0, 0)}));
  loadPanels();
  enter("IN.ZIP");
  EXPECT_FALSE(outerArchivesWritable());
  highlight(kPanel, "A.TXT");
  const std::size_t runs = session.host.procs().commands.size();
  auto& term = session.host.term();
  std::string shown;
  term.then([&shown] { shown = testing_support::messageText(frame::state.drawPage); });
  term.key(Key::Enter);
  runMenuCommand(frame::Item::kDelete);
  EXPECT_EQ(shown, "Option unavailable");
  EXPECT_EQ(session.host.procs().commands.size(), runs);
  EXPECT_EQ(shownMembers(), (std::vector<std::string>{"A.TXT"}));
}

}  // namespace
}  // namespace commands
