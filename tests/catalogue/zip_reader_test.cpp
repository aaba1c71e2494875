// The ZIP reader against archives written by zip, and patched copies of them.
#include "catalogue/zip_reader.h"

#include "catalogue/sfx_scan.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "catalogue_test_util.h"
#include "support/catalogue_fixtures.h"

namespace {

using catalogue::Member;
using catalogue::ReadStatus;
using namespace testing_support;
using catalogue_test::readPath;
using catalogue_test::stamp;

catalogue::Catalogue readBytes(const std::string& bytes) {
  return catalogue_test::readMemory(bytes, [](catalogue::ByteSource& s) { return catalogue::readZip(s); });
}

// zipinfo's view of an archive: path -> (size, YYYYMMDD.hhmmss).
std::map<std::string, std::pair<std::uint64_t, std::string>> zipinfo(const std::string& dir, const std::string& zip) {
  std::string out;
  runIn(dir, "unzip -Z -T " + zip + " | grep -E '^[-dl]'", &out);
  std::map<std::string, std::pair<std::uint64_t, std::string>> rows;
  std::istringstream in(out);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream f(line);
    std::string mode, version, host, type, method, when, name;
    std::uint64_t size = 0;
    f >> mode >> version >> host >> size >> type >> method >> when;
    std::getline(f >> std::ws, name);
    rows[name] = {size, when};
  }
  return rows;
}

// A ZIP of central directory headers and the end record only (the reader
// never looks at local headers): for counts and extra fields that zip does
// not write.
struct CentralEntry {
  std::string name;
  std::uint8_t host = 3;
  std::uint32_t externalAttributes = 0;
  std::string extra;
};
std::string centralOnlyZip(const std::vector<CentralEntry>& entries) {
  std::string cd;
  for (const CentralEntry& e : entries) {
    cd += "PK\x01\x02";
    cd.push_back(30);
    cd.push_back(static_cast<char>(e.host));
    putLe16(cd, 20);
    putLe16(cd, 0);  // flags
    putLe16(cd, 0);  // stored
    putLe16(cd, dosTime(12, 0, 0));
    putLe16(cd, dosDate(2000, 1, 1));
    putLe32(cd, 0);
    putLe32(cd, 1);
    putLe32(cd, 1);
    putLe16(cd, static_cast<std::uint16_t>(e.name.size()));
    putLe16(cd, static_cast<std::uint16_t>(e.extra.size()));
    putLe16(cd, 0);
    putLe16(cd, 0);
    putLe16(cd, 0);
    putLe32(cd, e.externalAttributes);
    putLe32(cd, 0);
    cd += e.name + e.extra;
  }
  std::string out = cd + "PK\x05\x06";
  putLe16(out, 0);
  putLe16(out, 0);
  putLe16(out, static_cast<std::uint16_t>(entries.size()));
  putLe16(out, static_cast<std::uint16_t>(entries.size()));
  putLe32(out, static_cast<std::uint32_t>(cd.size()));
  putLe32(out, 0);
  putLe16(out, 0);
  return out;
}

std::uint32_t crcOf(std::string_view s) {
  return catalogue::crc32(std::span(reinterpret_cast<const std::uint8_t*>(s.data()), s.size()));
}

TEST(ZipWritten, CountsAboveThe16BitSignedRangeAndExtraFields) {
  std::vector<CentralEntry> many(40000);
  for (std::size_t i = 0; i < many.size(); ++i) many[i].name = "n" + std::to_string(i);
  auto c = readBytes(centralOnlyZip(many));
  ASSERT_EQ(c.status, ReadStatus::kOk);
  EXPECT_EQ(c.members.size(), 40000u);

  std::string upath;  // Info-ZIP Unicode Path: version 1, CRC-32 of the stored name, UTF-8 name
  upath.push_back(1);
  putLe32(upath, crcOf("\x82t\x82.txt"));
  upath += "\xc3\xbc.txt";
  std::string field = "up";
  field[0] = 0x75;
  field[1] = 0x70;
  putLe16(field, static_cast<std::uint16_t>(upath.size()));
  field += upath;
  std::string stale = field;
  stale[5] ^= 1;  // the CRC no longer matches: the field is ignored
  c = readBytes(centralOnlyZip({{"\x82t\x82.txt", 0, 0, field},
                                {"\x82t\x82.txt", 0, 0, stale},
                                {"link", 3, 0120777u << 16, ""},
                                {"file", 3, 0100644u << 16, ""}}));
  ASSERT_EQ(c.members.size(), 4u);
  EXPECT_EQ(c.members[0].path, "\xc3\xbc.txt");
  EXPECT_EQ(c.members[0].storedName, "\x82t\x82.txt");
  EXPECT_EQ(c.members[1].path, "\xc3\xa9t\xc3\xa9.txt");  // code page 437: 0x82 is e acute
  EXPECT_TRUE(c.members[0].unicodePath);                  // the name the tools go by
  EXPECT_FALSE(c.members[1].unicodePath);
  EXPECT_TRUE(c.members[2].isSymlink);
  EXPECT_FALSE(c.members[3].isSymlink);
}

