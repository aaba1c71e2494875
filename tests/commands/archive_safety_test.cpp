// Crafted archives and hostile destinations against the real tools: links
// the tools would make, names the tools read as lists or write otherwise,
// links and FIFOs where a file lands, a busy backup name, and what a
// rewrite of the archive must keep. The files on disk say what happened.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "command_fixture.h"
#include "commands/adapters.h"
#include "commands/archive_commands.h"
#include "commands/base_request.h"
#include "commands/archive_view.h"
#include "commands/command_run.h"
#include "frame/shell_state.h"
#include "lists/window_positions.h"
#include "support/catalogue_fixtures.h"
#include "support/screen_reader.h"

namespace commands {
namespace {

using namespace commands_test;
constexpr int kExtract = 0, kAdd = 1, kMove = 2, kDelete = 3, kRemark = 4;
constexpr int kOverwriteItem = 1;

struct stat statOf(const std::string& path) {
  struct stat st {};
  ::lstat(path.c_str(), &st);
  return st;
}

// Everything in `folder`, its paths relative to it, sorted.
std::vector<std::string> entriesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::recursive_directory_iterator(folder))
    names.push_back(fs::relative(e.path(), folder).string());
  return sorted(names);
}

class ArchiveSafety : public CommandFixture {
 protected:
  ArchiveSafety() {
    work.makeFolder("outside");
    writeFile(outside + "/secret.txt", "outside\n");
  }
  // V on `member`: the message shown instead of the viewer ("" when none was).
  std::string viewMessage(const std::string& member) {
    highlight(frame::window::kArchivePanel, member);
    std::string message;
    session.host.term().then([&message] { message = testing_support::messageText(frame::state.drawPage); });
    session.host.term().key(host::Key::Esc);
    viewArchivedFile();
    return message;
  }
  std::string outside = work.file("outside");
};

// Symbolic links of every host whose members unzip or 7zz writes as links
// (and the ASi field's mode) are refused before any tool runs, for Extract
// and V alike: a link to an outside folder, then a file through it, would
// write into that folder; a link V extracted would show and edit the
// outside file. A plain member beside them is extracted as ever.
TEST_F(ArchiveSafety, LinksAToolWouldMakeAreRefusedForExtractAndView) {
  constexpr std::uint32_t kLink = 0120777u << 16, kOwnerReadWriteLink = 0120644u << 16, kFile = 0100644u << 16;
  struct Case {
    int host;
    std::uint32_t attributes;
    bool asi;
  };
  const Case cases[] = {{0, kOwnerReadWriteLink | 0x20, false},
                        {2, kLink, false},
                        {3, kLink, false},
                        {5, kLink, false},
                        {11, kLink | 0x20, false},
                        {16, kLink, false},
                        {30, kLink, false},
                        {3, 0, true}};
  useArchive("links.zip", at::kZip);
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.host) + (k.asi ? " ASi" : ""));
    std::vector<FixtureEntry> entries = {{"lnk", "", outside},
                                         {"lnk/pwn.txt", "", "pwned\n"},
                                         {"notes.txt", "", outside + "/secret.txt"},
                                         {"plain.txt", "", "plain\n"}};
    for (std::size_t i = 0; i < entries.size(); ++i) {
      const bool link = i != 1 && i != 3;
      entries[i].zipHost = link ? k.host : 3;
      entries[i].zipAttributes = link ? k.attributes : kFile;
      if (link && k.asi) entries[i].zipExtra = testing_support::zipAsiField(0120777);
    }
    writeFile(archive, testing_support::makeZip(entries, 3));
    loadPanels();
    frame::state.optDirectory = 1;
    tagMembers({"lnk", "lnk/pwn.txt"});
    EXPECT_EQ(command(kExtract, kOverwriteItem, kT, "", out), "Refused, a symbolic link : lnk");
    EXPECT_EQ(viewMessage("notes.txt"), "Refused, a symbolic link : notes.txt");
    EXPECT_EQ(entriesIn(outside), std::vector<std::string>{"secret.txt"});
    EXPECT_EQ(readFile(outside + "/secret.txt"), "outside\n");
    EXPECT_TRUE(entriesIn(out).empty());
    tagMembers({"plain.txt"});
    EXPECT_EQ(command(kExtract, kOverwriteItem, kT, "", out), "");
    frame::state.optDirectory = 0;
    EXPECT_EQ(readFile(out + "/plain.txt"), "plain\n");
    fs::remove(out + "/plain.txt");
  }
}

