// The ARJ reader against arj's archives (Unix and DOS host) and written ones.
#include "catalogue/arj_reader.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "catalogue_test_util.h"
#include "support/catalogue_fixtures.h"

namespace {

using catalogue::ReadStatus;
using namespace testing_support;
using catalogue_test::readPath;
using catalogue_test::stamp;

constexpr catalogue_test::BytesReader readBytes{frame::ArchiveType::kArj};

class ArjReader : public ::testing::Test {
 protected:
  TempFolder dir;
  void SetUp() override {
    std::filesystem::create_directories(dir.file("DOC"));
    writeFile(dir.file("DOC/README.TXT"), "read me\n");
    writeFile(dir.file("top.txt"), std::string(2000, 't'));
    // The odd second tells the two hosts apart: a DOS time holds 59 / 2 = 29 and reads back as 58.
    setLocalTime(dir.file("top.txt"), 1999, 12, 31, 23, 59, 59);
    setLocalTime(dir.file("DOC/README.TXT"), 2000, 1, 1, 0, 0, 0);
  }
};

TEST_F(ArjReader, UnixAndDosHostArchives) {
  struct Case {
    const char* switches;
    const char* topStamp;  // Unix host: the real time; DOS host: two-second steps
  };
  for (Case k : {Case{"", "19991231.235959"}, Case{"-2d", "19991231.235958"}}) {
    std::filesystem::remove(dir.file("a.arj"));
    ASSERT_EQ(runIn(dir.path(), std::string("arj a ") + k.switches + " a.arj DOC/README.TXT top.txt >/dev/null"), 0);
    auto c = readPath(dir.file("a.arj"), frame::ArchiveType::kArj, false);
    ASSERT_EQ(c.catalogue.status, ReadStatus::kOk) << k.switches;
    ASSERT_EQ(c.catalogue.members.size(), 2u);
    const auto& doc = c.catalogue.members[0];
    EXPECT_EQ(doc.path, "DOC/README.TXT");
    EXPECT_EQ(doc.storedName, "DOC/README.TXT");
    EXPECT_EQ(doc.name, "README.TXT");
    EXPECT_EQ(doc.size, 8u);
    EXPECT_EQ(stamp(doc), "20000101.000000") << k.switches;
    const auto& top = c.catalogue.members[1];
    EXPECT_EQ(top.size, 2000u);
    EXPECT_LT(top.packedSize, 2000u);
    EXPECT_EQ(stamp(top), k.topStamp) << k.switches;
    std::string out;
    runIn(dir.path(), "lsar a.arj | tail -n +2", &out);
    EXPECT_EQ(out, "DOC/README.TXT\ntop.txt\n");
  }
}

TEST_F(ArjReader, EdgeCases) {
  ASSERT_EQ(runIn(dir.path(), "arj a a.arj top.txt DOC/README.TXT >/dev/null"), 0);
  const std::string arj = readFile(dir.file("a.arj"));
  std::string cut = arj.substr(0, arj.size() - 4);  // no end-of-archive header
  std::string garbage = arj.substr(0, arj.size() - 4) + "JUNKJUNK";
  const std::size_t second = arj.find("README.TXT");        // inside the second member's header
  const std::size_t firstData = arj.rfind("top.txt") + 20;  // inside the first member's data
  std::string badMain = arj;
  badMain[12] ^= 0x55;  // the main header no longer matches its CRC
  struct Case {
    const char* what;
    std::string bytes;
    ReadStatus status;
    std::size_t members;
    bool damaged = false;
  };
  const Case cases[] = {
      {"no members", makeEmptyArj(), ReadStatus::kOk, 0},
      {"no end header", cut, ReadStatus::kOk, 2},
      {"garbage where a header must be", garbage, ReadStatus::kNotFormat, 0},
      {"main header only, cut", makeEmptyArj().substr(0, 20), ReadStatus::kNotFormat, 0},
      {"not ARJ", std::string("\x1A\x02hello"), ReadStatus::kNotFormat, 0},
      {"cut inside the second header", arj.substr(0, second), ReadStatus::kOk, 1, true},
      {"cut inside the first member's data", arj.substr(0, firstData), ReadStatus::kOk, 1, true},
      {"cut inside the end header", arj.substr(0, arj.size() - 3), ReadStatus::kOk, 2, true},
      {"main header damaged", badMain, ReadStatus::kNotFormat, 0},
      {"headers of size 0", std::string("\x60\xEA\x00\x00\x60\xEA\x00\x00", 8), ReadStatus::kNotFormat, 0},
  };
  for (const Case& k : cases) {
    auto c = readBytes(k.bytes);
    EXPECT_EQ(c.status, k.status) << k.what;
    EXPECT_EQ(c.members.size(), k.members) << k.what;
    EXPECT_EQ(c.damaged, k.damaged) << k.what;
  }
  // arj lists the same: the first member of the file cut in its second
  // header; "Bad header" for the damaged main header.
  writeFile(dir.file("cut.arj"), arj.substr(0, second));
  writeFile(dir.file("bad.arj"), badMain);
  std::string out;
  runIn(dir.path(), "arj l cut.arj; arj l bad.arj", &out);
  EXPECT_NE(out.find("top.txt"), std::string::npos) << out;
  EXPECT_EQ(out.find("README.TXT"), std::string::npos) << out;
  EXPECT_NE(out.find("Bad header"), std::string::npos) << out;
}

// arj -a1 stores links, FIFOs and devices as UNIX special files and makes
// them again on extraction: a symbolic link is marked as one, the others
// as special files; neither is a plain member.
TEST_F(ArjReader, UnixSpecialFilesAsArjMakesThem) {
  writeFile(dir.file("plain.txt"), "plain\n");
  ASSERT_EQ(runIn(dir.path(),
                  "ln -s plain.txt link && ln plain.txt hard && mkfifo fifo && "
                  "arj a -a1 a.arj plain.txt link hard fifo >/dev/null"),
            0);
  std::filesystem::create_directories(dir.file("x"));
  runIn(dir.file("x"), "arj x -y ../a.arj >/dev/null");
  EXPECT_TRUE(std::filesystem::is_symlink(dir.file("x/link")));
  EXPECT_EQ(std::filesystem::hard_link_count(dir.file("x/hard")), 2u);
  EXPECT_TRUE(std::filesystem::is_fifo(dir.file("x/fifo")));
  auto c = readPath(dir.file("a.arj"), frame::ArchiveType::kArj, false);
  ASSERT_EQ(c.catalogue.members.size(), 4u);
  struct Expected {
    const char* name;
    bool symlink, special;
  };
  const Expected expected[] = {
      {"plain.txt", false, false}, {"link", true, false}, {"hard", false, true}, {"fifo", false, true}};
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(c.catalogue.members[i].storedName, expected[i].name);
    EXPECT_EQ(c.catalogue.members[i].isSymlink, expected[i].symlink) << expected[i].name;
    EXPECT_EQ(c.catalogue.members[i].isSpecial, expected[i].special) << expected[i].name;
  }
}

}  // namespace
