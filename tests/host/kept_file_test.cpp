// A file rewritten the way archivers rewrite one (a new file renamed into
// its place, or emptied where it stands) gets its mode, owner, hard links
// and, from the copy, its bytes back.
#include "host/api/kept_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/catalogue_fixtures.h"
#include "support/temp_folder.h"

namespace {

using testing_support::readFile;
using testing_support::TempFolder;
using testing_support::writeFile;

struct stat statOf(const std::string& path) {
  struct stat st {};
  ::lstat(path.c_str(), &st);
  return st;
}

// What arc does: a new file of mode 0600 renamed over the old one.
void replaceByRename(const TempFolder& dir, const std::string& name, const std::string& bytes) {
  const std::string temp = dir.file(name + ".new");
  writeFile(temp, bytes);
  ::chmod(temp.c_str(), 0600);
  ::rename(temp.c_str(), dir.file(name).c_str());
}

class KeptFileTest : public ::testing::Test {
 protected:
  TempFolder dir;
  std::string scratch = dir.file("scratch");
  std::string archive = dir.file("A.ARC");
  void SetUp() override {
    std::filesystem::create_directory(scratch);
    writeFile(archive, "old bytes");
    ::chmod(archive.c_str(), 0664);
  }
};

TEST_F(KeptFileTest, AReplacedFileGetsItsModeBack) {
  const auto kept = host::keepFile(archive, scratch, false);
  ASSERT_TRUE(kept && kept->existed);
  EXPECT_TRUE(kept->link.empty());  // no other names: no second one is made
  replaceByRename(dir, "A.ARC", "new bytes");
  ASSERT_EQ(host::restoreIdentity(*kept), 0);
  EXPECT_EQ(statOf(archive).st_mode & 07777, 0664u);
  EXPECT_EQ(readFile(archive), "new bytes");
}

TEST_F(KeptFileTest, HardLinksShareTheNewBytes) {
  const std::string other = dir.file("other-name.arc");
  ASSERT_EQ(::link(archive.c_str(), other.c_str()), 0);
  const ino_t inode = statOf(archive).st_ino;
  const auto kept = host::keepFile(archive, scratch, false);
  ASSERT_TRUE(kept && !kept->link.empty());
  replaceByRename(dir, "A.ARC", "new bytes");
  ASSERT_NE(statOf(archive).st_ino, inode);
  ASSERT_EQ(host::restoreIdentity(*kept), 0);
  EXPECT_EQ(statOf(archive).st_ino, inode);
  EXPECT_EQ(statOf(archive).st_nlink, 2u);
  EXPECT_EQ(readFile(other), "new bytes");
  EXPECT_EQ(statOf(archive).st_mode & 07777, 0664u);
}

TEST_F(KeptFileTest, TheCopyComesBackOverAFileEmptiedWhereItStands) {
  for (const bool linked : {false, true}) {
    SCOPED_TRACE(linked);
    std::filesystem::remove_all(scratch);
    std::filesystem::create_directory(scratch);
    const std::string other = dir.file("other-name.arc");
    if (linked) {
      ASSERT_EQ(::link(archive.c_str(), other.c_str()), 0);
    }
    const auto kept = host::keepFile(archive, scratch, true);
    ASSERT_TRUE(kept);
    writeFile(archive, "");  // what jlha leaves when it cannot move the old copy aside
    ASSERT_EQ(host::restoreCopy(*kept), 0);
    EXPECT_EQ(readFile(archive), "old bytes");
    EXPECT_EQ(statOf(archive).st_mode & 07777, 0664u);
    if (linked) {
      EXPECT_EQ(readFile(other), "old bytes");
    }
    std::filesystem::remove(other);
  }
}

TEST_F(KeptFileTest, OwnerAndGroupComeBackWherePermitted) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
  ASSERT_EQ(::chown(archive.c_str(), 4321, 4321), 0);
  const auto kept = host::keepFile(archive, scratch, false);
  ASSERT_TRUE(kept);
  replaceByRename(dir, "A.ARC", "new bytes");
  ASSERT_EQ(host::restoreIdentity(*kept), 0);
  EXPECT_EQ(statOf(archive).st_uid, 4321u);
  EXPECT_EQ(statOf(archive).st_gid, 4321u);
  EXPECT_EQ(statOf(archive).st_mode & 07777, 0664u);
}

TEST_F(KeptFileTest, AFileThatWasNotThereIsLeftAsTheProgramMadeIt) {
  const std::string fresh = dir.file("NEW.ARC");
  const auto kept = host::keepFile(fresh, scratch, true);
  ASSERT_TRUE(kept);
  EXPECT_FALSE(kept->existed);
  EXPECT_TRUE(kept->copy.empty());
  writeFile(fresh, "made");
  ::chmod(fresh.c_str(), 0600);
  EXPECT_EQ(host::restoreIdentity(*kept), 0);
  EXPECT_EQ(statOf(fresh).st_mode & 07777, 0600u);
}

}  // namespace