class ZipReader : public ::testing::Test {
 protected:
  TempFolder dir;
  void makeTree() {
    std::filesystem::create_directories(dir.file("src/util"));
    writeFile(dir.file("src/util/Main.Txt"), "main text\n");
    writeFile(dir.file("old.txt"), std::string(1000, 'a'));
    writeFile(dir.file("new.txt"), "new\n");
    writeFile(dir.file("jos\xc3\xa9.txt"), "utf-8 name\n");
    setLocalTime(dir.file("old.txt"), 1999, 12, 31, 23, 59, 59);
    setLocalTime(dir.file("new.txt"), 2000, 1, 1, 0, 0, 0);
    writeFile(dir.file("late.txt"), "past 2038\n");
    setLocalTime(dir.file("late.txt"), 2038, 2, 1, 10, 0, 0);
  }
};

TEST_F(ZipReader, MatchesZipinfoNamesSizesAndDates) {
  makeTree();
  // zip's default keeps a Unix time beside the DOS one; -X leaves only the
  // DOS time, which zip rounds up to even seconds.
  for (const char* switches : {"", "-X"}) {
    std::filesystem::remove(dir.file("a.zip"));
    ASSERT_EQ(runIn(dir.path(),
                    std::string("zip -q -r ") + switches + " a.zip src old.txt new.txt late.txt 'jos\xc3\xa9.txt'"),
              0);
    auto c = readPath(dir.file("a.zip"), frame::ArchiveType::kZip, false);
    ASSERT_EQ(c.catalogue.status, ReadStatus::kOk);
    const auto expected = zipinfo(dir.path(), "a.zip");
    ASSERT_EQ(c.catalogue.members.size(), expected.size());
    for (const Member& m : c.catalogue.members) {
      ASSERT_TRUE(expected.count(m.storedName)) << m.storedName;
      EXPECT_EQ(m.size, expected.at(m.storedName).first) << m.storedName;
      EXPECT_EQ(stamp(m), expected.at(m.storedName).second) << m.storedName << " " << switches;
    }
    std::map<std::string, const Member*> byPath;
    for (const Member& m : c.catalogue.members) byPath[m.path] = &m;
    ASSERT_TRUE(byPath.count("src/util/Main.Txt"));
    EXPECT_EQ(byPath["src/util/Main.Txt"]->name, "Main.Txt");
    EXPECT_TRUE(byPath["src/util/"]->isDirectory);
    EXPECT_EQ(byPath["src/util/"]->name, "util");
    EXPECT_EQ(byPath["jos\xc3\xa9.txt"]->name, "jos\xc3\xa9.txt");  // Unix host, valid UTF-8
    // With the Unix time, 1999-12-31 23:59:59 stays in 1999; the DOS time alone says 2000.
    EXPECT_EQ(stamp(*byPath["old.txt"]), *switches == 0 ? "19991231.235959" : "20000101.000000");
    EXPECT_EQ(stamp(*byPath["new.txt"]), "20000101.000000");
    // The Unix time's top bit is set after January 2038: not a time before 1970.
    EXPECT_EQ(stamp(*byPath["late.txt"]), "20380201.100000");
    EXPECT_EQ(byPath["old.txt"]->method, "deflated");
    EXPECT_LT(byPath["old.txt"]->packedSize, 1000u);
  }
}

// The names of the files a tool extracted into `folder`, by their data
// (each member's data differs), and which of them it made symbolic links.
struct Extracted {
  std::map<std::string, std::string> nameOfData;
  std::map<std::string, bool> isLink;  // by name
};
Extracted extractedBy(const std::string& folder) {
  Extracted out;
  for (const auto& e : std::filesystem::recursive_directory_iterator(folder)) {
    const std::string name = std::filesystem::relative(e.path(), folder).string();
    out.isLink[name] = e.is_symlink();
    if (e.is_regular_file() && !e.is_symlink()) out.nameOfData[readFile(e.path().string())] = name;
  }
  return out;
}

