// A long ZIP central directory read into the Archive panel's list in
// stretches on several threads: the list, the page its names are read in
// and the damage found are those of the directory read header by header,
// whatever the cuts meet (headers that seem to start inside extra fields and
// names, names in a code page far into the directory, a broken chain).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "catalogue/archive_panel.h"
#include "catalogue/byte_source.h"
#include "lists/panel_line.h"
#include "support/catalogue_fixtures.h"
#include "support/code_page_text.h"

namespace {

using namespace testing_support;
using host::CodePage;

constexpr std::uint8_t kFatHost = 0, kUnixHost = 3;
constexpr int kMembers = 6000;  // a directory of several stretches of 64 KiB

// A central header's fixed fields that hold together, for no member: its
// signature, no name, no extra field, no comment; then the signature of
// another. A cut of the directory just before it seems to meet a header.
std::string seemingHeader() {
  std::string h = "PK\x01\x02";
  h.append(24, 'x');
  putLe16(h, 0);  // name
  putLe16(h, 0);  // extra fields
  putLe16(h, 0);  // comment
  h.append(12, 'x');
  return h + "PK\x01\x02";
}

struct Case {
  const char* what;
  std::string archive;
  std::optional<CodePage> known;  // the page in force, as on a reload
};

std::vector<FixtureEntry> members(int count, const std::string& extra) {
  std::vector<FixtureEntry> entries;
  for (int i = 0; i < count; ++i) {
    entries.emplace_back("d" + std::to_string(i % 7) + "/f" + std::to_string(i * 7919 % count) + ".txt", "",
                         std::string(static_cast<std::size_t>(i % 3), 'x'),
                         dosDate(1990 + i % 30, 1 + i % 12, 1 + i % 28), dosTime(i % 24, i % 60, i % 60));
    entries.back().zipExtra = extra;
  }
  return entries;
}

std::vector<Case> cases() {
  std::vector<Case> all;
  all.push_back({"headers seeming to start in extra fields",
                 makeZip(members(kMembers, zipExtraField(0x4242, seemingHeader())), kUnixHost),
                 {}});
  {
    std::vector<FixtureEntry> named = members(kMembers, "");
    for (std::size_t i = 0; i < named.size(); i += 3) named[i].name += seemingHeader();
    all.push_back({"headers seeming to start in names", makeZip(named, kUnixHost), {}});
  }
  {
    // The names of the last third in CP866, more than the guess's sample:
    // the evidence lies in the stretches after the first ones.
    std::vector<FixtureEntry> paged = members(kMembers, "");
    for (std::size_t i = paged.size() * 2 / 3; i < paged.size(); ++i)
      paged[i].name = inCodePage("ДОКУМЕНТ" + std::to_string(i) + ".TXT", CodePage::kCp866);
    const std::string zip = makeZip(paged, kFatHost);
    all.push_back({"names in a code page far into the directory", zip, {}});
    all.push_back({"names in the page in force", zip, CodePage::kCp1251});
  }
  {
    // A header halfway that is none: the directory is damaged, the local headers listed.
    std::string broken = makeZip(members(kMembers, ""), kUnixHost);
    const std::size_t central = broken.find("PK\x01\x02");
    const std::size_t half = broken.find("PK\x01\x02", central + (broken.size() - central) / 2);
    broken[half + 3] = '\x07';
    all.push_back({"a broken chain", broken, {}});
  }
  return all;
}

struct Loaded {
  catalogue::CatalogueRead read;
  lists::FileList list;
};

Loaded load(const std::string& path, std::optional<CodePage> known, unsigned threads) {
  Loaded loaded;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  EXPECT_GE(fd, 0);
  catalogue::ByteSource source(fd);
  loaded.read = catalogue::readCatalogue(source, frame::ArchiveType::kZip, false, loaded.list, known, threads);
  close(fd);
  return loaded;
}

TEST(ZipStretches, ALongDirectoryGivesTheListItGivesReadInTurn) {
  TempFolder dir;
  for (const Case& c : cases()) {
    const std::string path = dir.file("a.zip");
    writeFile(path, c.archive);
    const Loaded inTurn = load(path, c.known, 1);
    ASSERT_GT(inTurn.read.count, 0) << c.what;
    for (const unsigned threads : {2U, 5U, 8U}) {
      const Loaded stretched = load(path, c.known, threads);
      EXPECT_EQ(stretched.read.count, inTurn.read.count) << c.what;
      EXPECT_EQ(stretched.read.damaged, inTurn.read.damaged) << c.what;
      EXPECT_EQ(stretched.read.page, inTurn.read.page) << c.what;
      EXPECT_EQ(stretched.list.lengthTotal, inTurn.list.lengthTotal) << c.what;
      ASSERT_EQ(stretched.list.entries.size(), inTurn.list.entries.size()) << c.what;
      for (std::size_t i = 0; i < inTurn.list.entries.size(); ++i) {
        const lists::PanelEntry &a = stretched.list.entries[i], &b = inTurn.list.entries[i];
        ASSERT_TRUE(a.storedName() == b.storedName() && a.path() == b.path() && a.length == b.length &&
                    a.mtime == b.mtime && a.flags == b.flags && a.dosDate == b.dosDate && a.dosTime == b.dosTime)
            << c.what << ", " << threads << " threads, entry " << i << ": " << a.path() << " / " << b.path();
      }
    }
  }
}

}  // namespace
