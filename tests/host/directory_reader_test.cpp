// The directory reader on a real folder holding every kind of entry.
#include "host/api/directory_reader.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <string>
#include <vector>

#include "support/temp_folder.h"
#include "support/unprivileged.h"

namespace {

using host::DirectoryEntry;
using host::DirectoryQuery;
using host::FileKind;
using host::kindBit;

// Reads a real folder through host::readDirectory and compares what comes back with what was put
// there and with what stat and lstat say. The fixture builds the folder anew for each test, and
// its read() turns a listing into a map by name, so no test depends on the order the file system
// gives. The tests cover links followed or not, attributes, selection and errors. The last test
// stands outside the fixture and fills a large folder of its own.
class DirectoryReaderTest : public ::testing::Test {
 protected:
  DirectoryReaderTest() {
    // Sizes and times are fixed so that the tests can check them: 5 bytes and 1200000000 here.
    // Links are given as target first, then name.
    temp.makeFile("file", 5, 1200000000);
    temp.makeFile(".hidden", 1, 1300000000);
    temp.makeFolder("folder");
    temp.makeFolder(".git");
    temp.makeLink("file", "to-file");
    temp.makeLink("folder", "to-folder");
    // Nothing named "missing" is ever made, so following this link fails with ENOENT.
    temp.makeLink("missing", "dangling");
    // The link points at itself, so following it ends in ELOOP, a different error from the
    // dangling link's.
    temp.makeLink("loop", "loop");
    ::mkfifo(temp.file("pipe").c_str(), 0600);
  }
  // name -> entry, the order the directory gave set aside.
  std::map<std::string, DirectoryEntry> read(const DirectoryQuery& q, int expectedError = 0) const {
    host::DirectoryListing listing = host::readDirectory(temp.path(), q);
    // The error is checked in here, so tests that expect success need not repeat it.
    EXPECT_EQ(listing.error, expectedError);
    std::map<std::string, DirectoryEntry> out;
    for (DirectoryEntry& e : listing.entries) out[std::string(e.name)] = e;
    return out;
  }
  // The names come out in byte order, as the map keeps them: ".git" before ".hidden" before
  // "dangling". Expected lists have to be written in that order.
  static std::vector<std::string> names(const std::map<std::string, DirectoryEntry>& m) {
    std::vector<std::string> out;
    for (const auto& [name, e] : m) out.push_back(name);
    return out;
  }
  testing_support::TempFolder temp;
};

TEST_F(DirectoryReaderTest, KindsWithAndWithoutFollowingLinks) {
  struct Row {
    std::string name;
    FileKind followed;
    int followedError;
    FileKind own;
    bool link;
  };
  // The rows must stay sorted by name, because the list built from them is compared directly with
  // names().
  const Row rows[] = {
      {".git", FileKind::Directory, 0, FileKind::Directory, false},
      {".hidden", FileKind::Regular, 0, FileKind::Regular, false},
      {"dangling", FileKind::Unknown, ENOENT, FileKind::Link, true},
      {"file", FileKind::Regular, 0, FileKind::Regular, false},
      {"folder", FileKind::Directory, 0, FileKind::Directory, false},
      {"loop", FileKind::Unknown, ELOOP, FileKind::Link, true},
      {"pipe", FileKind::Other, 0, FileKind::Other, false},
      {"to-file", FileKind::Regular, 0, FileKind::Link, true},
      {"to-folder", FileKind::Directory, 0, FileKind::Link, true},
  };
  // A default query follows links; only the second one turns that off.
  DirectoryQuery follow;
  DirectoryQuery own;
  own.followLinks = false;
  const auto followed = read(follow), unfollowed = read(own);
  std::vector<std::string> expected;
  for (const Row& r : rows) expected.push_back(r.name);
  EXPECT_EQ(names(followed), expected);  // "." and ".." never come
  EXPECT_EQ(names(unfollowed), expected);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const DirectoryEntry& f = followed.at(r.name);
    EXPECT_EQ(f.kind, r.followed);
    EXPECT_EQ(f.error, r.followedError);
    // The link flag is the same in both modes: "to-file" counts as a regular file when followed,
    // yet is still marked as a link.
    EXPECT_EQ(f.link, r.link);
    const DirectoryEntry& o = unfollowed.at(r.name);
    EXPECT_EQ(o.kind, r.own);
    // Without following, even the dangling and looping links carry no error, since the link itself
    // can always be looked at.
    EXPECT_EQ(o.error, 0);
    EXPECT_EQ(o.link, r.link);
  }
}

