// PAK and ZOO: unar extracts (names escaped with \, "--" before them);
// nothing here can write either format. unar has no update mode (the
// program picks the members) and no way to leave the directories out; it
// writes through a link that has a member's name in the destination, and
// waits for ever on a FIFO there. It therefore extracts into an empty
// folder (running there, so that it names no private folder to the user),
// and the files are moved from there into the destination
// (throughScratch), mv asking before it overwrites where the user wanted
// that. unar reads a PAK as ARC: it knows each member by the
// name in its header, without the directory PAK keeps in its records after
// the end of the archive. With paths, the members of each PAK directory
// are therefore extracted by their place in the archive (unar -i) into
// that directory. Names in the archive's code page are read by unar in it
// (-e), so that it writes them under the names the screen shows.
#include <algorithm>
#include <unordered_map>

#include "commands/adapter_support.h"
#include "commands/adapters.h"

namespace commands {

namespace {

// unar's name for a code page.
std::string_view unarEncoding(host::CodePage page) {
  switch (page) {
    case host::CodePage::kCp437: return "IBM437";
    case host::CodePage::kCp850: return "IBM850";
    case host::CodePage::kCp852: return "IBM852";
    case host::CodePage::kCp866: return "IBM866";
    case host::CodePage::kCp1251: return "windows-1251";
    case host::CodePage::kKoi8R: return "KOI8-R";
    case host::CodePage::kCp932: return "windows-31j";
    case host::CodePage::kCp936: return "GBK";
    case host::CodePage::kCp950: return "ibm-950_P110-1999";
    case host::CodePage::kCp949: return "windows-949-2000";
  }
  return "IBM437";
}

// The member as unar knows it.
std::string unarName(const CommandRequest& r, const std::string& stored) {
  return r.type == ArchiveType::kPak ? std::string(lastComponent(stored, true)) : slashed(writtenPath(stored, r.type));
}

// The directory part of a PAK member's stored name, with "/" between
// directories ("" at the top).
std::string pakDirectory(const std::string& stored) {
  const std::size_t cut = stored.find_last_of("/\\");
  return cut == std::string::npos ? std::string() : slashed(std::string_view(stored).substr(0, cut));
}

// With paths, PAK members by their indexes, one run a directory, each
// into its directory below the run directory (unar makes it).
CommandPlan pakWithPaths(const CommandRequest& r, std::vector<std::string> argv,
                         const std::vector<std::string>& stored) {
  const auto index = placesByName(r.catalogue);
  std::vector<std::pair<std::string, std::vector<std::string>>> byDirectory;
  for (const std::string& name : stored) {
    const auto found = index.find(name);
    if (found == index.end()) continue;
    const std::string directory = pakDirectory(finalName(r.catalogue[found->second]));
    auto group = std::find_if(byDirectory.begin(), byDirectory.end(),
                              [&directory](const auto& g) { return g.first == directory; });
    if (group == byDirectory.end()) group = byDirectory.insert(byDirectory.end(), {directory, {}});
    group->second.push_back(std::to_string(found->second));
  }
  CommandPlan plan;
  for (const auto& [directory, indexes] : byDirectory) {
    std::vector<std::string> run = argv;
    if (!directory.empty()) run.insert(run.end(), {"-o", "./" + directory});
    run.insert(run.end(), {"-i", r.archive});
    plan.runs.push_back(namesRun(toolRun(r, std::move(run)), indexes));
  }
  if (plan.runs.empty()) plan.refusal = "Nothing to do";
  return plan;
}

CommandPlan extract(const CommandRequest& r) {
  const NamedMembers named = namedMembers(r);
  std::string refusal = unsafeMemberRefusal(r, named);
  if (!refusal.empty()) return refused(refusal);
  // The scratch folder is empty: unar has nothing to ask (mv -i asks instead).
  std::vector<std::string> argv = {"unar", "-D", "-f"};
  // Read in the page, unar knows each member by its name as the screen shows it.
  const bool paged =
      std::any_of(named.members.begin(), named.members.end(), [](const StoredMember* m) { return m->inCodePage; });
  if (paged) argv.insert(argv.end(), {"-e", std::string(unarEncoding(r.codePage))});
  const std::vector<std::string> stored = extractionNames(r, named, refusal);
  if (!refusal.empty()) return refused(refusal);
  const CommandRequest scratch = inScratch(r);
  if (r.withPaths && r.type == ArchiveType::kPak)
    return throughScratch(pakWithPaths(scratch, std::move(argv), stored), r, true);
  std::unordered_map<std::string_view, const StoredMember*> byStored;
  if (paged) byStored = membersByName(r.catalogue);
  std::vector<std::string> names;
  names.reserve(stored.size());
  for (const std::string& n : stored) {
    const auto found = byStored.find(n);
    names.push_back(unarName(r, found != byStored.end() ? finalName(*found->second) : n));
  }
  argv.insert(argv.end(), {r.archive, "--"});
  return throughScratch(namesPlan(scratch, std::move(argv), NameTool::kUnar, names), r, r.withPaths);
}

// lsar counts a ZOO's deleted entries among its members and tests them
// too: a ZOO's members go by their names, every one of them for the whole.
CommandPlan test(const CommandRequest& r) {
  if (r.type != ArchiveType::kZoo) return transcribed(lsarTest(r), r);
  std::vector<std::string> names;
  if (testedNames(r).empty()) {
    for (const StoredMember& m : r.catalogue)
      if (!m.isDirectory) names.push_back(unarName(r, m.storedName));
  } else {
    for (const std::string& n : r.members) names.push_back(unarName(r, n));
  }
  return transcribed(namesPlan(r, {"lsar", "-t", "--", r.archive}, NameTool::kUnar, names), r);
}

}  // namespace

CommandPlan planUnar(const CommandRequest& r) { return planWith(r, {extract, nullptr, nullptr, nullptr, test}); }

}  // namespace commands