// arj -a1 keeps links, FIFOs and hard links, and arj x makes them again:
// each is refused by name.
TEST_F(ArchiveSafety, ArjLinksAndSpecialFilesAreRefused) {
  useArchive("special.arj", at::kArj);
  ASSERT_EQ(runIn(src, "ln -s '" + outside +
                           "' link && mkfifo fifo && echo x > plain && ln plain hard && "
                           "arj a -a1 ../special.arj plain hard link fifo >/dev/null"),
            0);
  fs::remove(src + "/fifo");
  loadPanels();
  struct Case {
    const char* member;
    const char* refusal;
  };
  for (const Case& k : {Case{"link", "Refused, a symbolic link : link"}, Case{"fifo", "Refused, a special file : fifo"},
                        Case{"hard", "Refused, a special file : hard"}}) {
    tagMembers({k.member});
    EXPECT_EQ(command(kExtract, kOverwriteItem, kT, "", out), k.refusal);
    EXPECT_EQ(viewMessage(k.member), k.refusal);
  }
  EXPECT_TRUE(entriesIn(out).empty());
}

// arc and unar write through a link that has a member's name in the
// destination and wait for ever on a FIFO there: they extract into the
// scratch folder, and the files are moved in over the link and the FIFO.
// Check Overwrite still asks (mv -i): no answer keeps the file there.
TEST_F(ArchiveSafety, NoToolWritesThroughALinkOrWaitsOnAFifoInTheDestination) {
  const std::uint16_t date = testing_support::dosDate(2020, 9, 13), time = testing_support::dosTime(12, 0, 0);
  for (const auto& [name, t] :
       {std::pair{"t.arc", at::kArc}, std::pair{"t.zoo", at::kZoo}, std::pair{"t.zip", at::kZip},
        std::pair{"t.arj", at::kArj}, std::pair{"t.lzh", at::kLzh}}) {
    SCOPED_TRACE(name);
    useArchive(name, t);
    const std::string nested = t == at::kArc ? "b.txt" : "docs/b.txt";
    if (t == at::kZoo) {
      writeFile(archive, testing_support::makeZoo({{"a.txt", "", content("a.txt"), date, time, 0},
                                                   {"b.txt", "docs", content(nested), date, time, 0},
                                                   {"c.txt", "", content("c.txt"), date, time, 0}}));
    } else {
      fs::create_directories(src + "/docs");
      makeSources({"a.txt", nested, "c.txt"});
      const std::string tool = t == at::kArc ? "arc a" : t == at::kZip ? "zip -q" : t == at::kArj ? "arj a" : "jlha a";
      ASSERT_EQ(runIn(src, tool + " ../" + name + " a.txt " + nested + " c.txt >/dev/null 2>&1"), 0);
    }
    loadPanels();
    fs::remove_all(out);
    fs::create_directories(out + "/docs");
    fs::create_symlink(outside + "/secret.txt", out + "/a.txt");
    ASSERT_EQ(::mkfifo((out + "/" + nested).c_str(), 0600), 0);
    writeFile(out + "/c.txt", "mine\n");
    frame::state.optDirectory = 1;
    tagMembers({"a.txt", nested});
    EXPECT_EQ(command(kExtract, kOverwriteItem, kT, "", out), "");
    EXPECT_EQ(readFile(outside + "/secret.txt"), "outside\n");
    EXPECT_FALSE(fs::is_symlink(out + "/a.txt"));
    EXPECT_EQ(readFile(out + "/a.txt"), content("a.txt"));
    EXPECT_TRUE(fs::is_regular_file(out + "/" + nested));
    EXPECT_EQ(readFile(out + "/" + nested), content(nested));
    tagMembers({"c.txt"});
    EXPECT_EQ(command(kExtract, 0, kT, "", out), "");
    EXPECT_EQ(readFile(out + "/c.txt"), "mine\n");
    session.host.procs().input = "y\n";
    EXPECT_EQ(command(kExtract, 0, kT, "", out), "");
    session.host.procs().input.clear();
    frame::state.optDirectory = 0;
    EXPECT_EQ(readFile(out + "/c.txt"), content("c.txt"));
    EXPECT_FALSE(exists(frame::state.privateDir + "/scratch"));
  }
}