TEST_F(DirectoryReaderTest, AttributesOfTheEntryOrOfItsTarget) {
  struct stat file {
  }, link{};
  // stat follows links and lstat does not, so together they give the reference values for both
  // modes. ASSERT is used because the comparisons below mean nothing if either call fails.
  ASSERT_EQ(::stat(temp.file("file").c_str(), &file), 0);
  ASSERT_EQ(::lstat(temp.file("to-file").c_str(), &link), 0);
  DirectoryQuery q;
  auto m = read(q);
  // When followed, the link must report its target's size, time, inode and device, so both names
  // are held to the same values.
  for (const char* name : {"file", "to-file"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(m.at(name).size, 5u);
    EXPECT_EQ(m.at(name).mtime, 1200000000);
    EXPECT_EQ(m.at(name).inode, static_cast<std::uint64_t>(file.st_ino));
    EXPECT_EQ(m.at(name).device, static_cast<std::uint64_t>(file.st_dev));
  }
  EXPECT_EQ(m.at(".hidden").mtime, 1300000000);
  q.followLinks = false;
  m = read(q);
  // The target is written as "file", so the link's own size is 4, which cannot be confused with
  // the 5 bytes of the file.
  EXPECT_EQ(m.at("to-file").size, static_cast<std::uint64_t>(link.st_size));  // the link's own: its target's length
  EXPECT_EQ(m.at("to-file").inode, static_cast<std::uint64_t>(link.st_ino));
  // Without attributes nothing is read that d_type already told.
  q.attributes = false;
  m = read(q);
  // The size stays 0 although the file has 5 bytes: with attributes off the field is left alone,
  // while the kind is still known.
  EXPECT_EQ(m.at("file").size, 0u);
  EXPECT_EQ(m.at("file").kind, FileKind::Regular);
}

TEST_F(DirectoryReaderTest, KindsAndNamesSelectEntries) {
  struct Row {
    bool follow;
    unsigned kinds;
    bool onlyDotNames;
    std::vector<std::string> expected;
  };
  const unsigned files = kindBit(FileKind::Regular), folders = kindBit(FileKind::Directory);
  // The kind mask is tested against the kind as the query sees it. "to-file" passes as a regular
  // file when links are followed and as a link when they are not, and a link that leads nowhere
  // counts as Unknown only when followed.
  const std::vector<Row> rows = {
      {true, files, false, {".hidden", "file", "to-file"}},
      {true, folders, false, {".git", "folder", "to-folder"}},
      {true, kindBit(FileKind::Unknown), false, {"dangling", "loop"}},
      {false, kindBit(FileKind::Link), false, {"dangling", "loop", "to-file", "to-folder"}},
      {false, files, false, {".hidden", "file"}},
      {true, files | folders, true, {".git", ".hidden"}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::PrintToString(r.expected));
    DirectoryQuery q;
    q.followLinks = r.follow;
    // Selecting by kind has to work without attributes, so the kinds of followed links must still
    // be found out.
    q.attributes = false;
    q.kinds = r.kinds;
    // The name filter works together with the kind mask: in the last row an entry must pass both.
    if (r.onlyDotNames) q.keepName = [](std::string_view n) { return n.front() == '.'; };
    EXPECT_EQ(names(read(q)), r.expected);
  }
}

TEST_F(DirectoryReaderTest, TheDirectoryItselfAndItsErrors) {
  struct stat self {};
  ASSERT_EQ(::stat(temp.path().c_str(), &self), 0);
  // The listing also describes the folder it was read from; inode and device are those stat gives
  // for the path.
  host::DirectoryListing listing = host::readDirectory(temp.path(), {});
  EXPECT_EQ(listing.inode, static_cast<std::uint64_t>(self.st_ino));
  EXPECT_EQ(listing.device, static_cast<std::uint64_t>(self.st_dev));

  struct Row {
    std::string path;
    bool refuseLink;
    int error;
  };
  // refuseLinkedDirectory changes the outcome only for a link: "to-folder" goes from 0 to ENOTDIR,
  // while the real folder still opens.
  const Row rows[] = {
      {temp.file("nothing"), false, ENOENT}, {temp.file("file"), false, ENOTDIR},
      {temp.file("pipe"), false, ENOTDIR},  // never opened for reading: no wait for a writer
      {temp.file("to-folder"), false, 0},    {temp.file("to-folder"), true, ENOTDIR},
      {temp.file("folder"), true, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.path);
    DirectoryQuery q;
    q.refuseLinkedDirectory = r.refuseLink;
    listing = host::readDirectory(r.path, q);
    EXPECT_EQ(listing.error, r.error);
    // This holds for the successful rows as well, because "folder" was made empty.
    EXPECT_TRUE(listing.entries.empty());
  }
  // A folder that cannot be read; one readable but not searchable, whose
  // names come while their kinds cannot be told.
  ::chmod(temp.file("folder").c_str(), 0);
  temp.makeFolder("names-only");
  // The file has to be made before the folder loses its search permission, or an ordinary user
  // could no longer create it.
  temp.makeFile("names-only/inside", 1);
  ::chmod(temp.file("names-only").c_str(), 0444);
  // Permission bits do not stop root, so the reads run without privileges. The lambda puts all it
  // saw into one string, which is compared outside it.
  const auto seen = testing_support::withoutPrivileges(temp.path(), [this] {
    const host::DirectoryListing locked = host::readDirectory(temp.file("folder"), {});
    std::string out = "locked: error " + std::to_string(locked.error) + ", " + std::to_string(locked.entries.size());
    const host::DirectoryListing namesOnly = host::readDirectory(temp.file("names-only"), {});
    out += "; names-only: error " + std::to_string(namesOnly.error);
    for (const DirectoryEntry& e : namesOnly.entries)
      out += ", " + std::string(e.name) + (e.kind == FileKind::Unknown ? " unknown " : " known ") +
             std::to_string(e.error);
    return out;
  });
  if (!seen) GTEST_SKIP() << "no unprivileged user to read the folders as";
  // Mode 0 fails the whole read with EACCES. Mode 0444 lets the names be listed but not looked up,
  // so the listing succeeds and the error moves to the entry.
  EXPECT_EQ(*seen, "locked: error " + std::to_string(EACCES) + ", 0; names-only: error 0, inside unknown " +
                       std::to_string(EACCES));
}

// A folder large enough for the stat calls to run on several threads: every
// entry still gets its own attributes, and the links their targets'.
TEST(DirectoryReader, ManyEntriesEachWithItsOwnAttributes) {
  testing_support::TempFolder temp;
  constexpr int kFiles = 6000, kLinks = 300;
  // Each file has its own number as its size and as its offset in time, so attributes given to the
  // wrong entry show up at once.
  for (int i = 0; i < kFiles; ++i)
    temp.makeFile("f" + std::to_string(i), static_cast<std::uint64_t>(i), 1000000000 + i);
  // Even links lead to the file of the same number, odd ones to "gone", which does not exist: 150
  // of each.
  for (int i = 0; i < kLinks; ++i)
    temp.makeLink(i % 2 == 0 ? "f" + std::to_string(i) : "gone", "l" + std::to_string(i));
  const host::DirectoryListing listing = host::readDirectory(temp.path(), {});
  ASSERT_EQ(listing.error, 0);
  ASSERT_EQ(listing.entries.size(), static_cast<std::size_t>(kFiles + kLinks));
  std::vector<int> seen(kFiles, 0);
  for (const DirectoryEntry& e : listing.entries) {
    // The number after the first letter says what to expect: "l12" must have the size of "f12",
    // which is 12.
    const int i = std::stoi(std::string(e.name.substr(1)));
    if (e.name[0] == 'f') {
      EXPECT_EQ(e.kind, FileKind::Regular) << e.name;
      EXPECT_EQ(e.size, static_cast<std::uint64_t>(i)) << e.name;
      EXPECT_EQ(e.mtime, 1000000000 + i) << e.name;
      ++seen[static_cast<std::size_t>(i)];
    } else if (i % 2 == 0) {
      EXPECT_EQ(e.kind, FileKind::Regular) << e.name;
      EXPECT_TRUE(e.link);
      EXPECT_EQ(e.size, static_cast<std::uint64_t>(i)) << e.name;
    } else {
      EXPECT_EQ(e.kind, FileKind::Unknown) << e.name;
      EXPECT_EQ(e.error, ENOENT) << e.name;
    }
  }
  // Each file must have been seen exactly once; a doubled entry would count 2 and a lost one 0.
  EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), kFiles);
}

}  // namespace