// The archive `zip` extracted by unzip (in a UTF-8 locale) and by 7zz, each
// into a folder of its own in `dir`.
std::pair<Extracted, Extracted> extractedByBoth(const TempFolder& dir, const std::string& zip) {
  writeFile(dir.file("a.zip"), zip);
  std::filesystem::create_directories(dir.file("u"));
  std::filesystem::create_directories(dir.file("s"));
  runIn(dir.file("u"), "LC_ALL=C.UTF-8 unzip -q ../a.zip");
  runIn(dir.file("s"), "7zz x -y ../a.zip >/dev/null");
  return {extractedBy(dir.file("u")), extractedBy(dir.file("s"))};
}

// Every row's member goes into one archive, which the real unzip and 7zz
// extract: the reader marks as a link exactly what either writes as one.
TEST_F(ZipReader, LinksAsUnzipAnd7zzMakeThem) {
  constexpr std::uint32_t kLink = 0120777u << 16, kOwnerReadWriteLink = 0120644u << 16, kFile = 0100644u << 16;
  constexpr std::uint32_t kDosArchive = 0x20, kDosDirectory = 0x10;
  struct Case {
    const char* name;
    int host;
    std::uint32_t attributes;
    bool asi;  // the mode in an ASi Unix field instead
    bool unzipLink, sevenZipLink;
  };
  const Case cases[] = {
      {"unix", 3, kLink, false, true, true},
      {"vms", 2, kLink, false, true, false},
      {"atari", 5, kLink, false, true, false},
      {"beos", 16, kLink, false, true, false},
      {"atheos", 30, kLink, false, true, false},
      {"fat", 0, kOwnerReadWriteLink | kDosArchive, false, true, true},  // rw- agrees with a writable file
      {"fat-disagreeing", 0, kLink | kDosArchive, false, false, true},
      {"fat-directory", 0, kLink | kDosDirectory, false, true, false},  // rwx agrees with a directory
      {"ntfs", 11, kLink | kDosArchive, false, false, true},
      {"hpfs", 6, kLink, false, false, false},
      {"vfat", 14, kLink, false, false, false},
      {"osx", 19, kLink, false, false, false},
      {"asi-unix", 3, 0, true, true, false},
      {"asi-atari", 5, 0, true, true, false},
      {"asi-fat", 0, 0, true, false, false},
      {"file", 3, kFile, false, false, false},
      {"dir/", 3, kLink, false, false, false},  // a name ending in '/' is a directory
  };
  std::vector<FixtureEntry> entries;
  for (const Case& k : cases) {
    entries.emplace_back(k.name, "", std::string("target-") + k.name);
    entries.back().zipHost = k.host;
    entries.back().zipAttributes = k.attributes;
    if (k.asi) entries.back().zipExtra = zipAsiField(0120777);
  }
  const std::string zip = makeZip(entries, 3);
  const auto [unzip, sevenZip] = extractedByBoth(dir, zip);
  const auto c = readBytes(zip);
  ASSERT_EQ(c.members.size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& k = cases[i];
    const std::string name = std::string(k.name).substr(0, std::string_view(k.name).find('/'));
    EXPECT_EQ(unzip.isLink.at(name), k.unzipLink) << k.name;
    EXPECT_EQ(sevenZip.isLink.at(name), k.sevenZipLink) << k.name;
    EXPECT_EQ(c.members[i].isSymlink, k.unzipLink || k.sevenZipLink) << k.name;
    EXPECT_FALSE(c.members[i].isSpecial) << k.name;
  }
}