// jlha renames the archive to NAME.bak: over a folder it empties the
// archive, over an empty one, a link or a FIFO it takes the name. Nothing
// runs while anything has that name.
TEST_F(ArchiveSafety, JlhaIsNotRunWhereAnythingHasTheBackupName) {
  useArchive("T.LZH", at::kLzh);
  makeSources({"a.txt", "b.txt"});
  ASSERT_EQ(runIn(src, "jlha a ../T.LZH a.txt >/dev/null 2>&1"), 0);
  const std::string before = readFile(archive), backup = work.file("T.bak");
  const std::vector<std::pair<const char*, std::string>> kinds = {
      {"file", "echo mine > T.bak"},         {"folder", "mkdir T.bak && echo q > T.bak/q"},
      {"empty folder", "mkdir T.bak"},       {"link", "ln -s outside/secret.txt T.bak"},
      {"dangling link", "ln -s gone T.bak"}, {"FIFO", "mkfifo T.bak"}};
  for (const auto& [kind, make] : kinds) {
    SCOPED_TRACE(kind);
    ASSERT_EQ(runIn(work.path(), make), 0);
    const struct stat planted = statOf(backup);
    loadPanels();
    for (const int menu : {kAdd, kMove}) {
      highlight(frame::window::kDirectoryPanel, "b.txt");
      EXPECT_EQ(command(menu, 0, kH), "jlha would overwrite : " + backup);
    }
    tagMembers({"a.txt"});
    EXPECT_EQ(command(kDelete, 0, kT), "jlha would overwrite : " + backup);
    EXPECT_TRUE(readFile(archive) == before);
    EXPECT_EQ(statOf(backup).st_ino, planted.st_ino);
    EXPECT_TRUE(exists(src + "/b.txt"));
    fs::remove_all(backup);
  }
}

// jlha exits 0 when it fails: a folder that takes the backup's name after
// the command was planned makes it empty the archive. The archive must then
// hold what it held, or the copy taken before the run goes back; the user
// is told, and no source of a Move is removed.
TEST_F(ArchiveSafety, AnArchiveJlhaEmptiedIsPutBack) {
  useArchive("T.LZH", at::kLzh);
  makeSources({"a.txt", "b.txt"});
  ASSERT_EQ(runIn(src, "jlha a ../T.LZH a.txt >/dev/null 2>&1"), 0);
  const std::string before = readFile(archive);
  loadPanels();
  for (const Item item : {Item::kAddOverwrite, Item::kMoveOverwrite}) {
    SCOPED_TRACE(static_cast<int>(item));
    CommandRequest r = baseRequest(item);
    r.selectionMode = SelectionMode::kHighlighted;
    r.files = {{"b.txt", src + "/b.txt", content("b.txt").size(), kOld}};
    const CommandPlan plan = planCommand(r);
    ASSERT_TRUE(plan.refusal.empty()) << plan.refusal;
    work.makeFolder("T.bak");
    writeFile(work.file("T.bak/q"), "q\n");
    std::string message;
    session.host.term().then([&message] { message = testing_support::messageText(frame::state.drawPage); });
    session.host.term().key(host::Key::Esc);
    runPlan(plan, archive, type, RunOptions{false, false});
    EXPECT_EQ(message, kArchiveRestored);
    EXPECT_TRUE(readFile(archive) == before);
    EXPECT_EQ(stored(), std::vector<std::string>{"a.txt"});
    EXPECT_TRUE(exists(src + "/b.txt"));
    EXPECT_EQ(readFile(work.file("T.bak/q")), "q\n");
    fs::remove_all(work.file("T.bak"));
  }
}

