// The catalogue as text (`quelby --list`): one fixture of each type read as
// the panel reads it, names that must not reach a terminal raw, files that
// are no archive, and damaged archives that must neither crash nor hang it.
#include "catalogue/catalogue_listing.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>

#include "lists/archiver_table.h"
#include "support/catalogue_fixtures.h"

namespace {

using catalogue::ListingFormat;
using namespace testing_support;

class Listing : public ::testing::Test {
 protected:
  void SetUp() override {
    // Every type is listed whether or not its tools are installed.
    lists::resetArchiverTable();
    std::filesystem::create_directories(dir.file("DOC"));
    writeFile(dir.file("DOC/README.TXT"), "read me\n");
    writeFile(dir.file("top.txt"), std::string(2000, 't'));
    setLocalTime(dir.file("top.txt"), 1999, 12, 31, 23, 59, 58);
    setLocalTime(dir.file("DOC/README.TXT"), 2000, 1, 1, 0, 0, 0);
  }
  std::string list(const std::string& name, ListingFormat format = ListingFormat::kLines) {
    const catalogue::Listing l = catalogue::listArchive(dir.file(name), format, dir.file(name));
    EXPECT_TRUE(l.ok) << name << ": " << l.error;
    return l.text;
  }
  std::string error(const std::string& name) {
    const catalogue::Listing l = catalogue::listArchive(dir.file(name), ListingFormat::kLines, dir.file(name));
    EXPECT_FALSE(l.ok) << name;
    EXPECT_TRUE(l.text.empty());
    return l.error;
  }
  TempFolder dir;
  const std::uint16_t d = dosDate(1994, 12, 10), t = dosTime(14, 30, 22);
};

TEST_F(Listing, OneArchiveOfEachType) {
  ASSERT_EQ(runIn(dir.path(), "zip -q -X a.zip top.txt DOC/README.TXT && arj a -y a.arj top.txt DOC/README.TXT"), 0);
  writeFile(dir.file("a.lzh"), makeLzh({{"a.txt", "src/x", "xyz", d, t, 0, "-lh5-"}}, 1));
  writeFile(dir.file("a.arc"), makeArc({{"ONE.TXT", "", "1111", d, t, 2}, {"TWO.DOC", "", "22", d, t, 8}}));
  writeFile(dir.file("a.pak"), makeArc({{"ONE.TXT", "", "1111", d, t, 2}, {"TWO.DOC", "TOOLS\\", "22", d, t, 10}}));
  writeFile(dir.file("a.sdn"), makeArc({{"ONE.TXT", "", "1111", d, t, 2}}));
  FixtureEntry gone("gone.txt", "", "zz", d, t, 0);
  gone.deleted = true;
  writeFile(dir.file("a.zoo"), makeZoo({{"a.txt", "/usr/src", "data", d, t, 0}, gone, {"c.txt", "", "c", d, t, 0}}));
  writeFile(dir.file("s.exe"), makeStub(700) + makeLzh({{"one.txt", "", "1", d, t}}, 0));
  const struct {
    const char* name;
    const char* text;
  } cases[] = {
      {"a.zip",
       "top.txt\t2000\t17\t1999-12-31 23:59:58\tdeflated\t-\n"
       "DOC/README.TXT\t8\t8\t2000-01-01 00:00:00\tstored\t-\n"},
      {"a.arj",
       "top.txt\t2000\t13\t1999-12-31 23:59:58\tmethod 1\t-\n"
       "DOC/README.TXT\t8\t8\t2000-01-01 00:00:00\tstored\t-\n"},
      {"a.lzh", "src/x/a.txt\t3\t3\t1994-12-10 14:30:22\t-lh5-\t-\n"},
      {"a.arc",
       "ONE.TXT\t4\t4\t1994-12-10 14:30:22\tstored\t-\n"
       "TWO.DOC\t2\t2\t1994-12-10 14:30:22\tcrunched\t-\n"},
      {"a.pak",
       "ONE.TXT\t4\t4\t1994-12-10 14:30:22\tstored\t-\n"
       "TOOLS/TWO.DOC\t2\t2\t1994-12-10 14:30:22\tcrushed\t-\n"},
      {"a.sdn", "ONE.TXT\t4\t4\t1994-12-10 14:30:22\tstored\t-\n"},
      {"a.zoo",
       "/usr/src/a.txt\t4\t4\t1994-12-10 14:30:22\tstored\t-\n"
       "c.txt\t1\t1\t1994-12-10 14:30:22\tstored\t-\n"},
      {"s.exe", "one.txt\t1\t1\t1994-12-10 14:30:22\t-lh0-\t-\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(list(c.name), c.text) << c.name;
}

TEST_F(Listing, JsonHoldsTheSameFields) {
  writeFile(dir.file("a.zip"), makeZip({{"DOC/", "", "", d, t}, {"DOC/A \"B\" \\C.TXT", "", "abc", d, t}}, 3));
  EXPECT_EQ(
      list("a.zip", ListingFormat::kJson),
      "[\n"
      "{\"path\": \"DOC/\", \"size\": 0, \"packed\": 0, \"time\": \"1994-12-10 14:30:22\", \"method\": \"stored\","
      " \"directory\": true, \"link\": false, \"encrypted\": false},\n"
      "{\"path\": \"DOC/A \\\"B\\\" \\\\C.TXT\", \"size\": 3, \"packed\": 3, \"time\": \"1994-12-10 14:30:22\","
      " \"method\": \"stored\", \"directory\": false, \"link\": false, \"encrypted\": false}\n"
      "]\n");
  writeFile(dir.file("e.zip"), makeZip({}, 3));
  EXPECT_EQ(list("e.zip", ListingFormat::kJson), "[]\n");
  EXPECT_EQ(list("e.zip"), "");
}

TEST_F(Listing, NamesAreShownAsThePanelShowsThemAndNeverRaw) {
  writeFile(dir.file("n.zip"), makeZip({{"esc\x1b[31m\tred\a.txt", "", "1", d, t},
                                        {"caf\xc3\xa9 \xe2\x82\xac.txt", "", "2", d, t},
                                        {"del\x7f\xc2\x9b.txt", "", "3", d, t}},
                                       3));
  writeFile(dir.file("dos.zip"), makeZip({{"M\x81LLER.TXT", "", "1", d, t}}, 0));
  writeFile(dir.file("n.lzh"), makeLzh({{"a\rb.txt", "", "1", d, t}}, 1));
  EXPECT_EQ(list("n.zip"),
            "esc?[31m?red?.txt\t1\t1\t1994-12-10 14:30:22\tstored\t-\n"
            "caf\xc3\xa9 \xe2\x82\xac.txt\t1\t1\t1994-12-10 14:30:22\tstored\t-\n"
            "del??.txt\t1\t1\t1994-12-10 14:30:22\tstored\t-\n");
  EXPECT_EQ(list("dos.zip"), "M\xc3\xbcLLER.TXT\t1\t1\t1994-12-10 14:30:22\tstored\t-\n");
  EXPECT_EQ(list("n.lzh"), "a?b.txt\t1\t1\t1994-12-10 14:30:22\t-lh0-\t-\n");
  EXPECT_EQ(catalogue::printableText("ok\xff\xc3"), "ok??");
}

TEST_F(Listing, WhatIsNoReadableArchiveIsOneLine) {
  writeFile(dir.file("text.zip"), "just some text\n");
  writeFile(dir.file("noext"), "just some text\n");
  ASSERT_EQ(mkfifo(dir.file("pipe.zip").c_str(), 0600), 0);
  std::filesystem::create_directory(dir.file("folder.zip"));
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(error("missing.zip"), dir.file("missing.zip") + ": No such file or directory");
  EXPECT_EQ(error("text.zip"), dir.file("text.zip") + ": File is unrecognized");
  EXPECT_EQ(error("noext"), dir.file("noext") + ": File is unrecognized");
  EXPECT_EQ(error("pipe.zip"), dir.file("pipe.zip") + ": Not a regular file");
  EXPECT_EQ(error("folder.zip"), dir.file("folder.zip") + ": Is a directory");
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
}

TEST_F(Listing, AnyNameIsTriedWithEveryReaderInTurn) {
  writeFile(dir.file("archive.bin"), makeArc({{"ONE.TXT", "", "1111", d, t, 2}}));
  EXPECT_EQ(list("archive.bin"), "ONE.TXT\t4\t4\t1994-12-10 14:30:22\tstored\t-\n");
}

// Every fixture cut short at each length and with bytes overwritten: the
// listing ends, whole lines of printable text or one error line.
TEST_F(Listing, DamagedArchivesNeitherCrashNorHangNorPrintControls) {
  const std::vector<std::pair<std::string, std::string>> fixtures = {
      {"z.zip", makeZip({{"DOC/A.TXT", "", "abc", d, t}, {"b\x1b.txt", "", "12", d, t}}, 3)},
      {"l.lzh", makeLzh({{"a.txt", "src/x", "xyz", d, t}, {std::string(300, 'n'), "", "q", d, t}}, 2)},
      {"l3.lzh", makeLzh({{"a.txt", "src/x", "xyz", d, t}}, 3)},
      {"p.pak", makeArc({{"ONE.TXT", "", "1111", d, t, 2}, {"TWO.DOC", "TOOLS\\", "22", d, t, 10}}, "remark")},
      {"o.zoo", makeZoo({{"a.txt", "/usr/src", "data", d, t, 0}, {"c.txt", "", "c", d, t, 0}})},
      {"j.arj", makeEmptyArj()},
      {"s.exe", makeStub(600) + makeArc({{"ONE.TXT", "", "1", d, t, 2}})},
  };
  const auto started = std::chrono::steady_clock::now();
  int listed = 0;
  for (const auto& [name, bytes] : fixtures) {
    std::vector<std::string> variants;
    for (std::size_t n = 0; n < bytes.size(); ++n) variants.push_back(bytes.substr(0, n));
    for (std::size_t at = 0; at < bytes.size(); ++at)
      for (const char value : {'\0', '\xff', '\x1b'}) {
        std::string v = bytes;
        v[at] = value;
        variants.push_back(v);
      }
    for (const std::string& v : variants) {
      writeFile(dir.file(name), v);
      for (const ListingFormat format : {ListingFormat::kLines, ListingFormat::kJson}) {
        const catalogue::Listing l = catalogue::listArchive(dir.file(name), format, dir.file(name));
        const std::string& out = l.ok ? l.text : l.error;
        for (const char c : out) {
          const auto u = static_cast<unsigned char>(c);
          ASSERT_TRUE(u >= 0x20 || c == '\t' || c == '\n') << name << ": control byte " << int(u);
          ASSERT_NE(u, 0x7F) << name;
        }
        if (l.ok && format == ListingFormat::kLines) {
          ASSERT_TRUE(out.empty() || out.back() == '\n') << name;
          listed += 1;
        }
      }
    }
  }
  EXPECT_GT(listed, 0);
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(60));
}

}  // namespace
