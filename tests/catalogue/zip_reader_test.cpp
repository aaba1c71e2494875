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

constexpr catalogue_test::BytesReader readBytes{frame::ArchiveType::kZip};

// zipinfo's view of an archive: path -> (size, YYYYMMDD.hhmmss).
std::map<std::string, std::pair<std::uint64_t, std::string>> zipinfo(const std::string& dir, const std::string& zip) {
  std::string out;
  // Member rows begin with the file type of the mode column ('-', 'd' or 'l'); the grep drops the
  // heading and the totals line.
  runIn(dir, "unzip -Z -T " + zip + " | grep -E '^[-dl]'", &out);
  std::map<std::string, std::pair<std::uint64_t, std::string>> rows;
  std::istringstream in(out);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream f(line);
    std::string mode, version, host, type, method, when, name;
    std::uint64_t size = 0;
    f >> mode >> version >> host >> size >> type >> method >> when;
    // The name is the rest of the line after the blanks, so a name with spaces stays whole, which
    // `>>` would cut at the first one.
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
  std::uint32_t packedSize = 1, size = 1;  // the 32-bit fields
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
    putLe32(cd, e.packedSize);
    putLe32(cd, e.size);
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
  // 40000 is above 32767: a count taken as a signed 16-bit number would come out as 40000 - 65536
  // = -25536.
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
  // The length leaves out the record's own 4-byte head: 1 version byte, 4 of CRC and 6 of name
  // make 11.
  putLe16(field, static_cast<std::uint16_t>(upath.size()));
  field += upath;
  std::string stale = field;
  // Bytes 0-1 are the ID, 2-3 the length and 4 the version, so byte 5 is the first of the CRC.
  stale[5] ^= 1;  // the CRC no longer matches: the field is ignored
  // The first two entries have host 0, so without a valid Unicode field the name is read as code
  // page 437. The last two differ in the file type bits of the mode: 0120000 is a symbolic link,
  // 0100000 a regular file.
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

// zipinfo -l's view of an intact archive, in its order: path, size, packed size.
struct ZipinfoRow {
  std::string path;
  std::uint64_t size = 0, packed = 0;
};
std::vector<ZipinfoRow> zipinfoSizes(const std::string& dir, const std::string& zip) {
  std::string out;
  runIn(dir, "unzip -Z -l " + zip + " | grep -E '^[-dl]'", &out);
  std::vector<ZipinfoRow> rows;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) {
    std::istringstream f(line);
    std::string mode, version, host, type, method, date, time;
    ZipinfoRow r;
    f >> mode >> version >> host >> r.size >> type >> r.packed >> method >> date >> time;
    std::getline(f >> std::ws, r.path);
    rows.push_back(r);
  }
  return rows;
}

std::string le32Bytes(std::uint32_t v) {
  std::string s;
  putLe32(s, v);
  return s;
}
std::string le64Bytes(std::uint64_t v) {
  return le32Bytes(static_cast<std::uint32_t>(v)) + le32Bytes(static_cast<std::uint32_t>(v >> 32));
}

// A ZIP64 field holds only the sizes whose 32-bit field is 0xFFFFFFFF, the
// original size first: as zipinfo reads them.
TEST(ZipWritten, Zip64FieldsHoldOnlyTheWideSizes) {
  constexpr std::uint32_t kWide = 0xFFFFFFFFu;
  constexpr std::uint64_t kGiB = 1ull << 30;
  auto zip64 = [](std::initializer_list<std::uint64_t> values) {
    std::string data;
    for (std::uint64_t v : values) data += le64Bytes(v);
    return zipExtraField(0x0001, data);
  };
  std::vector<CentralEntry> entries = {
      {"packed-only", 3, 0100644u << 16, zip64({5 * kGiB}), kWide, 100},
      {"size-only", 3, 0100644u << 16, zip64({6 * kGiB}), 100, kWide},
      {"both", 3, 0100644u << 16, zip64({7 * kGiB, 3 * kGiB}), kWide, kWide},
      {"offset-only", 3, 0100644u << 16, zip64({12345}), 10, 20},
  };
  TempFolder dir;
  const std::string zip = centralOnlyZip(entries);
  writeFile(dir.file("z64.zip"), zip);
  const auto expected = zipinfoSizes(dir.path(), "z64.zip");
  const auto c = readBytes(zip);
  ASSERT_EQ(c.members.size(), entries.size());
  ASSERT_EQ(expected.size(), entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    EXPECT_EQ(c.members[i].path, expected[i].path);
    EXPECT_EQ(c.members[i].size, expected[i].size) << expected[i].path;
    EXPECT_EQ(c.members[i].packedSize, expected[i].packed) << expected[i].path;
  }
  EXPECT_EQ(c.members[0].packedSize, 5 * kGiB);  // not read as the original size
  EXPECT_EQ(c.members[0].size, 100u);
}

