// The runs each adapter builds for a chosen command: a table per archive
// type over the items, Highlighted, Tagged and Input, the Directory switch
// off and on (the request of adapter_cases.h), then the names each tool
// cannot take, the splitting of long selections and the extraction checks.
#include "commands/adapters.h"

#include <gtest/gtest.h>

#include <string>

#include "adapter_cases.h"
#include "catalogue/catalogue_reader.h"
#include "commands/adapter_support.h"
#include "commands/shell_words.h"
#include "lists/archiver_table.h"

namespace commands {
namespace {

using commands_test::render;
using commands_test::request;
using at = frame::ArchiveType;
using commands_test::describe;
constexpr SelectionMode kH = SelectionMode::kHighlighted, kT = SelectionMode::kTagged, kI = SelectionMode::kInput;

struct Row {
  int menu, item;
  SelectionMode mode;
  // The Directory switch: with it on, members are extracted under their paths and files are added
  // as cur/f1.txt rather than f1.txt, where the tool can do so.
  bool withPaths;
  // The plan's steps in order, separated by newlines. Braces after a list file hold the names
  // written into it, so {x.txt,sub/y.txt} means two names, and a "remove A as B" step gives the
  // source file and the name it has in the archive.
  const char* expected;
};

void checkRows(ArchiveType type, const Row* rows, std::size_t count) {
  for (std::size_t k = 0; k < count; ++k) {
    const Row& row = rows[k];
    SCOPED_TRACE(describe(type, row.menu, row.item, row.mode, row.withPaths));
    EXPECT_EQ(render(planCommand(request(type, row.menu, row.item, row.mode, row.withPaths))), row.expected);
  }
}

const Row kZipRows[] = {
    {0, 0, kH, false, "unzip -j /a/t.zip sub/y.txt"},
    {0, 0, kT, true, "unzip /a/t.zip x.txt sub/y.txt"},
    {0, 0, kI, false, "unzip -j /a/t.zip x.txt sub/y.txt"},
    {0, 1, kT, false, "unzip -j -o /a/t.zip x.txt sub/y.txt"},
    // Update and Freshen: the program picks by the members' times, and the copies take them.
    {0, 2, kT, false, "unzip -j -o /a/t.zip x.txt sub/y.txt\ntime /d/x.txt 1000\ntime /d/y.txt 1000"},
    {0, 2, kT, true, "unzip -o /a/t.zip x.txt\ntime /d/x.txt 1000\ntime /d/sub/y.txt 1000"},
    {0, 2, kI, true, "unzip -o /a/t.zip x.txt\ntime /d/x.txt 1000\ntime /d/sub/y.txt 1000"},
    {0, 3, kT, false, "unzip -j -o /a/t.zip x.txt\ntime /d/x.txt 1000\ntime /d/y.txt 1000"},
    {1, 0, kH, false, "zip -nw /a/t.zip -@ </p/00001 {f1.txt}"},
    {1, 0, kT, true, "zip -nw /a/t.zip -@ </p/00001 {cur/f1.txt,cur/-f 2.txt}"},
    {1, 0, kI, false, "zip -nw /a/t.zip -@ </p/00001 {f1.txt}"},
    {1, 0, kI, true, "zip -nw /a/t.zip -@ </p/00001 {cur/f1.txt}"},
    {1, 1, kT, false, "zip -nw /a/t.zip -@ </p/00001 {f1.txt,-f 2.txt}"},
    {1, 2, kT, true, "refused: Nothing to do"},
    {2, 0, kT, false,
     "zip -nw /a/t.zip -@ </p/00001 {f1.txt,-f 2.txt}\nremove /c/cur/f1.txt as f1.txt\nremove /c/cur/-f 2.txt as -f "
     "2.txt"},
    {2, 1, kH, true, "zip -nw /a/t.zip -@ </p/00001 {cur/f1.txt}\nremove /c/cur/f1.txt as cur/f1.txt"},
    {2, 2, kI, false, "refused: Nothing to do"},
    {3, 0, kH, false, "zip -d /a/t.zip -@ </p/00001 {sub/y.txt}"},
    {3, 0, kT, false, "zip -d /a/t.zip -@ </p/00001 {x.txt,sub/y.txt}"},
    {3, 0, kI, false, "zip -d /a/t.zip -@ </p/00001 {x.txt,sub/y.txt}"},
    {4, 0, kH, false, "zip -z /a/t.zip @/p/s\nscratch /p/s"},
    {4, 1, kT, false, "zip -c /a/t.zip -- x.txt sub/y.txt @/p/s\nscratch /p/s"},
    {4, 1, kI, false, "zip -c /a/t.zip -- x.txt sub/y.txt @/p/s\nscratch /p/s"},
};
const Row kLzhRows[] = {
    {0, 0, kH, false, "7zz e -spd /a/t.lzh @/p/00001 {sub/y.txt}"},
    {0, 0, kT, true, "7zz x -spd /a/t.lzh @/p/00001 {x.txt,sub/y.txt}"},
    {0, 0, kI, false, "7zz e -spd /a/t.lzh @/p/00001 {x.txt,sub/y.txt}"},
    {0, 1, kT, false, "7zz e -aoa -spd /a/t.lzh @/p/00001 {x.txt,sub/y.txt}"},
    {0, 2, kT, false, "7zz e -aoa -spd /a/t.lzh @/p/00001 {x.txt,sub/y.txt}"},
    {0, 2, kT, true, "7zz x -aoa -spd /a/t.lzh @/p/00001 {x.txt}"},
    {0, 2, kI, true, "7zz x -aoa -spd /a/t.lzh @/p/00001 {x.txt}"},
    {1, 0, kH, false, "jlha a /a/t.lzh f1.txt\nbackup /a/t.bak\nmust still hold {x.txt,sub/y.txt}"},
    {1, 0, kT, true, "jlha a /a/t.lzh cur/f1.txt \"cur/-f 2.txt\"\nbackup /a/t.bak\nmust still hold {x.txt,sub/y.txt}"},
    {1, 0, kI, false, "jlha a /a/t.lzh f1.txt\nbackup /a/t.bak\nmust still hold {x.txt,sub/y.txt}"},
    {1, 0, kI, true, "jlha a /a/t.lzh cur/f1.txt\nbackup /a/t.bak\nmust still hold {x.txt,sub/y.txt}"},
    {1, 1, kT, false, "jlha a /a/t.lzh f1.txt \"-f 2.txt\"\nbackup /a/t.bak\nmust still hold {x.txt,sub/y.txt}"},
    {2, 0, kT, false,
     "jlha a /a/t.lzh f1.txt \"-f 2.txt\"\nremove /c/cur/f1.txt as f1.txt\nremove /c/cur/-f 2.txt as -f 2.txt\nbackup "
     "/a/t.bak\nmust still hold {x.txt,sub/y.txt}"},
    {2, 1, kH, true,
     "jlha a /a/t.lzh cur/f1.txt\nremove /c/cur/f1.txt as cur/f1.txt\nbackup /a/t.bak\nmust still hold "
     "{x.txt,sub/y.txt}"},
    {3, 0, kH, false, "jlha d /a/t.lzh sub/y.txt\nbackup /a/t.bak\nmust still hold {x.txt}"},
    {3, 0, kT, false, "jlha d /a/t.lzh x.txt sub/y.txt\nbackup /a/t.bak\nmust still hold {}"},
    {3, 0, kI, false, "jlha d /a/t.lzh x.txt sub/y.txt\nbackup /a/t.bak\nmust still hold {}"},
    {4, 0, kH, false, "refused: Option unavailable"},
};
const Row kArcRows[] = {
    {0, 0, kH, false, "arc xo /a/t.arc y.txt @/p/s\nfind /p/s -type f -exec mv -i -t /d -- {} +\nscratch /p/s"},
    {0, 0, kT, true, "arc xo /a/t.arc x.txt y.txt @/p/s\nfind /p/s -type f -exec mv -i -t /d -- {} +\nscratch /p/s"},
    {0, 0, kI, false, "arc xo /a/t.arc x.txt y.txt @/p/s\nfind /p/s -type f -exec mv -i -t /d -- {} +\nscratch /p/s"},
    {0, 1, kT, false, "arc xo /a/t.arc x.txt y.txt @/p/s\nfind /p/s -type f -exec mv -f -t /d -- {} +\nscratch /p/s"},
    {0, 2, kT, false, "arc xo /a/t.arc x.txt y.txt @/p/s\nfind /p/s -type f -exec mv -f -t /d -- {} +\nscratch /p/s"},
    {0, 2, kT, true, "arc xo /a/t.arc x.txt y.txt @/p/s\nfind /p/s -type f -exec mv -f -t /d -- {} +\nscratch /p/s"},
    {0, 2, kI, true, "arc xo /a/t.arc x.txt y.txt @/p/s\nfind /p/s -type f -exec mv -f -t /d -- {} +\nscratch /p/s"},
    {0, 3, kT, false, "arc xo /a/t.arc x.txt @/p/s\nfind /p/s -type f -exec mv -f -t /d -- {} +\nscratch /p/s"},
    {1, 0, kH, false, "arc a /a/t.arc f1.txt\ntemporary files beside the archive"},
    {1, 0, kT, true, "arc a /a/t.arc cur/f1.txt \"cur/-f 2.txt\"\ntemporary files beside the archive"},
    {1, 0, kI, false, "arc a /a/t.arc f1.txt\ntemporary files beside the archive"},
    {1, 0, kI, true, "arc a /a/t.arc cur/f1.txt\ntemporary files beside the archive"},
    {1, 1, kT, false, "arc u /a/t.arc f1.txt \"-f 2.txt\"\ntemporary files beside the archive"},
    {1, 2, kT, true, "arc f /a/t.arc cur/f1.txt \"cur/-f 2.txt\"\ntemporary files beside the archive"},
    {2, 0, kT, false,
     "arc a /a/t.arc f1.txt \"-f 2.txt\"\nremove /c/cur/f1.txt as f1.txt\nremove /c/cur/-f 2.txt as -f "
     "2.txt\ntemporary files beside the archive"},
    {2, 1, kH, true, "arc u /a/t.arc cur/f1.txt\nremove /c/cur/f1.txt as f1.txt\ntemporary files beside the archive"},
    {2, 2, kI, false, "arc f /a/t.arc f1.txt\nremove /c/cur/f1.txt as f1.txt\ntemporary files beside the archive"},
    {3, 0, kH, false, "arc d /a/t.arc y.txt\ntemporary files beside the archive"},
    {3, 0, kT, false, "arc d /a/t.arc x.txt y.txt\ntemporary files beside the archive"},
    {3, 0, kI, false, "arc d /a/t.arc x.txt y.txt\ntemporary files beside the archive"},
    {4, 0, kH, false, "refused: Option unavailable"},
    {4, 1, kT, false, "refused: Option unavailable"},
    {4, 1, kI, false, "refused: Option unavailable"},
};
// unar knows a PAK member by its header name alone and writes it without directories: with
// paths, each is taken by its index into its directory.
const Row kPakRows[] = {
    {0, 0, kH, false, "unar -D -f /a/t.pak -- y.txt @/p/s\nfind /p/s -type f -exec mv -i -t /d -- {} +\nscratch /p/s"},
    {0, 0, kT, true,
     "unar -D -f -i /a/t.pak 0 @/p/s\nunar -D -f -o ./sub -i /a/t.pak 1 @/p/s\nfind . -mindepth 1 ( -type d -o -type f "
     ") -exec /bin/sh -c \"dest=$1; shift; for f; do if [ -d \"$f\" ]; then mkdir -p -- \"$dest/$f\"; else mkdir -p -- "
     "\"$dest/${f%/*}\" && mv -i -T -- \"$f\" \"$dest/$f\"; fi; done\" sh /d {} + @/p/s\nscratch /p/s"},
    {0, 0, kI, false,
     "unar -D -f /a/t.pak -- x.txt y.txt @/p/s\nfind /p/s -type f -exec mv -i -t /d -- {} +\nscratch /p/s"},
    {0, 1, kT, false,
     "unar -D -f /a/t.pak -- x.txt y.txt @/p/s\nfind /p/s -type f -exec mv -f -t /d -- {} +\nscratch /p/s"},
    {0, 2, kT, false,
     "unar -D -f /a/t.pak -- x.txt y.txt @/p/s\nfind /p/s -type f -exec mv -f -t /d -- {} +\nscratch /p/s"},
    {0, 2, kT, true,
     "unar -D -f -i /a/t.pak 0 @/p/s\nfind . -mindepth 1 ( -type d -o -type f ) -exec /bin/sh -c \"dest=$1; shift; for "
     "f; do if [ -d \"$f\" ]; then mkdir -p -- \"$dest/$f\"; else mkdir -p -- \"$dest/${f%/*}\" && mv -f -T -- \"$f\" "
     "\"$dest/$f\"; fi; done\" sh /d {} + @/p/s\nscratch /p/s"},
    {0, 2, kI, true,
     "unar -D -f -i /a/t.pak 0 @/p/s\nfind . -mindepth 1 ( -type d -o -type f ) -exec /bin/sh -c \"dest=$1; shift; for "
     "f; do if [ -d \"$f\" ]; then mkdir -p -- \"$dest/$f\"; else mkdir -p -- \"$dest/${f%/*}\" && mv -f -T -- \"$f\" "
     "\"$dest/$f\"; fi; done\" sh /d {} + @/p/s\nscratch /p/s"},
    {0, 3, kT, false, "unar -D -f /a/t.pak -- x.txt @/p/s\nfind /p/s -type f -exec mv -f -t /d -- {} +\nscratch /p/s"},
    {1, 0, kT, true, "refused: Option unavailable"},
    {2, 1, kH, false, "refused: Option unavailable"},
    {3, 0, kT, false, "refused: Option unavailable"},
    {4, 0, kH, false, "refused: Option unavailable"},
    {4, 1, kT, false, "refused: Option unavailable"},
};
const Row kZooRows[] = {
    {0, 0, kH, false,
     "unar -D -f /a/t.zoo -- sub/y.txt @/p/s\nfind /p/s -type f -exec mv -i -t /d -- {} +\nscratch /p/s"},
    {0, 0, kT, true,
     "unar -D -f /a/t.zoo -- x.txt sub/y.txt @/p/s\nfind . -mindepth 1 ( -type d -o -type f ) -exec /bin/sh -c "
     "\"dest=$1; shift; for f; do if [ -d \"$f\" ]; then mkdir -p -- \"$dest/$f\"; else mkdir -p -- \"$dest/${f%/*}\" "
     "&& mv -i -T -- \"$f\" \"$dest/$f\"; fi; done\" sh /d {} + @/p/s\nscratch /p/s"},
    {0, 0, kI, false,
     "unar -D -f /a/t.zoo -- x.txt sub/y.txt @/p/s\nfind /p/s -type f -exec mv -i -t /d -- {} +\nscratch /p/s"},
    {0, 1, kT, false,
     "unar -D -f /a/t.zoo -- x.txt sub/y.txt @/p/s\nfind /p/s -type f -exec mv -f -t /d -- {} +\nscratch /p/s"},
    {1, 0, kT, true, "refused: Option unavailable"},
    {2, 1, kH, false, "refused: Option unavailable"},
    {3, 0, kT, false, "refused: Option unavailable"},
    {4, 0, kH, false, "refused: Option unavailable"},
    {4, 1, kT, false, "refused: Option unavailable"},
};
const Row kArjRows[] = {
    {0, 0, kH, false, "arj e -jyc -p /a/t.arj !/p/00001 {sub/y.txt}"},
    {0, 0, kT, true, "arj x -jyc -p /a/t.arj !/p/00001 {x.txt,sub/y.txt}"},
    {0, 0, kI, false, "arj e -jyc -p /a/t.arj !/p/00001 {x.txt,sub/y.txt}"},
    {0, 1, kT, false, "arj e -y -p /a/t.arj !/p/00001 {x.txt,sub/y.txt}"},
    {0, 2, kT, false, "arj e -u -y -p /a/t.arj !/p/00001 {x.txt,sub/y.txt}"},
    {0, 2, kT, true, "arj x -u -y -p /a/t.arj !/p/00001 {x.txt,sub/y.txt}"},
    {0, 2, kI, true, "arj x -u -y -p /a/t.arj !/p/00001 {x.txt,sub/y.txt}"},
    {0, 3, kT, false, "arj e -f -y -p /a/t.arj !/p/00001 {x.txt,sub/y.txt}"},
    {1, 0, kH, false, "arj a /a/t.arj !/p/00001 {f1.txt}"},
    {1, 0, kT, true, "arj a /a/t.arj !/p/00001 {cur/f1.txt,cur/-f 2.txt}"},
    {1, 0, kI, false, "arj a /a/t.arj !/p/00001 {f1.txt}"},
    {1, 0, kI, true, "arj a /a/t.arj !/p/00001 {cur/f1.txt}"},
    {1, 1, kT, false, "arj u /a/t.arj !/p/00001 {f1.txt,-f 2.txt}"},
    {1, 2, kT, true, "arj f /a/t.arj !/p/00001 {cur/f1.txt,cur/-f 2.txt}"},
    {2, 0, kT, false,
     "arj a /a/t.arj !/p/00001 {f1.txt,-f 2.txt}\nremove /c/cur/f1.txt as f1.txt\nremove /c/cur/-f 2.txt as -f 2.txt"},
    {2, 1, kH, true, "arj u /a/t.arj !/p/00001 {cur/f1.txt}\nremove /c/cur/f1.txt as cur/f1.txt"},
    {2, 2, kI, false, "arj f /a/t.arj !/p/00001 {f1.txt}\nremove /c/cur/f1.txt as f1.txt"},
    {3, 0, kH, false, "arj d -p /a/t.arj !/p/00001 {sub/y.txt}"},
    {3, 0, kT, false, "arj d -p /a/t.arj !/p/00001 {x.txt,sub/y.txt}"},
    {3, 0, kI, false, "arj d -p /a/t.arj !/p/00001 {x.txt,sub/y.txt}"},
    {4, 0, kH, false, "arj c /a/t.arj -z"},
    {4, 1, kT, false, "arj c -p /a/t.arj -jz !/p/00001 {x.txt,sub/y.txt}"},
    {4, 1, kI, false, "arj c -p /a/t.arj -jz !/p/00001 {x.txt,sub/y.txt}"},
};
TEST(AdapterTables, Zip) { checkRows(at::kZip, kZipRows, std::size(kZipRows)); }
TEST(AdapterTables, Lzh) { checkRows(at::kLzh, kLzhRows, std::size(kLzhRows)); }
TEST(AdapterTables, ArcAndSdn) {
  checkRows(at::kArc, kArcRows, std::size(kArcRows));
  // SDN is written and read by arc as ARC is.
  for (const Row& row : kArcRows) {
    std::string expected = row.expected;
    for (std::size_t pos = expected.find("t.arc"); pos != std::string::npos; pos = expected.find("t.arc"))
      expected.replace(pos, 5, "t.sdn");
    EXPECT_EQ(render(planCommand(request(at::kSdn, row.menu, row.item, row.mode, row.withPaths))), expected);
  }
}
TEST(AdapterTables, Pak) { checkRows(at::kPak, kPakRows, std::size(kPakRows)); }
TEST(AdapterTables, Zoo) { checkRows(at::kZoo, kZooRows, std::size(kZooRows)); }
TEST(AdapterTables, Arj) { checkRows(at::kArj, kArjRows, std::size(kArjRows)); }

// Every combination the tables do not list: each item of each type, every
// selection mode, the Directory switch off and on, goes to the type's tool
// for that menu and hands it what was chosen (or is refused where no tool
// can do it).
TEST(AdapterTables, EveryItemModeAndSwitchReachesItsTool) {
  // The tool of each type (rows) for Extract, Add/Move, Delete, Remark; "" : unavailable.
  const char* const tools[7][4] = {
      {"unzip", "zip", "zip", "zip"}, {"7zz", "jlha", "jlha", ""}, {"arc", "arc", "arc", ""},    {"unar", "", "", ""},
      {"arc", "arc", "arc", ""},      {"unar", "", "", ""},        {"arj", "arj", "arj", "arj"},
  };
  for (std::size_t type = 0; type < frame::kArchiveTypes.size(); ++type) {
    const ArchiveType archiveType = frame::kArchiveTypes[type];
    for (int menu = 0; menu <= 4; ++menu) {
      for (int item = 0; item < 4; ++item) {
        if (lists::optionSlot(archiveType, frame::itemAt(frame::kMenus[static_cast<std::size_t>(menu)], item)).empty())
          continue;
        for (const SelectionMode mode : {kH, kT, kI}) {
          for (const bool paths : {false, true}) {
            SCOPED_TRACE(describe(archiveType, menu, item, mode, paths));
            const CommandRequest r = request(archiveType, menu, item, mode, paths);
            const CommandPlan plan = planCommand(r);
            const std::string tool = tools[type][menu == 0 ? 0 : menu <= 2 ? 1 : menu - 1];
            if (tool.empty()) {
              EXPECT_EQ(plan.refusal, "Option unavailable");
              continue;
            }
            if (plan.refusal == "Nothing to do") continue;  // the program's own Update found nothing newer
            ASSERT_EQ(plan.refusal, "");
            ASSERT_FALSE(plan.runs.empty());
            EXPECT_EQ(plan.runs.front().argv.front(), tool);
            std::string handed;
            for (const ToolRun& run : plan.runs) {
              for (const std::string& a : run.argv) handed += a + "\n";
              handed += run.listText;
            }
            // Where the program picks Update and Freshen (the tool has no such mode, or it
            // reads fewer of a ZIP's time fields), it passes only the names that qualify.
            const bool picked =
                (menu == 0 && item >= 2 && type != 6) || ((type == 0 || type == 1) && menu != 0 && item >= 1);
            if ((menu == 4 && item == 0) || picked) continue;
            if (type == 3 && paths) continue;  // PAK members with their paths go by index (the PAK table)
            for (const std::string& m :
                 menu == 1 || menu == 2 ? std::vector<std::string>{r.files.front().name} : r.members)
              EXPECT_NE(handed.find(std::string(lastComponent(m, false))), std::string::npos) << m << " in " << handed;
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace commands
