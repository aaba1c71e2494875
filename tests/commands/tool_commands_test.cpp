// The archive commands through their whole path (selection dialog, prompts,
// the adapter, the real tools, the panels read again) on files with hostile
// names in a temporary folder: the files on disk and the catalogue read
// afterwards say what happened.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "catalogue/archive_panel.h"
#include "catalogue/catalogue_reader.h"
#include "commands/archive_commands.h"
#include "commands/file_selection.h"
#include "commands/stored_members.h"
#include "files/directory_panel.h"
#include "frame/screen.h"
#include "frame/shell_state.h"
#include "lists/archiver_table.h"
#include "lists/panel_line.h"
#include "lists/window_positions.h"
#include "support/catalogue_fixtures.h"
#include "support/screen_reader.h"
#include "support/temp_folder.h"
#include "command_fixture.h"

namespace commands {
namespace {

using namespace commands_test;

// Names that would run commands, split words or match other names if any
// layer took them as more than themselves. $(touch P) and friends would
// leave a file P behind.
const std::vector<std::string> kShortHostile = {"q'x.txt",   "$(touch P)", "`touch Q`", ";touch R",  "p|x.txt",
                                                "-dash.txt", "a[1].txt",   "a1.txt",    "w  sp.txt", "!bang.txt"};

// Names some writers cannot store as themselves (they are refused there).
const std::vector<std::string> kLongNames = {"st*r.txt", "qu?s.txt", "long name with blanks.txt", " lead.txt",
                                             "trail.txt "};
const std::vector<std::string> kByteNames = {"nl\nx.txt", "\xE9t\xE9.txt"};

struct Kind {
  ArchiveType type;
  const char* extension;
  bool longNames;  // the writer takes kLongNames
  bool byteNames;  // and kByteNames
};
const Kind kZip{at::kZip, "zip", true, true};
const Kind kArj{at::kArj, "arj", true, true};
const Kind kLzh{at::kLzh, "lzh", true, false};
const Kind kArc{at::kArc, "arc", false, false};

void PrintTo(const Kind& kind, std::ostream* os) { *os << kind.extension; }

// Bytes that do not compress: a tool must write all of them.
std::string noise(std::size_t size) {
  std::string out(size, '\0');
  std::uint32_t x = 2463534242u;
  for (char& c : out) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    c = static_cast<char>(x);
  }
  return out;
}

class FailingWrites : public CommandFixture {
 protected:
  // Moves big.bin (1 MiB of noise) and q'x.txt into the archive, which holds
  // first.txt, where the tool cannot write the new archive to its end: then
  // every source must still be there, and the archive whole as it was.
  void expectAMoveThatCannotBeWrittenToLoseNothing() {
    addAll({"first.txt"});
    const std::string big = noise(1u << 20);
    testing_support::writeFile(src + "/big.bin", big);
    makeSources({"q'x.txt"});
    loadPanels();
    tagFiles({"big.bin", "q'x.txt"});
    EXPECT_EQ(command(2, 0, SelectionMode::kTagged), "");
    EXPECT_TRUE(testing_support::readFile(src + "/big.bin") == big) << "big.bin is gone or changed";
    EXPECT_EQ(testing_support::readFile(src + "/q'x.txt"), content("q'x.txt"));
    EXPECT_EQ(stored(), std::vector<std::string>{"first.txt"});
    EXPECT_EQ(lists::archiveList.count(), 1);
    // The tool itself gives the member back.
    tagMembers({"first.txt"});
    EXPECT_EQ(command(0, 1, SelectionMode::kTagged, "", out), "");
    expectExtracted(out, {"first.txt"});
  }
};

class ToolCommands : public FailingWrites, public ::testing::WithParamInterface<Kind> {
 protected:
  ToolCommands() { useArchive(std::string("t.") + GetParam().extension, GetParam().type); }
  std::vector<std::string> names() const {
    std::vector<std::string> n = kShortHostile;
    if (GetParam().longNames) n.insert(n.end(), kLongNames.begin(), kLongNames.end());
    if (GetParam().byteNames) n.insert(n.end(), kByteNames.begin(), kByteNames.end());
    return n;
  }
};

TEST_P(ToolCommands, AddStoresExactlyTheTaggedNamesAndExtractGivesThemBack) {
  const auto list = names();
  makeSources(list);
  makeSources({"untagged.txt"});
  loadPanels();
  tagFiles(list);
  EXPECT_EQ(command(1, 0, kT), "");
  EXPECT_EQ(stored(), sorted(list));
  for (const std::string& n : list) EXPECT_TRUE(exists(src + "/" + n)) << n;  // Add keeps the files
  // The Archive panel was read again.
  EXPECT_EQ(lists::archiveList.count(), static_cast<int>(list.size()));

  // Extract, every mode, into empty folders: nothing to ask about.
  auto extractable = list;
  if (type == at::kZip)  // unzip writes the line feed of a name as nothing
    extractable.erase(std::find(extractable.begin(), extractable.end(), "nl\nx.txt"));
  for (const int item : {0, 1, 2, 3}) {
    if (lists::optionSlot(type, frame::itemAt(frame::Menu::kExtract, item)).empty()) continue;
    SCOPED_TRACE(item);
    const std::string folder = work.file("x" + std::to_string(item));
    fs::create_directory(folder);
    tagMembers(extractable);
    // Freshen finds nothing to freshen; where the program picks the names, it says so.
    const bool picked = type == at::kArc || type == at::kLzh || type == at::kZip;
    EXPECT_EQ(command(0, item, kT, "", folder), item == 3 && picked ? "Nothing to do" : "");
    expectExtracted(folder, item == 3 ? std::vector<std::string>{} : extractable);
    if (item == 3) {
      EXPECT_TRUE(fs::is_empty(folder));  // Freshen: nothing was there to freshen
    }
  }
}

TEST_P(ToolCommands, ExtractUpdateAndFreshenReplaceOnlyOlderCopies) {
  const std::vector<std::string> list = {"older.txt", "newer.txt", "missing.txt", "q'x.txt"};
  addAll(list);
  for (const int item : {2, 3}) {
    if (lists::optionSlot(type, frame::itemAt(frame::Menu::kExtract, item)).empty()) continue;
    SCOPED_TRACE(item);
    const std::string folder = work.file("u" + std::to_string(item));
    fs::create_directory(folder);
    testing_support::writeFile(folder + "/older.txt", "stale\n");
    testing_support::writeFile(folder + "/newer.txt", "mine\n");
    testing_support::writeFile(folder + "/q'x.txt", "stale\n");
    setTime(folder + "/older.txt", kOld - 3600);
    setTime(folder + "/q'x.txt", kOld - 3600);
    setTime(folder + "/newer.txt", kNew);
    tagMembers(list);
    EXPECT_EQ(command(0, item, kT, "", folder), "");
    expectExtracted(folder, {"older.txt", "q'x.txt"});
    EXPECT_EQ(testing_support::readFile(folder + "/newer.txt"), "mine\n");
    EXPECT_EQ(exists(folder + "/missing.txt"), item == 2);  // Update adds, Freshen does not
  }
}

TEST_P(ToolCommands, AddUpdateAndFreshenStoreOnlyNewerFiles) {
  addAll({"same.txt", "changed.txt"});
  testing_support::writeFile(src + "/changed.txt", "changed and longer\n");
  setTime(src + "/changed.txt", kNew);
  makeSources({"new.txt"});
  auto sizeOf = [this](const std::string& name) -> std::uint64_t {
    const auto members = readStoredMembers(archive, type);
    for (const StoredMember& m : members.value())
      if (m.storedName == name) return m.size;
    return 0;
  };
  // Freshen: the changed file only; the new one stays out.
  if (!lists::optionSlot(type, frame::Item::kAddFreshen).empty()) {
    loadPanels();
    tagFiles({"same.txt", "changed.txt", "new.txt"});
    EXPECT_EQ(command(1, 2, kT), "");
    EXPECT_EQ(sizeOf("changed.txt"), 19u);
    EXPECT_EQ(stored(), (std::vector<std::string>{"changed.txt", "same.txt"}));
  }
  // Update: the new one too.
  loadPanels();
  tagFiles({"same.txt", "changed.txt", "new.txt"});
  EXPECT_EQ(command(1, 1, kT), "");
  EXPECT_EQ(sizeOf("changed.txt"), 19u);
  EXPECT_EQ(stored(), (std::vector<std::string>{"changed.txt", "new.txt", "same.txt"}));
}

TEST_P(ToolCommands, MoveRemovesExactlyTheFilesTheArchiveNowHolds) {
  const auto list = names();
  makeSources(list);
  loadPanels();
  tagFiles(list);
  EXPECT_EQ(command(2, 0, kT), "");
  EXPECT_EQ(stored(), sorted(list));
  for (const std::string& n : list) EXPECT_FALSE(exists(src + "/" + n)) << n;
  // The Directory panel was read again: the files are gone from it.
  EXPECT_EQ(lists::directoryList.count(), 0);

  // Move Update of a file older than its member, Move Freshen of a file the
  // archive does not hold: neither is stored, and both stay on disk (where
  // the program picks the names, it says there is nothing to do).
  const std::string nothing = type == at::kLzh || type == at::kZip ? "Nothing to do" : "";
  makeSources({"q'x.txt"}, kOld - 3600);
  makeSources({"new.txt"});
  loadPanels();
  highlight(frame::window::kDirectoryPanel, "q'x.txt");
  EXPECT_EQ(command(2, 1, kH), nothing);
  EXPECT_EQ(testing_support::readFile(src + "/q'x.txt"), content("q'x.txt"));
  if (!lists::optionSlot(type, frame::Item::kMoveFreshen).empty()) {
    loadPanels();
    highlight(frame::window::kDirectoryPanel, "new.txt");
    EXPECT_EQ(command(2, 2, kH), nothing);
    EXPECT_TRUE(exists(src + "/new.txt"));
    EXPECT_EQ(stored(), sorted(list));
  }
}

// Writes past 256 KiB fail, as on a full disk. jlha rewrites the archive
// where it stands: cut short, its last header claims all of big.bin.
TEST_P(ToolCommands, AMoveWhoseArchiveCannotBeWrittenKeepsEverySourceAndTheArchive) {
  session.host.procs().fileSizeLimit = 256u << 10;
  expectAMoveThatCannotBeWrittenToLoseNothing();
}

TEST_P(ToolCommands, DeleteRemovesTheChosenMembersOnly) {
  const auto list = names();
  addAll(list);
  std::vector<std::string> gone, kept;
  for (std::size_t k = 0; k < list.size(); ++k) (k % 2 == 0 && list[k] != "a1.txt" ? gone : kept).push_back(list[k]);
  tagMembers(gone);
  EXPECT_EQ(command(3, 0, kT), "");
  EXPECT_EQ(stored(), sorted(kept));
  highlight(frame::window::kArchivePanel, "a1.txt");
  EXPECT_EQ(command(3, 0, kH), "");
  kept.erase(std::find(kept.begin(), kept.end(), "a1.txt"));
  EXPECT_EQ(stored(), sorted(kept));  // a[1].txt is still there
}

TEST_P(ToolCommands, WithPathsFilesAreStoredRelativeToTheBaseAndExtractedWithThem) {
  work.makeFolder("src/sub");
  frame::state.currentDir = src + "/sub";
  const std::vector<std::string> list = {"q'x.txt", "a[1].txt"};
  for (const std::string& n : list) testing_support::writeFile(src + "/sub/" + n, content(n));
  loadPanels();
  tagFiles(list);
  frame::state.optDirectory = 1;
  // A base directory that does not hold the files would make the tool store "../".
  const std::size_t before = session.host.procs().commands.size();
  EXPECT_EQ(command(1, 0, kT, "", out), "Base directory must contain " + src + "/sub");
  EXPECT_EQ(session.host.procs().commands.size(), before);
  const std::string message = command(1, 0, kT, "", src);
  frame::state.optDirectory = 0;
  EXPECT_EQ(message, "");
  if (type == at::kArc) {
    EXPECT_EQ(stored(), sorted(list));  // ARC stores no directories
    return;
  }
  EXPECT_EQ(stored(), (std::vector<std::string>{"sub/a[1].txt", "sub/q'x.txt"}));
  loadPanels();
  tagMembers({"sub/a[1].txt", "sub/q'x.txt"});
  frame::state.optDirectory = 1;
  EXPECT_EQ(command(0, 1, kT, "", out), "");
  frame::state.optDirectory = 0;
  EXPECT_EQ(testing_support::readFile(out + "/sub/q'x.txt"), content("q'x.txt"));
  EXPECT_EQ(command(0, 1, kT, "", work.file("flat")), "Error : Directory invalid or not found");  // no such destination
  fs::create_directory(work.file("flat"));
  EXPECT_EQ(command(0, 1, kT, "", work.file("flat")), "");
  EXPECT_EQ(testing_support::readFile(work.file("flat") + "/q'x.txt"), content("q'x.txt"));
}

// Typed words are split as a shell splits them: quotes group, and name
// only what they quote.
TEST_P(ToolCommands, TypedWordsAreSplitAsAShellSplitsThem) {
  addAll({"one.txt", "two.txt", "three.dat"});
  EXPECT_EQ(command(0, 1, kI, "'one.txt' \"two\".txt", out), "");
  EXPECT_TRUE(exists(out + "/one.txt"));
  EXPECT_TRUE(exists(out + "/two.txt"));
  EXPECT_FALSE(exists(out + "/three.dat"));
  EXPECT_EQ(command(3, 0, kI, "three.dat"), "");
  EXPECT_EQ(stored(), (std::vector<std::string>{"one.txt", "two.txt"}));
}

// arc writes the new archive into TMPDIR and then puts it in the old one's
// place: from another file system by copying it over the deleted archive,
// which a full disk cuts short. A file system too small for the Move,
// mounted where the test may mount one.
class FullDisk : public FailingWrites {
 protected:
  FullDisk() {
    work.makeFolder("small");
    mounted_ = ::mount("tmpfs", work.file("small").c_str(), "tmpfs", 0, "size=256k") == 0;
  }
  ~FullDisk() override {
    if (mounted_) ::umount2(work.file("small").c_str(), MNT_DETACH);
  }
  bool mounted_ = false;
};

TEST_F(FullDisk, AnArcMoveOntoAFullDiskKeepsEverySourceAndTheArchive) {
  if (!mounted_) GTEST_SKIP() << "no file system can be mounted here";
  useArchive("small/t.arc", at::kArc);
  expectAMoveThatCannotBeWrittenToLoseNothing();
  // Nothing of arc's failed write is left beside the archive.
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(work.file("small"))) left.push_back(e.path().filename());
  EXPECT_EQ(left, std::vector<std::string>{"t.arc"});
}

std::string kindName(const ::testing::TestParamInfo<Kind>& kind) { return kind.param.extension; }
INSTANTIATE_TEST_SUITE_P(Writers, ToolCommands, ::testing::Values(kZip, kArj, kLzh, kArc), kindName);

}  // namespace
}  // namespace commands