// A member with two Unicode path fields that differ, or one that is not
// UTF-8: unzip and 7zz write it under different names, and the reader
// marks its name disputed. The fields are in the central header, where
// both tools read them.
TEST_F(ZipReader, NamesUnzipAnd7zzDisputeAreMarked) {
  struct Case {
    const char* name;
    std::vector<std::string> unicodePaths;
    bool disputed;
  };
  const Case cases[] = {
      {"plain.txt", {}, false},
      {"one.txt", {"uno.txt"}, false},
      {"same.txt", {"misma.txt", "misma.txt"}, false},
      {"two.txt", {"first.txt", "second.txt"}, true},
      {"bad.txt", {"bad\xfe.txt"}, true},
  };
  std::vector<FixtureEntry> entries;
  for (const Case& k : cases) {
    entries.emplace_back(k.name, "", std::string("data of ") + k.name);
    for (const std::string& path : k.unicodePaths) entries.back().zipExtra += zipUnicodePathField(k.name, path);
  }
  const std::string zip = makeZip(entries, 3);
  const auto [unzip, sevenZip] = extractedByBoth(dir, zip);
  const auto c = readBytes(zip);
  ASSERT_EQ(c.members.size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const std::string data = std::string("data of ") + cases[i].name;
    ASSERT_TRUE(unzip.nameOfData.count(data) && sevenZip.nameOfData.count(data)) << cases[i].name;
    EXPECT_EQ(unzip.nameOfData.at(data) != sevenZip.nameOfData.at(data), cases[i].disputed) << cases[i].name;
    EXPECT_EQ(c.members[i].nameDisputed, cases[i].disputed) << cases[i].name;
  }
}

TEST_F(ZipReader, EndRecordBehindTheLargestComment) {
  writeFile(dir.file("x.txt"), "x");
  ASSERT_EQ(runIn(dir.path(), "zip -q -X a.zip x.txt"), 0);
  const std::string zip = readFile(dir.file("a.zip"));
  struct Case {
    std::size_t comment;
    bool withSignature;  // the comment itself holds "PK\5\6"
  };
  for (Case k : {Case{0, false}, Case{5037, false}, Case{5038, false}, Case{65535, false}, Case{65535, true}}) {
    std::string patched = zip;
    std::string comment(k.comment, 'c');
    if (k.withSignature) comment.replace(100, 4, "PK\x05\x06");
    patched[patched.size() - 2] = static_cast<char>(k.comment & 0xFF);
    patched[patched.size() - 1] = static_cast<char>(k.comment >> 8);
    patched += comment;
    auto c = readBytes(patched);
    ASSERT_EQ(c.status, ReadStatus::kOk) << k.comment;
    ASSERT_EQ(c.members.size(), 1u) << k.comment;
    EXPECT_EQ(c.members[0].path, "x.txt");
  }
}

TEST_F(ZipReader, ShortAndForeignFilesAreNotZip) {
  const std::string eocd = std::string("PK\x05\x06", 4) + std::string(18, '\0');
  for (const std::string& bytes : {std::string(), std::string("PK"), eocd.substr(0, 21), std::string(21, 'z'),
                                   std::string(4000, 'q'), std::string("PK\x05\x06") + std::string(10, '\0')}) {
    EXPECT_EQ(readBytes(bytes).status, ReadStatus::kNotFormat) << bytes.size();
  }
  auto empty = readBytes(eocd);  // what zip leaves after its last member is deleted
  EXPECT_EQ(empty.status, ReadStatus::kOk);
  EXPECT_TRUE(empty.members.empty());
}

TEST_F(ZipReader, DamagedDirectoryIsNotZip) {
  writeFile(dir.file("x.txt"), "x");
  writeFile(dir.file("y.txt"), "y");
  ASSERT_EQ(runIn(dir.path(), "zip -q -X a.zip x.txt y.txt"), 0);
  std::string zip = readFile(dir.file("a.zip"));
  const std::size_t second = zip.rfind("PK\x01\x02");
  zip[second + 2] = 9;  // the second central header loses its signature
  EXPECT_EQ(readBytes(zip).status, ReadStatus::kNotFormat);
}

