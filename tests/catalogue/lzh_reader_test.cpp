// The LZH reader against jlha's three header levels and small written files.
#include "catalogue/lzh_reader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "catalogue_test_util.h"
#include "support/catalogue_fixtures.h"

namespace {

using catalogue::ReadStatus;
using namespace testing_support;
using catalogue_test::readPath;
using catalogue_test::stamp;

constexpr catalogue_test::BytesReader readBytes{frame::ArchiveType::kLzh};

// The lines `command` writes, run in `dir`.
std::vector<std::string> outputLines(const std::string& dir, const std::string& command) {
  std::string out;
  runIn(dir, command, &out);
  std::vector<std::string> lines;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The NAME column of `lhasa v`.
std::vector<std::string> lhasaNames(const std::string& dir, const std::string& archive) {
  return outputLines(dir, "lhasa v " + archive + " | grep -E '^\\[' | awk '{print $NF}'");
}

TEST(LzhReader, JlhaLevelsZeroOneAndTwo) {
  TempFolder dir;
  std::filesystem::create_directories(dir.file("src/util"));
  writeFile(dir.file("src/util/Main.Txt"), "main\n");
  writeFile(dir.file("top.txt"), "hi\n");
  setLocalTime(dir.file("top.txt"), 1999, 12, 31, 23, 59, 58);
  setLocalTime(dir.file("src/util/Main.Txt"), 2000, 1, 1, 0, 0, 0);
  for (const char* command : {"a0", "a1", "a"}) {
    const std::string archive = std::string("l") + command + ".lzh";
    ASSERT_EQ(runIn(dir.path(), std::string("jlha ") + command + " " + archive + " src top.txt"), 0);
    auto c = readPath(dir.file(archive), frame::ArchiveType::kLzh, false);
    ASSERT_EQ(c.catalogue.status, ReadStatus::kOk) << command;
    const auto& m = c.catalogue.members;
    ASSERT_EQ(m.size(), 4u) << command;
    const std::vector<std::string> expected = lhasaNames(dir.path(), archive);
    ASSERT_EQ(expected.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(m[i].path, expected[i]) << command;
    EXPECT_TRUE(m[0].isDirectory);
    EXPECT_EQ(m[1].name, "util");
    EXPECT_EQ(m[2].name, "Main.Txt");
    EXPECT_EQ(m[2].size, 5u);
    EXPECT_EQ(m[2].packedSize, 5u);  // level 1: without its extended headers, as the listers say
    EXPECT_EQ(m[2].method, "-lh0-");
    EXPECT_EQ(stamp(m[2]), "20000101.000000") << command;
    EXPECT_EQ(stamp(m[3]), "19991231.235958") << command;
  }
}

TEST(LzhReader, WrittenHeaders) {
  const std::uint16_t d = dosDate(1999, 12, 31), t = dosTime(23, 59, 58);
  FixtureEntry plain{"plain.txt", "", "abc", d, t};
  FixtureEntry inDir{"main.txt", "src/util", "text", d, t};
  FixtureEntry lz5{"old.doc", "", "xyz", d, t, 0, "-lz5-"};
  FixtureEntry foreign{"odd.bin", "", "xyz", d, t, 0, "-lzx-"};
  std::string noEnd = makeLzh({plain, plain}, 0);
  noEnd.pop_back();
  std::string cut = makeLzh({plain, plain}, 0);
  cut.resize(cut.size() - 2);  // the second member's data is cut short: still listed
  const std::string two = makeLzh({plain, inDir}, 1);
  const std::string cutHeader = two.substr(0, two.find("main.txt"));  // inside the second header
  const catalogue_test::PathCase cases[] = {
      {"level-1 directory record", makeLzh({inDir, plain}, 1), ReadStatus::kOk, {"src/util/main.txt", "plain.txt"}},
      {"-lz5- is listed", makeLzh({plain, lz5}, 0), ReadStatus::kOk, {"plain.txt", "old.doc"}},
      {"unknown method ends the walk", makeLzh({plain, foreign, plain}, 1), ReadStatus::kOk, {"plain.txt"}},
      {"unknown method first", makeLzh({foreign}, 0), ReadStatus::kNotFormat, {}},
      {"no terminator", noEnd, ReadStatus::kOk, {"plain.txt", "plain.txt"}},
      {"short data", cut, ReadStatus::kOk, {"plain.txt", "plain.txt"}, true},
      {"cut inside a header", cutHeader, ReadStatus::kOk, {"plain.txt"}, true},
      {"cut inside a directory record", two.substr(0, two.find("util")), ReadStatus::kOk, {"plain.txt"}, true},
      {"cut inside a level-2 header",
       makeLzh({plain, inDir}, 2).substr(0, makeLzh({plain}, 2).size() + 10),
       ReadStatus::kOk,
       {"plain.txt"},
       true},
      {"empty archive", std::string(1, '\0'), ReadStatus::kNotFormat, {}},
      {"nothing", std::string(), ReadStatus::kNotFormat, {}},
  };
  catalogue_test::expectPaths(cases, [](const std::string& b) { return readBytes(b); });
  auto c = readBytes(makeLzh({inDir}, 1));
  ASSERT_EQ(c.members.size(), 1u);
  EXPECT_EQ(c.members[0].name, "main.txt");
  EXPECT_EQ(c.members[0].storedName, "src/util/main.txt");
  EXPECT_EQ(c.members[0].packedSize, 4u);
  EXPECT_EQ(stamp(c.members[0]), "19991231.235958");
}

TEST(LzhReader, LhasaListsTheWrittenLz5File) {
  TempFolder dir;
  writeFile(dir.file("w.lzh"), makeLzh({{"plain.txt", "", "abc"}, {"old.doc", "", "xyz", 0, 0, 0, "-lz5-"}}, 0));
  EXPECT_EQ(lhasaNames(dir.path(), "w.lzh"), (std::vector<std::string>{"plain.txt", "old.doc"}));
}

// Levels 2 and 3 as written here: lhasa lists them with the same names.
TEST(LzhReader, WrittenLevelsTwoAndThree) {
  TempFolder dir;
  const std::uint16_t d = dosDate(1999, 12, 31), t = dosTime(23, 59, 58);
  const std::vector<FixtureEntry> entries = {{"main.txt", "src/util", "text", d, t}, {"top.txt", "", "abc", d, t}};
  for (int level : {2, 3}) {
    const std::string name = "w" + std::to_string(level) + ".lzh";
    writeFile(dir.file(name), makeLzh(entries, level));
    auto c = readPath(dir.file(name), frame::ArchiveType::kLzh, false);
    ASSERT_EQ(c.catalogue.status, ReadStatus::kOk) << level;
    EXPECT_EQ(catalogue_test::paths(c.catalogue), lhasaNames(dir.path(), name)) << level;
    ASSERT_EQ(c.catalogue.members.size(), 2u) << level;
    EXPECT_EQ(c.catalogue.members[0].path, "src/util/main.txt") << level;
    EXPECT_EQ(c.catalogue.members[0].name, "main.txt") << level;
    EXPECT_EQ(c.catalogue.members[1].packedSize, 3u) << level;
    EXPECT_EQ(stamp(c.catalogue.members[1]), "19991231.235958") << level;
  }
}

// A second name or directory record that differs from the first: 7zz
// writes the member under the first, lhasa (and jlha) under the last, and
// the reader marks its name disputed.
TEST(LzhReader, NamesThatTwoRecordsDisputeAreMarked) {
  TempFolder dir;
  struct Case {
    FixtureEntry entry;
    const char* record;  // type and text of the second record
    bool disputed;
  };
  const Case cases[] = {
      {{"plain.txt", "", "plain"}, "", false},
      {{"first.txt", "", "two names"}, "\x01second.txt", true},
      {{"same.txt", "", "one name twice"}, "\x01same.txt", false},
      {{"f.txt", "one", "two directories"}, "\x02two", true},
  };
  std::vector<FixtureEntry> entries;
  for (const Case& k : cases) {
    entries.push_back(k.entry);
    if (*k.record != '\0') entries.back().lzhRecords.push_back(k.record);
  }
  writeFile(dir.file("names.lzh"), makeLzh(entries, 2));
  std::filesystem::create_directories(dir.file("s"));
  std::filesystem::create_directories(dir.file("l"));
  runIn(dir.file("s"), "7zz x -y ../names.lzh >/dev/null");
  runIn(dir.file("l"), "lhasa x ../names.lzh >/dev/null");
  // Where each tool wrote each member's data.
  auto written = [&](const std::string& folder) {
    std::map<std::string, std::string> at;
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder))
      if (e.is_regular_file()) at[readFile(e.path().string())] = std::filesystem::relative(e.path(), folder).string();
    return at;
  };
  const auto sevenZip = written(dir.file("s")), lhasa = written(dir.file("l"));
  const auto c = readBytes(readFile(dir.file("names.lzh")));
  ASSERT_EQ(c.members.size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const std::string& data = cases[i].entry.data;
    ASSERT_TRUE(sevenZip.count(data) && lhasa.count(data)) << data;
    EXPECT_EQ(sevenZip.at(data) != lhasa.at(data), cases[i].disputed) << data;
    EXPECT_EQ(c.members[i].path, lhasa.at(data)) << data;
    EXPECT_EQ(c.members[i].nameDisputed, cases[i].disputed) << data;
  }
}

// A name record longer than the read buffer: the file is read through a
// descriptor, whose buffer the long record makes grow, and every field of
// the header is still its own (the method included).
TEST(LzhReader, NameRecordLargerThanTheReadBuffer) {
  TempFolder dir;
  const std::string longName(5000, 'n');
  writeFile(dir.file("long.lzh"), makeLzh({{longName, "", "data"}, {"b.txt", "", "xy"}}, 2));
  auto c = readPath(dir.file("long.lzh"), frame::ArchiveType::kLzh, false);
  ASSERT_EQ(c.catalogue.members.size(), 2u);
  EXPECT_EQ(c.catalogue.members[0].name, longName);
  EXPECT_EQ(c.catalogue.members[0].method, "-lh0-");
  EXPECT_EQ(c.catalogue.members[1].name, "b.txt");
}

}  // namespace

