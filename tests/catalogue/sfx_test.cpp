// Self-extracting programs: the readers tried in turn, each at its DOS
// stub's offset and then by a signature scan.
#include <gtest/gtest.h>

#include "catalogue_test_util.h"
#include "support/catalogue_fixtures.h"

namespace {

using catalogue::ReadStatus;
using namespace testing_support;
using catalogue_test::readPath;
using type = frame::ArchiveType;

class SelfExtractor : public ::testing::Test {
 protected:
  TempFolder dir;
  std::string arc, lzh, zoo, arj, zip;
  void SetUp() override {
    const std::uint16_t d = dosDate(2000, 1, 1), t = dosTime(8, 30, 0);
    arc = makeArc({{"ONE.TXT", "", "1111", d, t, 2}, {"TWO.TXT", "", "22", d, t, 2}});
    lzh = makeLzh({{"one.txt", "", "1111", d, t}, {"two.txt", "", "22", d, t}}, 1);
    zoo = makeZoo({{"one.txt", "", "1111", d, t, 0}});
    writeFile(dir.file("one.txt"), "1111");
    writeFile(dir.file("two.txt"), "22");
    ASSERT_EQ(runIn(dir.path(), "arj a a.arj one.txt two.txt >/dev/null && zip -q a.zip one.txt two.txt"), 0);
    arj = readFile(dir.file("a.arj"));
    zip = readFile(dir.file("a.zip"));
  }
  std::string put(const std::string& name, const std::string& bytes) {
    writeFile(dir.file(name), bytes);
    return dir.file(name);
  }
};

TEST_F(SelfExtractor, EveryKindIsFound) {
  // The DOS stubs' rules: ARJ at 14848 plus the signed byte at offset 2,
  // ARC at 6867, LZH at the word at 268.
  std::string arjStub = makeStub(14848 - 6);
  arjStub[2] = static_cast<char>(0xFA);  // -6
  std::string lzhStub = makeStub(1500);
  lzhStub[268] = static_cast<char>(1500 & 0xFF);
  lzhStub[269] = static_cast<char>(1500 >> 8);
  ASSERT_EQ(runIn(dir.path(), "arj a -je s one.txt two.txt >/dev/null"), 0);
  struct Case {
    const char* what;
    std::string path;
    type expected;
  };
  const Case cases[] = {
      {"ARJ at the stub's offset", put("arj.exe", arjStub + arj), type::kArj},
      {"ARJ behind another stub", put("arj2.exe", makeStub(20000) + arj), type::kArj},
      {"arj -je", dir.file("s"), type::kArj},
      {"ARC at 6867", put("arc.exe", makeStub(6867) + arc), type::kSdn},
      {"ARC behind another stub", put("arc2.exe", makeStub(3001) + arc), type::kSdn},
      {"LZH at the word at 268", put("lzh.exe", lzhStub + lzh), type::kLzh},
      {"LZH behind another stub", put("lzh2.exe", makeStub(9000) + lzh), type::kLzh},
      {"ZIP behind a stub", put("zip.exe", makeStub(5000) + zip), type::kZip},
  };
  for (const Case& k : cases) {
    auto c = readPath(k.path, type::kExe, true);
    EXPECT_EQ(c.type, k.expected) << k.what;
    ASSERT_EQ(c.catalogue.members.size(), 2u) << k.what;
    std::string names = c.catalogue.members[0].path + "," + c.catalogue.members[1].path;
    for (char& ch : names) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    EXPECT_EQ(names, "one.txt,two.txt") << k.what;
    EXPECT_EQ(c.catalogue.members[0].size, 4u) << k.what;
  }
}

TEST_F(SelfExtractor, FakeSignaturesEndTheScan) {
  // Signatures that pass every test but the CRC, all through the scanned range.
  std::string fake("\x60\xEA\x28\x0A\x1E\x0B\x01\x00\x00\x00\x02\x00", 12);
  fake.resize(52, 'x');
  std::string bytes;
  while (bytes.size() < (5u << 20)) bytes += fake;
  for (const type asked : {type::kArj, type::kExe}) {
    auto c = readPath(put("fake.exe", bytes), asked, true);
    EXPECT_FALSE(c.type);
    EXPECT_EQ(c.catalogue.status, ReadStatus::kNotFormat);
  }
  // A long chain of ARC headers that breaks just before the end: each of its
  // markers starts a scan candidate, and none may walk the chain again.
  std::string chain;
  while (chain.size() < (4u << 20) - 64) chain += makeArc({{"A.TXT", "", "", 0, 0, 2}}).substr(0, 29);
  chain += "broken";
  auto c = readPath(put("chain.exe", makeStub(100) + chain), type::kSdn, true);
  EXPECT_FALSE(c.type);
}

TEST_F(SelfExtractor, NotFound) {
  for (const std::string& path :
       {put("zoo.exe", makeStub(6000) + zoo), put("plain.exe", readFile("/bin/true")), put("empty.exe", "")}) {
    auto c = readPath(path, type::kExe, true);
    EXPECT_FALSE(c.type) << path;
    EXPECT_EQ(c.catalogue.status, ReadStatus::kNotFormat) << path;
  }
}

}  // namespace
