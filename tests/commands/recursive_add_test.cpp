// Add and Move with the Recursion switch ON, into ZIP, ARJ and LZH archives
// made by the real tools, checked against each tool's own listing.
#include "commands/recursive_add.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "command_fixture.h"
#include "command_session.h"
#include "commands/dispatch.h"
#include "support/catalogue_fixtures.h"

namespace commands {
namespace {

using commands_test::exists;
using host::Key;
using testing_support::runIn;
using testing_support::writeFile;

using frame::ArchiveType, frame::Item, frame::Menu;
constexpr ArchiveType kZip = ArchiveType::kZip, kLzh = ArchiveType::kLzh, kArc = ArchiveType::kArc,
                      kArj = ArchiveType::kArj;
constexpr Menu kAdd = Menu::kAdd, kMove = Menu::kMove;

// The stored names of `archive` as its own tool lists them, sorted.
std::vector<std::string> listing(ArchiveType type, const std::string& archive) {
  std::string out;
  const std::string quoted = "'" + archive + "'";
  const char* lister = type == kZip ? "unzip -Z1 " : type == kArj ? "arj v " : "lhasa l ";
  EXPECT_EQ(runIn("/", lister + quoted, &out), 0) << out;
  // arj v: "001) path"; lhasa l: permissions, size, ratio, stamp, path.
  static const std::regex arjLine(R"(^\d{3}\) (.*)$)");
  static const std::regex lhaLine(R"(^\S+\s+\d+\s+\S+%\s+\w{3}\s+\d+\s+[\d:]+\s+(.*)$)");
  std::vector<std::string> names;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    if (type == kZip)
      names.push_back(line);
    else if (std::regex_match(line, m, type == kArj ? arjLine : lhaLine))
      names.push_back(m[1]);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Works on a copy, so kTextFiles stays as it is, and sorts after prefixing to match the order
// listing() returns.
std::vector<std::string> prefixed(const std::string& prefix, std::vector<std::string> names) {
  for (std::string& n : names) n = prefix + n;
  std::sort(names.begin(), names.end());
  return names;
}

// A walk that is never asked to stop.
const std::function<bool()> kGoOn = [] { return false; };

// The *.txt files of the tree below base/src, as stored from base/src.
const std::vector<std::string> kTextFiles = {"a1.txt",          "x/a2.txt",     "x/y/a3.txt",
                                             "it's dir/a4.txt", "-dash/a5.txt", "$(touch pwned)/a6.txt"};

class RecursionTest : public commands_test::CommandSession {
 protected:
  RecursionTest() {
    for (const char* d : {"base", "base/src", "base/src/x", "base/src/x/y", "base/src/it's dir", "base/src/-dash",
                          "base/src/$(touch pwned)", "base/src/z.txt", "outside", "out"})
      folder.makeFolder(d);
    for (const std::string& f : kTextFiles) writeFile(src(f), f);
    for (const char* f : {"b.dat", "x/y/note.dat", "z.txt/inside.dat"}) writeFile(src(f), f);
    writeFile(folder.file("base/top.txt"), "above the start");
    frame::state.optRecursion = 1;
  }
  ~RecursionTest() override { frame::state.optRecursion = 0; }
  std::string src(const std::string& name) const { return folder.file("base/src/" + name); }
  std::string select(ArchiveType type) {
    static const char* const names[] = {"new.zip", "new.lzh", "new.arc", "", "", "", "new.arj"};
    frame::state.archiveType = type;
    frame::state.archiveName = folder.file(std::string("out/") + names[frame::rowOf(type)]);
    return frame::state.archiveName;
  }
  // Answers the two prompts: the pattern and the base directory.
  void recurse(const std::string& spec, const std::string& base) {
    expectPrompt(" Enter filespecs for Recursion : ", 5);
    answer(frame::state.currentDir + "/", spec);
    expectPrompt(" Enter base directory for Recursion : ... ", 9);
    answer(frame::state.currentDir, base);
    // The keys that follow come once the tree is walked: type-ahead read
    // while it is walked is dropped (only Esc counts there).
    term().pause(10);
  }
  void run(Menu menu) {
    EXPECT_NO_THROW(runMenuCommand(frame::itemAt(menu, 0)));
    EXPECT_TRUE(term().scriptDone());
  }
};

TEST_F(RecursionTest, AddOfATreeStoresEachMatchingFileFromTheBase) {
  struct Row {
    ArchiveType type;
    const char* base;    // below the folder
    const char* prefix;  // the stored names' start
  } const rows[] = {
      {kZip, "base", "src/"}, {kZip, "base/src", ""}, {kArj, "base", "src/"},
      {kArj, "base/src", ""}, {kLzh, "base", "src/"}, {kLzh, "base/src", ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(frame::rowOf(r.type)) + " from " + r.base);
    const std::string archive = select(r.type);
    ::unlink(archive.c_str());
    recurse(folder.file("base/src/*.txt"), folder.file(r.base));
    term().key(Key::Enter);  // the pause
    run(kAdd);
    EXPECT_EQ(listing(r.type, archive), prefixed(r.prefix, kTextFiles));
    for (const std::string& f : kTextFiles) EXPECT_TRUE(exists(src(f))) << f;  // an Add keeps them
  }
  EXPECT_FALSE(exists(folder.file("base/src/pwned")));
  EXPECT_FALSE(exists(folder.file("base/pwned")));
}

TEST_F(RecursionTest, MoveRemovesExactlyTheFilesStored) {
  for (const ArchiveType type : {kZip, kArj, kLzh}) {
    SCOPED_TRACE(frame::rowOf(type));
    for (const std::string& f : kTextFiles) writeFile(src(f), f);
    const std::string archive = select(type);
    ::unlink(archive.c_str());
    recurse("base/src/*.txt", folder.file("base"));  // relative to currentDir
    term().key(Key::Enter);
    run(kMove);
    EXPECT_EQ(listing(type, archive), prefixed("src/", kTextFiles));
    for (const std::string& f : kTextFiles) EXPECT_FALSE(exists(src(f))) << f;
    for (const char* f : {"b.dat", "x/y/note.dat", "z.txt/inside.dat"}) EXPECT_TRUE(exists(src(f))) << f;
    EXPECT_TRUE(exists(folder.file("base/top.txt")));
  }
}

// arj takes no "\" in a name: such a file is refused by name, as in any Add.
TEST_F(RecursionTest, NamesThatAreNotUtf8OrHoldWildcardsMeanThemselves) {
  folder.makeFolder("base/src/d\xFF");
  const std::vector<std::string> odd = {"caf\xE9.txt", "star*.txt", "q?.txt", "[a].txt", "semi;colon.txt"};
  for (const std::string& f : odd) writeFile(src(f), f);
  writeFile(src("starX.txt.not"), "no");
  for (const ArchiveType type : {kZip, kArj}) {
    SCOPED_TRACE(frame::rowOf(type));
    const std::string archive = select(type);
    ::unlink(archive.c_str());
    recurse(folder.file("base/src/*.txt"), folder.file("base/src"));
    term().key(Key::Enter);
    run(kAdd);
    std::vector<std::string> want = kTextFiles;
    want.insert(want.end(), odd.begin(), odd.end());
    EXPECT_EQ(listing(type, archive), prefixed("", want));
  }
  writeFile(src("d\xFF/back\\slash.txt"), "back");
  const std::string zip = select(kZip);
  ::unlink(zip.c_str());
  recurse(folder.file("base/src/*.txt"), folder.file("base/src"));
  term().key(Key::Enter);
  run(kAdd);
  EXPECT_EQ(listing(kZip, zip).size(), kTextFiles.size() + odd.size() + 1);
  select(kArj);
  frame::state.drawPage = 1;  // as the menu bar leaves it after a run
  recurse(folder.file("base/src/*.txt"), folder.file("base/src"));
  expectMessage("arj cannot take \\ in a name : d?/back\\slash.txt");
  run(kAdd);
}

TEST_F(RecursionTest, RefusalsBeforeAnythingRuns) {
  // A type with no way to recurse: before any prompt.
  select(kArc);
  expectMessage("Recursion program not found");
  run(kAdd);

  select(kZip);
  struct Row {
    std::string spec, base, message;
  } const rows[] = {
      {"*.txt", "", "Invalid entry"},                          // no directory part
      {folder.file("base/src/"), "", "Invalid entry"},         // no pattern
      {folder.file("base/src"), "", "Invalid entry"},          // a directory
      {folder.file("base/src/*.txt"), folder.file("outside"),  // the base must hold the start
       "Base directory must contain " + folder.file("base/src")},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.spec);
    expectPrompt(" Enter filespecs for Recursion : ", 5);
    answer(frame::state.currentDir + "/", r.spec);
    // An empty base marks a row refused right after the first prompt. Queuing a second answer
    // there would leave keys unread.
    if (!r.base.empty()) answer(frame::state.currentDir, r.base);
    expectMessage(r.message);
    run(kAdd);
  }
  // Checked once after all the rows: none of the refusals may have started a tool.
  EXPECT_TRUE(commandLines().empty());
  EXPECT_FALSE(exists(frame::state.archiveName));
}

TEST_F(RecursionTest, ExtractDeleteAndRemarkAskAsEver) {
  select(kZip);
  for (const auto& [menu, title] : {std::pair{Item::kExtractOverwrite, " Select files to Extract : ... "},
                                    std::pair{Item::kDelete, " Select files to Delete : "},
                                    std::pair{Item::kRemarkFiles, " Select files to Remark : "}}) {
    SCOPED_TRACE(title);
    const std::string expected = title;
    term().then(
        [expected] { EXPECT_EQ(testing_support::text(1, 6, 23, static_cast<int>(expected.size())), expected); });
    term().key(Key::Esc);
    runMenuCommand(menu);
    EXPECT_TRUE(term().scriptDone());
  }
}

TEST_F(RecursionTest, EscDuringTheWalkEndsTheCommandBeforeAnythingRuns) {
  // Asked to stop at once: the walk gives up, for every type.
  CommandRequest r;
  r.directory = folder.file("base");
  r.workFile = folder.file("work");
  int asked = 0;
  const std::function<bool()> stop = [&asked] { return ++asked > 0; };
  for (const auto& [type, menu] : {std::pair{kZip, kAdd}, {kLzh, kAdd}, {kArj, kAdd}, {kZip, kMove}, {kArj, kMove}}) {
    SCOPED_TRACE(std::to_string(frame::rowOf(type)) + " menu " + std::to_string(frame::numberOf(menu)));
    r.type = type;
    r.item = frame::itemAt(menu, 0);
    r.archive = select(type);
    asked = 0;
    EXPECT_FALSE(planRecursion(r, folder.file("base/src"), "*.txt", stop));
    EXPECT_EQ(asked, 1);
  }

  // Esc read while the tree is walked: no tool runs, no archive is made, no
  // file moves, and the panels are read again.
  for (const Menu menu : {kAdd, kMove}) {
    SCOPED_TRACE(frame::numberOf(menu));
    const std::string archive = select(kZip);
    ::unlink(archive.c_str());
    expectPrompt(" Enter filespecs for Recursion : ", 5);
    answer(frame::state.currentDir + "/", folder.file("base/src/*.txt"));
    answer(frame::state.currentDir, folder.file("base"));
    term().key(Key::Esc);
    run(menu);
    EXPECT_TRUE(commandLines().empty());
    EXPECT_FALSE(exists(archive));
    for (const std::string& f : kTextFiles) EXPECT_TRUE(exists(src(f))) << f;
  }
}

// The walk matches names as typed words do, at every depth and in their
// own case: a*.txt takes a9.txt two levels below the folder ab, not
// other.txt in it, nor A7.TXT. zip and arj get the same names, in their lists.
TEST_F(RecursionTest, EveryToolIsGivenTheFilesTheWalkFound) {
  folder.makeFolder("base/src/ab");
  folder.makeFolder("base/src/ab/c");
  writeFile(src("ab/c/a9.txt"), "two levels below a folder whose name fits too");
  writeFile(src("ab/other.txt"), "in a folder whose name fits, but not itself");
  writeFile(src("A7.TXT"), "letters in another case");
  const std::vector<std::string> found = {
      "src/$(touch pwned)/a6.txt", "src/-dash/a5.txt", "src/a1.txt",    "src/ab/c/a9.txt",
      "src/it's dir/a4.txt",       "src/x/a2.txt",     "src/x/y/a3.txt"};
  CommandRequest r;
  r.directory = folder.file("base");
  r.workFile = folder.file("work");
  struct Row {
    ArchiveType type;
    Item item;
    std::vector<std::string> argv;
  } const rows[] = {
      {kZip, Item::kAddOverwrite, {"zip", "-nw", folder.file("x.zip"), "-@"}},
      {kArj, Item::kAddUpdate, {"arj", "u", "-g?", folder.file("x.arj"), "!" + folder.file("work")}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(frame::rowOf(row.type));
    r.type = row.type;
    r.item = row.item;
    r.archive = folder.file(row.type == kZip ? "x.zip" : "x.arj");
    r.password = row.type == kArj;
    const CommandPlan plan = *planRecursion(r, folder.file("base/src"), "a*.txt", kGoOn);
    ASSERT_EQ(plan.runs.size(), 1u);
    EXPECT_EQ(plan.runs[0].argv, row.argv);
    std::vector<std::string> listed;
    std::istringstream list(plan.runs[0].listText);
    for (std::string line; std::getline(list, line);) listed.push_back(line);
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, found);
  }
}

}  // namespace
}  // namespace commands