class ZipReader : public ::testing::Test {
 protected:
  TempFolder dir;
  void makeTree() {
    std::filesystem::create_directories(dir.file("src/util"));
    writeFile(dir.file("src/util/Main.Txt"), "main text\n");
    // A run of 1000 equal bytes makes zip deflate the member, which the method and packed size
    // checks count on.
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
  // 65535 is the most the 16-bit length can state; the end record then starts 65535 + 22 = 65557
  // bytes before the end of the file.
  for (Case k : {Case{0, false}, Case{5037, false}, Case{5038, false}, Case{65535, false}, Case{65535, true}}) {
    std::string patched = zip;
    std::string comment(k.comment, 'c');
    // A search from the end of the file meets this signature before the real record, and must go
    // on past it.
    if (k.withSignature) comment.replace(100, 4, "PK\x05\x06");
    // zip wrote no comment, so the last two bytes of the file are the comment length, low byte
    // first.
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
  // The smallest end record, 22 bytes. The length 4 is given by hand and the 18 zeros state no
  // members and no comment; one byte less, as in the list below, is no longer ZIP.
  const std::string eocd = std::string("PK\x05\x06", 4) + std::string(18, '\0');
  for (const std::string& bytes : {std::string(), std::string("PK"), eocd.substr(0, 21), std::string(21, 'z'),
                                   std::string(4000, 'q'), std::string("PK\x05\x06") + std::string(10, '\0')}) {
    EXPECT_EQ(readBytes(bytes).status, ReadStatus::kNotFormat) << bytes.size();
  }
  auto empty = readBytes(eocd);  // what zip leaves after its last member is deleted
  EXPECT_EQ(empty.status, ReadStatus::kOk);
  EXPECT_TRUE(empty.members.empty());
}

// Archives whose directory is gone or damaged are listed from their local
// headers: each member as the intact archive's directory has it (zipinfo),
// up to the damage, and the catalogue says it is damaged. The writers: zip,
// zip from standard input (ZIP64 sizes in the local header), bsdtar (data
// descriptors), and a descriptor without its signature written here.
TEST_F(ZipReader, DamagedArchivesAreListedFromTheirLocalHeaders) {
  std::filesystem::create_directories(dir.file("d"));
  writeFile(dir.file("a.txt"), "hello\n");
  std::string lines;
  for (int i = 0; i < 2000; ++i) lines += std::to_string(i) + "\n";
  writeFile(dir.file("b.txt"), lines);
  writeFile(dir.file("d/c.txt"), "c\n");
  ASSERT_EQ(runIn(dir.path(),
                  "zip -q -X t.zip a.txt b.txt d d/c.txt && zip -q s.zip - < a.txt && "
                  "bsdtar -a -cf bsd.zip a.txt b.txt"),
            0);
  const std::uint16_t d = dosDate(2000, 1, 1), t0 = dosTime(12, 0, 0);
  FixtureEntry first{"one.txt", "", "first member", d, t0}, second{"two.txt", "", "second", d, t0};
  first.zipDescriptor = second.zipDescriptor = ZipDescriptor::kUnsigned;
  writeFile(dir.file("w.zip"), makeZip({first, second}, 0));
  auto noDirectory = [](std::string zip) { return zip.substr(0, zip.find("PK\x01\x02")); };
  const std::string t = readFile(dir.file("t.zip"));
  std::string badHeader = t;
  badHeader[badHeader.rfind("PK\x01\x02") + 2] = 9;  // the last central header loses its signature
  struct Case {
    const char* what;
    const char* intact;
    std::string bytes;
    std::size_t members;  // the first members of the intact archive that are listed
  };
  const Case cases[] = {
      {"no directory", "t.zip", noDirectory(t), 4},
      {"damaged directory", "t.zip", badHeader, 4},
      {"cut inside the second member's data", "t.zip", t.substr(0, 300), 2},
      {"ZIP64 local header", "s.zip", noDirectory(readFile(dir.file("s.zip"))), 1},
      {"data descriptors", "bsd.zip", noDirectory(readFile(dir.file("bsd.zip"))), 2},
      {"descriptors without signature", "w.zip", noDirectory(readFile(dir.file("w.zip"))), 2},
  };
  for (const Case& k : cases) {
    const auto expected = zipinfoSizes(dir.path(), k.intact);
    ASSERT_GE(expected.size(), k.members) << k.what;
    const auto c = readBytes(k.bytes);
    EXPECT_EQ(c.status, ReadStatus::kOk) << k.what;
    EXPECT_TRUE(c.damaged) << k.what;
    ASSERT_EQ(c.members.size(), k.members) << k.what;
    for (std::size_t i = 0; i < k.members; ++i) {
      EXPECT_EQ(c.members[i].path, expected[i].path) << k.what;
      EXPECT_EQ(c.members[i].size, expected[i].size) << k.what << " " << expected[i].path;
      EXPECT_EQ(c.members[i].packedSize, expected[i].packed) << k.what << " " << expected[i].path;
    }
  }
  // 7zz, the tool that extracts from such archives, lists the same names.
  writeFile(dir.file("cut.zip"), t.substr(0, 300));
  std::string out;
  runIn(dir.path(), "7zz l -slt cut.zip | grep '^Path = ' | tail -n +2", &out);
  EXPECT_EQ(out, "Path = a.txt\nPath = b.txt\n");
  // Not ZIP: a first header the file ends inside, a local header that is not at the start.
  for (const std::string& bytes : {t.substr(0, 20), "MZ" + t.substr(0, 300), std::string("PK\x03\x04", 4)})
    EXPECT_EQ(readBytes(bytes).status, ReadStatus::kNotFormat) << bytes.size();
  EXPECT_FALSE(readBytes(t).damaged);
}

// The time of an extended timestamp, an Info-ZIP or PKWARE Unix field or an
// NTFS field is the member's, shown in local time as unzip shows it
// (zipinfo -T; the last Unix field where there are two), the NTFS time as
// 7zz shows it (unzip reads none on Unix). The DOS time beside them is
// another zone's, hours off. The local headers of the same archive without
// its directory give the same times.
TEST_F(ZipReader, ExtraFieldTimesAreTheMembersTime) {
  TimeZone zone("EST5EDT");
  constexpr std::uint32_t kTime = 1700000000;  // 2023-11-14 22:13:20 UTC
  const std::string ut = zipExtraField(0x5455, "\x01" + le32Bytes(kTime));
  // Access time first, then the modification time (PKWARE's: owner and group after).
  const std::string ux = zipExtraField(0x5855, le32Bytes(kTime + 3600) + le32Bytes(kTime + 60));
  const std::string pk = zipExtraField(0x000d, le32Bytes(kTime + 7200) + le32Bytes(kTime + 120) + "\0\0\0\0");
  std::string ntfs(4, '\0');  // reserved, then attribute 1: modification, access and creation FILETIMEs
  putLe16(ntfs, 1);
  putLe16(ntfs, 24);
  for (int k = 0; k < 3; ++k) ntfs += le64Bytes((kTime + 180 + 11644473600ull) * 10000000ull);
  const std::string nt = zipExtraField(0x000a, ntfs);
  struct Case {
    const char* name;
    std::string extra;
    std::int64_t time;  // 0: the DOS time
  };
  const Case cases[] = {
      {"dos", "", 0},
      {"ut", ut, kTime},
      {"ux", ux, kTime + 60},
      {"pk", pk, kTime + 120},
      {"ut+nt", ut + nt, kTime},
      {"nt+ut", nt + ut, kTime},
      {"ux+ut", ux + ut, kTime},
      {"nt+ux", nt + ux, kTime + 60},
      {"pk+ux", pk + ux, kTime + 60},
      {"nt", nt, kTime + 180},
  };
  std::vector<FixtureEntry> entries;
  for (const Case& k : cases) {
    entries.emplace_back(k.name, "", "x", dosDate(2001, 2, 3), dosTime(4, 5, 6));
    entries.back().zipExtra = entries.back().zipLocalExtra = k.extra;
  }
  const std::string zip = makeZip(entries, 0);
  writeFile(dir.file("t.zip"), zip);
  const auto unzip = zipinfo(dir.path(), "t.zip");
  std::string out;
  runIn(dir.path(), "7zz l -slt t.zip | grep -E '^(Path|Modified) = ' | tail -n +2 | cut -d' ' -f3-", &out);
  std::map<std::string, std::string> sevenZip;  // "2023-11-14 17:16:20" as "20231114.171620"
  std::istringstream in(out);
  for (std::string name, when; std::getline(in, name) && std::getline(in, when);) {
    std::string digits;
    for (char ch : when.substr(0, 19))
      if (ch >= '0' && ch <= '9') digits += ch;
    sevenZip[name] = digits.substr(0, 8) + "." + digits.substr(8, 6);
  }
  const auto central = readBytes(zip);
  const auto local = readBytes(zip.substr(0, zip.find("PK\x01\x02")));
  ASSERT_EQ(central.members.size(), std::size(cases));
  ASSERT_EQ(local.members.size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& k = cases[i];
    const Member& m = central.members[i];
    ASSERT_EQ(m.path, k.name);
    const std::string& reference = std::string_view(k.name) == "nt" ? sevenZip[k.name] : unzip.at(k.name).second;
    EXPECT_EQ(stamp(m), reference) << k.name;
    EXPECT_EQ(m.unixTime.value_or(0), k.time) << k.name;
    EXPECT_EQ(stamp(local.members[i]), reference) << k.name << " (local header)";
  }
  EXPECT_EQ(stamp(central.members[0]), "20010203.040506");  // the DOS words as they stand
  EXPECT_EQ(sevenZip["nt"], "20231114.171620");             // five hours west of UTC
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