namespace {

// What a reference tool lists: lhasa's names, lsar's paths or 7zz's paths.
std::vector<std::string> listedBy(const std::string& tool, const std::string& dir, const std::string& archive) {
  if (tool == "lhasa") return lhasaNames(dir, archive);
  return outputLines(dir, tool == "lsar" ? "lsar " + archive + " | tail -n +2"
                                         : "7zz l -slt " + archive + " | grep '^Path = ' | tail -n +2 | cut -c8-");
}

// Headers of other machines' writers, each listed as a reference tool lists
// it: OS-9/68k's level-2 size two bytes short (lhasa), the Amiga file note
// after a zero byte in the name (lhasa), 0xFF between directories in level-0
// and level-1 names of Unix and Mac writers (lsar; lhasa shows the byte),
// an Amiga self-extractor's archive after its loader (7zz; lhasa finds none).
TEST(LzhReader, OtherMachinesHeadersMatchTheReferenceTools) {
  TempFolder dir;
  const std::uint16_t d = dosDate(2001, 1, 1), t = dosTime(4, 0, 0);
  auto entry = [&](std::string name, char os, std::string directory = "") {
    FixtureEntry e(std::move(name), std::move(directory), "abc", d, t);
    e.lzhOs = os;
    return e;
  };
  const std::string noted = std::string("file.txt\0a note on the file", 27);
  struct Case {
    const char* what;
    std::string bytes;
    const char* tool;
    std::vector<std::string> paths;
  };
  const Case cases[] = {
      {"OS-9/68k level 2",
       makeLzh({entry("a.txt", 'K', "src"), entry("b.txt", 'K')}, 2),
       "lhasa",
       {"src/a.txt", "b.txt"}},
      {"Amiga file note, level 0", makeLzh({entry(noted, 0), entry("b.txt", 0)}, 0), "lhasa", {"file.txt", "b.txt"}},
      {"Amiga file note, level 1", makeLzh({entry(noted, 'A')}, 1), "lhasa", {"file.txt"}},
      {"0xFF directories, level 1 Unix and Mac",
       makeLzh({entry("dir\xFFsub\xFFu.txt", 'U'), entry("dir\xFFm.txt", 'm')}, 1),
       "lsar",
       {"dir/sub/u.txt", "dir/m.txt"}},
      {"0xFF directories, level 0 with a Unix area", makeLzh({entry("dir\xFFu.txt", 'U')}, 0), "lsar", {"dir/u.txt"}},
      {"Amiga self-extractor",
       makeAmigaLoader(2000) + makeLzh({entry("a.txt", 'A'), entry("b.txt", 'A')}, 1),
       "7zz",
       {"a.txt", "b.txt"}},
  };
  for (const Case& k : cases) {
    // 7zz looks for an archive inside a program only under a program's name.
    const std::string name = std::string_view(k.tool) == "7zz" ? "t.run" : "t.lzh";
    writeFile(dir.file(name), k.bytes);
    auto c = readPath(dir.file(name), frame::ArchiveType::kLzh, false);
    EXPECT_EQ(c.catalogue.status, ReadStatus::kOk) << k.what;
    EXPECT_FALSE(c.catalogue.damaged) << k.what;
    EXPECT_EQ(catalogue_test::paths(c.catalogue), k.paths) << k.what;
    EXPECT_EQ(listedBy(k.tool, dir.path(), name), k.paths) << k.what;
  }
  // The note is no part of
  // the stored name; 0xFF stays in it (7zz names the member so) and in DOS
  // names, where it is a character.
  auto c = readBytes(cases[2].bytes);
  ASSERT_EQ(c.members.size(), 1u);
  EXPECT_EQ(c.members[0].storedName, "file.txt");
  c = readBytes(cases[3].bytes);
  ASSERT_EQ(c.members.size(), 2u);
  EXPECT_EQ(c.members[0].storedName, "dir\xFFsub\xFFu.txt");
  EXPECT_EQ(c.members[0].name, "u.txt");
  c = readBytes(makeLzh({entry("dos\xFF.txt", 'M')}, 1));
  ASSERT_EQ(c.members.size(), 1u);
  EXPECT_EQ(c.members[0].path, "dos\xC2\xA0.txt");  // code page 437's 0xFF
  // LHa for Unix's level-0 area holds the Unix time: as lhasa shows it.
  c = readBytes(cases[4].bytes);
  ASSERT_EQ(c.members.size(), 1u);
  EXPECT_EQ(stamp(c.members[0]), "20010101.040000");
  EXPECT_TRUE(c.members[0].unixTime.has_value());
}

// A member past 4 GiB: its sizes from the 64-bit size record of its level-2
// header, and the next header found after its data (a sparse file).
TEST(LzhReader, SizesPastFourGibibytes) {
  TempFolder dir;
  constexpr std::uint64_t kBig = 5ull << 30;
  FixtureEntry big("big.bin", "", "", dosDate(2001, 1, 1), dosTime(4, 0, 0));
  std::string sizes(1, '\x42');  // the packed and the original size, 64 bits each
  for (int k = 0; k < 4; ++k) putLe32(sizes, static_cast<std::uint32_t>(k % 2 == 0 ? kBig : kBig >> 32));
  big.lzhRecords.push_back(sizes);
  std::string head = makeLzh({big}, 2);
  head.pop_back();  // the closing zero
  const std::string tail = makeLzh({{"after.txt", "", "zz"}}, 2);
  const std::string path = dir.file("big.lzh");
  writeFile(path, head);
  std::filesystem::resize_file(path, head.size() + kBig);
  {
    std::ofstream out(path, std::ios::binary | std::ios::app);
    out << tail;
  }
  auto c = readPath(path, frame::ArchiveType::kLzh, false);
  ASSERT_EQ(c.catalogue.status, ReadStatus::kOk);
  EXPECT_FALSE(c.catalogue.damaged);
  ASSERT_EQ(c.catalogue.members.size(), 2u);
  EXPECT_EQ(c.catalogue.members[0].size, kBig);
  EXPECT_EQ(c.catalogue.members[0].packedSize, kBig);
  EXPECT_EQ(c.catalogue.members[1].path, "after.txt");
}

}  // namespace
