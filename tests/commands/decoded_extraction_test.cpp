// Extraction of members whose names are in a code page: the type's own
// runs write into an empty folder (the tools still get the stored bytes),
// then one run moves each file from where the tool wrote it to the name
// shown; the checks see the names shown too.
#include "commands/adapters.h"

#include <gtest/gtest.h>

#include <string>

#include "adapter_cases.h"
#include "commands/tool_names.h"

namespace commands {
namespace {

using commands_test::render;
using commands_test::request;
using at = frame::ArchiveType;
constexpr SelectionMode kT = SelectionMode::kTagged;

// "Отчёт.txt" in CP866, and "Д\Ф.doc" (a DOS folder; arj stores "/"), as
// the catalogue reads them.
const std::string kReport = "\x8e\xe2\xe7\xf1\xe2.txt", kInFolder = "\x84\\\x94.doc", kArjInFolder = "\x84/\x94.doc";
const std::string& inFolder(at type) { return type == at::kArj ? kArjInFolder : kInFolder; }
StoredMember paged(const std::string& stored, const std::string& shown, std::int64_t mtime = 1000) {
  StoredMember m{stored, 1, mtime, false, false, shown, 0};
  m.inCodePage = true;
  m.dosSeparators = true;
  return m;
}

CommandRequest pagedRequest(at type, int item, bool withPaths) {
  CommandRequest r = request(type, 0, item, kT, withPaths);
  r.codePage = host::CodePage::kCp866;
  r.catalogue = {{"x.txt", 10, 1000}, paged(kReport, "Отчёт.txt"), paged(inFolder(type), "Д/Ф.doc")};
  r.members = {"x.txt", kReport, inFolder(type)};
  return r;
}

// The moves of a plan's last run: "from | other from -> to" a line.
std::string moves(const CommandPlan& plan) {
  std::string out;
  if (plan.runs.empty()) return out;
  const std::string& list = plan.runs.back().argumentList;
  std::vector<std::string> names;
  for (std::size_t from = 0; from < list.size();) {
    const std::size_t end = list.find('\0', from);
    names.push_back(list.substr(from, end - from));
    from = end + 1;
  }
  for (std::size_t k = 0; k + 2 < names.size(); k += 3)
    out += names[k] + " | " + names[k + 1] + " -> " + names[k + 2] + "\n";
  return out;
}

TEST(DecodedExtraction, TheToolWritesIntoAnEmptyFolderAndMvPlacesEachMemberUnderItsNameShown) {
  struct Case {
    at type;
    int item;
    bool withPaths;
    std::string runs;  // the plan's runs but the last, which moves
  } const cases[] = {
      {at::kZip, 1, true,
       "mkdir -p -- /p/s/out /p/s/tool\nunzip -o /a/t.zip x.txt @/p/s/out\n7zz x -aoa -spd /a/t.zip -- " + kReport +
           " " + kInFolder + " @/p/s/out"},
      {at::kLzh, 1, false,
       "mkdir -p -- /p/s/out /p/s/tool\n7zz e -aoa -spd /a/t.lzh @/p/00001 -- " + kReport +
           " \x84/\x94.doc {x.txt} @/p/s/out"},
      {at::kArj, 1, true, "mkdir -p -- /p/s/out /p/s/tool\narj x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(frame::rowOf(c.type));
    const CommandPlan plan = planCommand(pagedRequest(c.type, c.item, c.withPaths));
    ASSERT_TRUE(plan.refusal.empty()) << plan.refusal;
    std::string rendered = render(plan);
    rendered = rendered.substr(0, rendered.find("\nsh -c"));
    EXPECT_EQ(rendered.substr(0, c.runs.size()), c.runs) << rendered;
    EXPECT_EQ(plan.scratchFolder, "/p/s");
    EXPECT_EQ(plan.runs.back().argv.front(), "sh");
    EXPECT_EQ(plan.runs.back().argumentsEach % 3, 0u);
    const std::string m = moves(plan);
    if (c.withPaths) {
      EXPECT_EQ(m, "/p/s/out/x.txt | /p/s/out/x.txt -> /d/x.txt\n/p/s/out/" + kReport + " | /p/s/out/" + kReport +
                       " -> /d/Отчёт.txt\n/p/s/out/\x84/\x94.doc | /p/s/out/" + inFolder(c.type) + " -> /d/Д/Ф.doc\n");
    } else {
      EXPECT_EQ(m, "/p/s/out/x.txt | /p/s/out/x.txt -> /d/x.txt\n/p/s/out/" + kReport + " | /p/s/out/" + kReport +
                       " -> /d/Отчёт.txt\n/p/s/out/\x94.doc | /p/s/out/" + kInFolder + " -> /d/Ф.doc\n");
    }
  }
}

TEST(DecodedExtraction, ModesGoByTheNamesShown) {
  // Update: /d/Отчёт.txt is newer than its member, /d/Ф.doc is missing.
  CommandRequest r = pagedRequest(at::kArj, 2, false);
  r.fileTime = [](const std::string& path) -> std::optional<std::int64_t> {
    if (path == "/d/Отчёт.txt") return 2000;
    return std::nullopt;
  };
  CommandPlan plan = planCommand(r);
  ASSERT_TRUE(plan.refusal.empty()) << plan.refusal;
  EXPECT_NE(render(plan).find(kArjInFolder), std::string::npos) << render(plan);
  EXPECT_NE(render(plan).find("x.txt"), std::string::npos) << render(plan);
  EXPECT_EQ(render(plan).find(kReport), std::string::npos) << render(plan);
  EXPECT_NE(plan.runs.back().argv[2].find("mv -f"), std::string::npos);
  // Freshen with nothing older there: nothing to do.
  r = pagedRequest(at::kArj, 3, false);
  r.fileTime = [](const std::string&) -> std::optional<std::int64_t> { return std::nullopt; };
  EXPECT_EQ(planCommand(r).refusal, "Nothing to do");
  // Check Overwrite: the tool overwrites in its empty folder, mv asks.
  plan = planCommand(pagedRequest(at::kArj, 0, true));
  EXPECT_NE(render(plan).find("-y"), std::string::npos) << render(plan);
  EXPECT_NE(plan.runs.back().argv[2].find("mv -i"), std::string::npos);
}

TEST(DecodedExtraction, AMemberOutsideTheDestinationIsRefusedBeforeAnyRun) {
  CommandRequest r = pagedRequest(at::kZip, 1, true);
  r.catalogue.push_back(paged("\x84\\..\\..\\x.txt", "Д/../../x.txt"));
  r.members = {"\x84\\..\\..\\x.txt"};
  EXPECT_EQ(planCommand(r).refusal.substr(0, 33), "Refused, outside the destination ");
}

TEST(DecodedExtraction, UnarReadsTheNamesInThePage) {
  CommandRequest r = pagedRequest(at::kZoo, 1, true);
  r.catalogue = {{"x.txt", 10, 1000}, paged("\x8e\xe2\xe7\xf1\xe2.txt", "Отчёт.txt")};
  r.members = {"x.txt", "\x8e\xe2\xe7\xf1\xe2.txt"};
  const std::string plan = render(planCommand(r));
  EXPECT_EQ(plan.substr(0, plan.find('\n')), "unar -D -f -e IBM866 /a/t.zoo -- x.txt Отчёт.txt @/p/s");
}

TEST(DecodedExtraction, JlhaDeletesMembersByTheLatin1CharactersOfTheirBytes) {
  EXPECT_EQ(literalName(NameTool::kJlhaMember, "caf\xC3\xA9.txt").text, "caf\xC3\x83\xC2\xA9.txt");
  EXPECT_EQ(literalName(NameTool::kJlhaMember, "\x93\xfa\x5c.txt").text, "\xC2\x93\xC3\xBA\\.txt");
  EXPECT_FALSE(literalName(NameTool::kJlhaMember, "nl\nx.txt").reason.empty());
  CommandRequest r = request(at::kLzh, 3, 0, kT, false);
  r.members = {"x.txt", "\x93\xfa.txt"};
  EXPECT_EQ(
      render(planCommand(r)),
      "env LC_ALL=C.UTF-8 jlha d /a/t.lzh x.txt \xC2\x93\xC3\xBA.txt\nbackup /a/t.bak\nmust still hold {sub/y.txt}");
}

}  // namespace
}  // namespace commands
