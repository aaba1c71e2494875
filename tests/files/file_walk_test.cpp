#include "files/file_walk.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/temp_folder.h"
#include "support/unprivileged.h"

namespace files {
namespace {

TEST(DosPattern, WildcardsWithoutRegardToCase) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  };
  const Case cases[] = {
      {"*.*", "readme.txt", true},
      {"*.*", "readme", true},  // a name with no dot
      {"*.*", ".profile", true},
      {"*", "anything at all.tar.gz", true},
      {"readme.*", "readme", true},
      {"readme.*", "README.TXT", true},
      {"readme.*", "readme.txt.gz", true},
      {"readme.*", "readmes", false},
      {"*.", "readme", true},  // no extension
      {"*.", "readme.txt", false},
      {"*.txt", "NOTES.TXT", true},
      {"*.TXT", "notes.txt", true},
      {"*.txt", "txt", false},
      {"*.txt", "notes.txt.bak", false},
      {"?.txt", "a.txt", true},
      {"?.txt", "ab.txt", false},
      {"?.txt", ".txt", false},
      {"?.txt", "\xC3\xA9.txt", true},               // one character, two bytes
      {"?.txt", "\xE9.txt", true},                   // one byte that is not UTF-8
      {"\xC3\x89*", "\xC3\xA9t\xC3\xA9.doc", true},  // Latin-1 letters fold
      {"*\xCE\xA9*", "\xCF\x89mega", true},          // so do Greek ones
      {"\xD0\x96*", "\xD0\xB6uk", true},             // and Cyrillic
      {"\xCE\x86*", "\xCE\xAC.txt", true},           // accented Greek capitals too
      {"\xD1\xA2*", "\xD1\xA3.txt", true},           // and old Cyrillic letters
      {"\xC4\xB0*", "\xC4\xB1.txt", false},          // capital I with dot and dotless i are no pair
      {"\xC4\xB0*", "i.txt", false},                 // nor does a letter beyond ASCII meet an ASCII one
      {"caf\xE9*", "caf\xE9.txt", true},
      {"caf\xC9*", "caf\xE9.txt", false},  // raw bytes are not letters
      {"[a].txt", "[a].txt", true},        // '[' is an ordinary character
      {"[a].txt", "a.txt", false},
      {"a*b*c", "aXbYbZc", true},
      {"a*b*c", "aXbYbZ", false},
      {"*a*a*a*a*a*b", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", false},
      {"a-rather-long-pattern-*.txt", "A-Rather-Long-Pattern-2024.txt", true},
      {"with blank*", "with blank.txt", true},
      {"", "x", false},
      {"x", "", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DosPattern(c.pattern).matches(c.name), c.matches) << c.pattern << " / " << c.name;
}

// The paths a whole walk finds, in order; the walk must finish.
std::vector<std::string> walkAll(const std::string& root, const std::string& pattern) {
  FileWalk walk(root, pattern);
  std::vector<std::string> found;
  std::string path;
  FileWalk::Step step;
  while ((step = walk.next(path, [] { return false; })) == FileWalk::Step::Found) found.push_back(path);
  EXPECT_EQ(step, FileWalk::Step::Finished);
  return found;
}

class FileWalkTest : public ::testing::Test {
 protected:
  std::string at(const std::string& name) const { return folder.file(name); }
  void folders(std::initializer_list<const char*> names) const {
    for (const char* n : names) folder.makeFolder(n);
  }
  void files(std::initializer_list<const char*> names) const {
    for (const char* n : names) folder.makeFile(n);
  }
  testing_support::TempFolder folder;
};

TEST_F(FileWalkTest, LevelByLevelAndInNameOrderWithinADirectory) {
  folders({"doc", "a", "a/b", "a/b/c", "Z", ".hidden"});
  files({"readme.txt", "doc/readme.doc", "doc/README", "a/b/readme.1", "a/b/c/readme.2", "Z/readme.z",
         ".hidden/readme.h", "a/other.txt"});
  // Level 0, then the files of level 1 (.hidden, a, doc, Z), then level 2...
  const std::vector<std::string> want = {at("readme.txt"),     at(".hidden/readme.h"), at("doc/README"),
                                         at("doc/readme.doc"), at("Z/readme.z"),       at("a/b/readme.1"),
                                         at("a/b/c/readme.2")};
  // Z comes last on level 1 because names are ordered without regard to case; by byte value 'Z'
  // (0x5A) would come before 'a' (0x61).
  EXPECT_EQ(walkAll(folder.path(), "readme.*"), want);
}

TEST_F(FileWalkTest, LinksToDirectoriesAreNotFollowedAndLoopsEnd) {
  folders({"sub", "sub/deep"});
  files({"sub/f.txt", "sub/deep/g.txt"});
  folder.makeLink("..", "sub/up");              // a loop back to the root
  folder.makeLink("../sub", "sub/deep/again");  // and one to a directory already walked
  folder.makeLink("sub/f.txt", "to-file.txt");  // a link to a file is a file
  folder.makeLink("nowhere", "dangling.txt");   // a dangling link is none
  folder.makeLink("sub", "to-dir.txt");         // nor is a link to a directory
  // A link to a file is reported under its own path, so sub/f.txt turns up under two names. The
  // dangling link and the link to a directory also match *.txt; only what they lead to keeps them
  // out.
  const std::vector<std::string> want = {at("to-file.txt"), at("sub/f.txt"), at("sub/deep/g.txt")};
  EXPECT_EQ(walkAll(folder.path(), "*.txt"), want);
}

TEST_F(FileWalkTest, NamesThatAreNotUtf8KeepTheirBytes) {
  folders({"d\xFF"});
  // The upper-case pattern matches these lower-case names, yet the paths come back byte for byte.
  // The folder's 0xFF must survive too, or the folder could not be opened on the next level.
  files({"caf\xE9.txt", "d\xFF/\x80\x81.txt"});
  const std::vector<std::string> want = {at("caf\xE9.txt"), at("d\xFF/\x80\x81.txt")};
  EXPECT_EQ(walkAll(folder.path(), "*.TXT"), want);
}

TEST_F(FileWalkTest, UnreadableFoldersYieldNothing) {
  // locked: neither read nor entered; pass: entered, not read; deep/locked
  // one level down, beside a folder that is read.
  folders({"locked", "locked/in", "pass", "open", "deep", "deep/locked", "deep/open"});
  files({"locked/x.txt", "locked/in/x.txt", "pass/x.txt", "open/x.txt", "deep/locked/x.txt", "deep/open/x.txt"});
  // The modes change only after the files exist, because a user without privileges could create
  // nothing in a folder of mode 0.
  for (const char* f : {"locked", "deep/locked"}) ::chmod(at(f).c_str(), 0);
  ::chmod(at("pass").c_str(), 0111);
  // Root passes permission checks, so the walk runs as another user. Its outcome comes back as one
  // string, which is why an unfinished walk is marked in the text: the comparison below then
  // fails.
  const auto found = testing_support::withoutPrivileges(folder.path(), [this] {
    FileWalk walk(folder.path(), "x.txt");
    std::string paths, path;
    FileWalk::Step step;
    while ((step = walk.next(path, [] { return false; })) == FileWalk::Step::Found) paths += path + "\n";
    return step == FileWalk::Step::Finished ? paths : paths + "(the walk did not finish)";
  });
  if (!found) GTEST_SKIP() << "no unprivileged user to read the folders as";
  EXPECT_EQ(*found, at("open/x.txt") + "\n" + at("deep/open/x.txt") + "\n");
}

TEST_F(FileWalkTest, CancelIsAskedBeforeEveryDirectoryAndEndsTheWalkForGood) {
  folders({"1", "2", "3", "1/1", "1/2"});
  files({"1/1/hit.txt"});
  int asked = 0;
  FileWalk whole(folder.path(), "nothing");
  std::string path;
  EXPECT_EQ(whole.next(path, [&] { return ++asked, false; }), FileWalk::Step::Finished);
  EXPECT_EQ(asked, 6);  // the root and its five folders

  asked = 0;
  FileWalk cut(folder.path(), "hit.txt");
  // The walk asks before the root, 1 and 2 in turn; the third answer is yes, before 1/1 and its
  // hit.txt on the level below are reached.
  EXPECT_EQ(cut.next(path, [&] { return ++asked == 3; }), FileWalk::Step::Cancelled);
  EXPECT_EQ(cut.next(path, [] { return false; }), FileWalk::Step::Cancelled);
}

TEST_F(FileWalkTest, AFolderOfAHundredThousandFilesCanBeCancelledInside) {
  folders({"big"});
  folder.makeFile("one");
  folder.makeFile("two");
  for (int i = 0; i < 100000; ++i) {  // names of two files: quick to make
    char name[32];
    std::snprintf(name, sizeof name, "/big/f%06d", i);
    // Alternating the targets gives each file 50,000 links, as file systems cap the links to one
    // file (ext4 at 65,000).
    ASSERT_EQ(::link(at(i % 2 ? "one" : "two").c_str(), (folder.path() + name).c_str()), 0);
  }
  folder.makeFile("big/zz-last.txt");
  int asked = 0;
  FileWalk whole(folder.path(), "*.txt");
  std::string path;
  ASSERT_EQ(whole.next(path, [&] { return ++asked, false; }), FileWalk::Step::Found);
  EXPECT_EQ(path, at("big/zz-last.txt"));
  // Integer division gives 24 asks inside big, plus one each for the root and big: at least 26.
  EXPECT_GE(asked, 2 + 100000 / 4096);  // before each folder and every 4096 entries in it

  asked = 0;
  FileWalk cut(folder.path(), "*.txt");
  EXPECT_EQ(cut.next(path, [&] { return ++asked == 5; }), FileWalk::Step::Cancelled);
}

TEST(FileWalkMounts, TheWalkStaysOnItsFileSystem) {
  struct stat dev {
  }, shm{};
  if (::stat("/dev", &dev) != 0 || ::stat("/dev/shm", &shm) != 0 || dev.st_dev == shm.st_dev ||
      ::access("/dev/shm", W_OK) != 0)
    GTEST_SKIP() << "no separate, writable /dev/shm";
  // mkdtemp replaces the X's in place, so the string must be writable. The mark file takes its
  // name from the result, which keeps other files in /dev/shm from matching.
  std::string made = "/dev/shm/quelby-walk-XXXXXX";
  ASSERT_NE(::mkdtemp(made.data()), nullptr);
  const std::string name = made.substr(made.rfind('/') + 1) + ".mark";
  const std::string file = made + "/" + name;
  std::FILE* f = std::fopen(file.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fclose(f);

  EXPECT_EQ(walkAll("/dev/shm", name), std::vector<std::string>{file});
  EXPECT_TRUE(walkAll("/dev", name).empty());  // /dev/shm is another file system
  EXPECT_EQ(mountPointOf(made), "/dev/shm");
  ::unlink(file.c_str());
  ::rmdir(made.c_str());
}

TEST(FileWalkMounts, TheMountPointIsTheHighestDirectoryOnTheSameDevice) {
  testing_support::TempFolder folder;
  folder.makeFolder("a");
  folder.makeFolder("a/b");
  // mountPointOf answers with links resolved, so the path to compare with must be resolved as
  // well. Given null, realpath allocates its result, which has to be freed once it is copied.
  char* real = ::realpath(folder.file("a/b").c_str(), nullptr);
  ASSERT_NE(real, nullptr);
  const std::string deep = real;
  std::free(real);
  const std::string top = mountPointOf(folder.file("a/b"));
  ASSERT_EQ(deep.compare(0, top.size(), top), 0) << top << " above " << deep;
  struct stat here {
  }, mount{}, above{};
  ASSERT_EQ(::stat(deep.c_str(), &here), 0);
  ASSERT_EQ(::stat(top.c_str(), &mount), 0);
  EXPECT_EQ(mount.st_dev, here.st_dev);
  // The parent of the mount point must lie on another device, or a higher directory would have
  // been the answer. The root is its own parent, so there is nothing to compare there.
  if (top != "/") {
    ASSERT_EQ(::stat((top + "/..").c_str(), &above), 0);
    EXPECT_NE(above.st_dev, here.st_dev);
  }
  EXPECT_EQ(mountPointOf("/proc/self"), "/proc");  // through a link, to where it leads
}

}  // namespace
}  // namespace files
