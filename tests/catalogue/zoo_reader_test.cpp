// The ZOO reader against written archives (nothing here writes ZOO).
#include "catalogue/zoo_reader.h"

#include <gtest/gtest.h>

#include "catalogue_test_util.h"
#include "support/catalogue_fixtures.h"

namespace {

using catalogue::ReadStatus;
using namespace testing_support;
using catalogue_test::paths;
using catalogue_test::stamp;

constexpr catalogue_test::BytesReader readBytes{frame::ArchiveType::kZoo};

// The content is the four bytes "data", and the seconds are even because a DOS time counts in
// steps of two, so 23:59:58 survives the round trip.
FixtureEntry entry(std::string name, std::string dir = "", bool deleted = false) {
  FixtureEntry e(std::move(name), std::move(dir), "data", dosDate(1999, 12, 31), dosTime(23, 59, 58), 0);
  e.deleted = deleted;
  return e;
}

// Patches the next-entry position of the entry at `entryPos`.
std::string withNext(std::string zoo, std::size_t entryPos, std::uint32_t next) {
  for (std::size_t i = 0; i < 4; ++i) zoo[entryPos + 6 + i] = static_cast<char>((next >> (8 * i)) & 0xFF);
  return zoo;
}

TEST(ZooReader, Chains) {
  FixtureEntry longNamed = entry("longna~1.txt", "docs");
  longNamed.longName = "long name.text";
  const std::string three = makeZoo({entry("a.txt"), entry("b.txt"), entry("c.txt")});
  const std::size_t second = three.find("b.txt") - 38;
  const catalogue_test::PathCase cases[] = {
      {"directory and name",
       makeZoo({entry("main.c", "/usr/src"), entry("read.me")}),
       ReadStatus::kOk,
       {"/usr/src/main.c", "read.me"}},
      {"deleted entry in the middle",
       makeZoo({entry("a.txt"), entry("b.txt", "", true), entry("c.txt")}),
       ReadStatus::kOk,
       {"a.txt", "c.txt"}},
      {"only entry deleted", makeZoo({entry("a.txt", "", true)}), ReadStatus::kNotFormat, {}},
      {"long name and relative directory", makeZoo({longNamed}), ReadStatus::kOk, {"docs/long name.text"}},
      {"chain loops back", withNext(three, second, 34), ReadStatus::kOk, {"a.txt", "b.txt"}},
      {"chain points to itself",
       withNext(three, second, static_cast<std::uint32_t>(second)),
       ReadStatus::kOk,
       {"a.txt", "b.txt"}},
      {"chain points past the end", withNext(three, second, 0x7FFFFFF0u), ReadStatus::kOk, {"a.txt", "b.txt"}, true},
      {"cut inside the third entry", three.substr(0, three.find("c.txt")), ReadStatus::kOk, {"a.txt", "b.txt"}, true},
      {"cut inside the second member's data",
       three.substr(0, three.find("c.txt") - 40),
       ReadStatus::kOk,
       {"a.txt", "b.txt"},
       true},
      {"no closing entry",
       three.substr(0, three.rfind("\xDC\xA7\xC4\xFD")),
       ReadStatus::kOk,
       {"a.txt", "b.txt", "c.txt"},
       true},
      {"first entry past the end",
       withNext(three, 0, 0).replace(24, 4, "\xF0\xFF\xFF\x0F"),
       ReadStatus::kNotFormat,
       {}},
      {"no members", makeZoo({}), ReadStatus::kNotFormat, {}},
      {"no tag", std::string(40, 'Z'), ReadStatus::kNotFormat, {}},
  };
  catalogue_test::expectPaths(cases, [](const std::string& b) { return readBytes(b); });
  auto c = readBytes(makeZoo({entry("main.c", "/usr/src")}));
  ASSERT_EQ(c.members.size(), 1u);
  EXPECT_EQ(c.members[0].name, "main.c");
  EXPECT_EQ(c.members[0].packedSize, 4u);
  EXPECT_EQ(stamp(c.members[0]), "19991231.235958");
  EXPECT_EQ(readBytes(makeZoo({entry("a.txt")}), true).status, ReadStatus::kNotFormat);  // never self-extracting
}

// lsar also lists deleted entries; the reader passes over them as zoo's own
// listing does.
TEST(ZooReader, LsarReadsTheWrittenZoo) {
  TempFolder dir;
  writeFile(dir.file("w.zoo"), makeZoo({entry("a.txt"), entry("b.txt", "", true), entry("main.c", "/usr/src")}));
  std::string out;
  // tail drops lsar's first line, the heading that names the archive, so only member lines are
  // searched.
  runIn(dir.path(), "lsar w.zoo | tail -n +2", &out);
  EXPECT_NE(out.find("a.txt"), std::string::npos) << out;
  EXPECT_NE(out.find("main.c"), std::string::npos) << out;
}

}  // namespace