TEST_F(ZipReader, NameCharsets) {
  writeFile(dir.file("xAF.TXT"), "x");
  ASSERT_EQ(runIn(dir.path(), "zip -q -X a.zip xAF.TXT"), 0);
  const std::string zip = readFile(dir.file("a.zip"));
  const std::size_t central = zip.find("PK\x01\x02");
  struct Case {
    std::uint8_t host;
    std::uint16_t flags;
    std::string firstBytes;  // replaces "x"
    std::string shown;
  };
  const Case cases[] = {
      {0, 0, "\x80",
       "\xc3\x87"
       "AF.TXT"},  // FAT host: code page 437 (0x80 is C cedilla)
      {3, 0, "\x80",
       "\xc3\x87"
       "AF.TXT"},  // Unix host, not UTF-8: code page 437
      {3, 0, "\xc3\xa9",
       "\xc3\xa9"
       "AF.TXT"},  // Unix host, valid UTF-8
      {0, 0x0800, "\xc3\xa9",
       "\xc3\xa9"
       "AF.TXT"},  // bit 11: UTF-8 whatever the host
  };
  for (const Case& k : cases) {
    std::string z = zip;
    z[central + 5] = static_cast<char>(k.host);
    z[central + 8] = static_cast<char>(k.flags & 0xFF);
    z[central + 9] = static_cast<char>(k.flags >> 8);
    // Only the central header is read: patch its name (one byte may grow to two).
    std::string name = k.firstBytes + "AF.TXT";
    z.replace(central + 46, 7, name);
    z[central + 28] = static_cast<char>(name.size());
    const std::size_t end = z.rfind("PK\x05\x06");
    const std::uint32_t cdSize = static_cast<std::uint32_t>(end - central);
    for (std::size_t i = 0; i < 4; ++i) z[end + 12 + i] = static_cast<char>((cdSize >> (8 * i)) & 0xFF);
    auto c = readBytes(z);
    ASSERT_EQ(c.status, ReadStatus::kOk);
    ASSERT_EQ(c.members.size(), 1u);
    EXPECT_EQ(c.members[0].name, k.shown);
    EXPECT_EQ(c.members[0].storedName, name);  // raw bytes kept
  }
}

TEST_F(ZipReader, OtherWritersMarkUtf8Names) {
  writeFile(dir.file("caf\xc3\xa9.txt"), "x");
  ASSERT_EQ(runIn(dir.path(), "7zz a -bd -bso0 7z.zip 'caf\xc3\xa9.txt' && bsdtar -a -cf bsd.zip 'caf\xc3\xa9.txt'"),
            0);
  for (const char* name : {"7z.zip", "bsd.zip"}) {
    auto c = readPath(dir.file(name), frame::ArchiveType::kZip, false);
    ASSERT_EQ(c.catalogue.members.size(), 1u) << name;
    EXPECT_EQ(c.catalogue.members[0].name, "caf\xc3\xa9.txt") << name;
    EXPECT_EQ(c.catalogue.members[0].size, 1u) << name;
  }
}

TEST_F(ZipReader, SeventyThousandMembersWithZip64EndRecords) {
  std::filesystem::create_directories(dir.file("m"));
  std::ofstream list(dir.file("names"));
  for (int i = 0; i < 70000; ++i) {
    const std::string name = "m/f" + std::to_string(i);
    std::ofstream(dir.file(name)).put('x');
    list << name << '\n';
  }
  list.close();
  ASSERT_EQ(runIn(dir.path(), "zip -q -0 -X big.zip -@ < names"), 0);
  auto c = readPath(dir.file("big.zip"), frame::ArchiveType::kZip, false);
  ASSERT_EQ(c.catalogue.status, ReadStatus::kOk);
  EXPECT_EQ(c.catalogue.members.size(), 70000u);
  EXPECT_EQ(c.catalogue.members[69999].path, "m/f69999");
  std::uint64_t total = 0;
  for (const Member& m : c.catalogue.members) total += m.packedSize;
  EXPECT_EQ(total, 70000u);
}

TEST_F(ZipReader, SelfExtractorsOfEveryKind) {
  writeFile(dir.file("x.txt"), "hello\n");
  ASSERT_EQ(runIn(dir.path(), "zip -q a.zip x.txt"), 0);
  const std::string zip = readFile(dir.file("a.zip"));
  // Linux unzipsfx, offsets fixed by zip -A; the same without -A; a DOS stub.
  ASSERT_EQ(runIn(dir.path(), "cat \"$(command -v unzipsfx)\" a.zip > fixed.exe && zip -q -A fixed.exe"), 0);
  ASSERT_EQ(runIn(dir.path(), "cat \"$(command -v unzipsfx)\" a.zip > raw.exe"), 0);
  writeFile(dir.file("dos.exe"), makeStub(12000) + zip);
  for (const char* name : {"fixed.exe", "raw.exe", "dos.exe"}) {
    auto c = readPath(dir.file(name), frame::ArchiveType::kExe, true);
    EXPECT_EQ(c.type, frame::ArchiveType::kZip) << name;
    ASSERT_EQ(c.catalogue.members.size(), 1u) << name;
    EXPECT_EQ(c.catalogue.members[0].path, "x.txt");
    EXPECT_EQ(c.catalogue.members[0].size, 6u);
  }
  std::string out;
  EXPECT_EQ(runIn(dir.path(), "unzip -Z1 fixed.exe", &out), 0);
  EXPECT_EQ(out, "x.txt\n");
}

}  // namespace
