// Loading the Archive panel: status texts, lines, switches, tags across a
// reload, positions, and the panel as the browser draws it.
#include "catalogue/archive_panel.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "frame/shell_state.h"
#include "host/api/events.h"
#include "lists/archiver_table.h"
#include "lists/list_browser.h"
#include "lists/panel_line.h"
#include "lists/sort_orders.h"
#include "lists/window_positions.h"
#include "support/catalogue_fixtures.h"
#include "support/screen_reader.h"

namespace {

using namespace testing_support;
using catalogue::loadArchivePanel;
using frame::ArchiveType;
using lists::archiveList;
constexpr int kArc = frame::window::kArchivePanel;

class ArchivePanel : public ::testing::Test {
 protected:
  ArchivePanel() {
    const char* tz = std::getenv("TZ");
    oldTz_ = tz != nullptr ? tz : "";
    hadTz_ = tz != nullptr;
    setenv("TZ", "UTC", 1);
    tzset();
    lists::resetWindowPositions();
    lists::resetArchiverTable();
    frame::state.sortOrder = lists::kByName;
    archiveList.clear(lists::kNoArchiveText);
    frame::state.drawPage = 1;
    frame::state.currentWindow = frame::state.focusedPanel = kArc;
    session.term().keepTypeAhead = true;
  }
  ~ArchivePanel() override {
    archiveList.clear(lists::kNoArchiveText);
    if (hadTz_)
      setenv("TZ", oldTz_.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

  // The panel as the browser draws it, rows 5..21 from column 41.
  void browse() {
    session.term().key(host::Key::F10);
    lists::browseList(kArc, archiveList, {5, 21, 41, 38}, {1, 7}, {3, 0});
  }
  std::string panelRow(int r) { return text(1, 5 + r, 41, 38); }

  // Loads `name` as a reload would and answers any message box with Enter.
  int load(const std::string& name, ArchiveType type, bool interactive) {
    session.term().key(host::Key::Enter);
    return loadArchivePanel(name, type, interactive);
  }

  std::string zipOf(const std::vector<std::pair<std::string, std::string>>& files, const char* archive = "a.zip") {
    for (const auto& [name, data] : files) {
      std::filesystem::create_directories(std::filesystem::path(dir.file(name)).parent_path());
      writeFile(dir.file(name), data);
      setLocalTime(dir.file(name), 1999, 12, 31, 23, 59, 58);
    }
    std::string names;
    for (const auto& f : files) names += " '" + f.first + "'";
    runIn(dir.path(), std::string("zip -q -X -0 ") + archive + names);
    return dir.file(archive);
  }

  // a.zip of m100.txt .. m129.txt, selected and loaded.
  std::string loadThirtyMembers() {
    std::vector<std::pair<std::string, std::string>> files;
    for (int i = 0; i < 30; ++i) files.push_back({"m" + std::to_string(100 + i) + ".txt", "data"});
    const std::string zip = zipOf(files);
    frame::state.archiveName = zip;
    EXPECT_EQ(load(zip, ArchiveType::kZip, true), 0);
    return zip;
  }

  TempFolder dir;
  FakeSession session;
  std::string oldTz_;
  bool hadTz_ = false;
};

TEST_F(ArchivePanel, StatusTexts) {
  writeFile(dir.file("empty.zip"), std::string("PK\x05\x06", 4) + std::string(18, '\0'));
  writeFile(dir.file("empty.arj"), makeEmptyArj());
  writeFile(dir.file("empty.lzh"), std::string(1, '\0'));
  writeFile(dir.file("text.zip"), "not an archive at all");
  struct Case {
    std::string name;
    ArchiveType type;
    std::string_view shown;
    bool keepsName;
  };
  const Case cases[] = {
      {"", ArchiveType::kZip, lists::kNoArchiveText, false},
      {dir.file("new.zip"), ArchiveType::kZip, lists::kArchiveNewText, true},
      {dir.file("new.arj"), ArchiveType::kArj, lists::kArchiveNewText, true},
      {dir.file("empty.zip"), ArchiveType::kZip, lists::kArchiveEmptyText, true},
      {dir.file("empty.arj"), ArchiveType::kArj, lists::kArchiveEmptyText, true},
      {dir.file("empty.lzh"), ArchiveType::kLzh, lists::kNoArchiveText,
       false},  // an LZH file without members is not LZH
      {dir.file("text.zip"), ArchiveType::kZip, lists::kNoArchiveText, false},
      {dir.file("gone.exe"), ArchiveType::kExe, lists::kNoArchiveText, false},  // after "SFX file does not exist"
      {dir.path(), ArchiveType::kZip, lists::kNoArchiveText, false},            // a directory is no archive
  };
  for (const Case& k : cases) {
    frame::state.archiveName = k.name;
    ASSERT_EQ(load(k.name, k.type, false), 0) << k.name;
    EXPECT_EQ(lists::windowCount[kArc], 0) << k.name;
    EXPECT_EQ(frame::state.archiveName, k.keepsName ? k.name : "") << k.name;
    browse();
    EXPECT_EQ(panelRow(0), k.shown.substr(0, 38)) << k.name;
    EXPECT_EQ(panelRow(1), std::string(38, ' ')) << k.name;
  }
  frame::state.archiveType = ArchiveType::kPak;
  ASSERT_EQ(load(dir.file("new.arj"), ArchiveType::kArj, false), 0);
  EXPECT_EQ(frame::state.archiveType, ArchiveType::kArj);  // a new archive takes the type given
}

TEST_F(ArchivePanel, InteractiveRefusalsLeaveThePanel) {
  const std::string zip = zipOf({{"keep.txt", "1"}});
  ASSERT_EQ(load(zip, ArchiveType::kZip, true), 0);
  writeFile(dir.file("text.zip"), "not an archive");
  std::string seen;
  for (const std::string& name : {dir.file("text.zip"), dir.file("gone.exe"), std::string()}) {
    session.term().then([&] { seen += dump(1); });
    EXPECT_EQ(load(name, name.empty() ? ArchiveType::kZip : ArchiveType::kExe, true), -1) << name;
    ASSERT_EQ(archiveList.count(), 1) << name;
    EXPECT_EQ(archiveList.entries[0].name(), "keep.txt");
  }
  EXPECT_NE(seen.find("File is unrecognized"), std::string::npos);
  EXPECT_NE(seen.find("SFX file does not exist"), std::string::npos);
}

TEST_F(ArchivePanel, MemberLinesCountsAndSwitches) {
  const std::string zip = zipOf({{"src/util/Main.Txt", "12345"}, {"averyverylongname.text", "1"}, {"b.c", "123"}});
  frame::state.optPassword = -1;
  frame::state.optAuthenticity = 0;
  ASSERT_EQ(load(zip, ArchiveType::kZip, true), 0);
  EXPECT_EQ(lists::windowCount[kArc], 3);
  EXPECT_EQ(archiveList.lengthTotal, 9u);  // packed sizes
  EXPECT_EQ(frame::state.optPassword, 0);
  EXPECT_EQ(frame::state.optAuthenticity, -1);
  browse();
  // Sorted by name; long names cut with "~"; the date of 1999-12-31.
  EXPECT_EQ(panelRow(0), "averyve~ te~        1 12-31-99 23:59  ");
  EXPECT_EQ(panelRow(1), "b        c          3 12-31-99 23:59  ");
  EXPECT_EQ(panelRow(2), "Main     Txt        5 12-31-99 23:59  ");
  const lists::PanelEntry* main = nullptr;
  for (const auto& e : archiveList.entries)
    if (e.name() == "Main.Txt") main = &e;
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->memberPath(), "src/util/Main.Txt");

  struct Switches {
    ArchiveType type;
    int password;
    std::string_view listLabel;
    std::string_view listText;
  };
  std::filesystem::create_directories(dir.file("x"));
  writeFile(dir.file("x/ONE.TXT"), "1");
  ASSERT_EQ(runIn(dir.file("x"),
                  "arc a ../a.arc ONE.TXT >/dev/null && jlha a ../a.lzh ONE.TXT && arj a ../a.arj ONE.TXT >/dev/null"),
            0);
  // ARC rewrites the List item, ZIP restores it, the others leave it as it is.
  constexpr std::string_view kPaths = "List contents of archive with paths";
  constexpr std::string_view kDetails = "List contents of archive with technical details";
  const Switches cases[] = {{ArchiveType::kArc, -1, " Archive w/paths     ", kPaths},
                            {ArchiveType::kLzh, -1, " Archive w/paths     ", kPaths},
                            {ArchiveType::kZip, 0, " Archive w/details   ", kDetails},
                            {ArchiveType::kArj, 0, " Archive w/details   ", kDetails}};
  const std::string files[] = {dir.file("a.arc"), dir.file("a.lzh"), zip, dir.file("a.arj")};
  for (std::size_t i = 0; i < 4; ++i) {
    ASSERT_EQ(load(files[i], cases[i].type, true), 0) << files[i];
    EXPECT_EQ(frame::state.archiveType, cases[i].type);
    EXPECT_EQ(frame::state.optPassword, cases[i].password) << files[i];
    EXPECT_EQ(frame::state.optAuthenticity, -1);
    EXPECT_EQ(lists::itemLabel(frame::Item::kListDetails), cases[i].listLabel) << files[i];
    EXPECT_EQ(lists::itemDescription(frame::Item::kListDetails), cases[i].listText) << files[i];
  }
}

TEST_F(ArchivePanel, SelfExtractorTakesTheTypeOfItsCatalogue) {
  writeFile(dir.file("one.txt"), "1");
  ASSERT_EQ(runIn(dir.path(), "arc a a.arc one.txt >/dev/null"), 0);
  writeFile(dir.file("s.EXE"), makeStub(6867) + readFile(dir.file("a.arc")));
  frame::state.optPassword = 0;
  ASSERT_EQ(load(dir.file("s.EXE"), ArchiveType::kExe, true), 0);
  EXPECT_EQ(frame::state.archiveType, ArchiveType::kSdn);
  EXPECT_EQ(frame::state.optPassword, -1);
  EXPECT_EQ(lists::itemLabel(frame::Item::kListDetails), " Archive w/paths     ");
  ASSERT_EQ(archiveList.count(), 1);
  // ".exe" only as the extension: an archive in a folder named like a program is read as itself.
  std::filesystem::create_directories(dir.file("tools.exe"));
  writeFile(dir.file("tools.exe/a.zoo"), makeZoo({{"a.txt", "", "x", 0, 0, 0}}));
  ASSERT_EQ(load(dir.file("tools.exe/a.zoo"), ArchiveType::kZoo, true), 0);
  EXPECT_EQ(archiveList.count(), 1);
}

TEST_F(ArchivePanel, ReloadKeepsTagsOfUnchangedMembersAndClampsThePosition) {
  const std::string zip = loadThirtyMembers();
  ASSERT_EQ(archiveList.count(), 30);
  for (int i : {1, 2, 29}) archiveList.entries[static_cast<std::size_t>(i)].setTagged(true);
  archiveList.recount();
  lists::windowTop[kArc] = 13;
  lists::windowCursor[kArc] = 17;
  // m102 changes, m120..m129 go away: tags stay on m101 only.
  writeFile(dir.file("m102.txt"), "changed data");
  ASSERT_EQ(runIn(dir.path(), "zip -q -X -0 a.zip m102.txt && zip -q -d a.zip 'm12*'"), 0);
  ASSERT_EQ(load(zip, ArchiveType::kZip, false), 0);
  EXPECT_EQ(archiveList.count(), 20);
  EXPECT_EQ(archiveList.tagCount, 1);
  EXPECT_TRUE(archiveList.entries[1].tagged());
  EXPECT_EQ(archiveList.entries[1].name(), "m101.txt");
  EXPECT_EQ(lists::windowTop[kArc], 3);
  EXPECT_EQ(lists::windowCursor[kArc], 17);
  browse();
  EXPECT_EQ(panelRow(0).substr(0, 12), "m103     txt");
  lists::windowTop[kArc] = 0;
  browse();
  EXPECT_EQ(panelRow(1).substr(0, 12), "m101     txt");
  EXPECT_EQ(static_cast<unsigned char>(panelRow(1)[37]), lists::kTagMark);
  EXPECT_EQ(panelRow(2)[37], ' ');
}

// The bar stays on a member when a reload finds fewer than its row: the
// position indicator, drawn before the panel is browsed, shows the last one.
TEST_F(ArchivePanel, ReloadOfAShorterArchivePullsTheBarIn) {
  const std::string zip = loadThirtyMembers();
  lists::windowTop[kArc] = 13;
  lists::windowCursor[kArc] = 17;
  ASSERT_EQ(runIn(dir.path(), "zip -q -d a.zip 'm1[1-2]*' 'm10[5-9]*'"), 0);
  ASSERT_EQ(load(zip, ArchiveType::kZip, false), 0);
  ASSERT_EQ(archiveList.count(), 5);
  EXPECT_EQ(lists::windowTop[kArc], 0);
  EXPECT_EQ(lists::windowCursor[kArc], 5);
  lists::drawPositionIndicator(frame::layout(), kArc);
  EXPECT_EQ(text(1, 4, 46, 6), "[0005]");
}

TEST_F(ArchivePanel, StoredBytesDecideOrderAndLookOfNames) {
  // Names stored in code page 437 sort by their text, case folded: A ring
  // (0x8F, U+00C5) before C cedilla (0x80, U+00C7), after plain letters. A
  // control byte shows as "?" in the panel and in the path line alike, in
  // every encoding.
  // clang-format off
  writeFile(dir.file("dos.arc"), makeArc({{"\x8fNGSTR\x99M.TXT", "", "1"},
                                          {"\x80" "AF\x90.TXT", "", "22"},
                                          {"BAD\x1b.TXT", "", "333"}}));
  // clang-format on
  ASSERT_EQ(load(dir.file("dos.arc"), ArchiveType::kArc, true), 0);
  ASSERT_EQ(archiveList.count(), 3);
  struct Row {
    std::string line, path;
  };
  // Name and extension fields and the length: columns 0-20.
  const auto fields = [](std::string base, std::string ext, char length) {
    base.resize(9, ' ');
    ext.resize(11, ' ');
    return base + ext + length;
  };
  // clang-format off
  const Row dos[] = {{fields("BAD?", "TXT", '3'), "BAD?.TXT"},
                     {fields("\x8fNGSTR\x99M", "TXT", '1'), "\x8fNGSTR\x99M.TXT"},
                     {fields("\x80" "AF\x90", "TXT", '2'), "\x80" "AF\x90.TXT"}};
  // clang-format on
  for (int i = 0; i < 3; ++i) {
    lists::windowCursor[kArc] = i + 1;
    browse();
    EXPECT_EQ(panelRow(i).substr(0, 21), dos[i].line) << i;
    EXPECT_EQ(text(1, 23, 1, 8 + static_cast<int>(dos[i].path.size())), "Path => " + dos[i].path) << i;
  }
  // A name from a Unix host that is no UTF-8 shows its bytes as code page
  // 437, the escape as "?"; a UTF-8 one through the screen's mapping.
  const std::string odd = "x\xe9\x1b.txt", utf8 =
                                               "\xc3\x87\x1b"
                                               "a.txt";
  writeFile(dir.file(odd), "1");
  writeFile(dir.file(utf8), "22");
  ASSERT_EQ(runIn(dir.path(), "zip -q -X -0 u.zip '" + odd + "' '" + utf8 + "'"), 0);
  ASSERT_EQ(load(dir.file("u.zip"), ArchiveType::kZip, true), 0);
  ASSERT_EQ(archiveList.count(), 2);
  const Row unix[] = {{fields("x\xe9?", "txt", '1'), "x\xe9?.txt"}, {fields("\x80?a", "txt", '2'), "\x80?a.txt"}};
  for (int i = 0; i < 2; ++i) {
    lists::windowCursor[kArc] = i + 1;
    browse();
    EXPECT_EQ(panelRow(i).substr(0, 21), unix[i].line) << i;
    EXPECT_EQ(text(1, 23, 1, 8 + static_cast<int>(unix[i].path.size())), "Path => " + unix[i].path) << i;
  }
}

// A damaged end record claims 2^40 members in a directory as large as the
// file (100 MB, sparse): the list it makes room for stays bounded, and the
// file is not a ZIP archive since its directory ends after one header.
TEST_F(ArchivePanel, DamagedCountCannotReserveAHugeList) {
  writeFile(dir.file("x.txt"), "x");
  ASSERT_EQ(runIn(dir.path(), "zip -q -X small.zip x.txt"), 0);
  const std::string zip = readFile(dir.file("small.zip"));
  const std::size_t central = zip.find("PK\x01\x02");
  const std::size_t endRecord = zip.rfind("PK\x05\x06");
  ASSERT_NE(central, std::string::npos);
  constexpr std::uint64_t kSize = 100u << 20;
  const std::uint64_t zip64At = kSize - 22 - 20 - 56;
  std::string tail = "PK\x06\x06";
  putLe32(tail, 44);
  putLe32(tail, 0);
  putLe32(tail, 0x002D002D);  // versions
  putLe32(tail, 0);           // disk numbers
  putLe32(tail, 0);
  for (std::uint64_t v : {std::uint64_t{1} << 40, std::uint64_t{1} << 40, zip64At, std::uint64_t{0}}) {
    putLe32(tail, static_cast<std::uint32_t>(v));
    putLe32(tail, static_cast<std::uint32_t>(v >> 32));
  }
  tail += "PK\x06\x07";
  putLe32(tail, 0);
  putLe32(tail, static_cast<std::uint32_t>(zip64At));
  putLe32(tail, 0);
  putLe32(tail, 1);
  tail += zip.substr(endRecord, 22);
  ASSERT_EQ(tail.size(), 98u);
  const std::string path = dir.file("damaged.zip");
  writeFile(path, zip.substr(central, endRecord - central));
  std::filesystem::resize_file(path, zip64At);
  {
    std::ofstream out(path, std::ios::binary | std::ios::app);
    out << tail;
  }
  ASSERT_EQ(std::filesystem::file_size(path), kSize);
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  lists::FileList list;
  {
    catalogue::ByteSource source(fd);
    EXPECT_EQ(catalogue::readCatalogue(source, ArchiveType::kZip, false, list).count, -1);
  }
  close(fd);
  EXPECT_TRUE(list.entries.empty());
  EXPECT_LE(list.entries.capacity(), std::size_t{1} << 20);
}

}  // namespace

namespace {

// Damaged archives: the panel lists the members read before the damage and
// says how many there are, when the archive is selected and when a reload
// finds damage it had not said (not again after every command); an ARJ file
// whose main header is damaged is unrecognised, not an empty archive.
TEST_F(ArchivePanel, DamagedArchivesSayHowManyMembersWereFound) {
  writeFile(dir.file("a.txt"), "hello\n");
  writeFile(dir.file("b.txt"), std::string(5000, 'b'));
  writeFile(dir.file("c.txt"), "c\n");
  ASSERT_EQ(runIn(dir.path(),
                  "zip -q t.zip a.txt b.txt c.txt && jlha a t.lzh a.txt b.txt && arj a t.arj a.txt b.txt >/dev/null && "
                  "arc a t.arc a.txt b.txt >/dev/null"),
            0);
  auto cutAt = [&](const char* archive, std::size_t size, const char* name) {
    writeFile(dir.file(name), readFile(dir.file(archive)).substr(0, size));
    return dir.file(name);
  };
  const std::string zip = readFile(dir.file("t.zip"));
  const std::string zoo = makeZoo({{"a.txt", "", "aaaa", 0, 0, 0}, {"b.txt", "", "bbbb", 0, 0, 0}});
  writeFile(dir.file("cut.zoo"), zoo.substr(0, zoo.size() - 30));
  std::string badMain = readFile(dir.file("t.arj"));
  badMain[12] ^= 0x55;
  writeFile(dir.file("bad.arj"), badMain);
  struct Case {
    std::string name;
    ArchiveType type;
    int members;  // -1: refused
    std::string message;
  };
  const Case cases[] = {
      {cutAt("t.zip", zip.find("PK\x01\x02"), "cut.zip"), ArchiveType::kZip, 3, "Damaged archive: 3 members found"},
      {cutAt("t.lzh", readFile(dir.file("t.lzh")).size() - 3, "cut.lzh"), ArchiveType::kLzh, 2,
       "Damaged archive: 2 members found"},
      {cutAt("t.arj", readFile(dir.file("t.arj")).find("b.txt"), "cut.arj"), ArchiveType::kArj, 1,
       "Damaged archive: 1 member found"},
      {cutAt("t.arc", readFile(dir.file("t.arc")).find("b.txt") + 4, "cut.arc"), ArchiveType::kArc, 1,
       "Damaged archive: 1 member found"},
      {dir.file("cut.zoo"), ArchiveType::kZoo, 2, "Damaged archive: 2 members found"},
      {dir.file("bad.arj"), ArchiveType::kArj, -1, "File is unrecognized"},
  };
  for (const Case& k : cases) {
    std::string seen;
    session.term().then([&] { seen = messageText(1); });
    EXPECT_EQ(load(k.name, k.type, true), k.members < 0 ? -1 : 0) << k.name;
    EXPECT_EQ(seen, k.message) << k.name;
    if (k.members >= 0) {
      EXPECT_EQ(archiveList.count(), k.members) << k.name;
    }
  }
  // The reloads after commands: the damage said once per change of it.
  const std::string t = dir.file("t.zip");
  frame::state.archiveName = t;
  ASSERT_EQ(loadArchivePanel(t, ArchiveType::kZip, true), 0);  // intact: nothing to say
  struct Reload {
    std::string bytes;  // the archive's bytes before the reload
    std::string message;
  };
  const Reload reloads[] = {
      {zip.substr(0, zip.find("PK\x01\x02")), "Damaged archive: 3 members found"},  // damaged since
      {zip.substr(0, zip.find("PK\x01\x02")), ""},                                  // the same again
      {zip.substr(0, zip.find("c.txt")), "Damaged archive: 2 members found"},       // worse
      {zip, ""},                                                                    // mended
      {zip.substr(0, zip.find("PK\x01\x02")), "Damaged archive: 3 members found"},  // damaged anew
  };
  for (const Reload& k : reloads) {
    writeFile(t, k.bytes);
    if (k.message.empty()) {  // a message box would wait for a key the script does not have
      EXPECT_EQ(loadArchivePanel(t, ArchiveType::kZip, false), 0) << k.bytes.size();
      continue;
    }
    std::string seen;
    session.term().then([&] { seen = messageText(1); });
    ASSERT_EQ(load(t, ArchiveType::kZip, false), 0);
    EXPECT_EQ(seen, k.message) << k.bytes.size();
  }
  EXPECT_EQ(archiveList.count(), 3);
}

}  // namespace