// A name that a tool would read as a list, a response file or an option
// reaches it as itself: arc reads @x as the list x.CMD, arj !x as the list
// x, 7zz @x as the list x, and a leading - is an option anywhere. Lists of
// other names lie in every folder the tools run in.
class NamesReadAsLists : public CommandFixture, public ::testing::WithParamInterface<ArchiveType> {};

TEST_P(NamesReadAsLists, ReachTheToolAsThemselves) {
  static const char* const kExtensions[] = {"zip", "lzh", "arc", "pak", "sdn", "zoo", "arj"};
  useArchive(std::string("t.") + kExtensions[frame::rowOf(GetParam())], GetParam());
  const std::vector<std::string> hostile = {"!x", "-x", "@x"};
  for (const std::string& folder : {src, out})
    for (const char* list : {"x", "x.CMD"}) writeFile(folder + "/" + list, "keep1.txt\nsecret.txt\n");
  makeSources({"secret.txt"});
  addAll({"keep1.txt"});
  makeSources(hostile);
  loadPanels();
  tagFiles(hostile);
  EXPECT_EQ(command(kAdd, 0, kT), "");
  EXPECT_EQ(stored(), (std::vector<std::string>{"!x", "-x", "@x", "keep1.txt"}));
  tagMembers(hostile);
  EXPECT_EQ(command(kExtract, kOverwriteItem, kT, "", out), "");
  EXPECT_EQ(entriesIn(out), (std::vector<std::string>{"!x", "-x", "@x", "x", "x.CMD"}));
  expectExtracted(out, hostile);
  for (const std::string& name : hostile) {
    highlight(frame::window::kArchivePanel, name);
    EXPECT_EQ(command(kDelete, 0, kH), "");
  }
  EXPECT_EQ(stored(), std::vector<std::string>{"keep1.txt"});
}

std::string typeName(const ::testing::TestParamInfo<ArchiveType>& type) {
  return std::to_string(frame::rowOf(type.param));
}
INSTANTIATE_TEST_SUITE_P(Writers, NamesReadAsLists, ::testing::Values(at::kZip, at::kArj, at::kLzh, at::kArc),
                         typeName);

// unzip drops control characters from names: new\nline would land on a
// file newline. Such members are extracted by 7zz under their own names,
// and V finds its copy. (zip gives a name with DEL a Unicode path that is
// not UTF-8: see MembersWithTwoNamesAreRefusedByName.)
TEST_F(ArchiveSafety, NamesWithControlCharactersKeepThem) {
  useArchive("ctl.zip", at::kZip);
  const std::vector<std::string> names = {"new\nline", "tab\tx", "esc\x1bx"};
  makeSources(names);
  for (const std::string& n : names) ASSERT_EQ(runIn(src, "zip -q ../ctl.zip '" + n + "'"), 0);
  loadPanels();
  writeFile(out + "/newline", "mine\n");
  tagMembers(names);
  EXPECT_EQ(command(kExtract, kOverwriteItem, kT, "", out), "");
  expectExtracted(out, names);
  EXPECT_EQ(readFile(out + "/newline"), "mine\n");
  EXPECT_EQ(viewMessage("new\nline"), "");
}

// jlha stores back\slash as it stands; 7zz and the catalogue read the \ as
// a separator, so the name would come back as back/slash: it is refused.
TEST_F(ArchiveSafety, JlhaIsNotGivenABackslash) {
  useArchive("t.lzh", at::kLzh);
  addAll({"a.txt"});
  makeSources({"back\\slash"});
  loadPanels();
  for (const int menu : {kAdd, kMove}) {
    highlight(frame::window::kDirectoryPanel, "back\\slash");
    EXPECT_EQ(command(menu, 0, kH), "jlha cannot take \\ in a name : back\\slash");
  }
  EXPECT_EQ(stored(), std::vector<std::string>{"a.txt"});
  EXPECT_TRUE(exists(src + "/back\\slash"));
}

