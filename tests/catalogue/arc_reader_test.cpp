// The ARC, PAK and SDN reader against arc's archives and written PAK files.
#include "catalogue/arc_reader.h"

#include <gtest/gtest.h>

#include <sstream>

#include "catalogue_test_util.h"
#include "support/catalogue_fixtures.h"

namespace {

using catalogue::ReadStatus;
using namespace testing_support;
using catalogue_test::paths;
using catalogue_test::readPath;
using catalogue_test::stamp;

constexpr catalogue_test::BytesReader readBytes{frame::ArchiveType::kArc};

TEST(ArcReader, ArcArchivesMatchLsar) {
  TempFolder dir;
  writeFile(dir.file("b.txt"), std::string(3000, 'b'));
  writeFile(dir.file("a.txt"), "hello\n");
  setLocalTime(dir.file("a.txt"), 1999, 12, 31, 23, 59, 59);
  setLocalTime(dir.file("b.txt"), 2000, 1, 1, 0, 0, 0);
  ASSERT_EQ(runIn(dir.path(), "arc a x.arc b.txt a.txt >/dev/null"), 0);
  for (const frame::ArchiveType type : {frame::ArchiveType::kArc, frame::ArchiveType::kSdn}) {
    auto c = readPath(dir.file("x.arc"), type, false);
    ASSERT_EQ(c.catalogue.status, ReadStatus::kOk);
    ASSERT_EQ(c.catalogue.members.size(), 2u);
    const auto& a = c.catalogue.members[0];  // arc keeps its members sorted by name
    EXPECT_EQ(a.path, "a.txt");
    EXPECT_EQ(a.size, 6u);
    EXPECT_EQ(stamp(a), "19991231.235958");  // DOS time: two-second steps
    EXPECT_EQ(stamp(c.catalogue.members[1]), "20000101.000000");
    EXPECT_LT(c.catalogue.members[1].packedSize, 3000u);
  }
  std::string out;
  runIn(dir.path(), "lsar x.arc | tail -n +2", &out);
  EXPECT_EQ(out, "a.txt\nb.txt\n");
}

TEST(ArcReader, WrittenArchives) {
  const std::uint16_t d = dosDate(2000, 1, 1), t = dosTime(12, 0, 0);
  FixtureEntry one{"ONE.TXT", "", "1111", d, t, 2};
  FixtureEntry crushed{"TWO.DOC", "TOOLS\\", "22", d, t, 10};
  FixtureEntry distilled{"THREE.C", "SRC\\LIB\\", "333", d, t, 11};
  FixtureEntry old{"OLD.BAS", "", "12345", d, t, 1};  // the short header of method 1
  std::string garbage = makeArc({one, one});
  garbage.resize(garbage.size() - 2);
  garbage += "garbage";
  std::string noEnd = makeArc({one});
  noEnd.resize(noEnd.size() - 2);
  const std::string two = makeArc({one, crushed});
  std::string badRecords = makeArc({one}) +
                           "\xFE\x02\x05\x00\x04\x00\x00\x00"
                           "DIR\\"
                           "\xFE\x02\x00\x00\x02\x00\x00\x00"
                           "X\\";
  const catalogue_test::PathCase cases[] = {
      {"PAK methods with a remark before the path records",
       makeArc({one, crushed, distilled}, "an archive remark"),
       ReadStatus::kOk,
       {"ONE.TXT", "TOOLS/TWO.DOC", "SRC/LIB/THREE.C"}},
      {"method 1 headers", makeArc({old, one}), ReadStatus::kOk, {"OLD.BAS", "ONE.TXT"}},
      {"end header only", std::string("\x1A\x00", 2), ReadStatus::kOk, {}},
      {"garbage after a member", garbage, ReadStatus::kNotFormat, {}},
      {"no end header", noEnd, ReadStatus::kOk, {"ONE.TXT"}},
      {"cut inside the second header", two.substr(0, two.find("TWO.DOC") + 4), ReadStatus::kOk, {"ONE.TXT"}, true},
      {"cut inside the second member's data",
       two.substr(0, two.find("TWO.DOC") + 28),
       ReadStatus::kOk,
       {"ONE.TXT", "TWO.DOC"},
       true},
      {"path records for members that do not exist", badRecords, ReadStatus::kOk, {"ONE.TXT"}},
      {"not ARC", std::string("PK\x03\x04"), ReadStatus::kNotFormat, {}},
      {"nothing", std::string(), ReadStatus::kNotFormat, {}},
  };
  catalogue_test::expectPaths(cases, [](const std::string& b) { return readBytes(b); });
  auto c = readBytes(makeArc({one, crushed, distilled}, "remark"));
  ASSERT_EQ(c.members.size(), 3u);
  EXPECT_EQ(c.members[1].method, "crushed");
  EXPECT_EQ(c.members[2].method, "distilled");
  EXPECT_EQ(c.members[1].storedName, "TOOLS\\TWO.DOC");
  EXPECT_EQ(c.members[1].name, "TWO.DOC");
  EXPECT_EQ(c.members[2].packedSize, 3u);
}

// Has an independent program read what makeArc writes, so that the fixtures are not judged by our
// reader alone. Only the file names are looked for, not the folder.
TEST(ArcReader, LsarReadsTheWrittenPak) {
  TempFolder dir;
  const std::uint16_t d = dosDate(2000, 1, 1), t = dosTime(12, 0, 0);
  writeFile(dir.file("w.pak"),
            makeArc({{"ONE.TXT", "", "1111", d, t, 2}, {"TWO.DOC", "TOOLS\\", "22", d, t, 2}}, "remark"));
  std::string out;
  runIn(dir.path(), "lsar w.pak | tail -n +2", &out);
  EXPECT_NE(out.find("ONE.TXT"), std::string::npos) << out;
  EXPECT_NE(out.find("TWO.DOC"), std::string::npos) << out;
}

}  // namespace
