// Running a plan, one step at a time: programs and folders made ready, the
// runs, what is kept or put back after them, the clean-up; and Move's rule
// for removing a source, as a table.
#include "commands/command_run.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "command_fixture.h"
#include "command_session.h"
#include "support/catalogue_fixtures.h"

namespace commands {
namespace {

using commands_test::CommandSession;
using commands_test::exists;
using testing_support::readFile;
using testing_support::runIn;
using testing_support::writeFile;

constexpr std::int64_t kTime = 1600000000;  // an even second, as DOS times are

bool isFolder(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

ToolRun shellRun(const std::string& script, const std::string& directory) {
  ToolRun run;
  run.argv = {"sh", "-c", script};
  run.directory = directory;
  return run;
}

// A source is removed only when the archive holds a member of its stored
// name, its size and its time, and the file is still the one chosen. A DOS
// time is kept in even seconds and tools round an odd one either way: one
// second (kTimeSlack) either side is the same time, two are not.
TEST(MoveRemoval, OnlyASourceTheArchiveHoldsAsItIsGoes) {
  testing_support::TempFolder folder;
  struct Row {
    const char* what;
    std::vector<StoredMember> members;  // the archive after the runs
    std::int64_t fileSizeNow = 10;      // the file's size when the removal looks
    std::int64_t fileTimeNow = kTime;
    bool link = false;  // the source is a symbolic link to such a file
    bool removed = false;
  };
  const std::vector<Row> rows = {
      {"the same name, size and time", {{"a.txt", 10, kTime}}, 10, kTime, false, true},
      {"a shorter stored copy", {{"a.txt", 9, kTime}}, 10, kTime, false, false},
      {"a longer stored copy", {{"a.txt", 11, kTime}}, 10, kTime, false, false},
      {"a time one second later", {{"a.txt", 10, kTime + 1}}, 10, kTime, false, true},
      {"a time one second earlier", {{"a.txt", 10, kTime - 1}}, 10, kTime, false, true},
      {"a time two seconds later", {{"a.txt", 10, kTime + 2}}, 10, kTime, false, false},
      {"a time two seconds earlier", {{"a.txt", 10, kTime - 2}}, 10, kTime, false, false},
      {"a name that differs in case only", {{"A.TXT", 10, kTime}}, 10, kTime, false, false},
      {"a name in another directory", {{"sub/a.txt", 10, kTime}}, 10, kTime, false, false},
      {"no member of the name", {{"b.txt", 10, kTime}}, 10, kTime, false, false},
      {"no member at all", {}, 10, kTime, false, false},
      {"a directory of the name", {{"a.txt", 10, kTime, true}}, 10, kTime, false, false},
      {"a directory and a file of the name",
       {{"a.txt", 10, kTime, true}, {"a.txt", 10, kTime}},
       10,
       kTime,
       false,
       true},
      {"a file grown since it was chosen", {{"a.txt", 10, kTime}}, 11, kTime, false, false},
      {"a file touched since it was chosen", {{"a.txt", 10, kTime}}, 10, kTime + 1, false, false},
      {"a symbolic link", {{"a.txt", 10, kTime}}, 10, kTime, true, false},
  };
  int n = 0;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    const std::string name = "f" + std::to_string(n++);
    folder.makeFile(name, static_cast<std::uint64_t>(r.fileSizeNow), r.fileTimeNow);
    std::string path = folder.file(name);
    if (r.link) {
      folder.makeLink(name, name + ".link");
      path = folder.file(name + ".link");
    }
    const std::vector<MovedSource> moved = {{path, "a.txt", 10, kTime}};
    EXPECT_EQ(removeStoredSources(moved, r.members), r.removed ? 1 : 0);
    EXPECT_EQ(exists(path), !r.removed);
    if (r.link) {
      EXPECT_TRUE(exists(folder.file(name)));  // the file it points to stays as well
    }
  }
}

class CommandRun : public CommandSession {
 protected:
  std::string workFile() const { return frame::workFilePath(); }
};

// A missing program runs nothing and makes no folder; otherwise every
// program is run by the path found, the scratch folder is made empty and
// the temporary folder stands beside the archive, until the clean-up.
TEST_F(CommandRun, PreparationFindsEveryProgramAndMakesTheFolders) {
  CommandPlan plan;
  plan.runs = {shellRun("true", folder.path())};
  plan.runs.push_back(plan.runs.front());
  plan.runs.back().argv = {"no-such-tool-here"};
  plan.scratchFolder = folder.file("scratch");
  expectMessage("Program 'no-such-tool-here' not found");
  EXPECT_FALSE(preparePlan(plan, folder.file("a.zip")));
  EXPECT_FALSE(exists(plan.scratchFolder));
  EXPECT_TRUE(term().scriptDone());

  plan.runs.pop_back();
  plan.runs.front().argumentList = std::string("x\0", 2);
  plan.tempBesideArchive = true;
  folder.makeFolder("scratch");
  writeFile(folder.file("scratch/left.txt"), "from before");
  const std::optional<PreparedPlan> prepared = preparePlan(plan, folder.file("a.zip"));
  ASSERT_TRUE(prepared);
  EXPECT_EQ(prepared->runs.front().argv.front().front(), '/');
  EXPECT_EQ(prepared->xargs.front(), '/');
  EXPECT_TRUE(isFolder(plan.scratchFolder));
  EXPECT_FALSE(exists(folder.file("scratch/left.txt")));
  EXPECT_EQ(prepared->tempFolder.substr(0, folder.file(".quelby-").size()), folder.file(".quelby-"));
  EXPECT_TRUE(isFolder(prepared->tempFolder));
  EXPECT_EQ(prepared->workFile, workFile());

  writeFile(workFile(), "a list");
  cleanUp(plan, *prepared);
  EXPECT_FALSE(exists(plan.scratchFolder));
  EXPECT_FALSE(exists(prepared->tempFolder));
  EXPECT_FALSE(exists(workFile()));
  // A listing's output is the work file: its reader deletes it.
  PreparedPlan listing = *prepared;
  listing.runs.back().output = workFile();
  writeFile(workFile(), "the listing");
  cleanUp(CommandPlan{}, listing);
  EXPECT_TRUE(exists(workFile()));
}

// Each run's list reaches the work file before it runs; a failure is
// counted and the next run still goes, a signal ends the rest.
TEST_F(CommandRun, RunsGoInTurnUntilASignal) {
  CommandPlan plan;
  ToolRun copy;
  copy.argv = {"cp", workFile(), folder.file("copy")};
  copy.directory = folder.path();
  copy.listText = "one\ntwo\n";
  plan.runs = {copy, shellRun("exit 3", folder.path()), shellRun("kill -INT $$", folder.path()),
               shellRun("touch never", folder.path())};
  const std::optional<PreparedPlan> prepared = preparePlan(plan, folder.file("a.zip"));
  ASSERT_TRUE(prepared);
  const RunOutcome outcome = runPrepared(*prepared);
  EXPECT_TRUE(outcome.listWritten);
  EXPECT_TRUE(outcome.started);
  EXPECT_FALSE(outcome.succeeded);
  EXPECT_EQ(readFile(folder.file("copy")), "one\ntwo\n");
  EXPECT_EQ(commandLines().size(), 3u);
  EXPECT_FALSE(exists(folder.file("never")));

  plan.runs = {shellRun("true", folder.path())};
  EXPECT_TRUE(runPrepared(*preparePlan(plan, folder.file("a.zip"))).succeeded);
}

// After a failed run the tool's backup goes back in place of the archive it
// may have cut short, and no source of a Move is removed; after runs that
// succeeded the backup goes and the sources the archive holds are removed.
TEST_F(CommandRun, CommitOrRestoreFollowsTheRuns) {
  testing_support::UtcZone zone;
  folder.makeFolder("src");
  writeFile(folder.file("src/a.txt"), "contents\n");
  folder.touch("src/a.txt", kTime);
  ASSERT_EQ(runIn(folder.file("src"), "zip -q ../t.zip a.txt"), 0);
  const std::string archive = folder.file("t.zip");
  const std::string backup = folder.file("t.bak");
  CommandPlan plan;
  plan.backupToRemove = backup;
  plan.moved = {{folder.file("src/a.txt"), "a.txt", 9, kTime}};
  const std::string whole = readFile(archive);

  writeFile(backup, whole);
  writeFile(archive, whole.substr(0, 20));  // cut short
  commitOrRestore(plan, PreparedPlan{}, archive, ArchiveType::kZip, RunOutcome{true, true, false});
  EXPECT_EQ(readFile(archive), whole);
  EXPECT_FALSE(exists(backup));
  EXPECT_TRUE(exists(folder.file("src/a.txt")));

  writeFile(backup, "the old copy");
  commitOrRestore(plan, PreparedPlan{}, archive, ArchiveType::kZip, RunOutcome{});
  EXPECT_EQ(readFile(archive), whole);
  EXPECT_FALSE(exists(backup));
  EXPECT_FALSE(exists(folder.file("src/a.txt")));

  // A file the runs wrote gets its member's time; one that was there and
  // that they left alone keeps its own.
  writeFile(folder.file("written.txt"), "new");
  writeFile(folder.file("kept.txt"), "old");
  folder.touch("kept.txt", kTime + 100);
  CommandPlan times;
  times.memberTimes = {{folder.file("written.txt"), kTime}, {folder.file("kept.txt"), kTime}};
  PreparedPlan prepared;
  struct stat kept {};
  ASSERT_EQ(::lstat(folder.file("kept.txt").c_str(), &kept), 0);
  prepared.filesBefore = {std::nullopt, kept};
  commitOrRestore(times, prepared, archive, ArchiveType::kZip, RunOutcome{});
  struct stat st {};
  ASSERT_EQ(::lstat(folder.file("written.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mtime, kTime);
  ASSERT_EQ(::lstat(folder.file("kept.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mtime, kTime + 100);
}

}  // namespace
}  // namespace commands
