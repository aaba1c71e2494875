// What the adapters do with names: each tool's literal forms, the names a
// tool cannot take, names with a line feed, selections too long for one
// command line, members that would land outside the destination, the
// typed words the program reads, and the listings.
#include <gtest/gtest.h>

#include <string>

#include "adapter_cases.h"
#include "catalogue/catalogue_reader.h"
#include "commands/adapter_support.h"
#include "commands/adapters.h"
#include "commands/shell_words.h"
#include "commands/tool_names.h"

namespace commands {
namespace {

using commands_test::planned;
using commands_test::render;
using commands_test::request;
using at = frame::ArchiveType;
constexpr SelectionMode kH = SelectionMode::kHighlighted, kT = SelectionMode::kTagged, kI = SelectionMode::kInput;

TEST(LiteralNames, EachToolsForm) {
  struct Case {
    NameTool tool;
    const char* name;
    const char* text;
    bool refused;
  } const cases[] = {
      {NameTool::kZip, "a[1]*?.txt", "a\\[1]\\*\\?.txt", false},
      {NameTool::kZip, "back\\slash -dash", "back\\\\slash -dash", false},
      {NameTool::kUnzip, "a[1].txt", "a\\[1].txt", false},
      {NameTool::kUnzip, "st*r?.txt", "st\\*r\\?.txt", false},
      {NameTool::kUnzip, "back\\slash", "back\\\\slash", false},
      {NameTool::kUnzip, "-dash.txt", "[-]dash.txt", false},
      {NameTool::kArj, "a[1]*?.txt", "a[[]1][*][?].txt", false},
      {NameTool::kArj, "back\\slash", "", true},
      {NameTool::kArj, "!bang -dash $(x) `y`", "!bang -dash $(x) `y`", false},
      {NameTool::kJlha, "q'x;y|z $(w).txt", "q'x;y|z $(w).txt", false},
      {NameTool::kJlha, "caf\xC3\xA9.txt", "", true},
      {NameTool::kJlha, "nl\nx.txt", "", true},
      {NameTool::k7zz, "a[1]*?.txt", "a[1]*?.txt", false},
      {NameTool::kArc, "a[1].txt", "a[1].txt", false},
      {NameTool::kArc, "st*r.txt", "", true},
      {NameTool::kArc, "qu?s.txt", "", true},
      {NameTool::kUnar, "a[1]*\\.txt", "a\\[1]\\*\\\\.txt", false},
      {NameTool::kUnar, "-dash.txt", "-dash.txt", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ToolName t = literalName(c.tool, c.name);
    EXPECT_EQ(!t.reason.empty(), c.refused);
    if (!c.refused) {
      EXPECT_EQ(t.text, c.text);
    }
  }
}

// A name a tool cannot take is refused with the name, and nothing runs.
TEST(AdapterRules, NamesAToolCannotTakeAreRefused) {
  struct Case {
    ArchiveType type;
    int menu;
    const char* name;
    const char* refusal;
  } const cases[] = {
      {at::kArj, 0, "back\\slash.txt", "arj cannot take \\ in a name : back\\slash.txt"},
      {at::kArj, 3, "back\\slash.txt", "arj cannot take \\ in a name : back\\slash.txt"},
      {at::kArj, 1, "!nl\nx.txt", "arj cannot take this name : !nl\nx.txt"},
      {at::kLzh, 1, "caf\xC3\xA9.txt", "jlha keeps only plain ASCII names : caf\xC3\xA9.txt"},
      {at::kLzh, 3, "nl\nx.txt", "jlha cannot take control characters : nl\nx.txt"},
      {at::kArc, 1, "abcdefghi.txt", "arc keeps names of at most 12 bytes : abcdefghi.txt"},
      {at::kArc, 1, "st*r.txt", "arc cannot take * ? or \\ in a name : st*r.txt"},
      {at::kArc, 0, "qu?s.txt", "arc cannot take * ? or \\ in a name : qu?s.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CommandRequest r = request(c.type, c.menu, 0, kH, false);
    r.members = {c.name};
    r.catalogue.push_back({c.name, 1, 1000});
    r.files = {{c.name, std::string("/c/") + c.name, 1, 3000}};
    const CommandPlan plan = planCommand(r);
    EXPECT_EQ(plan.refusal, c.refusal);
    EXPECT_TRUE(plan.runs.empty());
  }
}

// Names with a line feed cannot be list lines, and arj and 7zz drop the
// blanks at either end of a line: such names follow "--".
TEST(AdapterRules, NamesAListCannotHoldGoOnTheCommandLine) {
  struct Case {
    ArchiveType type;
    int menu;
    const char* expected;  // NAME stands for the name as rendered
  } const cases[] = {
      {at::kZip, 1, "zip -nw /a/t.zip -@ -- NAME </p/00001 {a.txt}"},
      {at::kZip, 3, "zip -d /a/t.zip -@ -- NAME </p/00001 {a.txt}"},
      {at::kArj, 1, "arj a /a/t.arj !/p/00001 -- NAME {a.txt}"},
      {at::kArj, 3, "arj d -p /a/t.arj !/p/00001 -- NAME {a.txt}"},
      {at::kLzh, 0, "7zz e -spd /a/t.lzh @/p/00001 -- NAME {a.txt}"},
  };
  struct Name {
    std::string name, rendered;
  } const names[] = {{"nl\nx.txt", "nl\nx.txt"},
                     {" lead.txt", "\" lead.txt\""},
                     {"trail.txt ", "\"trail.txt \""},
                     {"tab.txt\t", "tab.txt\t"},
                     {"cr.txt\r", "cr.txt\r"}};
  for (const Case& c : cases) {
    for (const Name& n : names) {
      std::string expected = c.expected;
      expected.replace(expected.find("NAME"), 4, n.rendered);
      SCOPED_TRACE(expected);
      CommandRequest r = request(c.type, c.menu, 0, kT, false);
      r.members = {"a.txt", n.name};
      r.catalogue = {{"a.txt", 1, 1000}, {n.name, 1, 1000}};
      r.files = {{"a.txt", "/c/a.txt", 1, 1}, {n.name, "/c/" + n.name, 1, 1}};
      EXPECT_EQ(render(planCommand(r)), expected);
    }
  }
}

// 7zz reads its list as UTF-8 and gives up on the whole run at a line that
// is not: a DOS archive's code page 437 name goes on its command line. zip
// and arj take the bytes in their lists.
TEST(AdapterRules, NamesThatAreNotUtf8StayOutOf7zzsList) {
  const std::string dos = "\x82t\x82.txt";
  struct Case {
    ArchiveType type;
    int menu;
    std::string expected;
  } const cases[] = {
      {at::kLzh, 0, "7zz e -spd /a/t.lzh @/p/00001 -- " + dos + " {a.txt}"},
      {at::kZip, 3, "zip -d /a/t.zip -@ </p/00001 {a.txt," + dos + "}"},
      {at::kArj, 3, "arj d -p /a/t.arj !/p/00001 {a.txt," + dos + "}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    CommandRequest r = request(c.type, c.menu, 0, kT, false);
    r.members = {"a.txt", dos};
    r.catalogue = {{"a.txt", 1, 1000}, {dos, 1, 1000}};
    EXPECT_EQ(render(planCommand(r)), c.expected);
  }
}

// unzip writes the names of FAT and HPFS members converted from code page
// 437 to Latin-1 (bit 11 or not) and drops 0xFF from any name: 7zz extracts
// those members under their stored bytes and the program sets their times;
// unzip keeps every other member. Typed words are read into the members
// they name once such a member is among them.
TEST(AdapterRules, MembersUnzipWouldRenameGoTo7zz) {
  const std::string dos = "caf\x82.txt", utf8 = "caf\xc3\xa9.txt", ff = "y\xff.txt";
  struct Case {
    int host;
    std::string name;
    bool to7zz;
  } const cases[] = {
      {0, dos, true},   {6, dos, true},   {0, utf8, true}, {0, ff, true},    {3, ff, true},    {0, "a.txt", false},
      {11, dos, false}, {14, dos, false}, {3, dos, false}, {3, utf8, false}, {-1, dos, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.host);
    SCOPED_TRACE(c.name);
    CommandRequest r = request(at::kZip, 0, 1, kT, true);
    r.catalogue = {{"x.txt", 1, 1000}, {c.name, 1, 1200, false, false, "", c.host}};
    r.members = {"x.txt", c.name};
    EXPECT_EQ(render(planCommand(r)), c.to7zz ? "unzip -o /a/t.zip x.txt\n7zz x -aoa -spd /a/t.zip -- " + c.name +
                                                    "\ntime /d/" + c.name + " 1200"
                                              : "unzip -o /a/t.zip x.txt " + c.name);
  }
  // Each mode, without paths, and typed words.
  const std::vector<StoredMember> catalogue = {{"x.txt", 1, 1000},
                                               {"sub/" + dos, 1, 1000, false, false, "", 0},
                                               {"-" + ff, 1, 1000, false, false, "", 0},
                                               {"sub/", 0, 1000, true, false, "", 0}};
  struct ModeCase {
    int item;
    SelectionMode mode;
    bool withPaths;
    std::string typed, expected;
  } const modes[] = {
      {0, kT, false, "",
       "unzip -j /a/t.zip x.txt\n7zz e -spd /a/t.zip -- sub/" + dos + " -" + ff + "\ntime /d/" + dos +
           " 1000\ntime /d/-" + ff + " 1000"},
      // Destination: /d/x.txt older than its member, /d/sub/DOS newer, /d/-FF missing.
      {2, kT, true, "",
       "unzip -o /a/t.zip x.txt\n7zz x -aoa -spd /a/t.zip -- -" + ff + "\ntime /d/x.txt 1000\ntime /d/sub/" + dos +
           " 1000\ntime /d/-" + ff + " 1000"},
      {3, kT, true, "", "unzip -o /a/t.zip x.txt\ntime /d/x.txt 1000"},
      {1, kI, true, "*.txt",
       "unzip -o /a/t.zip x.txt\n7zz x -aoa -spd /a/t.zip -- sub/" + dos + " -" + ff + "\ntime /d/sub/" + dos +
           " 1000\ntime /d/-" + ff + " 1000"},
      {1, kI, true, "sub",
       "unzip -o /a/t.zip sub/\n7zz x -aoa -spd /a/t.zip -- sub/" + dos + "\ntime /d/sub/" + dos + " 1000"},
      {1, kI, true, "x.txt", "unzip -o /a/t.zip x.txt"},  // only members unzip keeps
      {1, kI, true, "$x", "refused: Invalid entry"},      // words the program cannot read
  };
  for (const ModeCase& c : modes) {
    SCOPED_TRACE(c.expected);
    CommandRequest r = request(at::kZip, 0, c.item, c.mode, c.withPaths);
    r.catalogue = catalogue;
    r.members = {"x.txt", "sub/" + dos, "-" + ff};
    r.fileTime = [&dos](const std::string& path) -> std::optional<std::int64_t> {
      if (path == "/d/x.txt") return 500;
      if (path == "/d/sub/" + dos) return 2000;
      return std::nullopt;
    };
    EXPECT_EQ(planned(r, c.typed), c.expected);
  }
  // 7zz takes a directory for all it holds: only an empty one goes to it,
  // and none without paths.
  {
    CommandRequest d = request(at::kZip, 0, 1, kT, true);
    d.catalogue = {{"D\x82/", 0, 1000, true, false, "", 0},
                   {"D\x82/in\x82.txt", 1, 1000, false, false, "", 0},
                   {"E\x82/", 0, 1000, true, false, "", 0}};
    d.members = {"D\x82/", "E\x82/"};
    EXPECT_EQ(render(planCommand(d)), "7zz x -aoa -spd /a/t.zip -- E\x82/");
    d.withPaths = false;
    EXPECT_EQ(render(planCommand(d)), "refused: Nothing to do");
    d.withPaths = true;
    d.members = {"D\x82/", "D\x82/in\x82.txt"};
    EXPECT_EQ(render(planCommand(d)), "7zz x -aoa -spd /a/t.zip -- D\x82/in\x82.txt\ntime /d/D\x82/in\x82.txt 1000");
  }
  // Nothing newer on either side.
  CommandRequest r = request(at::kZip, 0, 3, kT, true);
  r.catalogue = catalogue;
  r.members = {"sub/" + dos};
  r.fileTime = [](const std::string&) -> std::optional<std::int64_t> { return 5000; };
  EXPECT_EQ(render(planCommand(r)), "refused: Nothing to do");
}

// Members with a Unicode path go to 7zz by that path, whatever their host
// and stored bytes (unzip writes it only in a UTF-8 locale); the program
// looks for them, and sets their times, under it. zip -d and zip -c get
// the stored names, also for typed words that name members as shown.
TEST(AdapterRules, UnicodePathsAreWhat7zzIsGiven) {
  const std::vector<StoredMember> catalogue = {{"x.txt", 1, 1000},
                                               {"OLDNAME.TXT", 1, 1200, false, false, "newname.txt", 3, true},
                                               {"D\x82/in.txt", 1, 1300, false, false, "D\xc3\xa9/in.txt", 0, true},
                                               {"D\x82/", 0, 1300, true, false, "D\xc3\xa9/", 0, true}};
  struct Case {
    int menu, item;
    SelectionMode mode;
    bool withPaths;
    std::string typed, expected;
  } const cases[] = {
      {0, 1, kT, true, "",
       "unzip -o /a/t.zip x.txt\n7zz x -aoa -spd /a/t.zip -- newname.txt D\xc3\xa9/in.txt"
       "\ntime /d/newname.txt 1200\ntime /d/D\xc3\xa9/in.txt 1300"},
      {0, 1, kT, false, "",
       "unzip -j -o /a/t.zip x.txt\n7zz e -aoa -spd /a/t.zip -- newname.txt D\xc3\xa9/in.txt"
       "\ntime /d/newname.txt 1200\ntime /d/in.txt 1300"},
      // /d/newname.txt is newer than its member, /d/D\xc3\xa9/in.txt older.
      {0, 2, kT, true, "",
       "unzip -o /a/t.zip x.txt\n7zz x -aoa -spd /a/t.zip -- D\xc3\xa9/in.txt"
       "\ntime /d/x.txt 1000\ntime /d/newname.txt 1200\ntime /d/D\xc3\xa9/in.txt 1300"},
      {0, 1, kI, true, "newname.txt", "7zz x -aoa -spd /a/t.zip -- newname.txt\ntime /d/newname.txt 1200"},
      {3, 0, kT, false, "", "zip -d /a/t.zip -@ </p/00001 {x.txt,OLDNAME.TXT,D\x82/in.txt,D\x82/}"},
      {3, 0, kI, false, "newname.txt 'D\xc3\xa9/in.txt' x.txt",
       "zip -d /a/t.zip -@ </p/00001 {x.txt,OLDNAME.TXT,D\x82/in.txt}"},
      {3, 0, kI, false, "*.txt", "zip -d /a/t.zip -@ </p/00001 {x.txt,OLDNAME.TXT,D\x82/in.txt}"},
      {4, 1, kI, false, "newname.txt", "zip -c /a/t.zip -- OLDNAME.TXT @/p/s\nscratch /p/s"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    CommandRequest r = request(at::kZip, c.menu, c.item, c.mode, c.withPaths);
    r.catalogue = catalogue;
    r.members = {"x.txt", "OLDNAME.TXT", "D\x82/in.txt", "D\x82/"};
    r.fileTime = [](const std::string& path) -> std::optional<std::int64_t> {
      if (path == "/d/newname.txt") return 2000;
      if (path == "/d/D\xc3\xa9/in.txt") return 500;
      return std::nullopt;
    };
    EXPECT_EQ(planned(r, c.typed), c.expected);
  }
}

// Names too many for one command line go to the tool in one run: through a
// list where it reads one, else through xargs from a NUL-separated list.
// Every name is passed once, in order; a selection that fits stays on the
// command line.
TEST(AdapterRules, LongSelectionsReachTheToolInOneRun) {
  // A DOS archive's names (code page 437, not UTF-8) go to 7zz on its command line.
  struct Kind {
    ArchiveType type;
    bool dos;
  } const kinds[] = {{at::kZip, false}, {at::kLzh, false}, {at::kArc, false}, {at::kPak, false},
                     {at::kArj, false}, {at::kZip, true},  {at::kLzh, true}};
  for (const Kind& kind : kinds) {
    const ArchiveType type = kind.type;
    for (const int count : {12000, 100}) {
      SCOPED_TRACE(std::to_string(frame::rowOf(type)) + " " + std::to_string(count) + (kind.dos ? " dos" : ""));
      // With paths unar takes PAK members by their indexes, which are short.
      CommandRequest r = request(type, 0, 1, kT, type != at::kPak);
      r.members.clear();
      r.catalogue.clear();
      for (int k = 0; k < count; ++k) {
        char name[16];
        std::snprintf(name, sizeof name, kind.dos ? "f\x82%07d.c" : "f%07d.c", k);
        r.members.push_back(name);
        r.catalogue.push_back({name, 1, 1000, false, false, "", 0});
      }
      const CommandPlan plan = planCommand(r);
      ASSERT_TRUE(plan.refusal.empty());
      // arc and unar extract into the scratch folder; mv moves the files in.
      ASSERT_EQ(plan.runs.size(), type == at::kArc || type == at::kPak ? 2u : 1u);
      const ToolRun& run = plan.runs.front();
      EXPECT_LE(commandLine(run.argv, run.input, run.output).size(), kMaxCommandLine);
      std::vector<std::string> passed;
      for (const std::string& a : run.argv)
        if (a.front() == 'f') passed.push_back(a);
      for (const char separator : {'\n', '\0'}) {
        const std::string& list = separator == '\n' ? run.listText : run.argumentList;
        for (std::size_t pos = 0, end; (end = list.find(separator, pos)) != std::string::npos; pos = end + 1)
          passed.push_back(list.substr(pos, end - pos));
      }
      EXPECT_EQ(passed, r.members);
      // Tools without a list of their own need xargs only past the limit.
      EXPECT_EQ(run.argv.front(), type == at::kZip   ? (kind.dos ? "7zz" : "unzip")
                                  : type == at::kLzh ? "7zz"
                                  : type == at::kArj ? "arj"
                                  : type == at::kPak ? "unar"
                                                     : "arc");
      const bool ownList = (type == at::kLzh && !kind.dos) || type == at::kArj;
      EXPECT_EQ(!run.argumentList.empty(), !ownList && count > 100);
    }
  }
}

// Extraction never writes outside the destination: members with an absolute
// name, a ".." component or a symbolic link are refused before any tool runs,
// also where typed words name them. ZOO's leading "/" is relative to the
// destination (unar writes "/etc/evil" as etc/evil there).
TEST(AdapterRules, MembersOutsideTheDestinationAreRefused) {
  const std::vector<StoredMember> catalogue = {
      {"ok.txt", 1, 1000},
      {"../evil.txt", 1, 1000},
      {"/etc/evil", 1, 1000},
      {"a/../../b.txt", 1, 1000},
      {"..\\dos.txt", 1, 1000},
      {"C:\\autoexec.bat", 1, 1000},
      {"link", 1, 1000, false, true},
  };
  struct Case {
    SelectionMode mode;
    std::vector<std::string> members;
    const char* typed;
    const char* refusal;               // "" : allowed
    const char* zooRefusal = nullptr;  // for ZOO, when it differs
  } const cases[] = {
      {kH, {"ok.txt"}, "", ""},
      {kH, {"../evil.txt"}, "", "Refused, outside the destination : ../evil.txt"},
      {kT, {"ok.txt", "/etc/evil"}, "", "Refused, outside the destination : /etc/evil", ""},
      {kT, {"a/../../b.txt"}, "", "Refused, outside the destination : a/../../b.txt"},
      {kT, {"..\\dos.txt"}, "", "Refused, outside the destination : ..\\dos.txt"},
      {kT, {"C:\\autoexec.bat"}, "", "Refused, outside the destination : C:\\autoexec.bat"},
      {kH, {"link"}, "", "Refused, a symbolic link : link"},
      {kI, {}, "ok.txt", ""},
      {kI, {}, "'ok.txt' \"../evil.txt\"", "Refused, outside the destination : ../evil.txt"},
      {kI, {}, "*.txt", "Refused, outside the destination : ../evil.txt"},
      {kI, {}, "l*", "Refused, a symbolic link : link"},
      {kI, {}, "/etc/*", "Refused, outside the destination : /etc/evil", ""},
      {kI, {}, "$(ls)", "Invalid entry"},
  };
  for (const ArchiveType type : {at::kZip, at::kLzh, at::kArc, at::kPak, at::kZoo, at::kArj}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(frame::rowOf(type)) + " " + c.typed);
      CommandRequest r = request(type, 0, 1, c.mode, true);
      r.catalogue = catalogue;
      r.members = c.members;
      const std::string shown = planned(r, c.typed);
      const char* refusal = type == at::kZoo && c.zooRefusal ? c.zooRefusal : c.refusal;
      EXPECT_EQ(shown.starts_with("refused: ") ? shown.substr(9) : "", refusal) << shown;
    }
  }
}

// Typed words may name files below the run directory or elsewhere: with
// the Directory switch off each goes in by its name alone (zip -j, arj -e,
// arc by itself, jlha run in the file's own directory), and a Move removes
// the files stored so.
TEST(AdapterRules, FilesNamedWithADirectoryGoInByNameAloneWithoutPaths) {
  struct Case {
    ArchiveType type;
    const char* expected;
  } const cases[] = {
      {at::kZip, "zip -j -nw /a/t.zip -@ </p/00001 {f1.txt,sub/g.txt,/e/h.txt}"},
      {at::kArj, "arj a -e /a/t.arj !/p/00001 {f1.txt,sub/g.txt,/e/h.txt}"},
      {at::kArc, "arc a /a/t.arc f1.txt sub/g.txt /e/h.txt\ntemporary files beside the archive"},
      {at::kLzh,
       "jlha a /a/t.lzh f1.txt\njlha a /a/t.lzh g.txt @/d/sub\njlha a /a/t.lzh h.txt @/e\nbackup /a/t.bak\nmust still "
       "hold {x.txt,sub/y.txt}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(frame::rowOf(c.type));
    CommandRequest r = request(c.type, 1, 0, kI, false);
    r.files = {
        {"f1.txt", "/d/f1.txt", 5, 3000}, {"sub/g.txt", "/d/sub/g.txt", 5, 3000}, {"/e/h.txt", "/e/h.txt", 5, 3000}};
    EXPECT_EQ(render(planCommand(r)), c.expected);
    r.item = Item::kMoveOverwrite;
    const CommandPlan move = planCommand(r);
    ASSERT_EQ(move.moved.size(), 3u);
    EXPECT_EQ(move.moved[1].storedName, "g.txt");
    EXPECT_EQ(move.moved[2].storedName, "h.txt");
  }
}

// jlha would store the new copy of the archive it is writing, still empty,
// as a member: a Move of every file of the archive's folder leaves it out.
TEST(AdapterRules, JlhaIsNotGivenTheArchiveItself) {
  CommandRequest r = request(at::kLzh, 2, 0, kT, false);
  r.files.push_back({"t.lzh", "/a/t.lzh", 9, 3000});
  EXPECT_EQ(render(planCommand(r)),
            "jlha a /a/t.lzh f1.txt \"-f 2.txt\"\nremove /c/cur/f1.txt as f1.txt\nremove /c/cur/-f 2.txt as -f 2.txt\n"
            "backup /a/t.bak\nmust still hold {x.txt,sub/y.txt}");
  r.files = {{"t.lzh", "/a/t.lzh", 9, 3000}};
  EXPECT_EQ(render(planCommand(r)), "refused: Nothing to do");
}

// An archive deleted since it was read: arc d would make an empty one there.
TEST(AdapterRules, ArcDeletesNothingFromAnArchiveThatIsGone) {
  for (const ArchiveType type : {at::kArc, at::kSdn}) {
    CommandRequest r = request(type, 3, 0, kT, false);
    r.fileTime = [](const std::string&) -> std::optional<std::int64_t> { return std::nullopt; };
    EXPECT_EQ(render(planCommand(r)), "refused: Error : File invalid or not found");
  }
}

// jlha writes the archive's old copy as NAME.bak: never over anything of
// that name (a file, a folder, a link, a FIFO: see ArchiveSafety).
TEST(AdapterRules, JlhaIsNotRunWhereAnythingHasItsBackupName) {
  for (const int menu : {1, 2, 3}) {
    CommandRequest r = request(at::kLzh, menu, 0, kT, false);
    r.nameTaken = [](const std::string& path) { return path == "/a/t.bak"; };
    EXPECT_EQ(render(planCommand(r)), "refused: jlha would overwrite : /a/t.bak");
  }
}

// Add Update of old.txt, newer than its member, same.txt, not newer, and
// new.txt, which the archive lacks.
CommandRequest refreshingAdd(ArchiveType type) {
  CommandRequest add = request(type, 1, 1, kT, false);
  add.catalogue = {{"old.txt", 1, 1000}, {"same.txt", 1, 3001}};
  add.files = {
      {"old.txt", "/c/old.txt", 1, 3000}, {"same.txt", "/c/same.txt", 1, 3000}, {"new.txt", "/c/new.txt", 1, 3000}};
  return add;
}

// The program's own Update and Freshen pass exactly the names that qualify.
TEST(AdapterRules, UpdateAndFreshenChosenByTheProgram) {
  // Destination: x.txt older than its member, sub/y.txt newer, z.txt missing.
  CommandRequest r = request(at::kArc, 0, 2, kT, false);
  r.catalogue.push_back({"z.txt", 1, 1000});
  r.members = {"x.txt", "sub/y.txt", "z.txt"};
  r.withPaths = true;
  const std::string arc = render(planCommand(r));
  EXPECT_EQ(arc.substr(0, arc.find('\n')), "arc xo /a/t.arc x.txt y.txt z.txt @/p/s");  // ARC has no paths: /d/y.txt
  r.type = at::kLzh;
  r.archive = "/a/t.lzh";
  EXPECT_EQ(render(planCommand(r)), "7zz x -aoa -spd /a/t.lzh @/p/00001 {x.txt,z.txt}");
  r.item = Item::kExtractFreshen;
  EXPECT_EQ(render(planCommand(r)), "7zz x -aoa -spd /a/t.lzh @/p/00001 {x.txt}");
  // Add: the file is new (Update) or newer than its member (both).
  CommandRequest add = refreshingAdd(at::kLzh);
  const std::string kept = "\nbackup /a/t.bak\nmust still hold {old.txt,same.txt}";
  EXPECT_EQ(render(planCommand(add)), "jlha a /a/t.lzh old.txt new.txt" + kept);
  add.item = Item::kAddFreshen;
  EXPECT_EQ(render(planCommand(add)), "jlha a /a/t.lzh old.txt" + kept);
  add.files.pop_back();
  add.files.pop_back();
  add.files[0].mtime = 1000;
  EXPECT_EQ(render(planCommand(add)), "refused: Nothing to do");
}

// ZIP's Update and Freshen go by the members' times as the catalogue has
// them (zip and unzip would read only some of the time fields): the program
// picks the names, unzip and zip get them without their own modes, and the
// extracted copies take their members' times. A damaged catalogue (read
// from the local headers) goes to 7zz whole, as unzip finds no directory.
TEST(AdapterRules, ZipRefreshesByTheMembersTimesAndADamagedZipGoesTo7zz) {
  // Destination: x.txt older than its member, sub/y.txt newer, z.txt missing.
  CommandRequest r = request(at::kZip, 0, 2, kT, true);
  r.catalogue.push_back({"z.txt", 1, 1000});
  r.members = {"x.txt", "sub/y.txt", "z.txt"};
  const std::string times = "\ntime /d/x.txt 1000\ntime /d/sub/y.txt 1000\ntime /d/z.txt 1000";
  EXPECT_EQ(render(planCommand(r)), "unzip -o /a/t.zip x.txt z.txt" + times);
  r.item = Item::kExtractFreshen;
  EXPECT_EQ(render(planCommand(r)), "unzip -o /a/t.zip x.txt" + times);
  CommandRequest add = refreshingAdd(at::kZip);
  EXPECT_EQ(render(planCommand(add)), "zip -nw /a/t.zip -@ </p/00001 {old.txt,new.txt}");
  add.item = Item::kAddFreshen;
  EXPECT_EQ(render(planCommand(add)), "zip -nw /a/t.zip -@ </p/00001 {old.txt}");

  struct Case {
    Item item;
    bool withPaths;
    std::string expected;
  } const damaged[] = {
      {Item::kExtractCheckOverwrite, true, "7zz x -spd /a/t.zip -- x.txt sub/y.txt z.txt" + times},
      {Item::kExtractOverwrite, false,
       "7zz e -aoa -spd /a/t.zip -- x.txt sub/y.txt z.txt\ntime /d/x.txt 1000\ntime /d/y.txt 1000\ntime /d/z.txt 1000"},
      {Item::kExtractUpdate, true, "7zz x -aoa -spd /a/t.zip -- x.txt z.txt" + times},
  };
  for (const Case& c : damaged) {
    SCOPED_TRACE(c.expected);
    r.item = c.item;
    r.withPaths = c.withPaths;
    r.damagedCatalogue = true;
    EXPECT_EQ(render(planCommand(r)), c.expected);
    r.damagedCatalogue = false;  // the same request for an archive whose directory unzip reads
    EXPECT_EQ(render(planCommand(r)).rfind("unzip ", 0), 0u);
  }
}

// The tools ask for the password on the terminal: none is ever on a command line.
TEST(AdapterRules, PasswordsAreAskedByTheTools) {
  struct Case {
    ArchiveType type;
    int menu;
    const char* expected;
  } const cases[] = {
      {at::kZip, 1, "zip -e -nw /a/t.zip -@ </p/00001 {f1.txt}"},
      {at::kZip, 0, "unzip -j /a/t.zip sub/y.txt"},  // unzip asks when it meets an encrypted member
      {at::kArj, 1, "arj a -g? /a/t.arj !/p/00001 {f1.txt}"},
      {at::kArj, 0, "arj e -jyc -p -g? /a/t.arj !/p/00001 {sub/y.txt}"},
  };
  for (const Case& c : cases) {
    CommandRequest r = request(c.type, c.menu, 0, kH, false);
    r.password = true;
    EXPECT_EQ(render(planCommand(r)), c.expected);
  }
}

TEST(AdapterRules, ArjArchiveWithoutADotGetsOne) {
  CommandRequest r = request(at::kArj, 3, 0, kH, false);
  r.archive = "/a.d/noext";
  EXPECT_EQ(render(planCommand(r)), "arj d -p /a.d/noext. !/p/00001 {sub/y.txt}");
}

TEST(AdapterRules, Listings) {
  struct Case {
    ArchiveType type;
    Item item;
    const char* expected;
  } const cases[] = {
      {at::kZip, Item::kListArchive, "unzip -Z /a/t </dev/null >/p/w"},
      {at::kZip, Item::kListRemarks, "unzip -l /a/t </dev/null >/p/w"},
      {at::kZip, Item::kListDetails, "unzip -v /a/t </dev/null >/p/w"},
      {at::kLzh, Item::kListArchive, "lhasa l /a/t </dev/null >/p/w"},
      {at::kArc, Item::kListArchive, "arc l /a/t >/p/w"},
      {at::kSdn, Item::kListDetails, "arc v /a/t >/p/w"},
      {at::kPak, Item::kListDetails, "lsar -l -- /a/t </dev/null >/p/w"},
      {at::kZoo, Item::kListRemarks, "lsar -L -- /a/t </dev/null >/p/w"},
      {at::kArj, Item::kListArchive, "arj l /a/t. </dev/null >/p/w"},
      {at::kArj, Item::kListRemarks, "arj v /a/t. </dev/null >/p/w"},
  };
  for (const Case& c : cases) EXPECT_EQ(render(planListing(c.type, c.item, "/a/t", "/p/w", "/d")), c.expected);
}

TEST(ShellWords, WordsAsTheShellSplitsThem) {
  struct Case {
    const char* typed;
    std::vector<std::string> words;  // empty with `unreadable`
    bool unreadable;
  } const cases[] = {
      {"a.txt  b.txt", {"a.txt", "b.txt"}, false},
      {"'with space.txt' \"q'x\" back\\ slash", {"with space.txt", "q'x", "back slash"}, false},
      {"*.txt 'st*r'", {"*.txt", "st*r"}, false},
      {"\"a\\\"b\"", {"a\"b"}, false},
      {"a;rm x", {}, true},
      {"$(ls)", {}, true},
      {"`ls`", {}, true},
      {"\"$HOME\"", {}, true},
      {"'open", {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const auto words = shellWords(c.typed);
    ASSERT_EQ(!words, c.unreadable);
    if (!words) continue;
    std::vector<std::string> texts;
    for (const ShellWord& w : *words) texts.push_back(w.text);
    EXPECT_EQ(texts, c.words);
  }
  // Quoted wildcards mean themselves to a matcher, unquoted ones match.
  const auto w = shellWords("'st*r' s?x");
  ASSERT_TRUE(w);
  EXPECT_EQ((*w)[0].pattern, "st\\*r");
  EXPECT_EQ((*w)[1].pattern, "s?x");
}

TEST(ShellWords, CommandLinesQuoteEveryArgument) {
  EXPECT_EQ(commandLine({"zip", "-nw", "/a/it's $(x).zip", "-@"}, "/p/L"),
            "'zip' '-nw' '/a/it'\\''s $(x).zip' '-@' <'/p/L'");
  EXPECT_EQ(commandLine({"unzip", "/a/t.zip", "*.txt"}, "", "/p/W"), "'unzip' '/a/t.zip' '*.txt' >'/p/W' 2>&1");
}

}  // namespace
}  // namespace commands
