// The rule by which the program picks Update and Freshen itself: a DOS time
// is off by up to a second, so only a time more than one second later is
// more recent. A table around the member's time, and members read from a
// DOS catalogue on both sides of a change to summer time.
#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "commands/adapter_support.h"
#include "commands/stored_members.h"
#include "support/catalogue_fixtures.h"
#include "support/temp_folder.h"

namespace commands {
namespace {

using testing_support::dosDate;
using testing_support::dosTime;
using testing_support::FixtureEntry;

constexpr std::int64_t kMember = 1600000000;

// Which of the members (named by their offset) Extract Update and Freshen
// pick, each copy on disk `offset` seconds from its member's time.
struct Picked {
  std::vector<std::string> update, freshen;
};

Picked extractPicks(const std::vector<StoredMember>& members, const std::vector<std::int64_t>& diskTimes) {
  CommandRequest r;
  r.withPaths = true;
  r.directory = "/d";
  r.fileTime = [&members, &diskTimes](const std::string& path) -> std::optional<std::int64_t> {
    for (std::size_t k = 0; k < members.size(); ++k)
      if (path == "/d/" + members[k].storedName && diskTimes[k] != 0) return diskTimes[k];
    return std::nullopt;
  };
  std::vector<const StoredMember*> pointers;
  for (const StoredMember& m : members) pointers.push_back(&m);
  r.item = Item::kExtractUpdate;
  std::vector<std::string> update = membersToRefresh(r, pointers, false);
  r.item = Item::kExtractFreshen;
  return {std::move(update), membersToRefresh(r, pointers, false)};
}

// A copy two seconds older is older; one second either way is the same
// time; a missing copy is new to Update only.
TEST(RefreshRule, ExtractTakesOnlyCopiesMoreThanASecondOlder) {
  const std::vector<std::int64_t> offsets = {-2, -1, 0, 1, 2};
  std::vector<StoredMember> members;
  std::vector<std::int64_t> disk;
  for (const std::int64_t d : offsets) {
    members.push_back({"at" + std::to_string(d), 1, kMember});
    disk.push_back(kMember + d);
  }
  members.push_back({"missing", 1, kMember});
  disk.push_back(0);
  const Picked picked = extractPicks(members, disk);
  EXPECT_EQ(picked.update, (std::vector<std::string>{"at-2", "missing"}));
  EXPECT_EQ(picked.freshen, (std::vector<std::string>{"at-2"}));
}

// Add: a file more than one second newer than its member replaces it; a
// file the archive lacks is new to Update only.
TEST(RefreshRule, AddTakesOnlyFilesMoreThanASecondNewer) {
  CommandRequest r;
  for (const std::int64_t d : {-2, -1, 0, 1, 2}) {
    const std::string name = "at" + std::to_string(d);
    r.catalogue.push_back({name, 1, kMember});
    r.files.push_back({name, "/c/" + name, 1, kMember + d});
  }
  r.files.push_back({"new", "/c/new", 1, kMember});
  auto names = [](const std::vector<SourceFile>& files) {
    std::vector<std::string> out;
    for (const SourceFile& f : files) out.push_back(f.name);
    return out;
  };
  auto asGiven = [](const SourceFile& f) { return f.name; };
  r.item = Item::kAddUpdate;
  EXPECT_EQ(names(filesToRefresh(r, asGiven)), (std::vector<std::string>{"at2", "new"}));
  r.item = Item::kAddFreshen;
  EXPECT_EQ(names(filesToRefresh(r, asGiven)), (std::vector<std::string>{"at2"}));
}

// A member's DOS time is local time of its own date: on either side of the
// change to summer time (the last second pair of winter, the first of
// summer) and in January and July, the copy of the same instant is the
// same time, and one two seconds older is older. An hour taken wrongly
// would make one season's members look newer or older by 3600 s.
TEST(RefreshRule, DosTimesOnBothSidesOfSummerTime) {
  testing_support::UtcZone restore;  // the zone before comes back at the end
  ::setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
  ::tzset();
  struct When {
    int month, day, hour, minute, second;
  } const times[] = {{3, 28, 1, 59, 58}, {3, 28, 3, 0, 0}, {1, 15, 12, 0, 0}, {7, 15, 12, 0, 0}};
  std::vector<FixtureEntry> entries;
  std::vector<std::int64_t> instants;
  for (const When& w : times) {
    entries.emplace_back("m" + std::to_string(entries.size()), "", "x", dosDate(2021, w.month, w.day),
                         dosTime(w.hour, w.minute, w.second));
    std::tm local{};
    local.tm_year = 121;
    local.tm_mon = w.month - 1;
    local.tm_mday = w.day;
    local.tm_hour = w.hour;
    local.tm_min = w.minute;
    local.tm_sec = w.second;
    local.tm_isdst = -1;
    instants.push_back(std::mktime(&local));
  }
  // The two sides of the change are two seconds apart.
  ASSERT_EQ(instants[1] - instants[0], 2);
  testing_support::TempFolder folder;
  const std::string archive = folder.file("dos.zip");
  testing_support::writeFile(archive, testing_support::makeZip(entries, 0));
  const auto members = readStoredMembers(archive, ArchiveType::kZip);
  ASSERT_TRUE(members);
  ASSERT_EQ(members->size(), entries.size());
  for (const std::int64_t offset : {-2, -1, 0, 1, 2}) {
    SCOPED_TRACE(offset);
    std::vector<std::int64_t> disk;
    for (const std::int64_t t : instants) disk.push_back(t + offset);
    const Picked picked = extractPicks(*members, disk);
    EXPECT_EQ(picked.update.size(), offset == -2 ? entries.size() : 0u);
    EXPECT_EQ(picked.freshen, picked.update);
  }
}

}  // namespace
}  // namespace commands