// Members the archive gives two names, which the tools read differently:
// refused by name, for Extract and V, before any tool runs.
TEST_F(ArchiveSafety, MembersWithTwoNamesAreRefusedByName) {
  FixtureEntry twoFields("stored.txt", "", "two fields\n"), badField("stored.txt", "", "bad field\n");
  twoFields.zipExtra = testing_support::zipUnicodePathField("stored.txt", "first.txt") +
                       testing_support::zipUnicodePathField("stored.txt", "second.txt");
  badField.zipExtra = testing_support::zipUnicodePathField("stored.txt", "bad\xfe.txt");
  FixtureEntry twoRecords("first.txt", "", "two records\n");
  twoRecords.lzhRecords = {"\x01second.txt"};
  // zip itself writes DEL into the Unicode path as C1 BF, which is not UTF-8:
  // unzip writes that, 7zz the stored name.
  makeSources({"del\x7fx"});
  ASSERT_EQ(runIn(src, "zip -q ../del.zip 'del\x7fx'"), 0);
  struct Case {
    const char* archiveName;
    ArchiveType type;
    std::string bytes;
    const char* member;
    const char* shown;  // as the message shows it
  };
  const Case cases[] = {{"two.zip", at::kZip, testing_support::makeZip({twoFields}, 3), "stored.txt", "stored.txt"},
                        {"bad.zip", at::kZip, testing_support::makeZip({badField}, 3), "stored.txt", "stored.txt"},
                        {"del.zip", at::kZip, readFile(work.file("del.zip")), "del\x7fx", "del?x"},
                        {"two.lzh", at::kLzh, testing_support::makeLzh({twoRecords}, 2), "second.txt", "second.txt"}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.archiveName);
    useArchive(k.archiveName, k.type);
    writeFile(archive, k.bytes);
    loadPanels();
    const std::string refusal = std::string("Refused, the archive gives it two names : ") + k.shown;
    const std::size_t before = session.host.procs().commands.size();
    tagMembers({k.member});
    EXPECT_EQ(command(kExtract, kOverwriteItem, kT, "", out), refusal);
    EXPECT_EQ(viewMessage(k.member), refusal);
    EXPECT_EQ(session.host.procs().commands.size(), before);
    EXPECT_TRUE(entriesIn(out).empty());
  }
}

// Every tool that rewrites the archive (a new file renamed into place)
// leaves it with its mode, and its other hard links with the new contents.
TEST_F(ArchiveSafety, ARewrittenArchiveKeepsItsModeAndHardLinks) {
  for (const auto& [name, t] : {std::pair{"t.zip", at::kZip}, std::pair{"t.arj", at::kArj},
                                std::pair{"t.lzh", at::kLzh}, std::pair{"t.arc", at::kArc}}) {
    SCOPED_TRACE(name);
    useArchive(name, t);
    addAll({"a.txt"});
    ASSERT_EQ(::chmod(archive.c_str(), 0664), 0);
    const std::string other = work.file(std::string("other-") + name);
    ASSERT_EQ(::link(archive.c_str(), other.c_str()), 0);
    const ino_t inode = statOf(archive).st_ino;
    auto expectKept = [&](const char* step) {
      SCOPED_TRACE(step);
      EXPECT_EQ(statOf(archive).st_mode & 07777, 0664u);
      EXPECT_EQ(statOf(archive).st_ino, inode);
      EXPECT_TRUE(readFile(other) == readFile(archive));
    };
    makeSources({"b.txt"});
    loadPanels();
    highlight(frame::window::kDirectoryPanel, "b.txt");
    EXPECT_EQ(command(kAdd, 0, kH), "");
    EXPECT_EQ(stored(), (std::vector<std::string>{"a.txt", "b.txt"}));
    expectKept("add");
    highlight(frame::window::kArchivePanel, "a.txt");
    EXPECT_EQ(command(kDelete, 0, kH), "");
    EXPECT_EQ(stored(), std::vector<std::string>{"b.txt"});
    expectKept("delete");
    if (t == at::kZip || t == at::kArj) {
      const std::string unremarked = readFile(archive);
      session.host.procs().input = "a remark\n\n";
      EXPECT_EQ(command(kRemark, 0, SelectionMode::kInput), "");
      EXPECT_FALSE(readFile(archive) == unremarked);
      session.host.procs().input.clear();
      expectKept("remark");
    }
    fs::remove(other);
  }
}

}  // namespace
}  // namespace commands
