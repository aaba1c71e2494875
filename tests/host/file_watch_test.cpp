// The file watch: changes to the files of the current directory and to the
// selected archive are seen, other changes are not, and nothing is queued
// while nothing changes.
#include "host/posix/file_watch.h"

#include <poll.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "support/catalogue_fixtures.h"
#include "support/temp_folder.h"

namespace {

using host::posix::FileWatch;
using testing_support::writeFile;

// True when the watch's descriptor becomes readable within `ms`.
bool readable(const FileWatch& w, int ms) {
  pollfd p{w.fd(), POLLIN, 0};
  return ::poll(&p, 1, ms) > 0;
}

TEST(FileWatch, SeesTheDirectorysFilesAndTheArchive) {
  testing_support::TempFolder folder;
  folder.makeFolder("dir");
  folder.makeFolder("archives");
  folder.makeFile("archives/a.zip");
  const std::string dir = folder.file("dir"), archive = folder.file("archives/a.zip");
  FileWatch w;
  ASSERT_GE(w.fd(), 0);
  w.watch(dir, archive);
  EXPECT_FALSE(readable(w, 50));  // nothing changes, nothing comes

  struct Case {
    const char* what;
    std::function<void()> change;
    bool seen;
  };
  const Case cases[] = {
      {"a file made in the directory", [&] { writeFile(dir + "/new.txt", "x"); }, true},
      {"a file written", [&] { writeFile(dir + "/new.txt", "more"); }, true},
      {"a file renamed", [&] { std::filesystem::rename(dir + "/new.txt", dir + "/old.txt"); }, true},
      {"a file's time changed", [&] { folder.touch("dir/old.txt", 1000); }, true},
      {"a file removed", [&] { std::filesystem::remove(dir + "/old.txt"); }, true},
      {"a subdirectory made", [&] { folder.makeFolder("dir/sub"); }, false},
      {"a file in a subdirectory", [&] { writeFile(dir + "/sub/deep.txt", "x"); }, false},
      {"the archive written", [&] { writeFile(archive, "PK"); }, true},
      {"the archive replaced",
       [&] {
         writeFile(folder.file("archives/a.tmp"), "PK2");
         std::filesystem::rename(folder.file("archives/a.tmp"), archive);
       },
       true},
      {"another file beside the archive", [&] { writeFile(folder.file("archives/b.zip"), "x"); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.change();
    if (c.seen) {
      ASSERT_TRUE(readable(w, 1000));
      EXPECT_TRUE(w.readChanges());
    } else {
      readable(w, 100);
      EXPECT_FALSE(w.readChanges());
    }
    EXPECT_FALSE(readable(w, 0));  // everything queued was read
  }
}

TEST(FileWatch, ForgetDropsWhatCameAndANewWatchReplacesTheOld) {
  testing_support::TempFolder folder;
  folder.makeFolder("one");
  folder.makeFolder("two");
  FileWatch w;
  w.watch(folder.file("one"), "");
  writeFile(folder.file("one/a"), "x");
  ASSERT_TRUE(readable(w, 1000));
  w.forget();
  EXPECT_FALSE(w.readChanges());
  w.watch(folder.file("two"), "");
  writeFile(folder.file("one/b"), "x");
  readable(w, 100);
  EXPECT_FALSE(w.readChanges());  // the old directory is no longer watched
  writeFile(folder.file("two/c"), "x");
  ASSERT_TRUE(readable(w, 1000));
  EXPECT_TRUE(w.readChanges());
  // The directory itself going is a change: the panel moves to its parent.
  std::filesystem::remove_all(folder.file("two"));
  ASSERT_TRUE(readable(w, 1000));
  EXPECT_TRUE(w.readChanges());
}

}  // namespace
