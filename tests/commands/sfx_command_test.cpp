// The SFX command with the real makers: the program made of a ZIP and of an
// ARJ archive lists in the Archive panel and extracts its members when run.
#include "commands/sfx_command.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "catalogue/archive_panel.h"
#include "command_session.h"
#include "support/catalogue_fixtures.h"

namespace commands {
namespace {

using host::Key;
using testing_support::readFile;
using testing_support::runIn;
using testing_support::writeFile;

using frame::ArchiveType;
constexpr ArchiveType kZip = ArchiveType::kZip, kArj = ArchiveType::kArj, kExe = ArchiveType::kExe;
constexpr const char* kArchiveTitle = " Enter archive to Convert : ";
constexpr const char* kDirectoryTitle = " Enter directory to put SFX file : ";

// The stored names the Archive panel holds, sorted.
std::vector<std::string> memberPaths() {
  std::vector<std::string> out;
  for (const lists::PanelEntry& e : lists::archiveList.entries) out.emplace_back(e.memberPath());
  std::sort(out.begin(), out.end());
  return out;
}

class SfxTest : public commands_test::CommandSession {
 protected:
  SfxTest() {
    folder.makeFolder("src");
    folder.makeFolder("src/sub dir");
    writeFile(folder.file("src/readme.txt"), "read me\n");
    writeFile(folder.file("src/sub dir/it's.txt"), "deeper\n");
    folder.makeFolder("out");
    folder.makeFolder("run");
  }
  // An archive of the two files made by the real tool, selected.
  std::string makeArchive(ArchiveType type) {
    const std::string archive = folder.file(type == kZip ? "pack.zip" : "pack.arj");
    const std::string command = type == kZip ? "zip -q -r '" + archive + "' readme.txt 'sub dir'"
                                             : "arj a -r -y '" + archive + "' readme.txt 'sub dir/*' >/dev/null";
    EXPECT_EQ(runIn(folder.file("src"), command), 0);
    frame::state.archiveName = archive;
    frame::state.archiveType = type;
    return archive;
  }
  // Accepts the archive offered, puts the program into `directory`.
  void convertInto(const std::string& archive, const std::string& directory) {
    expectPrompt(kArchiveTitle, 5);
    term().key(Key::Enter);
    expectPrompt(kDirectoryTitle, 9);
    answer(archive.substr(0, archive.rfind('/')), directory);
  }
  void run() {
    EXPECT_NO_THROW(makeSelfExtracting());
    EXPECT_TRUE(term().scriptDone());
  }
};

TEST_F(SfxTest, AZipBecomesAProgramThatListsAndExtracts) {
  const std::string archive = makeArchive(kZip);
  // The bytes are taken before the conversion, so that a change which keeps size and name is still
  // noticed.
  const std::string before = readFile(archive);
  convertInto(archive, folder.file("out"));
  term().key(Key::Enter);  // the pause
  run();

  const std::string program = folder.file("out/pack.exe");
  struct stat st {};
  ASSERT_EQ(::stat(program.c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_NE(st.st_mode & S_IXUSR, 0u);
  EXPECT_EQ(readFile(program).substr(0, 4), "\177ELF");
  EXPECT_EQ(readFile(archive), before);  // the archive is never changed
  // The selection has to stay on the archive and not move to the new program.
  EXPECT_EQ(frame::state.archiveName, archive);
  // Nothing but the program is left in the folder.
  EXPECT_EQ(runIn(folder.file("out"), "test \"$(ls -A)\" = pack.exe"), 0);

  ASSERT_EQ(catalogue::loadArchivePanel(program, kExe, false), 0);
  // The folder entry sorts before the file in it, being a prefix of that file's name.
  EXPECT_EQ(memberPaths(), (std::vector<std::string>{"readme.txt", "sub dir/", "sub dir/it's.txt"}));
  // The program unpacks into its working directory, so it runs in the empty run folder, apart from
  // src and out.
  EXPECT_EQ(runIn(folder.file("run"), "'" + program + "' >/dev/null"), 0);
  EXPECT_EQ(readFile(folder.file("run/readme.txt")), "read me\n");
  EXPECT_EQ(readFile(folder.file("run/sub dir/it's.txt")), "deeper\n");
}

TEST_F(SfxTest, AnArjBecomesAProgramThatListsAndExtracts) {
  const std::string archive = makeArchive(kArj);
  const std::string before = readFile(archive);
  convertInto(archive, folder.file("out"));
  term().key(Key::Enter);
  run();

  const std::string program = folder.file("out/pack.exe");
  EXPECT_EQ(readFile(program).substr(0, 4), "\177ELF");
  EXPECT_EQ(readFile(archive), before);
  EXPECT_EQ(runIn(folder.file("out"), "test \"$(ls -A)\" = pack.exe"), 0);
  // The maker's words name the archive, not a temporary file.
  const std::string& said = session.host.procs().log;
  EXPECT_NE(said.find("Creating self-extractor: pack.arj"), std::string::npos) << said;
  EXPECT_EQ(said.find("quelby"), std::string::npos) << said;
  ASSERT_EQ(catalogue::loadArchivePanel(program, kExe, false), 0);
  EXPECT_EQ(memberPaths(), (std::vector<std::string>{"readme.txt", "sub dir/it's.txt"}));
  EXPECT_EQ(runIn(folder.file("run"), "'" + program + "' -y >/dev/null"), 0);
  EXPECT_EQ(readFile(folder.file("run/readme.txt")), "read me\n");
  EXPECT_EQ(readFile(folder.file("run/sub dir/it's.txt")), "deeper\n");
}

TEST_F(SfxTest, AnExistingNameOrLinkIsNeverWrittenOver) {
  const std::string archive = makeArchive(kZip);
  writeFile(folder.file("out/pack.exe"), "mine");
  convertInto(archive, folder.file("out"));
  term().key(Key::Enter);  // the error's message
  run();
  EXPECT_EQ(readFile(folder.file("out/pack.exe")), "mine");

  // A link of that name, even one leading nowhere, is left alone too.
  ASSERT_EQ(::symlink(folder.file("elsewhere").c_str(), folder.file("run/pack.exe").c_str()), 0);
  convertInto(archive, folder.file("run"));
  term().key(Key::Enter);
  run();
  struct stat st {};
  EXPECT_NE(::lstat(folder.file("elsewhere").c_str(), &st), 0);
  // The list covers both conversions. The zip call in makeArchive() goes through runIn() and is
  // not counted in it.
  EXPECT_TRUE(commandLines().empty());  // no maker ran
}

TEST_F(SfxTest, TypesWithoutAMakerAndExeNamesAreRefused) {
  // The rows cover two refusals: archive extensions that are known but have no maker, and
  // extensions that cannot be converted, a finished program among them.
  struct Row {
    const char* name;
    const char* message;
  } const rows[] = {
      {"old.lzh", "SFX program not found"}, {"old.arc", "SFX program not found"}, {"old.zoo", "SFX program not found"},
      {"prog.exe", "Invalid extension"},    {"notes.txt", "Invalid extension"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    expectPrompt(kArchiveTitle, 5);
    answer(folder.path() + "/", r.name);  // with no archive selected, currentDir and "/" are offered
    expectMessage(r.message);
    run();
  }
  EXPECT_TRUE(commandLines().empty());
}

TEST_F(SfxTest, AFailingMakerLeavesNoFileBehind) {
  // The extension is accepted, so the refusal has to come from the tool itself, after the command
  // has started work.
  writeFile(folder.file("broken.zip"), "this is no zip archive");
  expectPrompt(kArchiveTitle, 5);
  answer(folder.path() + "/", "broken.zip");
  answer(folder.path(), folder.file("out"));
  term().key(Key::Enter);  // the pause after zip's complaint
  run();
  // Exactly one command line shows that the maker was tried and that nothing further ran after it
  // failed.
  EXPECT_EQ(commandLines().size(), 1u);
  EXPECT_EQ(runIn(folder.file("out"), "test -z \"$(ls -A)\""), 0);
}

TEST(SfxName, TheArchivesNameWithExeInTheChosenDirectory) {
  // Just the last extension is replaced, in either case: "my.backup.ARJ" keeps "my.backup" and
  // gains ".exe". The root directory already ends in a slash, so no second one is added.
  EXPECT_EQ(sfxName("/a/b/pack.zip", "/out"), "/out/pack.exe");
  EXPECT_EQ(sfxName("/a/my.backup.ARJ", "/"), "/my.backup.exe");
  EXPECT_EQ(sfxName("/a/b/it's here.zip", "/o p"), "/o p/it's here.exe");
}

}  // namespace
}  // namespace commands
